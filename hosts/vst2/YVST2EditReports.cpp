/*
 * Routes the plug-in's reports to the host: Report calls the host at once on the delivering thread
 * (after what waits), queues on the library's message thread, and calls directly on any other host
 * thread. DeliverNow drains Waiting, then every value when AllDue is set, then the noted bits, and
 * loops until all three flags stay clear; a report made during it only queues. Open follows
 * gestures as reported and HeardOpen follows them as the host heard them, so noted values land in
 * the gesture the host sees. Lock guards the vectors and is released before any host call.
 */
#include "hosts/vst2/YVST2EditReports.h"

#include "foundation/threads/YLockGuard.h"
#include "foundation/threads/YMainThread.h"
#include "foundation/threads/YThreadId.h"
#include "hosts/vst2/sdk/YVST2AudioEffect.h"
#include "plugin/base/YAudioPlugin.h"

#include <algorithm>
#include <bit>

namespace
{
// The host may set a value back on the calling thread: that echo is dropped.
class Suppressed
{
public:
    // Begin and End pair through the object's lifetime, so suppression spans the whole host call;
    // copying is deleted so one object ends exactly one suppression.
    explicit Suppressed(YAudioPlugin& plugin) : Plugin(plugin) { Plugin.BeginSuppressAutomation(); }
    ~Suppressed() { Plugin.EndSuppressAutomation(); }
    Suppressed(const Suppressed&) = delete;
    Suppressed& operator=(const Suppressed&) = delete;

private:
    YAudioPlugin& Plugin;
};
} // namespace

// HostThread is the constructing thread; it delivers whenever no editor thread is set.
YVST2EditReports::YVST2EditReports(YVST2AudioEffect& effect, YAudioPlugin& plugin)
    : Effect(effect), Plugin(plugin), HostThread(YGetCurrentThreadId())
{
    // Values queued off the main thread take no new room up to the capacity.
    Waiting.reserve(Capacity);
    // Taken is swapped with Waiting on each delivery, so both keep Capacity room.
    Taken.reserve(Capacity);
}

bool YVST2EditReports::IsOpen(int index) const
{
    return std::find(Open.begin(), Open.end(), index) != Open.end();
}

bool YVST2EditReports::IsBlockThread() const
{
    return BlockThread.load() == YGetCurrentThreadId();
}

bool YVST2EditReports::IsDeliveringThread() const
{
    const uint32_t editor = EditorThread.load();
    // A set EditorThread takes over from HostThread.
    return YGetCurrentThreadId() == (editor != 0 ? editor : HostThread);
}

void YVST2EditReports::Begin(int index)
{
    // Changes made in processing are values only.
    if (IsBlockThread())
        return;
    {
        YLockGuard guard(Lock);
        // A second Begin for an open parameter is dropped, keeping one Begin for each End.
        if (IsOpen(index))
            return;
        Open.push_back(index);
    }
    // Reported outside the lock, since Report may call the host.
    Report({Kind::Begin, index, 0.0f});
}

void YVST2EditReports::End(int index)
{
    if (IsBlockThread())
        return;
    {
        YLockGuard guard(Lock);
        const auto found = std::find(Open.begin(), Open.end(), index);
        // An End without a matching Begin is dropped.
        if (found == Open.end())
            return;
        Open.erase(found);
    }
    Report({Kind::End, index, 0.0f});
}

void YVST2EditReports::Automate(int index, float value, bool bare)
{
    // A change of the block, made there or passed on by the timer: the host hears the value the
    // parameter holds when the report goes out, after what waits.
    if (IsBlockThread() || Plugin.IsReportingProcessingChanges())
    {
        Note(index);
        return;
    }
    bool open = false;
    {
        YLockGuard guard(Lock);
        open = IsOpen(index);
        // A full queue takes values only: they fold into the waiting ones.
        bare = bare || Waiting.size() >= Capacity;
    }
    // Outside an open gesture a value gets a Begin and End of its own unless bare; at capacity it
    // must be bare so that Queue can fold it.
    if (!open && !bare)
        Report({Kind::Begin, index, 0.0f});
    Report({Kind::Automate, index, value});
    if (!open && !bare)
        Report({Kind::End, index, 0.0f});
}

void YVST2EditReports::AutomateAll()
{
    // A flag, so several preset loads before one delivery send every value once.
    AllDue.store(true);
    // Off the delivering thread, or during a delivery, the flag waits for DeliverNow's loop.
    if (IsDeliveringThread() && !Delivering.load())
        DeliverNow();
}

bool YVST2EditReports::Size(int width, int height)
{
    // The width travels in Index and the height in Value.
    const Record record{Kind::Size, int32_t(width), float(height)};
    if (IsDeliveringThread() && !Delivering.load())
    {
        // What waits goes first so the size follows earlier reports; the host's answer is
        // returned.
        DeliverNow();
        return Call(record);
    }
    // Queued or called elsewhere, the answer is not returned: true.
    Report(record);
    return true;
}

void YVST2EditReports::IOChanged()
{
    Report({Kind::IOChanged, 0, 0.0f});
}

void YVST2EditReports::TrackParameters(int count)
{
    // One 64-bit word per 64 parameters, rounded up: 65 parameters take 2 words; a negative count
    // is taken as 0.
    const int words = (std::max(count, 0) + 63) / 64;
    Heard = std::make_unique<std::atomic<float>[]>(size_t(std::max(count, 0)));
    Noted = std::make_unique<std::atomic<uint64_t>[]>(size_t(words));
    for (int i = 0; i < count; ++i)
        Heard[i].store(Effect.getParameter(i));
    for (int w = 0; w < words; ++w)
        Noted[w].store(0);
    TrackedCount = std::max(count, 0);
}

void YVST2EditReports::Note(int index)
{
    // Non-negative indices past the tracked ones, every one of them before TrackParameters, are
    // ignored.
    if (index >= TrackedCount)
        return;
    if (index < 0)
        AllNoted.store(true);
    else
        Noted[index / 64].fetch_or(uint64_t(1) << (index % 64));
    // Raised after the bit, so a delivery that sees the flag finds the bit.
    AnyNoted.store(true);
}

void YVST2EditReports::HeardFromHost(int index, float value)
{
    if (index >= 0 && index < TrackedCount)
        Heard[index].store(value);
}

void YVST2EditReports::SetHeardOpen(int index, bool open)
{
    YLockGuard guard(Lock);
    const auto found = std::find(HeardOpen.begin(), HeardOpen.end(), index);
    if (open && found == HeardOpen.end())
        HeardOpen.push_back(index);
    else if (!open && found != HeardOpen.end())
        HeardOpen.erase(found);
}

bool YVST2EditReports::IsHeardOpen(int index) const
{
    YLockGuard guard(Lock);
    return std::find(HeardOpen.begin(), HeardOpen.end(), index) != HeardOpen.end();
}

void YVST2EditReports::Report(const Record& record)
{
    if (IsDeliveringThread())
    {
        // After what waits, so that the host hears the reports in order; during a delivery after
        // its end.
        if (Delivering.load())
        {
            Queue(record);
            return;
        }
        DeliverNow();
        Call(record);
        return;
    }
    // The library's message thread is no thread of the host's.
    if (YMainThread::IsCurrent())
    {
        Queue(record);
        return;
    }
    // Another thread the host called the plug-in on.
    Call(record);
}

void YVST2EditReports::Queue(const Record& record)
{
    YLockGuard guard(Lock);
    // At capacity an Automate looks back for the parameter's latest record, passing over Size and
    // IOChanged: a waiting Automate takes the new value in place, while a Begin or End ends the
    // search so the value is appended after it.
    if (Waiting.size() >= Capacity && record.What == Kind::Automate)
        for (auto last = Waiting.rbegin(); last != Waiting.rend(); ++last)
            if (last->Index == record.Index && last->What != Kind::Size && last->What != Kind::IOChanged)
            {
                if (last->What != Kind::Automate)
                    break;
                last->Value = record.Value;
                return;
            }
    Waiting.push_back(record);
    AnyWaiting.store(true);
}

bool YVST2EditReports::Call(const Record& record)
{
    const Suppressed suppressed(Plugin);
    switch (record.What)
    {
        // HeardOpen changes before the host call, so CallNoted sees the gesture as the host will
        // have it.
        case Kind::Begin: SetHeardOpen(record.Index, true); return Effect.beginEdit(record.Index);
        case Kind::Automate:
            HeardFromHost(record.Index, record.Value);
            // Heard keeps the value sent, so CallNoted skips it until it changes again.
            Effect.CallHost(vst2::kHostAutomate, record.Index, 0, nullptr, record.Value);
            return true;
        case Kind::End: SetHeardOpen(record.Index, false); return Effect.endEdit(record.Index);
        case Kind::Size:
            // Once Finish set Closing, size and latency records return false without calling the
            // host.
            if (Closing.load())
                return false;
            // A set SizeWindow replaces the bare sizeWindow; the height comes back from its float.
            return SizeWindow ? SizeWindow(record.Index, int(record.Value))
                              : Effect.sizeWindow(record.Index, vst2::Int32(record.Value));
        case Kind::IOChanged:
            if (Closing.load())
                return false;
            if (LatencyChanged)
                LatencyChanged();
            else
                Effect.ioChanged();
            return true;
    }
    return false;
}

void YVST2EditReports::CallAll()
{
    const Suppressed suppressed(Plugin);
    // The count the host was given in the AEffect, not TrackedCount.
    const int count = Effect.getAeffect()->ParameterCount;
    for (int i = 0; i < count; ++i)
    {
        const float value = Effect.getParameter(i);
        HeardFromHost(i, value);
        Effect.CallHost(vst2::kHostAutomate, i, 0, nullptr, value);
    }
}

void YVST2EditReports::CallNoted()
{
    // Taken before the words: a Note made during the loop sets a fresh bit and AnyNoted, so
    // DeliverNow's loop passes again.
    const bool all = AllNoted.exchange(false);
    const int words = (TrackedCount + 63) / 64;
    for (int w = 0; w < words; ++w)
    {
        uint64_t bits = Noted[w].exchange(0);
        // AllNoted sets every bit of each word; indices past TrackedCount in the last word end
        // that word's loop.
        if (all)
            bits = ~uint64_t(0);
        // bits &= bits - 1 clears the lowest set bit, so countr_zero visits each index once: bits
        // 0b1010 in word 1 give 65, then 67.
        for (; bits != 0; bits &= bits - 1)
        {
            const int index = w * 64 + std::countr_zero(bits);
            if (index >= TrackedCount)
                break;
            // The value it holds now, unless the host knows it.
            const float value = Effect.getParameter(index);
            if (Heard[index].load() == value)
                continue;
            // Inside a gesture the host heard begin only the value goes out; otherwise it gets a
            // Begin and End of its own.
            const bool open = IsHeardOpen(index);
            if (!open)
                Call({Kind::Begin, index, 0.0f});
            Call({Kind::Automate, index, value});
            if (!open)
                Call({Kind::End, index, 0.0f});
        }
    }
}

void YVST2EditReports::SetInBlock(bool inBlock)
{
    BlockThread.store(inBlock ? YGetCurrentThreadId() : 0);
}

void YVST2EditReports::SetEditorOpen(bool open)
{
    if (open)
    {
        EditorThread.store(YGetCurrentThreadId());
        return;
    }
    // What waits goes out on the editor's thread before delivery moves back to HostThread.
    DeliverNow();
    EditorThread.store(0);
    // A report queued between the two goes out too.
    DeliverNow();
}

void YVST2EditReports::Deliver()
{
    if (IsDeliveringThread() && !Delivering.load())
        DeliverNow();
}

void YVST2EditReports::DeliverNow()
{
    // Not reentrant: a call during a delivery, from a host callback say, returns at once, and
    // reports made meanwhile queue and are sent by the running loop.
    if (Delivering.exchange(true))
        return;
    // Nothing waiting takes no lock (the host may call from its audio thread).
    while (AnyWaiting.load() || AllDue.load() || AnyNoted.load())
    {
        // Cleared before the swap, so a record queued after it raises the flag again and the next
        // pass sends it.
        if (AnyWaiting.exchange(false))
        {
            {
                YLockGuard guard(Lock);
                // Swapped under the lock so the host calls run outside it; Waiting gets Taken's
                // room back.
                Taken.swap(Waiting);
            }
            for (const Record& record : Taken)
                Call(record);
            Taken.clear();
        }
        // Every value last: the host ends with the values of now.
        if (AllDue.exchange(false))
            CallAll();
        if (AnyNoted.exchange(false))
            CallNoted();
    }
    Delivering.store(false);
}

void YVST2EditReports::Finish()
{
    // The instance goes: its window and latency are the host's no longer.
    Closing.store(true);
    // With Closing set, waiting size and latency records return false here.
    DeliverNow();
    std::vector<int32_t> open;
    {
        YLockGuard guard(Lock);
        // The host is left with no gesture open: each still open gets its End.
        open.swap(Open);
    }
    for (int32_t index : open)
        Call({Kind::End, index, 0.0f});
}

int YVST2EditReports::GetWaitingCount() const
{
    YLockGuard guard(Lock);
    // A pending AllDue counts as one record.
    return int(Waiting.size()) + (AllDue.load() ? 1 : 0);
}
