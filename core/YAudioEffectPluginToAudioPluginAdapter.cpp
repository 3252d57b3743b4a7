// Construction, destruction and initialisation of the plug-in core: the effect host, bus and
// channel names, reports, the automation derivation and the effect's host call-backs.
#include "core/YAudioEffectPluginToAudioPluginAdapter.h"

#include "foundation/core/YException.h"
#include "foundation/core/YGuarded.h"
#include "foundation/threads/YMainThread.h"
#include "modulation/parameters/YEffectObjectAdapters.h"
#include "modulation/parameters/YParameterValueTemplates.h"
#include "plugin/base/YAudioPluginAdapter.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "plugin/interface/YAudioEffectPlugin.h"
#include "plugin/interface/YAudioEffectPluginHost.h"
#include "plugin/interface/YPluginInformation.h"
#include "plugin/interface/YPluginSystem.h"

#include <algorithm>

namespace
{
// The host's value slot that carries the plug-in to the call-backs.
constexpr int32_t PluginSlotKey = 0;
// Order number of the preset triggers.
constexpr int32_t PresetTriggerOrder = 73;
// Period of the plug-in timer (editor refreshes, host echoes of the effect's own changes).
constexpr int32_t TimerPeriodMs = 100;

// Makes the value adapter of a definition type; null for the types that are not automated.
// Invalid types throw.
YAudioPlugin::AutomationAdapter* MakeValueAdapter(int type)
{
    // The four value types each get an adapter of their own kind. TypeGroup is not among the
    // cases, because DeriveAutomation handles groups before it calls here.
    switch (type)
    {
        case YPluginParameter::TypeFloat: return new YParameterFloatT<YParameterBase>();
        case YPluginParameter::TypeInt: return new YParameterIntT<YParameterBase>();
        case YPluginParameter::TypeEnum: return new YParameterEnumT<YParameterBase>();
        case YPluginParameter::TypeSwitch: return new YParameterBoolT<YParameterBase>();
        case YPluginParameter::TypeNone:
        case YPluginParameter::TypeText:
        // These definitions carry no automatable value, so the null result makes DeriveAutomation
        // skip them without registering anything.
        case YPluginParameter::TypeSection: return nullptr;
        // The throw leaves DeriveAutomation and reaches Initialize, which catches it and answers
        // false.
        default: throw YException("Invalid plugin parameter type.");
    }
}
}

// ---- Reports ----

YAudioEffectPluginToAudioPluginAdapter::YCustomPluginGainReport::YCustomPluginGainReport(
    YAudioEffectPluginToAudioPluginAdapter* plugin, int index)
    : Plugin(plugin), Index(index)
{
}

void YAudioEffectPluginToAudioPluginAdapter::YCustomPluginGainReport::ReportChannel(int channel, const float* samples,
                                                                                    int frames)
{
    // Index tells the core which report the samples belong to; the core copies them into its
    // report buffers.
    Plugin->CopyReportChannel(Index, channel, samples, frames);
}

void YAudioEffectPluginToAudioPluginAdapter::YCustomPluginGainReport::ReportChannels(float* const* channels, int frames,
                                                                                     int count)
{
    // The same forwarding for several channels at once; count is the number of channel pointers in
    // channels.
    Plugin->CopyReportChannels(Index, channels, frames, count);
}

YAudioEffectPluginToAudioPluginAdapter::YCustomPluginLevelDetectorReport::YCustomPluginLevelDetectorReport(
    YAudioEffectPluginToAudioPluginAdapter* plugin, int index)
    : Plugin(plugin), Index(index)
{
}

// The detector's values of one channel (kind) go to the level-detector meter.
void YAudioEffectPluginToAudioPluginAdapter::YCustomPluginLevelDetectorReport::ReportValues(int kind,
                                                                                            const float* values,
                                                                                            int count)
{
    // Index is not used here: every level-detector report feeds the one meter set, told apart only
    // by kind.
    Plugin->Meters.ReportLevel(kind, values, count);
}

void YAudioEffectPluginToAudioPluginAdapter::YCustomPluginLevelDetectorReport::ReportValueBlock(const float* values,
                                                                                                int count, int kind)
{
    // This is ReportValues with the argument order swapped; both end in the same call, so the two
    // entry points behave alike.
    Plugin->Meters.ReportLevel(kind, values, count);
}

// ---- Construction ----

YAudioEffectPluginToAudioPluginAdapter::YAudioEffectPluginToAudioPluginAdapter()
{
    // DeriveAutomation hands Context to the effect through the information block, so these fields
    // are set before Initialize can run.
    Context.VersionNumber = 0x80A00;
    Context.MIDIOutput = this;
    // The effect reaches the set-up lock through the context; lending it here means it is in place
    // before the effect first reads it.
    Context.SetupLock = &LendSetupLock();
    // The effect's automatic-gain requests arrive on this event; HandleAGCRequest decides whether
    // to measure at once.
    Context.AGCRequest.AddHandler(this, &YAudioEffectPluginToAudioPluginAdapter::HandleAGCRequest);

    // Index 0 steps back and index 1 steps forward; the same order holds for PresetTriggers and
    // PresetTriggerPrevious.
    const char* triggerNames[2] = {"Preset trigger - previous", "Preset trigger - next"};
    for (int i = 0; i < 2; ++i)
    {
        // Range 0..1 with default 0: a host ramping a trigger from 0 to 1 crosses
        // PresetTriggerThreshold (2/3) once, which counts one preset step.
        PresetTriggers[i].InitFloat(triggerNames[i], "", "", "", nullptr, 0.0, 1.0, 0.0);
        // This keeps the triggers out of randomisation, where a random value past 2/3 could count
        // as a preset step.
        PresetTriggers[i].Flags &= ~YPluginParameter::FlagRandomized;
    }
    // Initialize walks MultiParameters and registers controller automation, so these objects must
    // already exist.
    CreateMultiParametersAndControllers();
}

YAudioEffectPluginToAudioPluginAdapter::~YAudioEffectPluginToAudioPluginAdapter()
{
    // A destructor must not throw, so a YException is swallowed and any other failure is only
    // reported.
    try
    {
        // The editor goes first: its meters and panels refer to the core's members.
        DestroyEditor();
        // No tick, no posted event and no adapter may reach the effect once it is gone.
        StopTimer();
        // Handlers such as the AGC request are detached before the members they call are torn
        // down.
        RemoveAllHandlers();
        // Adapters point at the effect's definitions and at the parameter panel, so they go before
        // the effect host does.
        ReleaseAutomationAdapters();
        // Each preset library was made from a modulator, so the libraries are cleared before
        // Modulators.reset().
        ModulatorPresets.clear();
        // This leaves the set-presets object with no pointer into the freed modulator set or into
        // this core.
        ModulatorSetPresets.Modulators = nullptr;
        ModulatorSetPresets.Plugin = nullptr;
        // Each modulator is removed as a child before the set is freed, so the child list keeps no
        // entry into freed memory.
        if (Modulators)
            for (int i = 0; i < Modulators->GetCount(); ++i)
                RemoveChild(static_cast<YMIDIResetProcessor*>(&(*Modulators)[i]));
        Modulators.reset();
        // The maps hold only raw lookup pointers, so clearing them frees nothing.
        FixedParameterAdapters.clear();
        DynamicParameterAdapters.clear();
        if (EffectHost)
        {
            // Initialize added the effect's MIDI processor as a child; it is removed before the
            // host that owns the information block goes.
            if (YPluginInformation* information = EffectHost->GetInformation())
                if (information->MIDIProcessor)
                    RemoveChild(information->MIDIProcessor);
            // The effect's notifications run on the main thread: it goes where none runs meanwhile.
            YMainThread::RunExclusive([this] { EffectHost.reset(); });
            // The effect was owned by the host, so after the reset the pointer would dangle;
            // nulling it makes HasEffect false.
            Effect = nullptr;
        }
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(
            MakeSystemExceptionText("YAudioEffectPluginToAudioPluginAdapter::~YAudioEffectPluginToAudioPluginAdapter"));
    }
}

// ---- Initialisation ----

bool YAudioEffectPluginToAudioPluginAdapter::Initialize(const YString& pluginName, const YString& displayName,
                                                        const YString& presetsName, const YString& vendorName,
                                                        YPluginInterfaceFunction function,
                                                        const YVector2DT<int>& defaultEditorSize)
{
    // Every failing step throws, and the catch blocks below turn the throw into a false result.
    try
    {
        // 1.–3. The effect host: connect, information block, open.
        YPluginSystem system;
        // The result code is checked before created is taken over.
        YAudioEffectPluginHost* created = nullptr;
        if (system.CreateHost(function, pluginName, &created) != YPluginSystem::Success)
            throw YException("Error creating plugin.");
        // From here on the core owns the host, so even a later throw leaves it for the destructor
        // to tear down.
        EffectHost.reset(created);

        // 4. The effect object.
        YPluginMessage empty;
        // The effect's address comes back as the integer result of the GetEffect call; the host
        // keeps ownership of the effect.
        Effect = reinterpret_cast<YAudioEffectPlugin*>(
            static_cast<intptr_t>(EffectHost->CallInterface(YPluginCode::GetEffect, &empty)));
        if (Effect == nullptr)
            throw YException("Error creating plugin.");
        // The counts, flags and definitions that every step below reads all come from this block.
        YPluginInformation& information = *EffectHost->GetInformation();

        // 5. Names and editor size.
        SetDefaultEditorSize(defaultEditorSize.x, defaultEditorSize.y);
        SetNames(pluginName, displayName, vendorName);
        PresetsName = presetsName;

        // 6.–7. Buses, channel names and the output gain report.
        BuildChannelNames(information.InputBusCount);
        // The product can ask for the gain report before Initialize, or the effect's flag can turn
        // it on; the flag never turns it off.
        EffectReportsOutputGain = EffectReportsOutputGain || information.HasFlag(YPluginInformation::FlagGainReport);

        // 8. Host call-backs, reports and MIDI.
        EffectHost->SetHook(YHostCode::ParameterChanged, &OnEffectChangedParameter);
        // The hooks are static; each one finds this core through the value slot set just below,
        // and FromHost returns null until that slot exists.
        EffectHost->SetHook(YHostCode::DestroyTemporaryAdapters, &OnDestroyTemporaryAdapters);
        EffectHost->SetHook(YHostCode::ParametersRebuilt, &OnEffectParametersChanged);
        EffectHost->SetHook(YHostCode::ReconnectAdapters, &OnReconnectAdapters);
        EffectHost->SetHook(YHostCode::BlockLimitChanged, &OnBlockLimitChanged);
        YPluginMessage::Slot slot;
        slot.Kind = YPluginMessage::Plain;
        // The core's address is kept as a plain integer in slot PluginSlotKey; FromHost reverses
        // this cast.
        slot.Value = reinterpret_cast<intptr_t>(this);
        EffectHost->SetValue(PluginSlotKey, slot);
        // The reports go in before BuildMeters, which reads the same two flags to add the gain and
        // level-detector meters.
        InstallReports();
        BuildMeters();
        if (information.MIDIProcessor)
        {
            // All 32 mask bits are set, so no MIDI channel is masked out for the effect's
            // processor.
            information.MIDIProcessor->ChannelMask = 0xFFFFFFFFu;
            // As a child, the processor gets MIDI resets along with the core; the destructor
            // removes it again.
            AddChild(information.MIDIProcessor);
        }

        // 9. The host parameters of the effect, then the modulators'.
        DeriveAutomation(0, YString());
        // Pass 1 is the dynamic pass; it returns at once when the effect declares no dynamic
        // parameters.
        DeriveAutomation(1, YString());
        // The modulators are made only after the effect's adapters, so their automation registers
        // after the effect's.
        if (ModulatorCount > 0)
        {
            Modulators = std::make_unique<YModulatorSet>(ModulatorCount);
            Modulators->Attach(*this);
            RegisterLFOAutomation();
            for (int i = 0; i < Modulators->GetCount(); ++i)
                ModulatorPresets.push_back(std::make_unique<YModulatorPresetManagers>((*Modulators)[i], PresetsName));
            ModulatorSetPresets.Modulators = Modulators.get();
            ModulatorSetPresets.Plugin = this;
            ModulatorSetPresetManager.Attach(&ModulatorSetPresets, YLFOsPresetBase::PresetManagerName);
        }

        // The multiparameters, the controllers and the arpeggiator.
        for (auto& multi : MultiParameters)
            InitMultiParameterPresets(*multi);
        // The registration order sets the adapters' order: effect, modulators, multiparameters,
        // controllers, arpeggiator, then the preset triggers.
        RegisterMultiParameterAutomation();
        RegisterControllerAutomation();
        RegisterArpAutomation();

        // 10.–11. The host's program list from the library under the plug-in's name, and the
        // preset triggers after every other adapter.
        if (PresetTriggerAvailable)
        {
            // The manager is attached under the plug-in's name first, so GetFilePath names that
            // library's file; step 13 attaches it again under PresetsName.
            PresetManager.Attach(this, GetName());
            try
            {
                // The file is only named here and is read when the list is first asked for; a
                // failing path leaves no program list but does not fail initialisation.
                DeferPresetList(PresetManager.GetFilePath());
            }
            catch (const YException&)
            {
            }
            RegisterPresetTriggers();
        }

        // 12. Numbering.
        BuildParameterTable();

        // 13. The preset library works under the presets' name (the modulators' and
        // multiparameters' libraries already carry it).
        if (PresetTriggerAvailable)
            PresetManager.Attach(this, PresetsName);

        // 14. Default settings, else the first active preset.
        const bool defaults = LoadDefaultSettings();
        // Default settings take precedence; the first active preset is loaded only when no
        // defaults were found.
        LoadActivePresets(!defaults);

        // 15. The effect's longest block.
        ReadEffectBlockLimit();
        // The timer starts last, so no tick runs against a core that is still being built.
        StartTimer(TimerPeriodMs);
        return true;
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        // Only failures that are not a YException are reported, under this method's name; a
        // YException ends initialisation silently.
        ReportSystemException(MakeSystemExceptionText("YAudioEffectPluginToAudioPluginAdapter::Initialize"));
    }
    // Without an effect the plug-in keeps a stereo bus that passes the signal through.
    if (Effect == nullptr && GetInputChannelNames().GetCount() == 0)
        BuildChannelNames(1);
    // The failure result still leaves the buses that were built, so the plug-in keeps its
    // pass-through channels.
    return false;
}

void YAudioEffectPluginToAudioPluginAdapter::BuildChannelNames(int inputBuses)
{
    // Inputs list the main bus first, then each side-chain bus; outputs list the main bus only.
    YStringList inputs, outputs;
    int b = inputBuses;
    // Modulators take a side-chain input, so a single input bus gains one. Example: inputBuses 1
    // with ModulatorCount 2 gives b 2 and the names In L/R, Out L/R and Sidechain L/R.
    if (b == 1 && ModulatorCount > 0)
    {
        b = 2;
        SideChainAdded = true;
    }
    // With fewer than two named channels per bus, the lists stay empty and the base's main input
    // count is passed on.
    const int c = MaxBusChannelCount;
    if (c < 2)
    {
        SetBuses(inputs, outputs, GetChannelsPerBus(), GetMainInputChannels());
        return;
    }
    // Surround names each channel by its number. Example: c 8 and b 3 give "In 0".."In 7", then
    // "Sidechain 1 0".."Sidechain 2 7".
    if (c >= 3 && IsSurroundEnabled())
    {
        for (int i = 0; i < c; ++i)
        {
            inputs.Add("In " + YString::FromInteger(i));
            outputs.Add("Out " + YString::FromInteger(i));
        }
        for (int s = 1; s < b; ++s)
            for (int i = 0; i < c; ++i)
                inputs.Add(b == 2 ? "Sidechain " + YString::FromInteger(i)
                                  : "Sidechain " + YString::FromInteger(s) + " " + YString::FromInteger(i));
        // The main bus counts c channels here, against 2 on the stereo path below.
        SetBuses(inputs, outputs, GetChannelsPerBus(), c);
        return;
    }
    inputs.Add("In L");
    inputs.Add("In R");
    outputs.Add("Out L");
    outputs.Add("Out R");
    for (int s = 1; s < b; ++s)
    {
        // The bus number is dropped only when there is one side-chain bus: b 2 gives "Sidechain
        // L", while b 3 gives "Sidechain L 1" and "Sidechain L 2".
        const YString suffix = b == 2 ? YString() : " " + YString::FromInteger(s);
        inputs.Add("Sidechain L" + suffix);
        inputs.Add("Sidechain R" + suffix);
    }
    SetBuses(inputs, outputs, GetChannelsPerBus(), 2);
}

void YAudioEffectPluginToAudioPluginAdapter::InstallReports()
{
    // Both reports use index 0, because the effect gets at most one report of each kind.
    YPluginInformation& information = *EffectHost->GetInformation();
    if (information.HasFlag(YPluginInformation::FlagGainReport))
        information.GainReport = std::make_unique<YCustomPluginGainReport>(this, 0);
    if (information.HasFlag(YPluginInformation::FlagLevelDetector))
        information.LevelDetectorReport = std::make_unique<YCustomPluginLevelDetectorReport>(this, 0);
}

void YAudioEffectPluginToAudioPluginAdapter::BuildMeters()
{
    const YPluginInformation& information = *EffectHost->GetInformation();
    // This works on a copy, so the flags added from the effect never change MeterOptions itself.
    YPluginMeters::Options options = MeterOptions;
    options.ChannelLimit = MeterChannelLimit;
    // There is a side-chain exactly when the buses carry more input names than main inputs, as
    // when BuildChannelNames added one.
    options.SideChain = GetInputChannelNames().GetCount() > GetMainInputChannels();
    options.MetersOnOutput = true;
    const bool gain = information.HasFlag(YPluginInformation::FlagGainReport);
    // The effect's flags can only add meters, never remove ones that MeterOptions asked for.
    options.GainReduction = options.GainReduction || gain;
    options.Gain = options.Gain || gain;
    options.LevelDetector = options.LevelDetector || information.HasFlag(YPluginInformation::FlagLevelDetector);
    // The processing set-up sizes the sources for its channels, rate and block length.
    ProcessingGuard processing(*this);
    Meters.Build(options);
}

void YAudioEffectPluginToAudioPluginAdapter::DeriveAutomation(int pass, const YString& prefix)
{
    // This runs for both passes at initialisation and again for pass 1 on each rebuild, so steps
    // 1-2 repeat every time.
    YPluginInformation& information = *EffectHost->GetInformation();

    // 1.–2. Transport, the effect's lock and its view of the plug-in.
    NeedsTime = ModulatorCount > 0 || information.HasFlag(YPluginInformation::FlagUsesHostTime);
    // The modulators always need the host transport, whatever the effect's flag says.
    SetUsesHostTime(NeedsTime);
    Effect->SetLockTarget(&LendProcessingLock());
    information.Context = &Context;

    // 3.–5. Dynamic parameters.
    DynamicParameterAdapters.clear();
    const bool dynamic = information.HasFlag(YPluginInformation::FlagDynamicParameters);
    // The flag is sticky: once on, a rebuild never clears it. The rebuilt and reconnect call-backs
    // act only while it is set.
    DynamicParameters =
        DynamicParameters || (dynamic && information.HasFlag(YPluginInformation::FlagDynamicAfterFixed));
    if (pass == 1 && !dynamic)
        return;

    // 6. Ordinary parameters.
    const bool after = pass == 1 && information.HasFlag(YPluginInformation::FlagDynamicAfterFixed);
    // Only dynamic adapters numbered after the fixed ones are marked temporary, so a rebuild can
    // drop them.
    const bool temporary = after;
    // Dynamic definitions not flagged after-fixed land in the fixed table at their own indices,
    // because first stays 0.
    auto& table = after ? DynamicParameterAdapters : FixedParameterAdapters;
    const int count = pass == 0 ? information.ParameterCount : information.DynamicParameters.GetCount();
    // Example: with ParameterCount 40 and after-fixed dynamic parameters, dynamic definition 3
    // gets host index 43.
    const int first = after ? information.ParameterCount : 0;
    YString group, outer;
    for (int i = 0; i < count; ++i)
    {
        YPluginParameter& d = pass == 0 ? information.Parameters[i] : *information.DynamicParameters[i];
        // The prefix reset happens before the exposure check, so even an unexposed definition can
        // clear the group names.
        if (d.Flags & YPluginParameter::FlagClearsPrefix)
            group = outer = YString();
        if (!(d.Flags & YPluginParameter::FlagExposed))
            continue;
        AutomationAdapter* made = nullptr;
        if (d.Type == YPluginParameter::TypeGroup)
        {
            // A top-level group sets both names; a nested group joins onto the outer one. Example:
            // outer "Filter" and nested "Env" give JoinParameterNames("Filter", "Env"), and outer
            // stays "Filter".
            const bool topLevel = (d.Flags & YPluginParameter::FlagTopLevelGroup) != 0;
            // A nameless group ends the naming only when it is top-level; a nested one leaves both
            // names as they are.
            if (d.Flags & YPluginParameter::FlagNoGroupName)
            {
                if (topLevel)
                    group = outer = YString();
                continue;
            }
            if (topLevel)
                group = outer = d.Name;
            else
                group = JoinParameterNames(outer, d.Name);
            // A group without an Enable only names its members; only a group with one gets an
            // adapter.
            if (d.AsGroup.Enable == nullptr)
                continue;
            made = new YParameterGroupT<YParameterBase>();
        }
        else
        {
            // This can throw for an invalid type, which aborts the pass and, during
            // initialisation, Initialize.
            made = MakeValueAdapter(d.Type);
            if (made == nullptr)
                continue;
        }
        auto* adapter = static_cast<YParameterBase*>(made);
        // SetUp gets the definition by address and its index i within this pass; its host index is
        // first + i.
        adapter->SetUp(this, Effect, &ParameterPanel, &d, i, group);
        adapter->IdPrefix = prefix;
        adapter->Temporary = temporary;
        adapter->Owned = true;
        table[first + i] = adapter;
        AddAutomationAdapter(adapter);
    }

    // The effect's signal generators and envelopes, after its definitions (fixed pass only).
    if (pass == 0)
        for (int i = 0; i < information.SubObjectCount; ++i)
            CreateSubObjectAdapters(*this, *Effect, information.SubObjects[i], prefix, 0, false);
}

void YAudioEffectPluginToAudioPluginAdapter::RegisterPresetTriggers()
{
    for (YPluginParameter& trigger : PresetTriggers)
    {
        // Each trigger gets its own adapter with no effect and no panel, since the triggers are
        // the core's own definitions.
        auto* adapter = new YParameterFloatT<YParameterBase>();
        adapter->SetUp(this, nullptr, nullptr, &trigger, 0, YString());
        // Both triggers share definition index 0, so this fixed order key is what places them.
        adapter->OrderKey = PresetTriggerOrder;
        AddAutomationAdapter(adapter);
    }
}

void YAudioEffectPluginToAudioPluginAdapter::RebuildDynamicAutomation()
{
    // Only pass 1 runs, so the fixed adapters stay as they are.
    DeriveAutomation(1, YString());
}

void YAudioEffectPluginToAudioPluginAdapter::ReadEffectBlockLimit()
{
    // Without a host or an information block, the previous limit stays in force (INT32_MAX at
    // first).
    if (!EffectHost || !EffectHost->GetInformation())
        return;
    const int64_t limit = EffectHost->GetInformation()->Limit;
    // Example: a limit of 0 or less becomes 1, and one above 2^31-1 becomes INT32_MAX.
    EffectBlockLimit = int32_t(std::clamp<int64_t>(limit, 1, INT32_MAX));
}

YAudioPlugin::AutomationAdapter* YAudioEffectPluginToAudioPluginAdapter::FindEffectParameterAdapter(int index) const
{
    // The fixed table is searched first, so an index found in both maps resolves to the fixed
    // adapter.
    auto found = FixedParameterAdapters.find(index);
    if (found != FixedParameterAdapters.end())
        return found->second;
    found = DynamicParameterAdapters.find(index);
    return found != DynamicParameterAdapters.end() ? found->second : nullptr;
}

// ---- Host call-backs of the effect ----

YAudioEffectPluginToAudioPluginAdapter* YAudioEffectPluginToAudioPluginAdapter::FromHost(YPluginHost* host)
{
    // A null host, or a host without the slot (before Initialize set it), yields null, and each
    // call-back then does nothing.
    const YPluginMessage::Slot* slot = host ? host->FindValue(PluginSlotKey) : nullptr;
    if (slot == nullptr)
        return nullptr;
    return reinterpret_cast<YAudioEffectPluginToAudioPluginAdapter*>(static_cast<intptr_t>(slot->Value));
}

// The effect changed a parameter itself (for example from MIDI, on the audio thread): the host
// hears of it from the plug-in timer on the main thread.
void YAudioEffectPluginToAudioPluginAdapter::OnEffectChangedParameter(YPluginHost* host, int64_t index, YPluginMessage*)
{
    // The index is narrowed to int; MarkEffectChange sets a bit only for 0..63.
    if (YAudioEffectPluginToAudioPluginAdapter* plugin = FromHost(host))
        plugin->MarkEffectChange(int(index));
}

void YAudioEffectPluginToAudioPluginAdapter::OnDestroyTemporaryAdapters(YPluginHost* host, int64_t, YPluginMessage*)
{
    if (YAudioEffectPluginToAudioPluginAdapter* plugin = FromHost(host))
        plugin->DestroyTemporaryAutomationAdapters();
}

void YAudioEffectPluginToAudioPluginAdapter::OnEffectParametersChanged(YPluginHost* host, int64_t, YPluginMessage*)
{
    YAudioEffectPluginToAudioPluginAdapter* plugin = FromHost(host);
    // Without dynamic parameters the rebuild notice is ignored, since DeriveAutomation built no
    // dynamic table.
    if (plugin == nullptr || !plugin->DynamicParameters)
        return;
    {
        // Drop, rebuild, renumber, then check the modulators' and multiparameters' targets against
        // the new numbering, all while the set-up guard is held.
        SetupGuard setup(*plugin);
        plugin->DestroyTemporaryAutomationAdapters();
        plugin->RebuildDynamicAutomation();
        plugin->BuildParameterTable();
        plugin->RevalidateModulatorTargets();
        plugin->RevalidateMultiParameterTargets();
    }
    // The adapters reconnect after the guard's scope has ended.
    plugin->ConnectAllAdapters();
}

void YAudioEffectPluginToAudioPluginAdapter::OnReconnectAdapters(YPluginHost* host, int64_t, YPluginMessage*)
{
    YAudioEffectPluginToAudioPluginAdapter* plugin = FromHost(host);
    if (plugin && plugin->DynamicParameters)
        plugin->ConnectAllAdapters();
}

void YAudioEffectPluginToAudioPluginAdapter::OnBlockLimitChanged(YPluginHost* host, int64_t, YPluginMessage*)
{
    if (YAudioEffectPluginToAudioPluginAdapter* plugin = FromHost(host))
        plugin->ReadEffectBlockLimit();
}

void YAudioEffectPluginToAudioPluginAdapter::ConnectAllAdapters()
{
    // Every registered adapter reconnects: fixed, dynamic and the core's own.
    for (int i = 0; i < GetAutomationAdapters().GetCount(); ++i)
        GetAutomationAdapters()[i]->ConnectEvents();
}

void YAudioEffectPluginToAudioPluginAdapter::MarkEffectChange(int index)
{
    // fetch_or lets the effect mark changes from any thread. Example: index 5 sets bit 0x20; an
    // index of 64 or more sets no bit but still raises the general change below.
    if (index >= 0 && index < 64)
        EffectChanges.fetch_or(uint64_t(1) << index);
    // The host adapter looks at the values before the timer reports them.
    NoteParameterChange(YAudioPluginAdapter::AllParameters);
}

void YAudioEffectPluginToAudioPluginAdapter::OnTimer()
{
    // What the tick reports to the host, the blocks changed.
    const ProcessingReports reports(*this);
    // The base tick runs first; the core's own work follows within the same reports scope.
    YAudioPlugin::OnTimer();
    // Offline, every block runs the update itself, so that none depends on the timer.
    if (!IsOfflineRendering())
        RunEffectUpdate();
    RunPresetSteps();
    DeliverMIDIActivity();
    // Changes since the last tick reach the host once per tick; several changes to one parameter
    // set the same bit, so they cause a single send.
    SendEffectChanges();
    RefreshMultiParameterControls();
    // The modulators' waves and detectors are rebuilt here, never on the audio thread.
    if (Modulators)
        Modulators->ApplyPendingChanges();
}

void YAudioEffectPluginToAudioPluginAdapter::RunQueuedChanges()
{
    // Queued preset steps run now, so a state read or replace sees their outcome; the effect's
    // pending Update does not run here.
    const ProcessingReports reports(*this);
    RunPresetSteps();
}

void YAudioEffectPluginToAudioPluginAdapter::OnEditorVisibilityChanged(bool visible)
{
    // The value is stored atomically because the effect reads it without taking a lock.
    Context.EditorVisible.store(visible);
}

// ---- Modulators ----

void YAudioEffectPluginToAudioPluginAdapter::RegisterLFOAutomation()
{
    if (Modulators)
        Modulators->RegisterLFOAutomation(*this);
}

// Modulators is null when ModulatorCount is 0, so each wrapper here checks it first.
void YAudioEffectPluginToAudioPluginAdapter::RevalidateModulatorTargets()
{
    // The caller holds the set-up, editor and processing locks.
    if (Modulators)
        Modulators->ValidateTargets();
}

void YAudioEffectPluginToAudioPluginAdapter::DetachLFOEditors()
{
    if (Modulators)
        Modulators->DetachEditors();
}

void YAudioEffectPluginToAudioPluginAdapter::CaptureLearnedParameter(int index, double value)
{
    if (Modulators)
        Modulators->CaptureLearnedParameter(index, value);
}

void YAudioEffectPluginToAudioPluginAdapter::SendAutomation(int index, double value)
{
    // The host hears of every change, whether or not any learning follows.
    YAudioPlugin::SendAutomation(index, value);
    // Learning takes the modulators' and multiparameters' locks and may add a link: never inside
    // a block.
    if (HoldsProcessingLock())
        return;
    YGuarded("YAudioEffectPluginToAudioPluginAdapter::SendAutomation",
             [&]
             {
                 if (Modulators)
                     Modulators->CaptureLearnedParameter(index, value);
                 // Slots may be empty; only multiparameters that are learning capture the value.
                 for (auto& multi : MultiParameters)
                     if (multi && multi->Learning)
                         multi->CaptureLearnedParameter(index, value);
             });
}

void YAudioEffectPluginToAudioPluginAdapter::SendEffectChanges()
{
    // One exchange takes all the bits; bits set after it wait for the next tick. Example: 0b101
    // sends the adapters at indices 0 and 2.
    uint64_t changes = EffectChanges.exchange(0);
    // The loop ends once no set bits remain, so it stops at the highest set bit instead of always
    // stepping through all 64.
    for (int index = 0; changes != 0; ++index, changes >>= 1)
        if (changes & 1)
            if (AutomationAdapter* adapter = FindEffectParameterAdapter(index))
                adapter->SendAllAutomation();
}

// Without inputs the automatic gain measures offline; with inputs it waits for the user.
void YAudioEffectPluginToAudioPluginAdapter::HandleAGCRequest(YOnNotifyParams*)
{
    // A failed measurement is swallowed, so the request simply ends.
    try
    {
        if (GetInputChannelNames().GetCount() == 0)
            ComputeOptimalOutputGain();
    }
    catch (const YException&)
    {
    }
}

// ---- Presets ----

void YAudioEffectPluginToAudioPluginAdapter::PostPresetChange(int step)
{
    // Audio thread: no post, only an entry in the ring that the timer works off; a full ring
    // drops the step.
    const uint32_t written = PresetStepsWritten.load(std::memory_order_relaxed);
    // The unsigned counts wrap together, so written minus read stays the fill level even past
    // overflow. Example: written 70 and read 6 give 64, so the ring is full and the step is lost.
    if (written - PresetStepsRead.load(std::memory_order_acquire) >= PresetStepCapacity)
        return;
    // 64 divides 2^32, so the slot sequence carries on without a jump when the counter wraps.
    PresetStepRing[written % PresetStepCapacity] = int8_t(step);
    // The release store publishes the slot before the reader's acquire load can see the new count.
    PresetStepsWritten.store(written + 1, std::memory_order_release);
}

void YAudioEffectPluginToAudioPluginAdapter::RunPresetSteps()
{
    // Only the main thread writes PresetStepsRead, so a relaxed load of it is enough here.
    uint32_t read = PresetStepsRead.load(std::memory_order_relaxed);
    while (read != PresetStepsWritten.load(std::memory_order_acquire))
    {
        const int step = PresetStepRing[read % PresetStepCapacity];
        // The value is copied first, so the slot goes back to the writer before the step is
        // handled, and a throwing step is never read twice.
        PresetStepsRead.store(++read, std::memory_order_release);
        HandlePresetChange(step);
    }
}

void YAudioEffectPluginToAudioPluginAdapter::HandlePresetChange(int step)
{
    try
    {
        // Failures are contained per step, so one failed change does not stop the steps still
        // waiting in the ring.
        ChangePresetByStep(step);
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YAudioEffectPluginToAudioPluginAdapter::HandlePresetChange"));
    }
}
