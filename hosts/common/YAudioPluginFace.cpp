/*
 * Forwards each call of a host adapter to one YAudioPlugin and picks the thread for it. The
 * constructor attaches the plug-in, on the host's thread or on the message thread by the threading
 * rule. Connect hands the adapter to the plug-in, and Disconnect takes it back. Editor calls run
 * on the message thread and wait for it, and calls that close or delete windows first wait for
 * modal loops to end. The destructor disconnects, runs the deletion hook, then deletes or detaches
 * the plug-in by the rule kept at construction.
 */
#include "hosts/common/YAudioPluginFace.h"

#include "module/YLibrary.h"
#include "foundation/threads/YMainThread.h"
#include "hosts/common/YPluginFactory.h"
#include "foundation/core/YGuarded.h"
#include "plugin/base/YAudioPlugin.h"
#include "plugin/base/YAudioPluginEditor.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"

#include <algorithm>
#include <functional>

namespace
{
// Work of the plug-in's main thread on the library's message thread, or directly where the
// library is not running. A failure reaches the caller as a YException.
void RunOnMessageThread(const std::function<void()>& operation)
{
    // With no module the library's message thread is not running, so the operation runs at once on
    // the caller's thread; otherwise RunAndWait blocks the caller until the operation has run
    // there.
    if (YGetModule() != nullptr)
        YMainThread::RunAndWait(operation);
    else
        operation();
}

YAudioPlugin* Attach(const char* hostFormat, YAudioPluginFace::Threading threading)
{
    // With CallingThread the plug-in is attached on the host's thread, and the library is not
    // started here.
    if (threading == YAudioPluginFace::Threading::CallingThread)
        return YAttachPluginInstance(hostFormat);
    // The library starts on the host's thread, the plug-in is made on the message thread; the
    // instance then holds the library itself.
    YLibraryInitialize();
    // Captured by reference, so it stays null if the attach throws on the message thread.
    YAudioPlugin* plugin = nullptr;
    try
    {
        RunOnMessageThread([&] { plugin = YAttachPluginInstance(hostFormat); });
    }
    catch (...)
    {
        // Each YLibraryInitialize above is matched by one YLibraryFinalize on both paths, so a
        // failed attach leaves the library's start balanced before the exception goes on.
        YLibraryFinalize();
        throw;
    }
    YLibraryFinalize();
    return plugin;
}
// As RunOnMessageThread, for work that closes or deletes windows: a modal window's loop on the
// message thread ends first, so that nothing returns into a window deleted under its loop.
void RunOutsideModalLoops(const std::function<void()>& operation)
{
    if (YGetModule() != nullptr)
        YMainThread::RunAndWaitOutsideNestedRuns(operation);
    else
        operation();
}
} // namespace

// ---- Construction ----

void (*YAudioPluginFace::DeletionHook)(YAudioPlugin& plugin) = nullptr;

// Attach runs in the initializer list, so a throwing attach means no face is constructed; Rule
// keeps the threading mode for the destructor.
YAudioPluginFace::YAudioPluginFace(YAudioPluginAdapter* adapter, const char* hostFormat, Threading threading)
    : Plugin(Attach(hostFormat, threading)), Adapter(adapter), Rule(threading)
{
}

YAudioPluginFace::~YAudioPluginFace()
{
    // Disconnects first, so no timer or other main-thread work reaches the adapter while the
    // plug-in goes away; the hook still sees a live plug-in.
    Disconnect();
    if (DeletionHook != nullptr)
        DeletionHook(*Plugin);
    // In CallingThread mode the plug-in is handed to YDetachPluginInstance on this thread, and no
    // message-thread work happens.
    if (Rule == Threading::CallingThread)
    {
        YDetachPluginInstance(Plugin);
        return;
    }
    // The plug-in goes on the message thread; the library is released from the host's thread,
    // which can stop the message thread.
    RunOutsideModalLoops([&] { delete Plugin; });
    // The plug-in was already deleted on the message thread, so the detach call gets null and only
    // the library's release remains.
    Plugin = nullptr;
    YDetachPluginInstance(nullptr);
}

void YAudioPluginFace::Connect()
{
    // RunExclusive sets the adapter while none of the plug-in's other main-thread work runs;
    // Disconnect undoes it.
    YMainThread::RunExclusive([this] { Plugin->SetHostAdapter(Adapter); });
}

void YAudioPluginFace::Disconnect()
{
    // Timers and the plug-in's other main-thread work run on the message thread, one after
    // another: between two of them nothing of the plug-in runs there.
    YMainThread::RunExclusive(
        [this]
        {
            // The timer stops and the adapter is cleared in one exclusive run, so no later timer
            // call finds the adapter gone halfway.
            Plugin->StopTimer();
            Plugin->SetHostAdapter(nullptr);
        });
}

// ---- Identity and layout ----

YString YAudioPluginFace::GetName() const
{
    return Plugin->GetName();
}

YString YAudioPluginFace::GetVendorName() const
{
    return Plugin->GetVendorName();
}

int32_t YAudioPluginFace::GetVersionNumber() const
{
    return Plugin->GetVersionNumber();
}

void YAudioPluginFace::SetHostName(const YString& name)
{
    Plugin->SetHostName(name);
}

bool YAudioPluginFace::AcceptsMIDIInput() const
{
    return Plugin->AcceptsMIDIInput();
}

bool YAudioPluginFace::GeneratesMIDIOutput() const
{
    return Plugin->GeneratesMIDIOutput();
}

const YStringList& YAudioPluginFace::GetInputChannelNames() const
{
    return Plugin->GetInputChannelNames();
}

const YStringList& YAudioPluginFace::GetOutputChannelNames() const
{
    return Plugin->GetOutputChannelNames();
}

int YAudioPluginFace::GetChannelsPerBus() const
{
    return Plugin->GetChannelsPerBus();
}

int YAudioPluginFace::GetInputBusCount() const
{
    return Plugin->GetInputBusCount();
}

int YAudioPluginFace::GetOutputBusCount() const
{
    return Plugin->GetOutputBusCount();
}

void YAudioPluginFace::ReduceToStereoBuses()
{
    Plugin->ReduceToStereoBuses();
}

// ---- Set-up ----

void YAudioPluginFace::SetChannelCounts(int inputs, int outputs)
{
    Plugin->SetChannelCounts(inputs, outputs);
}

void YAudioPluginFace::SetSampleRate(double rate)
{
    Plugin->SetSampleRate(rate);
}

double YAudioPluginFace::GetSampleRate() const
{
    return Plugin->GetHostSampleRate();
}

void YAudioPluginFace::SetMaxBlockLength(int frames)
{
    Plugin->SetMaxBlockLength(frames);
}

void YAudioPluginFace::SetOfflineRendering(bool offline)
{
    Plugin->SetOfflineRendering(offline);
}

void YAudioPluginFace::InitProcessing()
{
    Plugin->InitProcessing();
}

// ---- One block ----

void YAudioPluginFace::ScheduleMIDIEvent(int offset, const YMIDIMessage& message)
{
    Plugin->ScheduleMIDIEvent(offset, message);
}

void YAudioPluginFace::ScheduleHostMIDIEvent(int offset, const YMIDIMessage& message)
{
    Plugin->ScheduleHostMIDIEvent(offset, message);
}

void YAudioPluginFace::ScheduleHostParameterChange(int offset, int index, double value)
{
    // The index is passed on as unsigned, so a negative index becomes a very large one.
    Plugin->ScheduleHostParameterChange(offset, uint32_t(index), value);
}

YHostTimeInfo& YAudioPluginFace::GetTransportRecord()
{
    // A reference into the plug-in: the host side fills the transport in place, and it lives as
    // long as Plugin.
    return Plugin->TimeInfo;
}

bool YAudioPluginFace::UsesHostTime() const
{
    return Plugin->UsesHostTime();
}

void YAudioPluginFace::ProcessBlock(const YAudioBlockView& block, bool replacing)
{
    Plugin->ProcessAudio(block, replacing);
}

// ---- Bypass ----

void YAudioPluginFace::SetBypass(bool bypass)
{
    Plugin->SetBypass(bypass);
}

bool YAudioPluginFace::IsBypassed() const
{
    return Plugin->IsBypassed();
}

// ---- State ----

void YAudioPluginFace::SaveState(YStream& stream)
{
    Plugin->SaveState(stream);
}

void YAudioPluginFace::RunQueuedChanges()
{
    Plugin->RunQueuedChanges();
}

bool YAudioPluginFace::LoadState(const void* data, int64_t size)
{
    return Plugin->LoadState(data, size);
}

// ---- Parameters ----

int YAudioPluginFace::GetParameterCount() const
{
    return Plugin->GetParameterCount();
}

double YAudioPluginFace::GetParameter(int index) const
{
    return Plugin->GetParameter(index);
}

void YAudioPluginFace::GetParameters(double* values, int count) const
{
    // The adapters number their sub-parameters one after the other in host order.
    int next = 0;
    // For example, adapters at 0 with 3 sub-parameters and at 3 with 2, with count 4: the first
    // fills 0 to 2, the second ends at min(4, 5) = 4 and fills 3.
    for (YAudioPlugin::AutomationAdapter* adapter : Plugin->GetAutomationAdapters())
    {
        // Stops at a gap or an overlap in the numbering, or once count values are filled;
        // everything not yet filled is then read one by one below.
        if (adapter->FirstIndex != next || next >= count)
            break;
        // count caps the adapter's range, so an adapter that reaches past the array fills only up
        // to it.
        const int end = std::min(count, adapter->FirstIndex + adapter->Count);
        for (; next < end; ++next)
            values[next] = YGuarded("YAudioPlugin::GetParameter", 0.0,
                                    [&] { return adapter->GetParameter(next - adapter->FirstIndex); });
    }
    // Anything else on its own.
    for (; next < count; ++next)
        values[next] = Plugin->GetParameter(next);
}

void YAudioPluginFace::SetParameter(int index, double value)
{
    Plugin->SetParameter(index, false, value);
}

bool YAudioPluginFace::TrySetParameter(int index, double value)
{
    return Plugin->TrySetHostParameter(index, value);
}

bool YAudioPluginFace::IsParameterInEveryState(int index) const
{
    return Plugin->IsParameterInEveryState(index);
}

bool YAudioPluginFace::HasWaitingHostEvents() const
{
    return Plugin->HasWaitingHostEvents();
}

YString YAudioPluginFace::GetParameterID(int index) const
{
    return Plugin->GetParameterID(index);
}

YString YAudioPluginFace::GetParameterShortName(int index) const
{
    return Plugin->GetParameterShortName(index);
}

YString YAudioPluginFace::GetParameterValueName(int index) const
{
    return Plugin->GetParameterValueName(index);
}

YString YAudioPluginFace::GetParameterValueNameFrom01(int index, double value) const
{
    return Plugin->GetParameterValueNameFrom01(index, value);
}

double YAudioPluginFace::ParseParameterValueName(int index, const YString& text) const
{
    return Plugin->ParseParameterValueName(index, text);
}

YString YAudioPluginFace::GetParameterUnitsName(int index) const
{
    return Plugin->GetParameterUnitsName(index);
}

YString YAudioPluginFace::GetParameterValueUnit(int index) const
{
    return Plugin->GetParameterValueUnit(index);
}

bool YAudioPluginFace::ParseParameterText(int index, const YString& text, double& value) const
{
    return Plugin->ParseParameterText(index, text, value);
}

bool YAudioPluginFace::IsParameterList(int index) const
{
    // A parameter with a step count of 0 is continuous, so only a positive count makes it a list.
    return Plugin->GetParameterStepCount(index) > 0;
}

double YAudioPluginFace::GetParameterDefaultValue(int index) const
{
    return Plugin->GetParameterDefaultValue(index);
}

int YAudioPluginFace::GetParameterStepCount(int index) const
{
    return Plugin->GetParameterStepCount(index);
}

bool YAudioPluginFace::IsAutomationSuppressed() const
{
    return Plugin->IsAutomationSuppressed();
}

bool YAudioPluginFace::IsReportingProcessingChanges() const
{
    return Plugin->IsReportingProcessingChanges();
}

// Begin in the constructor and End in the destructor pair each suppression with one scope, and the
// End also runs when that scope is left by an exception.
YAudioPluginFace::SuppressedAutomation::SuppressedAutomation(YAudioPluginFace& face) : Face(face)
{
    Face.Plugin->BeginSuppressAutomation();
}

YAudioPluginFace::SuppressedAutomation::~SuppressedAutomation()
{
    Face.Plugin->EndSuppressAutomation();
}

// ---- Latency, tail and editor ----

int YAudioPluginFace::GetLatency() const
{
    return Plugin->GetLatency();
}

int YAudioPluginFace::GetTailLength() const
{
    return Plugin->GetTailLength();
}

void YAudioPluginFace::GetDefaultEditorSize(int& width, int& height) const
{
    Plugin->GetDefaultEditorSize(width, height);
}

// ---- Editor ----

bool YAudioPluginFace::CreateEditor()
{
    bool made = false;
    // The result comes back through the captured variable after RunOnMessageThread has waited for
    // the message thread.
    RunOnMessageThread([&] { made = Plugin->CreateEditor(); });
    return made;
}

bool YAudioPluginFace::IsEditorCreated() const
{
    return Plugin->IsEditorCreated();
}

bool YAudioPluginFace::CanMakeEditor() const
{
    return Plugin->CanMakeEditor();
}

bool YAudioPluginFace::IsEditorVisible() const
{
    return Plugin->IsEditorVisible();
}

bool YAudioPluginFace::OpenEditor(void* hostView)
{
    bool opened = false;
    RunOnMessageThread([&] { opened = Plugin->OpenEditor(hostView); });
    return opened;
}

void YAudioPluginFace::CloseEditor()
{
    // Closing may delete windows, so it waits until modal loops on the message thread have ended.
    RunOutsideModalLoops([&] { Plugin->CloseEditor(); });
}

void YAudioPluginFace::DestroyEditor()
{
    RunOutsideModalLoops([&] { Plugin->DestroyEditor(); });
}

bool YAudioPluginFace::GetEditorSize(int& width, int& height)
{
    bool known = false;
    RunOnMessageThread([&] { known = Plugin->GetEditorSizeForHost(width, height); });
    return known;
}

bool YAudioPluginFace::GetEditorMinimalSize(int& width, int& height)
{
    bool made = false;
    RunOnMessageThread(
        [&]
        {
            // Reads the editor only if it exists and does not make one, unlike
            // ConstrainEditorSize; with no editor, width and height stay as given.
            made = Plugin->GetEditor() != nullptr;
            if (made)
                Plugin->GetEditor()->GetMinimalSize(width, height);
        });
    return made;
}

bool YAudioPluginFace::ConstrainEditorSize(int& width, int& height)
{
    bool made = false;
    RunOnMessageThread(
        [&]
        {
            // The smallest size comes from the contents: the editor is made for it.
            made = Plugin->CreateEditor();
            // If the editor cannot be made, width and height are returned unchanged with false.
            if (made)
                Plugin->GetEditor()->ConstrainSize(width, height);
        });
    return made;
}

void YAudioPluginFace::SetEditorSize(int& width, int& height)
{
    RunOnMessageThread(
        [&]
        {
            // With no editor, width and height stay as given.
            if (Plugin->GetEditor() == nullptr)
                return;
            Plugin->GetEditor()->SetSize(width, height);
            // Reads the size back, so the caller learns the size the editor actually took after
            // SetSize.
            Plugin->GetEditor()->GetSize(width, height);
        });
}

void YAudioPluginFace::IdleEditor()
{
    RunOnMessageThread(
        [&]
        {
            // While the editor is hidden, neither its idle call nor ProcessUpdate runs.
            if (!Plugin->IsEditorVisible())
                return;
            if (YAudioPluginEditor* editor = Plugin->GetEditor())
                editor->OnHostIdle();
            Plugin->ProcessUpdate();
        });
}
