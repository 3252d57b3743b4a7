/*
 * Implements the simpler operations of the plug-in base. Channel and bus counts are derived from
 * the host's counts and the set-up's InForce record. Each host parameter call is routed to the
 * automation adapter that owns the index, with the index turned into the adapter's own sub-index,
 * and YGuarded supplies a neutral answer on failure. Typed text is parsed through the parameter's
 * shown texts. Requests that must run on the main thread (editor refresh, reinitialisation, preset
 * change) are posted through the global event processor to handlers that call the matching virtual
 * operation. Many virtual operations are empty defaults for the core to fill.
 */
#include "plugin/base/YAudioPlugin.h"
#include "foundation/core/YGuarded.h"

#include "foundation/core/YException.h"
#include "foundation/events/YEventProcessor.h"
#include "foundation/text/YStringFormatter.h"
#include "foundation/text/YUnitTexts.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "module/YModuleHelpers.h"
#include "plugin/base/YAudioPluginAdapter.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "plugin/base/YChannelModes.h"
#include "plugin/interface/YPluginParameter.h"
#include "streams/xml/YXMLStoreContext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

// The window-system setters keep at most one of these two starters set, and clear the other.
bool (*YAudioPlugin::WindowSystemStarter)() = nullptr;
bool (*YAudioPlugin::ConfiguredWindowSystemStarter)(YXmlItem*) = nullptr;

YAudioPlugin::YAudioPlugin()
{
    HostSampleRate = SampleRate;
    FactoryPresets.LoadFromModule();
    // Each handler only forwards to a virtual operation, so derived plug-ins override the
    // operation rather than the handler.
    InitProcessingGUIEvent.AddHandler(this, &YAudioPlugin::HandleInitProcessingGUI);
    ActualiseGUIEvent.AddHandler(this, &YAudioPlugin::HandleActualiseGUI);
    ReinitializeEvent.AddHandler(this, &YAudioPlugin::HandleReinitialize);
    ChangeAHPresetEvent.AddHandler(this, &YAudioPlugin::HandleChangeAHPreset);
}

YAudioPlugin::~YAudioPlugin()
{
    // The timer stops first so that no tick, which runs queued editor refreshes of adapters, fires
    // while the editor and the adapters are torn down.
    StopTimer();
    DestroyEditor();
    RemoveAllHandlers();
    ReleaseAutomationAdapters();
}

// ---- Virtual operations ----

void YAudioPlugin::Store(YXMLStoreContext& context)
{
    // Only a load (not a store), and only while an editor exists, posts the refresh;
    // ActualiseGUIAfterStore then runs when the global event processor dispatches it.
    if (!context.Storing && EditorCreated.load())
        ActualiseGUIEvent.PostIfIdle(&YEventProcessor::GetGlobal(), YOnNotifyParams());
}

void YAudioPlugin::ActualiseGUIAfterStore() {}

int YAudioPlugin::GetPerBusChannelCount() const
{
    const int host = HostMaxChannels.load();
    // A host count of -1 means none was given, so the bus layout's ChannelsPerBus applies; the
    // result stays within 0..8 slots. For example, a host count of 10 gives 8, and -1 with 2
    // channels per bus gives 2.
    return std::clamp(host >= 0 ? host : ChannelsPerBus, 0, SlotsPerBus);
}

int YAudioPlugin::GetEffectInputChannels()
{
    // A plug-in without input buses reports no input channels, whatever the channel mode asks.
    if (InputChannelNames.GetCount() == 0)
        return 0;
    return std::min(InForce.ModeEffectChannels, GetPerBusChannelCount());
}

int YAudioPlugin::GetEffectOutputChannels()
{
    // In two-channel derived modes the mode's own count applies only when the set-up had exactly
    // two inputs; otherwise the whole per-bus count is used. For example, with 6 inputs and a host
    // count of 6 the answer is 6.
    if (YChannelModes::IsTwoChannelDerivedMode(InForce.ChannelMode))
        return InForce.InputChannels == 2 ? InForce.ModeEffectChannels : GetPerBusChannelCount();
    return std::min(InForce.ModeEffectChannels, GetPerBusChannelCount());
}

int YAudioPlugin::GetInputChannels()
{
    if (InputChannelNames.GetCount() == 0)
        return 0;
    return std::min(InForce.ModeChannels, GetPerBusChannelCount());
}

int YAudioPlugin::GetOutputChannels()
{
    return std::min(InForce.ModeChannels, GetPerBusChannelCount());
}

int YAudioPlugin::ClampedBusCount(int count) const
{
    // This guard keeps the division below from dividing by zero.
    if (ChannelsPerBus <= 0)
        return 0;
    // Integer division drops a partial bus: 5 names at 2 per bus give 2 buses. The result is
    // capped at 16.
    return std::clamp(count / ChannelsPerBus, 0, MaxBuses);
}

int YAudioPlugin::GetInputBusCount()
{
    return ClampedBusCount(InputChannelNames.GetCount());
}

int YAudioPlugin::GetOutputBusCount()
{
    return ClampedBusCount(OutputChannelNames.GetCount());
}

void YAudioPlugin::GenerateMIDIEvent(int32_t sampleOffset, const YMIDIMessage& message)
{
    if (HostAdapter)
        HostAdapter->GenerateMIDIEvent(sampleOffset, message);
}

void YAudioPlugin::SendMIDIEvent(int32_t sampleOffset, const YMIDIMessage& message)
{
    // Goes through the virtual GenerateMIDIEvent so that an override also sees the processor
    // part's output.
    GenerateMIDIEvent(sampleOffset, message);
}

void YAudioPlugin::SetBypass(bool bypass)
{
    Bypass.store(bypass);
}

void YAudioPlugin::InitProcessingGUI() {}

void YAudioPlugin::ChangeAHPreset(int) {}

void YAudioPlugin::ProcessProgramChange(int32_t sampleOffset, int channel, int program, double position)
{
    // The base processor handles the change first; the preset switch is then posted with the
    // program number, so ChangeAHPreset runs on the main thread rather than in the caller.
    YMIDIProcessorBase::ProcessProgramChange(sampleOffset, channel, program, position);
    YOnItemParams<int> params;
    params.sender = this;
    params.item = program;
    ChangeAHPresetEvent.Post(&YEventProcessor::GetGlobal(), params);
}

void YAudioPlugin::ProcessPanic()
{
    // No exception leaves a panic: a YException is dropped silently, and any other kind is
    // reported under the method's name.
    try
    {
        YMIDIProcessorBase::ProcessPanic();
        ReinitializeEvent.PostIfIdle(&YEventProcessor::GetGlobal(), YOnNotifyParams());
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YAudioPlugin::ProcessPanic"));
    }
}

int YAudioPlugin::GetProcessingLatency()
{
    return 0;
}

int YAudioPlugin::GetProcessingTail()
{
    return -1;
}

double YAudioPlugin::GetOutputClipLevel()
{
    return -1.0;
}

void YAudioPlugin::ProcessDryChannel(float*, int, bool) {}

void YAudioPlugin::Process(const YAudioBlockView&) {}

void YAudioPlugin::ProcessUpdate() {}

void YAudioPlugin::PrepareSubBlockLimits(const YAudioBlockView&, bool) {}

void YAudioPlugin::FinishBlock(const YAudioBlockView&) {}

void YAudioPlugin::BeginPieces(const YAudioBlockView&, bool) {}

void YAudioPlugin::EndPieces(const YAudioBlockView&) {}

void YAudioPlugin::RunPendingWork() {}

void YAudioPlugin::PrepareForProcessingOnce(const YAudioBlockView&) {}

int YAudioPlugin::CorrectOutputGain(double*)
{
    return 0;
}

bool YAudioPlugin::InitializeYWindows()
{
    try
    {
        // An installed configured starter takes precedence and receives the default style
        // configuration, which may be null. With neither starter installed the answer is false.
        if (ConfiguredWindowSystemStarter != nullptr)
            return ConfiguredWindowSystemStarter(GetDefaultStyleConfiguration());
        return WindowSystemStarter && WindowSystemStarter();
    }
    catch (const YException& exception)
    {
        // The user learns why no editor opens ("Could not load required resources. ...").
        ShowSystemMessage(exception.GetMessage());
        return false;
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("InitializeYWindows"));
        return false;
    }
}

void YAudioPlugin::OnParametersInterpolated() {}

// ---- Host parameters ----

int YAudioPlugin::GetParameterCount()
{
    return AutomationAdapters.GetParameterCount();
}

void YAudioPlugin::NoteParameterChange(int index)
{
    if (HostAdapter)
        HostAdapter->NoteParameterChange(index);
}

void YAudioPlugin::SetParameter(int index, bool internal, double value)
{
    // A NaN is refused before the guard, so no adapter sees it and the host is not told of a
    // change.
    if (std::isnan(value))
        return;
    YGuarded("YAudioPlugin::SetParameter", 0,
             [&]
             {
                 // The adapter receives the index relative to its first one: an adapter with
                 // FirstIndex 10 gets host index 12 as sub-parameter 2.
                 AutomationAdapter* adapter = AutomationAdapters.Find(index);
                 adapter->SetParameter(index - adapter->FirstIndex, internal, value);
                 // The host adapter is told only after the adapter took the value; a failure in
                 // the guard skips this notification.
                 NoteParameterChange(index);
                 return 0;
             });
}

bool YAudioPlugin::IsParameterInEveryState(int index)
{
    return YGuarded("YAudioPlugin::IsParameterInEveryState", false,
                    [&] { return GetAutomationAdapter(index)->InEveryState; });
}

bool YAudioPlugin::TrySetHostParameter(int index, double value)
{
    // When a block or a set-up holds either lock the call gives up at once, so the caller keeps
    // the value for its next block.
    if (!TryProcessingLocks())
        return false;
    // Values kept while the plug-in was busy are older: this one follows them at the next block.
    if (EventsWaiting.load())
    {
        ReleaseProcessingLocks();
        return false;
    }
    // internal is false, marking a host value; the locks are released on every path that took
    // them.
    SetParameter(index, false, value);
    ReleaseProcessingLocks();
    return true;
}

void YAudioPlugin::SetParameterIfChanged(int index, bool internal, double value)
{
    YGuarded("YAudioPlugin::SetParameterIfChanged", 0,
             [&]
             {
                 if (std::isnan(value))
                     return 0;
                 AutomationAdapter* adapter = GetAutomationAdapter(index);
                 const int sub = index - adapter->FirstIndex;
                 // A difference of at most 1e-7 changes nothing and tells the host nothing. For
                 // example, setting 0.50000005 over 0.5 is ignored.
                 if (std::fabs(adapter->GetParameter(sub) - value) > 1e-7)
                 {
                     adapter->SetParameter(sub, internal, value);
                     NoteParameterChange(index);
                 }
                 return 0;
             });
}

double YAudioPlugin::GetParameter(int index)
{
    return YGuarded("YAudioPlugin::GetParameter", 0.0,
                    [&]
                    {
                        AutomationAdapter* adapter = GetAutomationAdapter(index);
                        return adapter->GetParameter(index - adapter->FirstIndex);
                    });
}

YString YAudioPlugin::GetParameterName(int index)
{
    return YGuarded("YAudioPlugin::GetParameterName", YString(),
                    [&]
                    {
                        AutomationAdapter* adapter = GetAutomationAdapter(index);
                        return adapter->GetParameterName(index - adapter->FirstIndex);
                    });
}

YString YAudioPlugin::GetParameterShortName(int index)
{
    return YGuarded("YAudioPlugin::GetParameterShortName", YString(),
                    [&]
                    {
                        AutomationAdapter* adapter = GetAutomationAdapter(index);
                        return adapter->GetParameterShortName(index - adapter->FirstIndex);
                    });
}

YString YAudioPlugin::GetParameterValueName(int index)
{
    return YGuarded("YAudioPlugin::GetParameterValueName", YString(),
                    [&]
                    {
                        AutomationAdapter* adapter = GetAutomationAdapter(index);
                        return adapter->GetParameterValueName(index - adapter->FirstIndex);
                    });
}

YString YAudioPlugin::GetParameterValueNameFrom01(int index, double x)
{
    return YGuarded("YAudioPlugin::GetParameterValueNameFrom01", YString(),
                    [&]
                    {
                        // A value that is no number reads as 0: the adapters make whole numbers of it.
                        AutomationAdapter* adapter = GetAutomationAdapter(index);
                        return adapter->GetParameterValueNameFrom01(index - adapter->FirstIndex,
                                                                    std::isfinite(x) ? x : 0.0);
                    });
}

double YAudioPlugin::ParseParameterValueName(int index, const YString& text)
{
    return YGuarded("YAudioPlugin::ParseParameterValueName", 0.0,
                    [&]
                    {
                        AutomationAdapter* adapter = GetAutomationAdapter(index);
                        return adapter->ParseParameterValueName(index - adapter->FirstIndex, text);
                    });
}

YString YAudioPlugin::GetParameterUnitsName(int index)
{
    return YGuarded("YAudioPlugin::GetParameterUnitsName", YString(),
                    [&]
                    {
                        AutomationAdapter* adapter = GetAutomationAdapter(index);
                        return adapter->GetParameterUnitsName(index - adapter->FirstIndex);
                    });
}

YString YAudioPlugin::GetParameterValueUnit(int index)
{
    return YGuarded("YAudioPlugin::GetParameterValueUnit", YString(),
                    [&]
                    {
                        AutomationAdapter* adapter = GetAutomationAdapter(index);
                        return adapter->GetParameterValueUnit(index - adapter->FirstIndex);
                    });
}

namespace
{
// The most steps whose texts a parsed text is compared with.
constexpr int MaximumShownSteps = 256;
} // namespace

bool YAudioPlugin::ParseParameterText(int index, const YString& text, double& value)
{
    return YGuarded("YAudioPlugin::ParseParameterText", false,
                    [&]
                    {
                        // A text one of its steps shows (any letter case), then the parameter's own
                        // reading, which refuses a text that is none of its values.
                        YString wanted = text;
                        wanted.Trim();
                        const int steps = GetParameterStepCount(index);
                        // Shown texts are compared only for 1 to 256 steps and a non-empty text.
                        // With 4 steps the positions 0, 0.25, 0.5, 0.75 and 1 are tried in that
                        // order, and the first match wins.
                        for (int k = 0; k <= steps && steps > 0 && steps <= MaximumShownSteps && !wanted.IsEmpty(); ++k)
                        {
                            YString shown = GetParameterValueNameFrom01(index, double(k) / steps);
                            shown.Trim();
                            if (shown.EqualsNoCase(wanted))
                            {
                                value = double(k) / steps;
                                return true;
                            }
                        }
                        AutomationAdapter* adapter = GetAutomationAdapter(index);
                        double parsed = 0.0;
                        try
                        {
                            // The adapter reads the untrimmed text. Its YException means "not a
                            // value" here; any other failure falls to the guard, whose answer is
                            // false.
                            parsed = adapter->ParseParameterValueName(index - adapter->FirstIndex, text);
                        }
                        catch (const YException&)
                        {
                            return false;
                        }
                        if (!std::isfinite(parsed))
                            return false;
                        // An out-of-range reading is clamped, so 1.3 reads as 1 before the unit
                        // check.
                        const double read = std::clamp(parsed, 0.0, 1.0);
                        // A number followed by anything but a unit the parameter shows (or one
                        // convertible to it) is refused, whatever the adapter made of it.
                        std::vector<YString> shown;
                        // The texts at the read value and at 0, 0.5 and 1 give the unit check the
                        // units the display actually uses across the range.
                        for (double x : {read, 0.0, 0.5, 1.0})
                            shown.push_back(GetParameterValueNameFrom01(index, x));
                        if (!IsTypedNumberInShownUnit(wanted, shown, GetParameterValueUnit(index)))
                            return false;
                        // A value read from a shown text may sit just across a threshold of the
                        // display ("1.00%" reads as 1 %, shown "1.0%"; "10.0 Hz" through the
                        // logarithm as 9.99999 Hz, shown "10.00 Hz"): the nearest value that
                        // shows the text.
                        const auto showing = [&](double x)
                        {
                            YString text = GetParameterValueNameFrom01(index, std::clamp(x, 0.0, 1.0));
                            text.Trim();
                            return text;
                        };
                        // The snapped value is clamped again, so the answer stays within 0..1
                        // whatever SnapToText returns.
                        value = std::clamp(SnapToText(wanted, read, showing), 0.0, 1.0);
                        return true;
                    });
}

double YAudioPlugin::ReadParameterText(int index, const YString& text)
{
    double value = 0.0;
    // A refused text becomes a translated YException naming both the text and the parameter; value
    // is returned only on success.
    if (!ParseParameterText(index, text, value))
        throw YException(YStringFormatter(YTranslateMessage("\"{0}\" is not a value of {1}."))
                         << text << GetParameterName(index));
    return value;
}

int YAudioPlugin::GetParameterType(int index)
{
    return YGuarded("YAudioPlugin::GetParameterType", 1,
                    [&]
                    {
                        AutomationAdapter* adapter = GetAutomationAdapter(index);
                        return adapter->GetParameterType(index - adapter->FirstIndex);
                    });
}

double YAudioPlugin::GetParameterDefaultValue(int index)
{
    return YGuarded("YAudioPlugin::GetParameterDefaultValue", 0.5,
                    [&]
                    {
                        AutomationAdapter* adapter = GetAutomationAdapter(index);
                        return adapter->GetParameterDefaultValue(index - adapter->FirstIndex);
                    });
}

int YAudioPlugin::GetParameterStepCount(int index)
{
    return YGuarded("YAudioPlugin::GetParameterStepCount", 0,
                    [&]
                    {
                        AutomationAdapter* adapter = GetAutomationAdapter(index);
                        return adapter->GetParameterStepCount(index - adapter->FirstIndex);
                    });
}

// ---- Automation adapters ----

void YAudioPlugin::AddAutomationAdapter(AutomationAdapter* adapter)
{
    AutomationAdapters.Add(adapter);
}

YAudioPlugin::AutomationAdapter* YAudioPlugin::GetAutomationAdapter(int index) const
{
    return AutomationAdapters.Find(index);
}

void YAudioPlugin::BuildParameterTable()
{
    // The identifier texts depend on the numbering, so they are dropped before the adapters are
    // renumbered.
    ResetParameterIds();
    // Orders the adapters and numbers their sub-parameters, raising order keys below
    // MinimumOrderKey to it, so each adapter's FirstIndex is final before the records are built.
    AutomationAdapters.Number(MinimumOrderKey);
    bool anyContinuous = false;
    for (AutomationAdapter* adapter : AutomationAdapters)
        for (int sub = 0; sub < adapter->Count; ++sub)
            anyContinuous = adapter->IsParameterContinuous(sub) || anyContinuous;

    // Smoothing records, only when some sub-parameter is smoothed.
    Smoothing.Clear();
    // Without any continuous sub-parameter, Smoothing stays cleared and holds no records.
    if (!anyContinuous)
        return;
    // One record slot for each sub-parameter of every adapter, indexed by host index.
    Smoothing.Reset(AutomationAdapters.GetSubParameterCount());
    for (int a = 0; a < AutomationAdapters.GetCount(); ++a)
    {
        AutomationAdapter* adapter = AutomationAdapters[a];
        for (int sub = 0; sub < adapter->Count; ++sub)
        {
            const bool continuous = adapter->IsParameterContinuous(sub);
            // Each record names the adapter's position a and its sub-parameter and starts from the
            // current value, or from 0 for a stepped one. For example, adapter 1 with FirstIndex 3
            // and Count 2 fills records 3 and 4.
            Smoothing.SetRecord(adapter->FirstIndex + sub, a, sub, continuous,
                                continuous ? adapter->GetParameter(sub) : 0.0);
        }
    }
}

// ---- Identity ----

void YAudioPlugin::SetNames(const YString& name, const YString& editorName, const YString& vendorName)
{
    Name = name;
    EditorName = editorName;
    VendorName = vendorName;
}

void YAudioPlugin::SetVersion(const YString& text, int32_t number)
{
    Version = text;
    VersionNumber = number;
}

void YAudioPlugin::SetDefaultEditorSize(int width, int height)
{
    DefaultEditorSize[0] = width;
    DefaultEditorSize[1] = height;
}

void YAudioPlugin::GetDefaultEditorSize(int& width, int& height) const
{
    width = DefaultEditorSize[0];
    height = DefaultEditorSize[1];
}

// ---- Layout and host set-up calls ----

int YAudioPlugin::GetHostFormatIndex() const
{
    static const char* const Formats[] = {"VST", "VST3", "AU"};
    // Letter case is ignored: "vst3" gives 1, while "AAX" or an empty format gives -1.
    for (int i = 0; i < 3; ++i)
        if (YString::CompareNoCase(HostFormat, YString(Formats[i])) == 0)
            return i;
    return -1;
}

void YAudioPlugin::SetBuses(const YStringList& inputNames, const YStringList& outputNames, int channelsPerBus,
                            int mainInputChannels)
{
    InputChannelNames = inputNames;
    OutputChannelNames = outputNames;
    ChannelsPerBus = channelsPerBus;
    MainInputChannels = mainInputChannels;
}

void YAudioPlugin::ReduceToStereoBuses()
{
    // At least 1, so the division below never divides by zero.
    const int perBus = std::max(1, int(ChannelsPerBus));
    const int inputs = InputChannelNames.GetCount();
    const int outputs = OutputChannelNames.GetCount();
    // Keeps two names per input bus: 12 names at 4 per bus become 6, that is 3 stereo buses. The
    // min keeps the count from growing when buses were narrower than two.
    InputChannelNames.Truncate(std::min(inputs, inputs / perBus * 2));
    // Only the first two output names stay, so one stereo output bus remains.
    OutputChannelNames.Truncate(std::min(outputs, 2));
    ChannelsPerBus = 2;
}

void YAudioPlugin::SetChannelCounts(int inputs, int outputs)
{
    HostInputChannels.store(inputs);
    HostOutputChannels.store(outputs);
    const int larger = std::max(inputs, outputs);
    // Only a change of the larger count reruns the set-up. The count starts at -1, so the first
    // call always runs it; inputs 2 and outputs 6 store 6.
    if (larger != HostMaxChannels.load())
    {
        HostMaxChannels.store(larger);
        InitProcessing();
    }
}

void YAudioPlugin::SetSampleRate(double rate)
{
    // Both locks keep any block or set-up from seeing the host rate and the processing rate
    // half-changed. The processing rate is the host rate times the oversampling factor: 48000 at
    // factor 4 gives 192000.
    YAudioPluginLocks::Guard locks(&Locks, YAudioPluginLocks::Setup | YAudioPluginLocks::Processing);
    HostSampleRate = rate;
    SampleRate = OversamplingFactor * rate;
}

void YAudioPlugin::SetMaxBlockLength(int frames)
{
    YAudioPluginLocks::Guard locks(&Locks, YAudioPluginLocks::Setup | YAudioPluginLocks::Processing);
    // A zero or negative length becomes 1, so the buffers are reserved for at least one frame.
    MaxBlockLength = std::max(1, frames);
    ReserveBlockBuffers();
}

// ---- Factory presets ----

void YAudioPlugin::LoadFactoryPresetsFromStream(YStream& stream)
{
    FactoryPresets.LoadFromStream(stream);
}

void YAudioPlugin::LoadFactoryPresets(const YString& path)
{
    FactoryPresets.LoadFromFile(path);
}

// ---- Posted events ----

void YAudioPlugin::HandleInitProcessingGUI(YOnNotifyParams*)
{
    InitProcessingGUI();
}

void YAudioPlugin::HandleActualiseGUI(YOnNotifyParams*)
{
    ActualiseGUIAfterStore();
}

void YAudioPlugin::HandleReinitialize(YOnNotifyParams*)
{
    Reinitialize();
}

void YAudioPlugin::HandleChangeAHPreset(YOnItemParams<int>* params)
{
    // The item is the program number that ProcessProgramChange posted.
    ChangeAHPreset(params->item);
}
