#include "hosts/vst2/YVST2EditReports.h"

#include "foundation/threads/YLockGuard.h"
#include "foundation/threads/YMainThread.h"
#include "foundation/threads/YThreadId.h"
#include "hosts/vst2/sdk/YVST2AudioEffect.h"
#include "plugin/base/YAudioPlugin.h"

#include <algorithm>

YVST2EditReports::YVST2EditReports(YVST2AudioEffect& effect, YAudioPlugin& plugin) : Effect(effect), Plugin(plugin) {}

bool YVST2EditReports::IsOpen(int index) const
{
    return std::find(Open.begin(), Open.end(), index) != Open.end();
}

void YVST2EditReports::Begin(int index)
{
    {
        YLockGuard guard(Lock);
        if (IsOpen(index))
            return;
        Open.push_back(index);
    }
    Report({Kind::Begin, index, 0.0f});
}

void YVST2EditReports::End(int index)
{
    {
        YLockGuard guard(Lock);
        const auto found = std::find(Open.begin(), Open.end(), index);
        if (found == Open.end())
            return;
        Open.erase(found);
    }
    Report({Kind::End, index, 0.0f});
}

void YVST2EditReports::Automate(int index, float value, bool bare)
{
    bool open = false;
    {
        YLockGuard guard(Lock);
        open = IsOpen(index);
    }
    if (!open && !bare)
        Report({Kind::Begin, index, 0.0f});
    Report({Kind::Automate, index, value});
    if (!open && !bare)
        Report({Kind::End, index, 0.0f});
}

void YVST2EditReports::Report(const Record& record)
{
    const uint32_t editor = EditorThread.load();
    // The editor's input runs on the main thread, the host calls the editor on its own.
    if (editor != 0 && editor == YGetCurrentThreadId())
    {
        // After what waits, so that the host hears the reports in order.
        Deliver();
        Call(record);
        return;
    }
    if (editor == 0 || !YMainThread::IsCurrent())
    {
        Call(record);
        return;
    }
    YLockGuard guard(Lock);
    if (Waiting.size() >= Capacity && record.What == Kind::Automate)
        for (auto last = Waiting.rbegin(); last != Waiting.rend(); ++last)
            if (last->Index == record.Index)
            {
                if (last->What != Kind::Automate)
                    break;
                last->Value = record.Value;
                return;
            }
    Waiting.push_back(record);
}

void YVST2EditReports::Call(const Record& record)
{
    // The host may set the value back on this thread: that echo is dropped.
    struct Suppressed
    {
        explicit Suppressed(YAudioPlugin& plugin) : Plugin(plugin) { Plugin.BeginSuppressAutomation(); }
        ~Suppressed() { Plugin.EndSuppressAutomation(); }
        YAudioPlugin& Plugin;
    } suppressed(Plugin);
    switch (record.What)
    {
        case Kind::Begin: Effect.beginEdit(record.Index); break;
        case Kind::Automate: Effect.CallHost(vst2::kHostAutomate, record.Index, 0, nullptr, record.Value); break;
        case Kind::End: Effect.endEdit(record.Index); break;
    }
}

void YVST2EditReports::SetEditorOpen(bool open)
{
    if (open)
    {
        EditorThread.store(YGetCurrentThreadId());
        return;
    }
    Deliver();
    EditorThread.store(0);
    // A report queued between the two goes out too.
    Deliver();
}

void YVST2EditReports::Deliver()
{
    std::vector<Record> taken;
    {
        YLockGuard guard(Lock);
        if (Waiting.empty())
            return;
        taken.swap(Waiting);
    }
    for (const Record& record : taken)
        Call(record);
}

void YVST2EditReports::Finish()
{
    Deliver();
    std::vector<int32_t> open;
    {
        YLockGuard guard(Lock);
        open.swap(Open);
    }
    for (int32_t index : open)
        Call({Kind::End, index, 0.0f});
}

int YVST2EditReports::GetWaitingCount() const
{
    YLockGuard guard(Lock);
    return int(Waiting.size());
}
