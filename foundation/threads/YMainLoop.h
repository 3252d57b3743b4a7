// The library's message thread on Linux, the framework's main thread: it runs posted closures,
// the periodic timers and the delivery of posted events; the system knows it as "yk-message". Module start-up starts it, library
// release stops it and the library's unload frees it; tests may instead pump the same loop by
// hand on their own thread.
#pragma once

#include <cstdint>
#include <vector>

class YMainLoop
{
public:
    // Starts the message thread; nothing happens when it runs already.
    static void Start();
    // Runs the closures already posted, then ends and joins the message thread; a nested run on
    // it ends first (IsStopping). Must not be called on the message thread itself; nothing
    // happens when it does not run.
    static void Stop();
    static bool IsRunning();
    // True while a stop of the message thread is pending: a nested run on it (a modal window's)
    // ends at once, so that the stop never waits for a user.
    static bool IsStopping();
    // True while work waits for the nested runs on the message thread to end
    // (YMainThread::RunAndWaitOutsideNestedRuns): a nested run ends at once, as on a stop.
    static bool IsEndingNestedRuns();
    // Marks a nested run (a modal window's loop that pumps the main loop) for its scope: while
    // one goes on on the message thread, the loop is not handed to a host, as the stop would
    // wait for it. A nested run elsewhere is not counted.
    class NestedRun
    {
    public:
        NestedRun();
        ~NestedRun();
        NestedRun(const NestedRun&) = delete;
        NestedRun& operator=(const NestedRun&) = delete;

    private:
        bool Counted = false;
    };
    // Stops the message thread and frees the loop with its wake-up signal, dropping the closures
    // and timers left in it; the next use makes a new loop. For the library's unload, when no
    // thread of the library uses the loop any more; never on the message thread.
    static void Release();

    // One pass on the calling thread, which becomes the main thread while no message thread runs:
    // waits up to waitMs for work (a posted closure or event, a due timer), then runs the posted
    // closures, the due timers, the posted events of the global event processor and the watches'
    // pass functions. Throws while the message thread runs, unless called on it: a nested loop
    // (a modal run) pumps the loop it runs inside.
    static void Pump(int32_t waitMs = 0);

    static int32_t GetInstalledTimerCount();

    // ---- A host's run loop in place of the message thread ----
    // Hands the loop to a host's run loop on the calling thread (a host's GUI thread): the message
    // thread stops and the calling thread becomes the main thread, which the host's loop drives
    // through RunHostPass whenever one of GetHostDescriptors is readable and on a timer of its own.
    // Counted: the message thread starts again (when it ran, or was started meanwhile) once the
    // last hand-over is taken back. False, and nothing handed over, on the message thread itself
    // and while the message thread is inside a nested run (a modal window), which the stop would
    // wait for: the loop stays on the message thread then.
    static bool HandOverToHost();
    static void TakeBackFromHost();
    static bool IsHandedOverToHost();
    // The descriptors a host's loop watches: the wake-up signal's, then the watches' (the window
    // system's connection).
    static std::vector<int> GetHostDescriptors();
    // One pass for the host's loop on the main thread: lowers the wake-up signal and runs the
    // posted closures, the due timers, the posted events and the watches' pass functions.
    static void RunHostPass();

    // For tests: the timers follow a clock that stands still until AdvanceClock moves it (true),
    // or the steady clock again (false); installed timers keep the time they have left.
    static void UseManualClock(bool manual);
    // Moves the manual clock on by ms and runs the timers that fell due on the main thread before
    // it returns: on the message thread while it runs, else on the calling thread, which becomes
    // the main thread as Pump makes it. A YException without the manual clock.
    static void AdvanceClock(int32_t ms);
};
