// The VST 3 face of one plug-in instance: one object that is at once the component (buses,
// activation, state), the audio processor, the edit controller with its parameter list and
// units, and the MIDI mapping; it owns its YAudioPlugin and carries the plug-in's call-backs
// (automation, bypass, MIDI output, latency) back to the host. Changes made in processing reach
// the host as output parameter changes of the block that made them; edits through the plug-in's
// parameter interface as edit gestures of the component handler, on the editing thread (the
// host's UI thread where the editor runs on the host's run loop): one gesture per edit of the
// user, else one per report. Values the plug-in replaces wholesale outside the host's edit (a
// preset its timer, a trigger or MIDI loads) reach the host on its UI thread, where it gave the
// handler: each changed value as an edit, then a restart for changed values; at once when the
// load runs there, else with the host's next call there, and with the next block as well.
// Created by the factory with one reference; deleted with the last release. Hosts call
// everything but process on their main thread; process never calls the component handler.
#pragma once

#include "foundation/threads/YLock.h"
#include "hosts/common/YAudioPluginFace.h"
#include "hosts/vst3/sdk/YVST3BusList.h"
#include "hosts/vst3/sdk/YVST3Component.h"
#include "hosts/vst3/sdk/YVST3EditController.h"
#include "hosts/vst3/sdk/YVST3Processor.h"
#include "hosts/vst3/sdk/YVST3View.h"
#include "plugin/base/YAudioPluginAdapter.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

// The factory's create function of the one class: a new adapter's IAudioProcessor with one
// reference, or null when the instance could not be made.
vst3::FUnknown* YCreateVST3Instance(void* context);

class YAudioPluginVST3EditorView;

class YAudioPluginVST3Adapter : public YVST3EditController,
                                public vst3::IComponent,
                                public vst3::IAudioProcessor,
                                public vst3::IMidiMapping,
                                public YAudioPluginAdapter
{
public:
    // Host parameter identifiers beside the plug-in's own (0 … count − 1).
    static constexpr vst3::ParamID BypassParameterID = 0x7FFF;
    static constexpr vst3::ParamID FirstControllerParameterID = 10000;
    static constexpr vst3::ParamID LastPluginParameterID = 9999;
    // Outgoing events kept for the host between blocks; more are dropped.
    static constexpr int MaxOutgoingEvents = 1024;
    // A state stream longer than this is refused before it is read whole.
    static constexpr int MaxStateBytes = 16 << 20;

    // Starts the library and creates the plug-in; a failure is a YException and leaves no
    // instance counted.
    YAudioPluginVST3Adapter();

    // FUnknown: IConnectionPoint is refused (component and controller are one object).
    vst3::tresult queryInterface(const vst3::TUID interfaceID, void** object) override;
    vst3::uint32 addRef() override { return AddReference(); }
    vst3::uint32 release() override { return ReleaseReference(); }

    // IPluginBase (shared by the component and the controller)
    vst3::tresult initialize(vst3::FUnknown* context) override;
    vst3::tresult terminate() override;

    // IComponent
    vst3::tresult getControllerClassId(vst3::TUID classID) override;
    vst3::tresult setIoMode(vst3::IoMode mode) override;
    vst3::int32 getBusCount(vst3::MediaType type, vst3::BusDirection direction) override;
    vst3::tresult getBusInfo(vst3::MediaType type, vst3::BusDirection direction, vst3::int32 index,
                             vst3::BusInfo& bus) override;
    vst3::tresult getRoutingInfo(vst3::RoutingInfo& input, vst3::RoutingInfo& output) override;
    vst3::tresult activateBus(vst3::MediaType type, vst3::BusDirection direction, vst3::int32 index,
                              vst3::TBool state) override;
    vst3::tresult setActive(vst3::TBool state) override;
    // The component's and the controller's state alike: the "settings" document, compressed,
    // holding the values the host set also when no block carried them yet. setState answers
    // kResultFalse and keeps the state when the data do not parse.
    vst3::tresult setState(vst3::IBStream* state) override;
    vst3::tresult getState(vst3::IBStream* state) override;

    // IAudioProcessor
    vst3::tresult setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 inputCount,
                                     vst3::SpeakerArrangement* outputs, vst3::int32 outputCount) override;
    vst3::tresult getBusArrangement(vst3::BusDirection direction, vst3::int32 index,
                                    vst3::SpeakerArrangement& arrangement) override;
    vst3::tresult canProcessSampleSize(vst3::int32 symbolicSampleSize) override;
    vst3::uint32 getLatencySamples() override;
    vst3::tresult setupProcessing(vst3::ProcessSetup& setup) override;
    vst3::tresult setProcessing(vst3::TBool state) override;
    vst3::tresult process(vst3::ProcessData& data) override;
    vst3::uint32 getTailSamples() override;

    // IEditController (the rest is the base's)
    // The host's UI thread is the one it gives the handler on: the handler hears from the
    // adapter there only.
    vst3::tresult setComponentHandler(vst3::IComponentHandler* handler) override;
    // The component's state loaded as setState does: the controller is the component.
    vst3::tresult setComponentState(vst3::IBStream* state) override;
    // A value the host sets becomes the plug-in's at once (what its editor shows and its next
    // block processes); while the plug-in is busy it is answered back and taken at the start of
    // the next block. A modulator's value, which a state holds only while the modulator has a
    // target, is answered back and reaches the plug-in with the host's block or the state. For the
    // echo of the plug-in's own report, and for a copy of the value the host's last block carried,
    // the plug-in's value stands. Any host thread.
    vst3::tresult setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::ParamValue getParamNormalized(vst3::ParamID id) override;
    vst3::tresult getParamStringByValue(vst3::ParamID id, vst3::ParamValue normalizedValue,
                                        vst3::String128 text) override;
    vst3::tresult getParamValueByString(vst3::ParamID id, vst3::TChar* text,
                                        vst3::ParamValue& normalizedValue) override;
    // The editor's view for "editor" when the editor can be made (a display answers); else null.
    vst3::IPlugView* createView(vst3::FIDString name) override;

    // IMidiMapping: controller k of every bus and channel is parameter 10000 + k.
    vst3::tresult getMidiControllerAssignment(vst3::int32 busIndex, vst3::int16 channel,
                                              vst3::CtrlNumber controllerNumber, vst3::ParamID& id) override;

    // YAudioPluginAdapter
    void SendAutomation(int index, double value) override;
    void SendAllAutomation() override;
    void BeginAutomationGesture(int index) override;
    void EndAutomationGesture(int index) override;
    void NoteParameterChange(int index) override;
    void SendBypassAutomation() override;
    void GenerateMIDIEvent(int32_t sampleOffset, const YMIDIMessage& message) override;
    void ReportLatency() override;
    bool ChangeEditorSize(int width, int height) override;

    // The plug-in behind the face (tests).
    YAudioPlugin& GetPlugin() const { return Face->GetPlugin(); }
    YAudioPluginFace& GetFace() const { return *Face; }
    // The view being deleted is no longer the one the plug-in's size requests go to.
    void ForgetView(YAudioPluginVST3EditorView* view);

protected:
    ~YAudioPluginVST3Adapter() override;

private:
    void BuildAudioBuses();
    void BuildEventBuses();
    void BuildParameterList();
    YVST3BusList* FindBusList(vst3::MediaType type, vst3::BusDirection direction);
    // Copies the input buses' activation for process (main thread).
    void NoteActiveInputs();
    bool IsPluginParameter(vst3::ParamID id) const;
    vst3::tresult LoadState(const char* name, vst3::IBStream* state);

    // Values the host set that the plug-in has not taken yet.
    std::atomic<double>* FindPendingValue(vst3::ParamID id);
    void ForgetPendingValue(vst3::ParamID id);
    void ForgetPendingValues();
    // Hands them to the plug-in (main thread).
    void ApplyPendingValues();
    // Hands them to the running block, before its own changes (process).
    void SchedulePendingValues();
    // A host's value for a plug-in parameter or the bypass, taken at once when the plug-in is free,
    // else kept for the next block (any thread).
    void TakeHostValue(vst3::ParamID id, double value);
    // The plug-in's values are what the host knows (after the host set them all, main thread).
    void LearnKnownValues();
    // Whether the calling thread runs this adapter's process now.
    bool IsInBlock() const;
    // The value as an edit of the component handler: within the parameter's open gesture, or as
    // a closed gesture of its own.
    void SendEdit(vst3::ParamID id, vst3::ParamValue value);
    // Whether the calling thread is the host's UI thread.
    bool IsHostThread() const;
    // On the host's UI thread, outside a block: when the plug-in replaced its values outside the
    // host's edit (a preset loaded by its timer, a trigger, MIDI), the host hears every value that
    // differs from what it knows, each as an edit, then that the values changed. Nothing else.
    void CatchUpHost();
    // The changes processing queued for the plug-in's timer are made now (main thread).
    void RunQueuedChanges();
    // A run loop the host context offers (the host's UI thread): its timer lets the host hear
    // replaced values without waiting for its next call. Detach unregisters it.
    void AttachHostRunLoop(vst3::FUnknown* context);
    void DetachHostRunLoop();
    bool IsGestureOpen(vst3::ParamID id) const;

    // Audio road (process)
    void ApplyParameterChanges(vst3::IParameterChanges& changes, int frames);
    void ApplyParameterChange(vst3::ParamID id, vst3::int32 offset, vst3::ParamValue value);
    void FillTimeInfo(const vst3::ProcessContext& context, int frames);
    void ReadHostTransport(const vst3::ProcessContext& context, int frames, YHostTimeInfo& time);
    void ScheduleEvents(vst3::IEventList& events, int frames);
    void ProcessAudioBuses(vst3::ProcessData& data);
    void HandOverOutgoingEvents(vst3::IEventList* events);
    // Values that changed in the block and that the host does not know go into its output changes:
    // those of the parameters marked since the last report, and a few more in turn.
    void ReportBlockChanges(vst3::IParameterChanges* changes, int frames);
    void ReportParameter(int index, double value, vst3::IParameterChanges* changes, int frames);
    // The parameter needs a look in the next report (any thread; ignored beyond the identifiers).
    void MarkChanged(int index);
    void ProcessSteps(vst3::ProcessData& data);

    YAudioPluginFaceHolder Face; // the plug-in behind its face; owned
    // The view made last, not owned (it holds a reference to the adapter); host main thread.
    YAudioPluginVST3EditorView* View = nullptr;
    // The parameters whose edit gesture the handler was told begins and not yet that it ended
    // (the editing thread).
    std::vector<vst3::ParamID> OpenGestures;

    // The value a host set for each plug-in parameter and for the bypass that no block has
    // carried to the plug-in yet; NoPendingValue when there is none. Atomic: set on any host
    // thread, taken by process and by the main thread. The array is made with the parameter list.
    static constexpr double NoPendingValue = std::numeric_limits<double>::quiet_NaN();
    std::unique_ptr<std::atomic<double>[]> PendingValues;
    int PendingValueCount = 0;
    std::atomic<double> PendingBypass{NoPendingValue};
    // Set when a value waits that the plug-in was too busy to take at once; the next block takes it.
    std::atomic<bool> AnyPendingValue{false};
    // What the host knows of each plug-in parameter's value: what it set and what it was told.
    // Atomic: written by process and by the threads of the host and of the plug-in's edits. Made
    // with the parameter list, as the array of parameters the host changed in the running block
    // (process only).
    std::unique_ptr<std::atomic<double>[]> KnownValues;
    std::unique_ptr<bool[]> HostChangedInBlock;
    // The last value the host's blocks carried for each plug-in parameter as its own, not as the
    // echo of what the plug-in told it; NoPendingValue where none. A host that hands the
    // controller a copy of it as well may hand it late, after the plug-in changed the value itself
    // and the host heard that (JUCE's dispatcher). Written by process, read on any thread; made
    // with the list.
    std::unique_ptr<std::atomic<double>[]> HostBlockValues;
    // The plug-in's values at the end of the running block (process only; made with the list).
    std::unique_ptr<double[]> BlockValues;
    // Bit i % 64 of word i / 64: parameter i may differ from its known value (the plug-in changed
    // it, or the host set it in a block), and the next report looks at it. Atomic: marked on any
    // thread, taken by process. Sized for every plug-in identifier, so that it exists as long as
    // the adapter, before the parameter list too.
    static constexpr int ChangeWordCount = (static_cast<int>(LastPluginParameterID) + 64) / 64;
    std::array<std::atomic<uint64_t>, ChangeWordCount> ChangedParameters{};
    // Every parameter needs a look (the values changed wholesale); atomic.
    std::atomic<bool> AllParametersChanged{false};
    // The host's UI thread (where it gave the handler); the values replaced outside its edit that
    // it has yet to hear there (CatchUpHost); set on any thread.
    std::atomic<std::thread::id> HostThread{};
    std::atomic<bool> HostCatchUpDue{false};
    // Set while the host's own state loads (main thread): the host knows it replaces the values.
    bool LoadingHostState = false;
    // The host context's run loop (one reference) and the timer registered there.
    class HostTimer;
    static constexpr vst3::TimerInterval HostTimerMilliseconds = 20;
    vst3::IRunLoop* HostRunLoop = nullptr;
    HostTimer* CatchUpTimer = nullptr;
    // Each report also looks at RoundLength parameters in turn from RoundStart, so that a value
    // changed without any mark reaches the host within a round (process only).
    static constexpr int RoundLength = 4;
    int RoundStart = 0;

    vst3::int32 ProcessMode = -1;
    vst3::SpeakerArrangement InputArrangement = 0;
    vst3::SpeakerArrangement OutputArrangement = 0;
    // Transport positions in quarter notes (audio thread).
    double LastPosition = 0.0;
    double RunningPosition = 0.0;
    vst3::int32 ReportedLatency = 0;
    vst3::int32 ReportedTail = 0;
    bool Initialized = false;
    // Set while setActive runs: a latency report then restarts nothing (main thread).
    bool ActivationInProgress = false;
    vst3::ProcessSetup Setup{0, 0, 1024, 44100.0};

    // Events from the plug-in for the host, guarded by MIDIOutLock, which both sides only try;
    // storage reserved at construction and never grown.
    YLock MIDIOutLock;
    std::vector<vst3::Event> OutgoingEvents;

    // Bit b: the host has input bus b active; process reads no other input bus.
    std::atomic<vst3::uint32> ActiveInputBuses{0};
    YVST3BusList AudioInputs{vst3::kAudio, vst3::kInput};
    YVST3BusList AudioOutputs{vst3::kAudio, vst3::kOutput};
    YVST3BusList EventInputs{vst3::kEvent, vst3::kInput};
    YVST3BusList EventOutputs{vst3::kEvent, vst3::kOutput};
};
