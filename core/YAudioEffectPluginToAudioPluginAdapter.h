// The plug-in core: joins an effect, reached only through its interface function and YPlugin
// messages, to the host-facing plug-in base. Initialisation derives buses, reports and the host's
// automation parameters from the effect's information block; each block runs the effect per
// sub-block with the host transport and feeds the meters around it; MIDI reaches the effect's
// MIDI processor through the core. The core owns the effect host (which owns the effect), the
// automation adapters it registers, the meter set and the preset-trigger definitions; the host
// adapter owns the core.
#pragma once

#include "dsp/meters/YPluginMeters.h"
#include "foundation/events/YEvent.h"
#include "foundation/containers/YVector2DT.h"
#include "modulation/arp/YArp.h"
#include "modulation/multi/YMultiParameter.h"
#include "modulation/targets/YController.h"
#include "modulation/lfo/YModulatorSet.h"
#include "modulation/presets/YLFOsPresetBase.h"
#include "modulation/presets/YModulatorPresetManagers.h"
#include "plugin/base/YAudioPlugin.h"
#include "plugin/base/YOnItemParams.h"
#include "plugin/interface/YPluginContext.h"
#include "plugin/interface/YPluginMessage.h"
#include "plugin/interface/YPluginParameter.h"
#include "plugin/interface/YPluginReport.h"
#include "presets/YPresetManagerT.h"
#include "foundation/containers/YStringPairList.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class YAudioEffectPlugin;
class YAudioEffectPluginHost;
class YControl;
class YPluginHost;

class YAudioEffectPluginToAudioPluginAdapter : public YAudioPlugin
{
public:
    // Report channels the effect can fill.
    static constexpr int ReportChannelCount = 8;
    // A preset trigger fires when its value rises across this threshold.
    static constexpr double PresetTriggerThreshold = 2.0 / 3.0;

    // Forwards an effect's gain-reduction signals into the core's report buffers.
    class YCustomPluginGainReport : public YPluginReport
    {
    public:
        YCustomPluginGainReport(YAudioEffectPluginToAudioPluginAdapter* plugin, int index);
        void ReportChannel(int channel, const float* samples, int frames) override;
        void ReportChannels(float* const* channels, int frames, int count) override;

    private:
        YAudioEffectPluginToAudioPluginAdapter* Plugin;
        int32_t Index;
    };

    // Forwards an effect's level-detector values to the core.
    class YCustomPluginLevelDetectorReport : public YPluginReport
    {
    public:
        YCustomPluginLevelDetectorReport(YAudioEffectPluginToAudioPluginAdapter* plugin, int index);
        void ReportValues(int kind, const float* values, int count) override;
        void ReportValueBlock(const float* values, int count, int kind) override;

    private:
        YAudioEffectPluginToAudioPluginAdapter* Plugin;
        int32_t Index;
    };

    YAudioEffectPluginToAudioPluginAdapter();
    ~YAudioEffectPluginToAudioPluginAdapter() override;

    // ---- Initialisation (main thread, once, before the object is shared) ----

    // Loads the effect through its interface function and builds names, buses, reports, host
    // parameters and defaults. Answers whether the plug-in can work: false when the effect could
    // not be created or declares an invalid parameter; the failure is not shown.
    bool Initialize(const YString& pluginName, const YString& displayName, const YString& presetsName,
                    const YString& vendorName, YPluginInterfaceFunction function,
                    const YVector2DT<int>& defaultEditorSize);
    // Rebuilds the automation of the effect's dynamic parameters.
    void RebuildDynamicAutomation();
    // Reads the effect's longest block again.
    void ReadEffectBlockLimit();

    // ---- Processing (overrides of the plug-in base) ----

    int GetEffectInputChannels() override;
    int GetEffectOutputChannels() override;
    int GetInputChannels() override;
    int GetOutputChannels() override;
    void InitProcessing() override;
    int GetProcessingLatency() override;
    int GetProcessingTail() override;
    double GetOutputClipLevel() override { return -1.0; }
    // The effect over one sub-block of the main bus.
    void Process(const YAudioBlockView& block) override;
    void PrepareSubBlockLimits(const YAudioBlockView& block, bool replacing) override;
    void BeginPieces(const YAudioBlockView& block, bool plain) override;
    void EndPieces(const YAudioBlockView& block) override;
    void PrepareForProcessingOnce(const YAudioBlockView& block) override;
    // Stereo width and mid/side meters over the host block's output.
    void FinishBlock(const YAudioBlockView& block) override;
    int CorrectOutputGain(double* factor) override;
    // The plug-in timer: editor refreshes, the effect's pending Update, preset steps of the
    // triggers, then the host hears of the effect's own changes.
    void OnTimer() override;
    // Offline: the effect's pending Update now, with the effect told to finish its work at once.
    void RunPendingWork() override;
    // The preset steps the triggers and MIDI queued, now (a host reads or replaces the state).
    void RunQueuedChanges() override;
    // The effect reads whether the editor shows.
    void OnEditorVisibilityChanged(bool visible) override;

    // The set-up of processing under the three locks.
    virtual void InitProcessing_LockedPart();
    // Before and after each sub-block of the effect: the transport for the effect, then what the
    // core's meters and modulators need.
    virtual void PrepareForProcessing(const YAudioBlockView& block);
    virtual void FinishBlockProcessing(const YAudioBlockView& block);
    // Whether the modulators move only parameters the effect renders in segments (audio thread).
    bool CanRenderInSegments();
    // A sub-block's values of the segment parameters, kept for the block's one pass.
    void KeepSegment(const YAudioBlockView& block);

    // Report copies from the effect (audio thread).
    void CopyReportChannel(int index, int channel, const float* samples, int frames);
    void CopyReportChannels(int index, float* const* channels, int frames, int count);

    // ---- MIDI input (audio thread) ----

    bool ProcessMIDIController(int32_t sampleOffset, int channel, int controller, double position,
                               double value) override;
    void ProcessAftertouch(YMIDINoteEvent* event) override;
    void ProcessPitchBend(int32_t sampleOffset, int channel, double position, double value) override;
    void ProcessNote(YMIDINoteEvent* event) override;

    // ---- MIDI activity (the MIDI settings window's learning) ----

    // A controller (0-131: 128 aftertouch, 129 pitch bend, 131 any note) or a note received on a
    // channel 1-16.
    struct MIDIActivityParams : YEventParams
    {
        int32_t Channel = 0;
        int32_t Number = 0;
    };
    // Executed on the main thread by DeliverMIDIActivity, in the order the blocks received them.
    YEvent<MIDIActivityParams, YHandlerNoAdditionals> OnControllerReceived, OnNoteReceived;
    // The editor should paint itself anew: posted on the global event processor (any thread but
    // the audio thread), at most one waiting at a time.
    YEvent<YEventParams, YHandlerNoAdditionals> OnEditorRepaintRequest;
    void RequestEditorRepaint();
    // While at least one listener is registered the audio thread records what it receives (any
    // thread; calls pair up).
    void AddMIDIActivityListener() { MIDIActivityListeners.fetch_add(1); }
    void RemoveMIDIActivityListener() { MIDIActivityListeners.fetch_sub(1); }
    // Hands the recorded activity to the two events (main thread; the plug-in timer calls it).
    void DeliverMIDIActivity();

    // ---- State (main thread) ----

    // The whole state as the "settings" document: the core's keys, then StoreSettings.
    void Store(YXMLStoreContext& context) override;
    // The core's own keys of the document (version, channel mode, preset switching, bypass,
    // modulation block size, editor sizes).
    void StoreCoreKeys(YXMLStoreContext& context);
    // The open editor's size into the kept size of the mode it shows.
    void TakeEditorSize();
    // The settings that presets and the A-H slots hold: the effect's parameters and the core's
    // standard settings. A load reads them aside first and takes them over in one exchange, in
    // which blocks wait rather than pass through dry; only settings that cannot be built aside
    // and differ from the plug-in's, or a processing set-up that the new settings need, turn it
    // into a set-up (blocks pass through dry meanwhile). False when a part failed.
    virtual bool StoreSettings(YXMLStoreContext& context);
    bool StoreStandardSettings(YXMLStoreContext& context);
    void ActualiseGUIAfterStore() override;
    // The kept editor size of the mode the editor shows: "EditorSizeEasy" while the preset
    // selector is shown, else "EditorSize".
    YVector2DT<int>& KeptEditorSize();
    // Once after a load: the kept size of the shown mode, when the load brought one; false else.
    bool TakeLoadedEditorSize(int& width, int& height);
    // The same size, left for TakeLoadedEditorSize.
    bool GetLoadedEditorSize(int& width, int& height) override;

    // ---- Presets (main thread) ----

    // The preset operations of the plug-in's preset manager: false when nothing was stored or
    // loaded.
    virtual bool SavePreset(YXmlItem& preset, int presetCount, YControl* parent, bool quiet);
    virtual bool LoadPreset(YXmlItem& preset, YControl* sender);
    // Names a new preset: quiet keeps the element's name; otherwise the installed name prompt
    // asks (false when the user cancelled), and without one an unnamed preset is called "Preset "
    // and its number.
    virtual bool EnterNewPresetName(YXmlItem& preset, int presetCount, YControl* parent, bool quiet);
    // The preset's name as shown in lists; false without a "name".
    static bool CreatePresetNameContent(const YXmlItem& preset, YString& content);
    // Moves from the current preset by step (-1 previous, +1 next) through the preset library.
    virtual void ChangePresetByStep(int step);
    // Program change with "ProgramChange" on: the preset at that position of the program folder.
    void LoadProgramChangePreset(int program);
    // A program change: with "ProgramChange" on, the program folder's preset at that position.
    void ChangeAHPreset(int program) override;

    // ---- Active presets (main thread) ----

    // Reads the active-preset list once at initialisation; noDefaults: no default settings were
    // found, so the first active preset is loaded.
    void LoadActivePresets(bool noDefaults);
    // Loads the active preset at CurrentActivePresetIndex.
    void LoadActivePreset();
    // The list file in the machine-wide data folder: "YKestranepresets.active" for this product.
    YString GetActivePresetListPath() const;

    // ---- Randomisation (main thread) ----

    // Every adapter moves by amount (1: anywhere); amount 1 also resets the sub-systems.
    virtual void GenerateRandomSettings(double amount);
    // A random preset of the library's randomizer, now and then a full randomisation.
    virtual void GenerateRandomSettingsSmart(bool allowFull);
    virtual void GenerateRandomSettingsForMultiParameters(double amount);
    // The random command by the modifier keys it was given with (0x10 Command, 0x20 Option):
    // Command moves a tenth of the range. While the editor shows the active presets' selector,
    // only the multiparameters; with exactly one of Command and Option every setting; otherwise
    // the smart random, a fully random step allowed without Command.
    void GenerateRandomSettingsDispatch(uint8_t modifiers);
    virtual void GenerateRandomLFOSettings();
    // After randomising: processing set up again, or without inputs the output gain measured.
    virtual void AfterRandomization();
    void GenerateSubSystemRandomSettings();

    // ---- Multiparameters, MIDI controllers and the arpeggiator ----

    static constexpr int MultiParameterCount = 2;
    static constexpr int ControllerCount = 32;
    static constexpr int NoteControllerCount = 32;

    YMultiParameter& GetMultiParameter(int i) { return *MultiParameters[i]; }
    YController& GetController(int i) { return *Controllers[i]; }
    YNoteController& GetNoteController(int i) { return *NoteControllers[i]; }
    // The arpeggiator; the product creates none, and every use is skipped while there is none.
    YArp* GetArp() const { return Arp.get(); }
    // Gives the plug-in an arpeggiator before initialisation (its parameters join the host's then).
    void SetArp(std::unique_ptr<YArp> arp);

    // The controller and note-controller assignments of a MIDI-settings preset ("Controllers"
    // and "NoteControllers" children). A load reads them into records aside and exchanges them
    // with the live ones record by record (main thread, while blocks run).
    void StoreControllers(YXMLStoreContext& context);
    // Host parameters of the multiparameters, the controllers and the arpeggiator.
    void RegisterMultiParameterAutomation();
    void RegisterControllerAutomation();
    void RegisterArpAutomation();
    void InitMultiParameterPresets(YMultiParameter& multi);
    // Default MIDI controllers for the multiparameters of the preset selector.
    void AssignDefaultControllers();
    // Binds the multiparameters, controllers and note controllers again after the parameter list
    // changed (under the three locks).
    void RevalidateMultiParameterTargets();
    void DetachMultiParameterEditors();
    // Refreshes the controls of multiparameters whose value the smoothing moved (main thread).
    void RefreshMultiParameterControls();
    // The held notes that the note controllers counted (audio thread).
    int32_t GetNoteControllerHeldCount() const { return NoteControllerHeldNotes; }

    // MIDI: the arpeggiator takes the notes while it runs.
    void ProcessNotePerform(YMIDINoteEvent* event, bool callNote) override;
    void ProcessSustainPerform(int32_t sampleOffset, int channel, bool down, double position) override;

    // ---- Modulators (main thread unless stated) ----

    // The plug-in's modulators; null while the plug-in has none (ModulatorCount 0).
    YModulatorSet* GetModulators() const { return Modulators.get(); }
    // The preset libraries of modulator i (null outside the set) and of the whole set.
    YModulatorPresetManagers* GetModulatorPresets(int i) const
    {
        return i >= 0 && i < int(ModulatorPresets.size()) ? ModulatorPresets[size_t(i)].get() : nullptr;
    }
    YLFOsPresetBase& GetModulatorSetPresets() { return ModulatorSetPresets; }
    YPresetManagerT<YLFOsPresetBase>& GetModulatorSetPresetManager() { return ModulatorSetPresetManager; }
    // Their host parameters, after the effect's and before the multiparameters'.
    void RegisterLFOAutomation();
    // After the effect's parameter list changed: every modulator drops the targets that are gone
    // (the multiparameters and controllers follow in their own steps).
    void RevalidateModulatorTargets();
    void DetachLFOEditors();
    // A parameter moved while a modulator learns its targets.
    void CaptureLearnedParameter(int index, double value);
    // Sends the value to the host, then offers the parameter to the learning modulators; values
    // reported from a block (the processing lock held by this thread) are not learned.
    void SendAutomation(int index, double value) override;

    // ---- Queries ----

    YAudioEffectPlugin* GetEffect() const { return Effect; }
    YAudioEffectPluginHost* GetEffectHost() const { return EffectHost.get(); }
    YPluginContext& GetContext() { return Context; }
    // The automation adapter of an effect parameter, null when it has none.
    AutomationAdapter* FindEffectParameterAdapter(int index) const;
    bool HasEffect() const { return Effect != nullptr; }

    // ---- Meters ----

    // The meter set: its sources' bar values are plain reads from any thread; everything else
    // (options, settings, history) on the main thread under the processing lock.
    YPluginMeters& GetMeters() { return Meters; }
    // The processing lock, lent to the editor's meter set for its history and option reads.
    YSynchronizer& LendMetersLock() { return LendProcessingLock(); }
    // A reader without an editor (a host-side view, a test) asks the meters to measure while it
    // reads; calls pair up. The audio thread takes the change at its next block.
    void AddMeterReader() { MeterReaders.fetch_add(1); }
    void RemoveMeterReader() { MeterReaders.fetch_sub(1); }
    // The history of a role's source, oldest first; false when the role has no source.
    bool GetMeterHistory(YPluginMeters::Role role, YArray<float>& history, int& start);
    // Which meters the set holds; read at initialisation (the side-chain and reports are filled
    // in from the effect).
    YPluginMeters::Options MeterOptions;

    // ---- Options and state (main thread unless stated) ----

    YString PresetsName;
    // Modulators the plug-in is built with; they take a side-chain input and the host transport.
    int32_t ModulatorCount = 0;
    bool SideChainAdded = false;
    bool ControllersEnabled = false;     // "ControllersEnabled"
    bool NoteControllersEnabled = false; // "NoteControllersEnabled"
    bool DynamicParameters = false;
    bool EffectReportsOutputGain = false;
    int32_t MeterChannelLimit = 2;
    int32_t MaxBusChannelCount = 8; // channels per bus that get names
    int32_t MinChannelCount = 8;    // the channel counts never answer fewer
    bool PresetTriggerAvailable = true;
    int32_t PresetOperationDepth = 0; // raised while a preset is saved or loaded
    // "MaxLFOBlockSize": the longest sub-block while modulation runs. Read by the audio thread
    // once per block; a change is seen at the next block. A load keeps it at least
    // MinModulationBlockSize frames, the shortest the settings window offers, so that the
    // modulation's work per frame stays bounded.
    int32_t ModulationBlockSize = 32;
    static constexpr int32_t MinModulationBlockSize = 1;
    // While the modulators move only parameters the effect renders in segments, the effect takes
    // a block's sub-blocks in one pass (ProcessSegments); off, it renders each sub-block on its
    // own. Read by the audio thread once per block.
    bool EffectInSegments = true;
    // "PreviousNextPresetController": a controller that steps through the presets.
    bool PresetSwitchEnabled = false;
    int32_t PresetSwitchController = 0;
    int32_t PresetSwitchChannel = 0;
    // "ProgramChange".
    bool ProgramChangeEnabled = false;
    YString ProgramChangeFolder = "PROGRAMS";
    bool DoNotLoadFromPresets = false; // preset loads keep the controller settings
    YCurrentPreset ControllersPreset;  // the controller assignments' current preset
    // Editor state kept with the settings.
    YVector2DT<int> EditorSize, EditorSizeEasy; // "EditorSize", "EditorSizeEasy"
    bool EditorSizeLoaded = false;
    bool HasRightPanel = true;
    bool CollapsedRightPanel = false;         // "CollapsedRightPanel"
    bool CollapsedMultiParamLFOPanel = false; // "CollapsedMultiParamLFOPanel"
    // Set while random settings load: the two panels stay as the user left them.
    bool KeepPanelStates = false;
    // The shape of the editor, read when it is built: the two panels in a splitter (else side by
    // side), the modulation panel in the right panel (else at the bottom of the left one), its
    // multiparameter and modulator sections side by side (else stacked), their buttons per row,
    // the user controls at the top of the left panel (else in the right one), and the meters.
    bool UseLeftRightSplitter = true;
    bool MultiLFOInRightPanel = true;
    bool MultiLFOHorizontal = false;
    int32_t MultiParameterButtonsPerRow = 2;
    int32_t ModulatorButtonsPerRow = 2;
    bool UserControlsInLeftPanel = false;
    bool ShowMeters = true;
    // The editor builds the presets bar of the plug-in's presets and the active presets pages.
    bool ActivePresetsEnabled = true;
    // Active presets: the list of ready-made presets (name, hexadecimal body) in file order.
    bool ActivePresetsAvailable = false;
    bool ActivePresetsFromFile = true;
    bool LoadFirstPresetWithoutDefaults = true;
    YArray<YStringPair> ActivePresets;
    int32_t CurrentActivePresetIndex = 0;
    YString CurrentActivePresetName;
    bool EditMode = false;     // full editor rather than the preset selector
    uint8_t ShownEditMode = 0; // 255: the editor has shown no mode yet
    // The library of whole-plug-in presets.
    YPresetManagerT<YAudioEffectPluginToAudioPluginAdapter> PresetManager;

    // The host's program list: the "preset" elements of a preset file, kept in the preset
    // document. A missing or unreadable file leaves both as they were.
    void LoadPresetList(const YString& path);
    // The list of the file at path as LoadPresetList reads it, read when the list is first asked
    // for (Initialize names the file; a render never asks).
    void DeferPresetList(const YString& path);
    int GetPresetListCount() const;
    // The name of program i; empty outside the list.
    YString GetPresetListName(int i) const;
    const YXmlItem& GetPresetDocument() const;

protected:
    // Reads the file DeferPresetList named, once; the caller holds PresetListLock.
    void ReadDeferredPresetList() const;
    void ReadPresetList(const YString& path) const;
    // The list, its document and the file still to read: guarded by PresetListLock.
    mutable std::mutex PresetListLock;
    mutable YXmlItem PresetDocument{"presets"};
    mutable std::vector<YString> PresetListNames;
    mutable YString DeferredPresetListPath;

    // ---- Multiparameters, MIDI controllers and the arpeggiator (the core's part) ----

    // Made with the plug-in: two multiparameters and the 32 + 32 controller records.
    void CreateMultiParametersAndControllers();
    // Processing set-up: sample rates, smoothed values, the arpeggiator and the note count.
    void InitMultiParameterProcessing();
    // The transition checks of a block; true when a motion runs (audio thread).
    bool CheckMultiParameterTransitions();
    // One sub-block: the multiparameters step, the arpeggiator plays (audio thread).
    void StepMultiParametersAndArp(int frames);
    // The controller assignments on a controller value v 0..1 of channel 1 to 16.
    void ApplyControllerAssignments(int channel, int controller, double value);
    // The velocity assignments and the note controllers on a note.
    void ApplyNoteAssignments(YMIDINoteEvent* event);
    // Pitch bend moves the key tracking of the last key while notes are held.
    void ReapplyKeyTracking(int channel);
    void StoreControllerSettings(YXMLStoreContext& context, bool includeControllers);
    void StoreMultiParameterSettings(YXMLStoreContext& context);
    void StoreArpSettings(YXMLStoreContext& context);
    // Every multiparameter back to its defaults; an enabled arpeggiator takes a random preset.
    void RandomizeMultiParametersAndArp();

    // ---- A load of the settings in two steps (State) ----

    // What a load takes over, read aside from the settings without a lock.
    struct PreparedSettings;
    // What the processing set-up depends on of the settings a load may change.
    struct SetUpBasis
    {
        int32_t ChannelMode = -1;
        bool SurroundChannels[8] = {};
        bool AutomaticGain = false, Limiter = false, DifferenceOutput = false, OversamplingQuality = false;
        int32_t OversamplingFactor = 0, ModulationBlockSize = 0, Latency = -1;
        double AutomaticGainWindow = 0.0, HostSampleRate = 0.0;
        bool operator==(const SetUpBasis&) const = default;
    };
    SetUpBasis GetSetUpBasis();
    void PrepareSettingsLoad(YXmlItem& element, PreparedSettings& prepared);
    // The prepared settings taken over under the exchange's locks; false when a part failed.
    bool ApplySettingsLoad(YXMLStoreContext& context, PreparedSettings& prepared, Exchange& exchange);
    // Whether a load of the element would leave the modulators' settings as they are.
    bool ModulatorsMatch(const YXmlItem& element);

    // The basis of the last processing set-up (set-up under the three locks).
    SetUpBasis LastSetUp;

    std::unique_ptr<YMultiParameter> MultiParameters[MultiParameterCount];
    std::unique_ptr<YController> Controllers[ControllerCount];
    std::unique_ptr<YNoteController> NoteControllers[NoteControllerCount];
    std::unique_ptr<YArp> Arp;
    // Note controllers' held notes and the last key that drove key tracking (audio thread).
    int32_t NoteControllerHeldNotes = 0;
    int32_t LastTrackedKey = -1;

    // Host call-backs of the effect (kinds 4 to 7), found through the host's value slot 0.
    static void OnDestroyTemporaryAdapters(YPluginHost* host, int64_t code, YPluginMessage* message);
    static void OnEffectParametersChanged(YPluginHost* host, int64_t code, YPluginMessage* message);
    static void OnReconnectAdapters(YPluginHost* host, int64_t code, YPluginMessage* message);
    static void OnBlockLimitChanged(YPluginHost* host, int64_t code, YPluginMessage* message);
    static void OnEffectChangedParameter(YPluginHost* host, int64_t index, YPluginMessage* message);
    static YAudioEffectPluginToAudioPluginAdapter* FromHost(YPluginHost* host);

    // Input and output names for b input buses of the effect.
    void BuildChannelNames(int inputBuses);
    // One pass over the effect's parameter definitions (0 fixed, 1 dynamic).
    void DeriveAutomation(int pass, const YString& prefix);
    void InstallReports();
    // The meter set from MeterOptions, the buses and the effect's reports (main thread).
    void BuildMeters();
    // The two preset triggers as host parameters.
    void RegisterPresetTriggers();
    // The first effect definition flagged as the output gain, and its index; null when none.
    YPluginParameter* FindOutputGainParameter(int* index);
    // The effect's Update when a parameter change asked for one (main thread, or the offline block).
    void RunEffectUpdate();
    // The preset steps counted by the triggers and the switch controller (main thread).
    void RunPresetSteps();
    // A rising crossing of the threshold by one trigger counts a preset step.
    void CheckPresetTrigger(YPluginParameter& trigger, double& previous, int step);
    // The preset triggers' positions in the state, so that a host reads back what it automated; a
    // load sets them as already seen, so it never switches the preset.
    void StorePresetTriggers(YXmlItem& element, bool storing);
    // The preset switch controller on one controller value.
    void ApplyPresetSwitch(int channel, int controller, double value);
    void PostPresetChange(int step);
    void HandlePresetChange(int step);
    void ConnectAllAdapters();
    // One report channel into the core's report buffers.
    void CopyReportBuffer(int channel, const float* samples, int frames);
    void StoreActivePresets(YXmlItem& element, bool storing);
    void HandleAGCRequest(YOnNotifyParams* params);
    // Effect parameters the effect changed itself, one bit per index below 64; sent to the host
    // from the timer.
    void MarkEffectChange(int index);
    void SendEffectChanges();

    // The modulators (built by Initialize when ModulatorCount > 0).
    std::unique_ptr<YModulatorSet> Modulators;
    // Their preset libraries, made after them and gone before them.
    std::vector<std::unique_ptr<YModulatorPresetManagers>> ModulatorPresets;
    YLFOsPresetBase ModulatorSetPresets;
    YPresetManagerT<YLFOsPresetBase> ModulatorSetPresetManager;

    std::unique_ptr<YAudioEffectPluginHost> EffectHost;
    YAudioEffectPlugin* Effect = nullptr; // owned by the effect host
    // The generic parameter panel of the editor; null while none exists (main thread).
    YControl* ParameterPanel = nullptr;
    // Adapters of the effect's definitions by host index (changed under the three locks).
    std::map<int32_t, AutomationAdapter*> FixedParameterAdapters, DynamicParameterAdapters;
    YPluginContext Context;

    // Processing state (audio thread, under ProcessingLock).
    bool NeedsTime = false;
    int32_t EffectBlockLimit = INT32_MAX;
    bool ModulationActive = false;
    YHostTimeInfo CoreTimeInfo;
    // The effect's segment parameters (set-up), whether this block's sub-blocks may go to the
    // effect together, whether they do, and the segments gathered so far with the transport of
    // the first (audio thread).
    const int32_t* SegmentParameters = nullptr;
    int SegmentParameterCount = 0;
    static constexpr int MaxSegmentParameters = 8;
    bool SegmentsPossible = false;
    bool Deferring = false;
    // While deferring: whether a modulator listens to the inputs, and the values of the effect's
    // segment parameters that the segments read, both looked up once per block.
    bool DeferredListening = false;
    const double* DeferredValues[MaxSegmentParameters] = {};
    YArray<int32_t> SegmentStarts;
    YArray<double> SegmentValues;
    int SegmentCount = 0;
    int SegmentFrames = 0;
    YHostTimeInfo SegmentTime;
    int32_t Latency = 0;
    float* ReportPointers[ReportChannelCount] = {};
    YArray<float> ReportBuffers[ReportChannelCount];

    // The meters: built at initialisation, set up with processing, fed per sub-block (audio
    // thread, under ProcessingLock). Readers without an editor counted on any thread.
    YPluginMeters Meters;
    std::atomic<int32_t> MeterReaders{0};

    // The preset triggers ("Preset trigger - previous" and "- next") and their values at the
    // previous block (audio thread).
    YPluginParameter PresetTriggers[2];
    double PresetTriggerPrevious[2] = {0.0, 0.0};
    double PresetSwitchLastValue = 0.0; // audio thread
    // Set by the effect on any thread, taken by the timer: atomic.
    std::atomic<uint64_t> EffectChanges{0};
    // Preset steps asked for on the audio thread, in order, for the timer: a ring written only by
    // the audio thread and read only by the main thread; the two counts are atomic.
    static constexpr uint32_t PresetStepCapacity = 64;
    int8_t PresetStepRing[PresetStepCapacity] = {};
    std::atomic<uint32_t> PresetStepsWritten{0}, PresetStepsRead{0};
    // MIDI activity for DeliverMIDIActivity, a ring of the same kind: written only by the audio
    // thread while listeners exist (a full ring drops the entry), read only by the main thread.
    struct MIDIActivity
    {
        bool Note = false;
        int8_t Channel = 0;
        int16_t Number = 0;
    };
    static constexpr uint32_t MIDIActivityCapacity = 64;
    void RecordMIDIActivity(bool note, int channel, int number);
    MIDIActivity MIDIActivityRing[MIDIActivityCapacity] = {};
    std::atomic<uint32_t> MIDIActivityWritten{0}, MIDIActivityRead{0};
    std::atomic<int32_t> MIDIActivityListeners{0};
};
