// The framework's main thread as the portable code sees it: the thread that runs timers and
// delivers posted events. Work from other threads reaches it through posted closures. The
// message loop (foundation/threads/YMainLoop) provides the thread and implements these functions.
#pragma once

#include <cstdint>
#include <functional>

class YTimer;

class YMainThread
{
public:
    // True on the main thread: the message thread while it runs, otherwise the thread that
    // pumps the loop by hand.
    static bool IsCurrent();

    // Queues a closure to run on the main thread; closures run in posting order. Any thread.
    static void Post(std::function<void()> closure);

    // Runs the closure on the main thread and waits for it; runs it directly when called there.
    // An exception thrown by the closure reaches the caller. The wait lasts until the message
    // thread or a pump runs the closure.
    static void RunAndWait(const std::function<void()>& closure);

    // Runs the closure on the main thread and waits for it when the library's message thread runs
    // and this is another thread; otherwise runs it directly. For work that must not overlap the
    // main thread's handlers, such as deleting their targets.
    static void RunExclusive(const std::function<void()>& closure);

    // As RunAndWait, but the closure runs only once no nested run (a modal window's loop) goes on
    // on the message thread: the nested runs there are ended first (IsEndingNestedRuns), so that
    // work that deletes windows never runs under a loop of one of them. Directly on the main thread.
    static void RunAndWaitOutsideNestedRuns(const std::function<void()>& closure);

    // Asks the main thread to deliver posted events soon. Takes no lock, so any thread may call it.
    static void Wake();

    // Periodic ticks of a timer on the main thread: the first after the period, then every period;
    // a period of 0 ticks once. Returns the installation's id (never 0). Any thread.
    static uint64_t InstallTimer(YTimer* timer, int32_t periodMs);
    // Removes an installation. Called from another thread while the timer ticks, it waits for the
    // tick to end, so no tick reaches the timer afterwards.
    static void RemoveTimer(uint64_t id);

    // Watches a readable descriptor (a window system's connection): the main loop wakes when it
    // becomes readable, and the pass function runs on the main thread at the end of every pass of
    // the loop, so that input read ahead into a library's own queue is handled too. Returns the
    // watch's id (never 0). Main thread.
    static uint64_t AddWatch(int descriptor, std::function<void()> pass);
    // Removes a watch. Called from another thread while its pass runs, it waits for the pass to
    // end, so that the pass reaches nothing its owner deletes afterwards.
    static void RemoveWatch(uint64_t id);
};
