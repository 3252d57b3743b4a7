// Identifiers of host parameters and their lookup, echo suppression of values sent to the host,
// and randomisation of parameters.
#include "plugin/base/YAudioPlugin.h"
#include "foundation/core/YGuarded.h"

#include "foundation/core/YException.h"
#include "foundation/core/YRandomState.h"
#include "foundation/threads/YLockGuard.h"
#include "foundation/threads/YMainThread.h"
#include "foundation/threads/YThreadId.h"
#include "plugin/base/YAudioPluginAdapter.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"

#include <algorithm>
#include <cstdint>

// ---- Identifiers ----

YString YAudioPlugin::JoinParameterNames(const YString& a, const YString& b)
{
    // Calls the three-part form with an empty third part.
    return JoinParameterNames(a, b, YString());
}

// Joins the non-empty parts with " - ". Example: "Osc", "", "Level" gives "Osc - Level", length 3
// + 3 + 5 = 11. A single non-empty part comes back unchanged; none gives an empty string.
YString YAudioPlugin::JoinParameterNames(const YString& a, const YString& b, const YString& c)
{
    const YString* parts[] = {&a, &b, &c};
    const YString* only = nullptr;
    std::int64_t length = 0;
    int count = 0;
    for (const YString* part : parts)
        if (!part->IsEmpty())
        {
            only = part;
            // Separators are counted before every part except the first.
            length += (count++ > 0 ? 3 : 0) + part->GetLength();
        }
    if (count <= 1)
        return only != nullptr ? *only : YString();
    // The joined text in one block: identifiers are made for hundreds of parameters at start.
    YString joined;
    joined.Reserve(YString::CheckLength(length) + 1);
    for (const YString* part : parts)
        if (!part->IsEmpty())
        {
            if (!joined.IsEmpty())
                joined.AppendBytes(" - ", 3);
            // Literal text is appended as bytes and other text as wide units.
            if (part->IsLiteral())
                joined.AppendBytes(part->GetLiteral(), part->GetLength());
            else
                joined.AppendWide(part->GetUnits(), part->GetLength());
        }
    return joined;
}

YString YAudioPlugin::GetParameterID(int index)
{
    // An empty string is the fallback value given to YGuarded.
    return YGuarded("YAudioPlugin::GetParameterID", YString(), [&] { return Identifiers.Get(index); });
}

YString YAudioPlugin::MakeParameterID(int index) const
{
    AutomationAdapter* adapter = GetAutomationAdapter(index);
    // sub is the position inside the adapter. The id joins the prefix, the full name and the name,
    // and empty parts are skipped.
    const int sub = index - adapter->FirstIndex;
    return JoinParameterNames(adapter->IdPrefix, adapter->GetParameterFullName(sub), adapter->GetParameterName(sub));
}

int YAudioPlugin::FindParameterIndexByExactID(const YString& id)
{
    return Identifiers.FindExact(id);
}

int YAudioPlugin::FindParameterIndexByID(YString& id, YString* matched)
{
    return Identifiers.Find(id, matched);
}

// ---- Values sent to the host ----

void YAudioPlugin::SendAutomation(int index, double value)
{
    YGuarded("YAudioPlugin::SendAutomation", 0,
             [&]
             {
                 // Without a host, or while echo suppression is active, nothing is sent.
                 if (!HostAdapter || IsAutomationSuppressed())
                     return 0;
                 // A report of the user's edit joins the gesture open on the main thread.
                 if (YMainThread::IsCurrent() && EditGestureOpen)
                     BeginEditGesture(index);
                 HostAdapter->SendAutomation(index, value);
                 return 0;
             });
}

void YAudioPlugin::BeginEditGesture(int index)
{
    // Changes made in processing are no edit of the user: the host hears them as values only.
    if (!YMainThread::IsCurrent() || IsReportingProcessingChanges())
        return;
    EditGestureOpen = true;
    // A negative index only marks the gesture open. Duplicates are not announced to the host a
    // second time.
    if (index < 0 || std::find(EditGestureIndexes.begin(), EditGestureIndexes.end(), index) != EditGestureIndexes.end())
        return;
    EditGestureIndexes.push_back(index);
    YGuarded("YAudioPlugin::BeginEditGesture", 0,
             [&]
             {
                 if (HostAdapter)
                     HostAdapter->BeginAutomationGesture(index);
                 return 0;
             });
}

void YAudioPlugin::EndEditGesture()
{
    if (!YMainThread::IsCurrent() || !EditGestureOpen)
        return;
    EditGestureOpen = false;
    const std::vector<int> indexes = std::move(EditGestureIndexes);
    // A moved-from vector has an unspecified state, so it is cleared explicitly.
    EditGestureIndexes.clear();
    for (int index : indexes)
        YGuarded("YAudioPlugin::EndEditGesture", 0,
                 [&]
                 {
                     if (HostAdapter)
                         HostAdapter->EndAutomationGesture(index);
                     return 0;
                 });
}

YAudioPlugin::EditGestureScope::EditGestureScope(YAudioPlugin& plugin) : Plugin(plugin)
{
    // Opens only when no gesture is open, so a nested scope never closes an outer gesture.
    if (YMainThread::IsCurrent() && !Plugin.EditGestureOpen)
    {
        Plugin.BeginEditGesture();
        Opened = true;
    }
}

YAudioPlugin::EditGestureScope::~EditGestureScope()
{
    if (Opened)
        Plugin.EndEditGesture();
}

void YAudioPlugin::SendAllAutomation()
{
    YGuarded("YAudioPlugin::SendAllAutomation", 0,
             [&]
             {
                 if (HostAdapter)
                     HostAdapter->SendAllAutomation();
                 return 0;
             });
}

void YAudioPlugin::BeginSuppressAutomation()
{
    AutomationEcho.Begin();
}

void YAudioPlugin::EndSuppressAutomation()
{
    AutomationEcho.End();
}

bool YAudioPlugin::IsAutomationSuppressed() const
{
    return AutomationEcho.IsSuppressed();
}

bool YAudioPlugin::IsReportingProcessingChanges() const
{
    return ProcessingReportThread.load() == YGetCurrentThreadId();
}

YAudioPlugin::ProcessingReports::ProcessingReports(YAudioPlugin& plugin)
    : Plugin(plugin), Outer(plugin.ProcessingReportThread.exchange(YGetCurrentThreadId()))
{
}

YAudioPlugin::ProcessingReports::~ProcessingReports()
{
    Plugin.ProcessingReportThread.store(Outer);
}

void YAudioPlugin::AutomationAdapter::SendAutomation(int sub)
{
    YGuarded("YAudioPlugin::AutomationAdapter::SendAutomation", 0,
             [&]
             {
                 if (CanSend())
                     Plugin->SendAutomation(FirstIndex + sub, Plugin->GetParameter(FirstIndex + sub));
                 return 0;
             });
}

void YAudioPlugin::AutomationAdapter::SendAutomationValue(int sub, double value)
{
    YGuarded("YAudioPlugin::AutomationAdapter::SendAutomationValue", 0,
             [&]
             {
                 if (CanSend())
                     Plugin->SendAutomation(FirstIndex + sub, value);
                 return 0;
             });
}

void YAudioPlugin::AutomationAdapter::SendAutomationValueWithChange(int sub, double value)
{
    YGuarded("YAudioPlugin::AutomationAdapter::SendAutomationValueWithChange", 0,
             [&]
             {
                 if (!CanSend())
                     return 0;
                 // Both values are one edit.
                 const EditGestureScope gesture(*Plugin);
                 // The host gets two different values in a row, and the requested value comes
                 // last. Example: 0.5 sends 0.4999999999, then 0.5. A value of 0 or below 1e-10 is
                 // nudged upward instead.
                 Plugin->SendAutomation(FirstIndex + sub, value <= 1e-10 ? value + 1e-10 : value - 1e-10);
                 Plugin->SendAutomation(FirstIndex + sub, value);
                 return 0;
             });
}

void YAudioPlugin::AutomationAdapter::SendAllAutomation()
{
    YGuarded("YAudioPlugin::AutomationAdapter::SendAllAutomation", 0,
             [&]
             {
                 if (Plugin == nullptr)
                     return 0;
                 // The values of one edit are one gesture.
                 const EditGestureScope gesture(*Plugin);
                 for (int sub = 0; sub < Count; ++sub)
                     if (CanSend())
                         Plugin->SendAutomation(FirstIndex + sub, Plugin->GetParameter(FirstIndex + sub));
                 return 0;
             });
}

// ---- Randomisation ----

uint32_t YAudioPlugin::NextRandomState()
{
    return YRandomState::Next();
}

void YAudioPlugin::AutomationAdapter::Randomize(double amount)
{
    YGuarded("YAudioPlugin::AutomationAdapter::Randomize", 0,
             [&]
             {
                 if (!IsRandomizable())
                     return 0;
                 for (int sub = 0; sub < Count; ++sub)
                 {
                     if (!IsParameterRandomizable(sub))
                         continue;
                     // Bits 16 to 30 of the state, 0 to 32767, scaled to [0, 1].
                     const double r = double((NextRandomState() >> 16) & 0x7fff) / 32767.0;
                     // Below 1, the value moves by up to ±amount from the current one and is
                     // clamped. Example: 0.6 with amount 0.25 and r = 1 gives 0.85. At 1 or more,
                     // r replaces the value.
                     const double value =
                         amount < 1.0 ? std::clamp(GetParameter(sub) + (r - 0.5) * 2.0 * amount, 0.0, 1.0) : r;
                     SetParameter(sub, true, value);
                 }
                 return 0;
             });
}

bool YAudioPlugin::IsParameterRandomizable(int index)
{
    return YGuarded("YAudioPlugin::IsParameterRandomizable", false,
                    [&] { return GetAutomationAdapter(index)->IsRandomizable(); });
}

int YAudioPlugin::PickRandomParameter(const YStringList& excluded)
{
    YArray<int32_t> candidates;
    for (int i = 0; i < AutomationAdapters.GetSubParameterCount(); ++i)
    {
        if (!IsParameterRandomizable(i))
            continue;
        const YString id = GetParameterID(i);
        bool skip = false;
        for (int e = 0; e < excluded.GetCount() && !skip; ++e)
            skip = id.Find(excluded[e]) >= 0;
        if (!skip && CanPickRandomParameter(i))
            candidates.Append(i);
    }
    // -1 when no parameter qualifies.
    if (candidates.GetCount() == 0)
        return -1;
    return candidates[int((NextRandomState() >> 16) % uint32_t(candidates.GetCount()))];
}

// ---- Temporary adapters ----

void YAudioPlugin::ResetParameterIds()
{
    Identifiers.Reset();
}

void YAudioPlugin::ReleaseAutomationAdapters()
{
    AutomationAdapters.ReleaseAll();
}

void YAudioPlugin::DestroyTemporaryAutomationAdapters()
{
    YGuarded("YAudioPlugin::DestroyTemporaryAutomationAdapters", 0,
             [&]
             {
                 Smoothing.Clear();
                 // Identifiers are joined from adapter names (see MakeParameterID), so they are
                 // reset together with the temporary adapters.
                 ResetParameterIds();
                 AutomationAdapters.RemoveTemporary();
                 return 0;
             });
}

// ---- Editor refreshes ----

void YAudioPlugin::NeedUpdateEditor(AutomationAdapter* adapter)
{
    YGuarded("YAudioPlugin::NeedUpdateEditor", 0,
             [&]
             {
                 // Only queued here; OnTimer delivers the updates.
                 AutomationAdapters.QueueEditorUpdate(adapter);
                 return 0;
             });
}

void YAudioPlugin::OnTimer()
{
    YGuarded("YAudioPlugin::OnTimer", 0,
             [&]
             {
                 YTimer::OnTimer();
                 YArray<AutomationAdapter*> pending;
                 // Adapters queued since the last tick are taken all at once and notified here,
                 // before the editor gets its own timer call.
                 AutomationAdapters.TakeEditorUpdates(pending);
                 for (AutomationAdapter* adapter : pending)
                     adapter->NotifyChange();
                 if (Editor)
                     Editor->OnPluginTimer();
                 return 0;
             });
}
