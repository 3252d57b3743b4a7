// What the plug-in tells a VST 2.4 host, on the host's own thread: every report of a value is part
// of an edit gesture (audioMasterBeginEdit, audioMasterAutomate, audioMasterEndEdit), the gesture
// the editor opened for the parameter or one of its own; a preset load has the host read every
// value; the editor asks the host to size its window (audioMasterSizeWindow); a latency change
// is announced (audioMasterIOChanged). The thread that delivers is the one the host calls the open
// editor on, else the host's main thread (the one that made the instance). What is reported on the
// library's message thread (where the editor's input, the timer and the preset loads run) waits
// here for the delivering thread's next call, and goes out there in order, the host's echo of a
// value dropped. A value the plug-in changes by itself (inside a block, or reported by its timer
// for a block) is only noted, taking no lock: the delivering thread's next call reads the value
// the parameter holds then and tells it when the host does not know it yet, after what waits.
// What the plug-in reports on another host thread that called it goes out there.
#pragma once

#include "foundation/threads/YLock.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class YAudioPlugin;
class YVST2AudioEffect;

class YVST2EditReports
{
public:
    // More waiting records than this fold each new value into the parameter's last waiting one, a
    // value outside a gesture without a gesture of its own.
    static constexpr size_t Capacity = 4096;

    // The calling thread is the host's main thread. The plug-in's echo suppression drops the
    // host's echo on the delivering thread.
    YVST2EditReports(YVST2AudioEffect& effect, YAudioPlugin& plugin);
    YVST2EditReports(const YVST2EditReports&) = delete;
    YVST2EditReports& operator=(const YVST2EditReports&) = delete;

    // What goes to the host for a window size and a latency change; without them the bare
    // audioMasterSizeWindow and audioMasterIOChanged (set before the first report).
    std::function<bool(int width, int height)> SizeWindow;
    std::function<void()> LatencyChanged;

    // ---- The plug-in's reports ----

    // The user's edit of the parameter begins and ends; calls pair up per parameter.
    void Begin(int index);
    void End(int index);
    // A value: inside the parameter's open gesture, or as a gesture of its own unless bare.
    void Automate(int index, float value, bool bare = false);
    // Every parameter's value as the host reads it when the report goes out, after what waits
    // (a preset was loaded). Takes no lock: any thread.
    void AutomateAll();
    // The editor's new size: the host's answer when it goes out at once, else true.
    bool Size(int width, int height);
    // The latency changed.
    void IOChanged();

    // ---- Values the plug-in changes by itself ----

    // Takes note of the parameters 0 to count - 1 from now on, each known to the host with the
    // value it holds now (the host's main thread, before the plug-in reports anything).
    void TrackParameters(int count);
    // The parameter's value changed (a negative index: any parameter's). Any thread, the audio
    // thread included: no lock, no allocation. The next delivery tells the host the value the
    // parameter holds then, as a gesture of its own (inside the one the host heard begin), unless
    // the host knows that value.
    void Note(int index);
    // The host set the parameter itself: it knows the value (any thread).
    void HeardFromHost(int index, float value);

    // ---- The host's threads ----

    // A block runs on the calling thread from now on (true) or no longer (false).
    void SetInBlock(bool inBlock);
    // The editor shows from now on (true: the calling thread delivers) or no longer (false, after
    // what waits went out; the host's main thread delivers again).
    void SetEditorOpen(bool open);
    // Whether the calling thread is the one that delivers.
    bool IsDeliveringThread() const;
    // Sends what waits, on the delivering thread (elsewhere nothing).
    void Deliver();
    // What waits, then the end of every gesture still open (the instance closes).
    void Finish();

    // The records waiting now, with every value as one (tests).
    int GetWaitingCount() const;

private:
    enum class Kind : uint8_t
    {
        Begin,
        Automate,
        End,
        Size,
        IOChanged,
    };
    struct Record
    {
        Kind What;
        int32_t Index; // the parameter, or the width
        float Value;   // the value, or the height
    };

    // To the host now, or queued for the delivering thread.
    void Report(const Record& record);
    void Queue(const Record& record);
    bool Call(const Record& record);
    void CallAll();
    void CallNoted();
    void DeliverNow();
    bool IsOpen(int index) const;
    // The gestures the host heard begin and not end (under Lock).
    void SetHeardOpen(int index, bool open);
    bool IsHeardOpen(int index) const;
    bool IsBlockThread() const;

    YVST2AudioEffect& Effect;
    YAudioPlugin& Plugin;
    // The host's main thread, the thread it calls the open editor on (0 while closed) and the
    // thread that runs a block (0 between blocks).
    const uint32_t HostThread;
    std::atomic<uint32_t> EditorThread{0};
    std::atomic<uint32_t> BlockThread{0};
    // Every value is due, after what waits; records wait in Waiting.
    std::atomic<bool> AllDue{false};
    std::atomic<bool> AnyWaiting{false};
    // A delivery runs (on the delivering thread): what is reported meanwhile waits for its end.
    std::atomic<bool> Delivering{false};
    // The instance closes: no window size or latency goes out any more.
    std::atomic<bool> Closing{false};
    // Guards Waiting and Open; never held while the host is called.
    mutable YLock Lock;
    std::vector<Record> Waiting;
    // The records a delivery sends (delivering thread), kept for their room.
    std::vector<Record> Taken;
    // The parameters inside a gesture, as the reports so far have it, and as the host heard them.
    std::vector<int32_t> Open;
    std::vector<int32_t> HeardOpen;

    // Per tracked parameter the value the host last heard or set, and a bit while a change waits
    // to be told; AllNoted stands for every bit.
    int TrackedCount = 0;
    std::unique_ptr<std::atomic<float>[]> Heard;
    std::unique_ptr<std::atomic<uint64_t>[]> Noted;
    std::atomic<bool> AnyNoted{false};
    std::atomic<bool> AllNoted{false};
};
