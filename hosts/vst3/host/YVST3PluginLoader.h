// One instance of a VST 3 audio effect driven the way a host drives it: created through the
// bundle's factory (component first, then its controller: the class the component names, or the
// component itself), initialised with a host application, connected, given a component handler;
// then bus arrangements, processing set-up and activation, parameters, sample-offset parameter
// points and events for the next block, blocks of float channels, and the state as bytes.
// The loader owns its instance and shares the module; everything runs on the caller's thread
// (Process may run on another thread than the rest, never at the same time).
#pragma once

#include "foundation/text/YString.h"
#include "hosts/vst3/host/YVST3ComponentHandler.h"
#include "hosts/vst3/host/YVST3PluginModule.h"
#include "hosts/vst3/sdk/YVST3Component.h"
#include "hosts/vst3/sdk/YVST3Controller.h"
#include "hosts/vst3/sdk/YVST3Messages.h"
#include "hosts/vst3/sdk/YVST3Processor.h"

#include <cstdint>
#include <memory>
#include <vector>

class YVST3EventList;
class YVST3HostApplication;
class YVST3ParameterChangeList;

class YVST3PluginLoader
{
public:
    // A parameter as the controller describes it.
    struct Parameter
    {
        vst3::ParamID Id = 0;
        YString Title;
        YString ShortTitle;
        YString Units;
        double DefaultNormalized = 0.0;
        int StepCount = 0; // 0: continuous, 1: switch, n: n + 1 values
        int Flags = 0;     // vst3::ParameterInfo::ParameterFlags
        vst3::UnitID UnitId = 0;
    };

    // Room for what may be queued for one block.
    static constexpr int MaxEventsPerBlock = 1024;
    static constexpr int MaxPointsPerParameter = 64;

    // Opens the bundle and creates an instance of its audio effect class (the one named
    // className, else the first). Failures are YExceptions; nothing is left behind.
    explicit YVST3PluginLoader(const YString& bundlePath, const YString& className = YString(),
                               const YString& hostName = "YKestrane host");
    // An instance from a module that is already open (several instances of one bundle).
    explicit YVST3PluginLoader(std::shared_ptr<YVST3PluginModule> module, const YString& className = YString(),
                               const YString& hostName = "YKestrane host");
    // Deactivates, disconnects, terminates and releases the instance; the module goes with the
    // last loader that shares it.
    ~YVST3PluginLoader();
    YVST3PluginLoader(const YVST3PluginLoader&) = delete;
    YVST3PluginLoader& operator=(const YVST3PluginLoader&) = delete;

    // ---- Buses and processing set-up ----

    // Asks for one arrangement per audio bus, in bus order; answers the plug-in's result. Only
    // while not prepared.
    vst3::tresult SetBusArrangements(const std::vector<vst3::SpeakerArrangement>& inputs,
                                     const std::vector<vst3::SpeakerArrangement>& outputs);
    int GetAudioBusCount(vst3::BusDirection direction) const;
    // Channels of one audio bus as its current arrangement says (0 for a bus that is not there).
    int GetBusChannelCount(vst3::BusDirection direction, int bus) const;
    // Channels of every audio bus of a direction, bus after bus: the channels Process takes.
    int GetChannelCount(vst3::BusDirection direction) const;
    // Sets up 32-bit processing at the rate and block length, then activates the component and
    // starts processing. A refused set-up or activation is a YException.
    void Prepare(double sampleRate, int maxBlockLength, vst3::int32 processMode = vst3::kRealtime);
    // Stops processing and deactivates; nothing when not prepared.
    void Unprepare();
    bool IsPrepared() const { return Prepared; }
    double GetSampleRate() const { return SampleRate; }
    int GetMaxBlockLength() const { return MaxBlockLength; }

    // ---- Parameters (controller side) ----

    int GetParameterCount() const;
    // A YException for an index outside the list.
    Parameter GetParameter(int index) const;
    // The parameter with a title; false when there is none.
    bool FindParameter(const YString& title, Parameter& parameter) const;
    double GetParameterNormalized(vst3::ParamID id) const;
    // The controller's text of a normalised value; empty when it refuses.
    YString GetParameterText(vst3::ParamID id, double normalized) const;
    // The normalised value of a text; false when the controller refuses it.
    bool ParseParameterText(vst3::ParamID id, const YString& text, double& normalized) const;
    // Tells the controller the value and queues it for the processor at offset of the next block.
    // False when the block's parameter list is full.
    bool SetParameter(vst3::ParamID id, double normalized, int offset = 0);

    // ---- Input of the next block (cleared after each Process) ----

    // Sizes the parameter change lists to what the caller sends in one block: this many
    // parameters of at most this many points each (at most MaxPointsPerParameter). Without it
    // every parameter has a queue. Drops what is queued; main thread, between blocks.
    void SetParameterChangeCapacity(int queues, int points);

    // One point of a parameter's queue; false when the list or the queue is full.
    bool QueueParameterChange(vst3::ParamID id, int offset, double normalized);
    // Note events on event input bus 0; velocity 0..1. False when the event list is full.
    bool QueueNoteOn(int offset, int channel, int pitch, float velocity, int noteId = -1);
    bool QueueNoteOff(int offset, int channel, int pitch, float velocity = 0.0f, int noteId = -1);
    bool QueueEvent(const vst3::Event& event);
    // A MIDI controller (0-127, 128 aftertouch, 129 pitch bend) as a host turns it into a
    // parameter point through the controller's IMidiMapping; false when the plug-in maps none.
    bool QueueController(int offset, int channel, int controller, double normalized, int bus = 0);
    // A raw MIDI message as a host passes it on: note on and off become note events, control
    // changes, channel pressure and pitch bend become the mapped parameter's points; false for
    // anything else or when the list is full.
    bool QueueMIDIMessage(int offset, const std::uint8_t message[3]);
    // The controller's parameter for a MIDI controller; false without a mapping.
    bool GetMidiControllerAssignment(int bus, int channel, int controller, vst3::ParamID& id) const;
    // The transport handed with every following block (copied); null hands none.
    void SetProcessContext(const vst3::ProcessContext* context);

    // ---- Processing ----

    // One block of at most the prepared length. inputs and outputs hold GetChannelCount()
    // channels of their direction, bus after bus; a null array or channel reads silence or
    // writes into a discard buffer. Answers the plug-in's result.
    vst3::tresult Process(const float* const* inputs, float* const* outputs, int frames);
    // The events the plug-in sent during the last block.
    const std::vector<vst3::Event>& GetOutputEvents() const { return OutputEvents; }
    // A point of the output parameter changes the plug-in wrote in a block.
    struct ParameterPoint
    {
        vst3::ParamID Id = 0;
        vst3::int32 Offset = 0;
        double Value = 0.0;
    };
    // The output parameter changes of the last block, parameter after parameter.
    const std::vector<ParameterPoint>& GetOutputParameterChanges() const { return OutputPoints; }
    // The silence flags the plug-in set on an output bus in the last block (bit c: channel c
    // is silent); 0 for a bus that is not there.
    vst3::uint64 GetSilenceFlags(int bus) const;

    // ---- State ----

    std::vector<std::uint8_t> GetState() const;
    // Hands the bytes to the component (and to a separate controller as its component state);
    // answers the component's result.
    vst3::tresult SetState(const std::vector<std::uint8_t>& bytes);

    // ---- The instance's interfaces (the loader's references) ----

    YVST3PluginModule& GetModule() const { return *Module; }
    const vst3::PClassInfo2& GetClassInfo() const { return ClassInfo; }
    vst3::IComponent* GetComponent() const { return Component; }
    vst3::IAudioProcessor* GetProcessor() const { return Processor; }
    vst3::IEditController* GetController() const { return Controller; }
    // Null when the controller has no MIDI mapping.
    vst3::IMidiMapping* GetMidiMapping() const { return MidiMapping; }
    // True when the controller is the component itself.
    bool IsSingleObject() const { return SingleObject; }
    YVST3ComponentHandler& GetComponentHandler() const { return *Handler; }

private:
    void Create(const YString& className, const YString& hostName);
    void Destroy();
    void Connect();
    void ActivateDefaultBuses();
    void PrepareBuffers();
    void ClearBlockInput();
    // Makes the parameter change lists when missing (on the main thread: Prepare makes them).
    void MakeParameterChanges();

    std::shared_ptr<YVST3PluginModule> Module;
    vst3::PClassInfo2 ClassInfo{};
    YVST3HostApplication* HostApplication = nullptr; // one reference
    YVST3ComponentHandler* Handler = nullptr;        // one reference
    vst3::IComponent* Component = nullptr;           // one reference each
    vst3::IAudioProcessor* Processor = nullptr;
    vst3::IEditController* Controller = nullptr;
    vst3::IMidiMapping* MidiMapping = nullptr;
    vst3::IConnectionPoint* ComponentConnection = nullptr; // set while connected
    vst3::IConnectionPoint* ControllerConnection = nullptr;
    bool SingleObject = false;
    bool ControllerInitialized = false;
    bool ComponentInitialized = false;

    bool Prepared = false;
    int QueueCapacity = 1;
    int PointCapacity = MaxPointsPerParameter;
    double SampleRate = 44100.0;
    int MaxBlockLength = 0;
    vst3::int32 ProcessMode = vst3::kRealtime;

    // Block input and output, made at construction so that a block allocates nothing.
    YVST3ParameterChangeList* InputChanges = nullptr;  // one reference
    YVST3ParameterChangeList* OutputChanges = nullptr; // one reference
    YVST3EventList* InputEvents = nullptr;             // one reference
    YVST3EventList* OutputEventList = nullptr;         // one reference
    std::vector<vst3::Event> OutputEvents;
    std::vector<ParameterPoint> OutputPoints;
    vst3::ProcessContext Context{};
    bool HasContext = false;

    // Bus buffers of the prepared layout.
    std::vector<vst3::AudioBusBuffers> InputBuses, OutputBuses;
    std::vector<float*> InputPointers, OutputPointers;
    std::vector<float> Silence, Discard;
};
