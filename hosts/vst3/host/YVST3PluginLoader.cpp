/*
 * Loads one audio-effect class from a VST 3 module and drives it as a host would. Create builds
 * the component and its controller (separate or the same object), connects them and hands the
 * controller the component's state. Prepare sets up processing and activates. Each Process call
 * fills the bus buffers, passes on the parameter changes and events queued since the last block,
 * copies out what the plug-in sent, then clears both directions. Destroy runs on a failure during
 * construction and in the destructor; it tears down in reverse order and skips members that were
 * never set.
 */
#include "hosts/vst3/host/YVST3PluginLoader.h"

#include "foundation/core/YException.h"
#include "hosts/vst3/sdk/YVST3EventList.h"
#include "hosts/vst3/sdk/YVST3HostApplication.h"
#include "hosts/vst3/sdk/YVST3MemoryStream.h"
#include "hosts/vst3/sdk/YVST3Messages.h"
#include "hosts/vst3/sdk/YVST3ParameterChangeList.h"
#include "hosts/vst3/sdk/YVST3Speakers.h"
#include "hosts/vst3/sdk/YVST3String.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{

// Returns the interface carrying the reference that queryInterface adds, or null for a null object
// or a refusal; the caller releases it.
template <class Interface>
Interface* Query(vst3::FUnknown* object)
{
    void* found = nullptr;
    if (object == nullptr || object->queryInterface(Interface::iid.Bytes, &found) != vst3::kResultOk)
        return nullptr;
    return static_cast<Interface*>(found);
}

// The pointer is nulled before the release, so calling this again on the same member does nothing.
template <class Interface>
void ReleaseInto(Interface*& pointer)
{
    if (pointer != nullptr)
        std::exchange(pointer, nullptr)->release();
}

// Compares the FUnknown each side answers, which tells whether two interfaces belong to one
// object; two nulls count as different.
bool SameObject(vst3::FUnknown* a, vst3::FUnknown* b)
{
    vst3::FUnknown* first = Query<vst3::FUnknown>(a);
    vst3::FUnknown* second = Query<vst3::FUnknown>(b);
    const bool same = first != nullptr && first == second;
    ReleaseInto(first);
    ReleaseInto(second);
    return same;
}

} // namespace

// Opens the bundle and hands the shared module to the other constructor, which rejects a null
// module.
YVST3PluginLoader::YVST3PluginLoader(const YString& bundlePath, const YString& className, const YString& hostName)
    : YVST3PluginLoader(YVST3PluginModule::Open(bundlePath), className, hostName)
{
}

YVST3PluginLoader::YVST3PluginLoader(std::shared_ptr<YVST3PluginModule> module, const YString& className,
                                     const YString& hostName)
    : Module(std::move(module))
{
    if (!Module)
        throw YException("A plug-in instance needs an open module.");
    // Create throws at its first failed step. Destroy then releases whatever that step and the
    // earlier ones made, since each member starts null or false.
    try
    {
        Create(className, hostName);
    }
    catch (...)
    {
        Destroy();
        throw;
    }
}

YVST3PluginLoader::~YVST3PluginLoader()
{
    Destroy();
}

void YVST3PluginLoader::Create(const YString& className, const YString& hostName)
{
    ClassInfo = Module->FindAudioEffectClass(className);
    HostApplication = new YVST3HostApplication(hostName);
    Handler = new YVST3ComponentHandler();

    // The component first, initialised with the host application.
    void* object = nullptr;
    if (Module->GetFactory()->createInstance(ClassInfo.cid, vst3::IComponent::iid.Bytes, &object) != vst3::kResultOk ||
        object == nullptr)
        throw YException("The plug-in factory created no component.");
    Component = static_cast<vst3::IComponent*>(object);
    // ComponentInitialized is set only after success, so Destroy calls terminate only on a
    // component that accepted initialize.
    if (Component->initialize(static_cast<vst3::IHostApplication*>(HostApplication)) != vst3::kResultOk)
        throw YException("The plug-in component refused to initialise.");
    ComponentInitialized = true;
    // Query adds its own reference, so Destroy releases Processor and Component separately.
    Processor = Query<vst3::IAudioProcessor>(Component);
    if (Processor == nullptr)
        throw YException("The plug-in component has no audio processor.");

    // The controller: the class the component names, else the component itself.
    vst3::TUID controllerClass{};
    // A component that names no controller class, or whose class the factory cannot make, falls
    // back to its own IEditController.
    if (Component->getControllerClassId(controllerClass) == vst3::kResultOk)
    {
        object = nullptr;
        if (Module->GetFactory()->createInstance(controllerClass, vst3::IEditController::iid.Bytes, &object) ==
                vst3::kResultOk &&
            object != nullptr)
            Controller = static_cast<vst3::IEditController*>(object);
    }
    if (Controller == nullptr)
    {
        Controller = Query<vst3::IEditController>(Component);
        if (Controller == nullptr)
            throw YException("The plug-in offers no edit controller.");
    }
    // When the component is its own controller, the second initialize, the connection and the
    // state hand-over are all skipped.
    SingleObject = SameObject(Component, Controller);
    if (!SingleObject)
    {
        if (Controller->initialize(static_cast<vst3::IHostApplication*>(HostApplication)) != vst3::kResultOk)
            throw YException("The plug-in controller refused to initialise.");
        ControllerInitialized = true;
    }
    // Null when the controller offers no MIDI mapping; controller messages then fail to queue.
    MidiMapping = Query<vst3::IMidiMapping>(Controller);
    Connect();
    Controller->setComponentHandler(Handler);

    // The controller learns the component's state, as after loading a project.
    if (!SingleObject)
    {
        // GetState throws when the component refuses, which aborts construction.
        const std::vector<std::uint8_t> state = GetState();
        auto* stream = new YVST3MemoryStream(state.data(), static_cast<int>(state.size()));
        // The controller's answer is ignored, so a controller that cannot read the state still
        // loads.
        Controller->setComponentState(stream);
        stream->release();
    }

    ActivateDefaultBuses();
    // Room for a change of every parameter until the caller says what it sends.
    QueueCapacity = std::max(Controller->getParameterCount(), 0) + 8;
    InputEvents = new YVST3EventList(MaxEventsPerBlock);
    OutputEventList = new YVST3EventList(MaxEventsPerBlock);
    // The output vectors are reserved to the event lists' size, so copying a block's output does
    // not allocate until it exceeds that.
    OutputEvents.reserve(MaxEventsPerBlock);
    OutputPoints.reserve(MaxEventsPerBlock);
}

void YVST3PluginLoader::Connect()
{
    if (SingleObject)
        return;
    // Each Query adds a reference. The pair is kept only when both sides offer IConnectionPoint;
    // otherwise whichever was found is released below.
    vst3::IConnectionPoint* componentPoint = Query<vst3::IConnectionPoint>(Component);
    vst3::IConnectionPoint* controllerPoint = Query<vst3::IConnectionPoint>(Controller);
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->connect(controllerPoint);
        controllerPoint->connect(componentPoint);
        // exchange moves the references into the members and nulls the locals, so the releases
        // after the block touch only an unmatched point.
        ComponentConnection = std::exchange(componentPoint, nullptr);
        ControllerConnection = std::exchange(controllerPoint, nullptr);
    }
    ReleaseInto(componentPoint);
    ReleaseInto(controllerPoint);
}

void YVST3PluginLoader::ActivateDefaultBuses()
{
    // A bus flagged kDefaultActive is switched on; any other bus, or one whose getBusInfo fails,
    // is left as the plug-in has it.
    for (vst3::MediaType type : {vst3::kAudio, vst3::kEvent})
    {
        for (vst3::BusDirection direction : {vst3::kInput, vst3::kOutput})
        {
            const vst3::int32 count = Component->getBusCount(type, direction);
            for (vst3::int32 i = 0; i < count; ++i)
            {
                vst3::BusInfo info{};
                if (Component->getBusInfo(type, direction, i, info) == vst3::kResultOk &&
                    (info.flags & vst3::BusInfo::kDefaultActive) != 0)
                    Component->activateBus(type, direction, i, 1);
            }
        }
    }
}

void YVST3PluginLoader::Destroy()
{
    // Deactivates first, so the plug-in is not processing while its parts are disconnected and
    // terminated.
    Unprepare();
    // Both directions are undone, mirroring Connect.
    if (ComponentConnection != nullptr && ControllerConnection != nullptr)
    {
        ComponentConnection->disconnect(ControllerConnection);
        ControllerConnection->disconnect(ComponentConnection);
    }
    ReleaseInto(ComponentConnection);
    ReleaseInto(ControllerConnection);
    ReleaseInto(MidiMapping);
    if (Controller != nullptr)
    {
        // The handler is detached before terminate and before the handler itself is released
        // below.
        Controller->setComponentHandler(nullptr);
        if (ControllerInitialized)
            Controller->terminate();
        ReleaseInto(Controller);
    }
    // Processor is the component's own interface; it is released before the component is
    // terminated and let go.
    ReleaseInto(Processor);
    if (Component != nullptr)
    {
        if (ComponentInitialized)
            Component->terminate();
        ReleaseInto(Component);
    }
    // HostApplication is released only after both plug-in objects have terminated, since each was
    // initialised with it.
    ReleaseInto(Handler);
    ReleaseInto(HostApplication);
    ReleaseInto(InputChanges);
    ReleaseInto(OutputChanges);
    ReleaseInto(InputEvents);
    ReleaseInto(OutputEventList);
}

vst3::tresult YVST3PluginLoader::SetBusArrangements(const std::vector<vst3::SpeakerArrangement>& inputs,
                                                    const std::vector<vst3::SpeakerArrangement>& outputs)
{
    if (Prepared)
        throw YException("Bus arrangements cannot change while the plug-in processes.");
    // Copied because setBusArrangements takes non-const arrays; the plug-in's answer goes to the
    // caller as it is.
    std::vector<vst3::SpeakerArrangement> in = inputs, out = outputs;
    return Processor->setBusArrangements(in.data(), static_cast<vst3::int32>(in.size()), out.data(),
                                         static_cast<vst3::int32>(out.size()));
}

int YVST3PluginLoader::GetAudioBusCount(vst3::BusDirection direction) const
{
    // A negative count from the plug-in is taken as 0.
    return std::max(Component->getBusCount(vst3::kAudio, direction), 0);
}

int YVST3PluginLoader::GetBusChannelCount(vst3::BusDirection direction, int bus) const
{
    vst3::SpeakerArrangement arrangement = 0;
    // The processor's current arrangement wins and the bus info is the fallback; a bus that
    // neither answers for has no channels.
    if (Processor->getBusArrangement(direction, bus, arrangement) == vst3::kResultOk)
        return vst3::GetChannelCount(arrangement);
    vst3::BusInfo info{};
    if (Component->getBusInfo(vst3::kAudio, direction, bus, info) == vst3::kResultOk)
        return std::max(info.channelCount, 0);
    return 0;
}

// Example: input buses of 2 and 1 channels give 3.
int YVST3PluginLoader::GetChannelCount(vst3::BusDirection direction) const
{
    int channels = 0;
    for (int bus = 0; bus < GetAudioBusCount(direction); ++bus)
        channels += GetBusChannelCount(direction, bus);
    return channels;
}

void YVST3PluginLoader::Prepare(double sampleRate, int maxBlockLength, vst3::int32 processMode)
{
    // Re-preparing deactivates first, so setupProcessing never reaches an active component.
    if (Prepared)
        Unprepare();
    if (maxBlockLength < 1)
        throw YException("The longest block must hold at least one sample.");
    // Fields in ProcessSetup order: mode, sample size, longest block, rate. Only 32-bit samples
    // are used.
    vst3::ProcessSetup setup{processMode, vst3::kSample32, maxBlockLength, sampleRate};
    if (Processor->setupProcessing(setup) != vst3::kResultOk)
        throw YException("The plug-in refused the processing set-up.");
    SampleRate = sampleRate;
    MaxBlockLength = maxBlockLength;
    ProcessMode = processMode;
    // Buffers and change lists are made while the component is still inactive. Prepared is set
    // only after setActive succeeds, so a throw here leaves Unprepare nothing to undo.
    PrepareBuffers();
    MakeParameterChanges();
    if (Component->setActive(1) != vst3::kResultOk)
        throw YException("The plug-in refused to activate.");
    Prepared = true;
    // Plug-ins that do not implement it answer kNotImplemented; that is no failure.
    Processor->setProcessing(1);
}

void YVST3PluginLoader::Unprepare()
{
    if (!Prepared)
        return;
    // Processing stops before deactivation, the reverse of Prepare.
    Processor->setProcessing(0);
    Component->setActive(0);
    Prepared = false;
}

void YVST3PluginLoader::PrepareBuffers()
{
    // Silence and Discard each hold one longest block, which is why Process rejects longer blocks.
    const size_t frames = static_cast<size_t>(MaxBlockLength);
    Silence.assign(frames, 0.0f);
    Discard.assign(frames, 0.0f);
    InputBuses.assign(static_cast<size_t>(GetAudioBusCount(vst3::kInput)), vst3::AudioBusBuffers{});
    OutputBuses.assign(static_cast<size_t>(GetAudioBusCount(vst3::kOutput)), vst3::AudioBusBuffers{});
    InputPointers.assign(static_cast<size_t>(GetChannelCount(vst3::kInput)), nullptr);
    OutputPointers.assign(static_cast<size_t>(GetChannelCount(vst3::kOutput)), nullptr);
    size_t first = 0;
    // Each bus points into one shared pointer array at its first channel. Example: input buses of
    // 2 and 1 channels give three pointers, with bus 0 at index 0 and bus 1 at index 2.
    for (size_t bus = 0; bus < InputBuses.size(); ++bus)
    {
        InputBuses[bus].numChannels = GetBusChannelCount(vst3::kInput, static_cast<int>(bus));
        InputBuses[bus].channelBuffers32 = InputPointers.data() + first;
        first += static_cast<size_t>(InputBuses[bus].numChannels);
    }
    first = 0;
    for (size_t bus = 0; bus < OutputBuses.size(); ++bus)
    {
        OutputBuses[bus].numChannels = GetBusChannelCount(vst3::kOutput, static_cast<int>(bus));
        OutputBuses[bus].channelBuffers32 = OutputPointers.data() + first;
        first += static_cast<size_t>(OutputBuses[bus].numChannels);
    }
}

int YVST3PluginLoader::GetParameterCount() const
{
    return Controller->getParameterCount();
}

YVST3PluginLoader::Parameter YVST3PluginLoader::GetParameter(int index) const
{
    vst3::ParameterInfo info{};
    // Throws rather than answering an empty parameter, so callers loop only below
    // GetParameterCount.
    if (Controller->getParameterInfo(index, info) != vst3::kResultOk)
        throw YException("The plug-in has no parameter at this index.");
    Parameter parameter;
    parameter.Id = info.id;
    parameter.Title = YVST3String::FromString128(info.title);
    parameter.ShortTitle = YVST3String::FromString128(info.shortTitle);
    parameter.Units = YVST3String::FromString128(info.units);
    parameter.DefaultNormalized = info.defaultNormalizedValue;
    parameter.StepCount = info.stepCount;
    parameter.Flags = info.flags;
    parameter.UnitId = info.unitId;
    return parameter;
}

// Linear search by full title: the first match wins, and later parameters with the same title are
// not reached.
bool YVST3PluginLoader::FindParameter(const YString& title, Parameter& parameter) const
{
    for (int i = 0; i < GetParameterCount(); ++i)
    {
        Parameter candidate = GetParameter(i);
        if (candidate.Title == title)
        {
            parameter = candidate;
            return true;
        }
    }
    return false;
}

double YVST3PluginLoader::GetParameterNormalized(vst3::ParamID id) const
{
    return Controller->getParamNormalized(id);
}

YString YVST3PluginLoader::GetParameterText(vst3::ParamID id, double normalized) const
{
    vst3::String128 text{};
    // An id or value the plug-in cannot print answers an empty string.
    if (Controller->getParamStringByValue(id, normalized, text) != vst3::kResultOk)
        return YString();
    return YVST3String::FromString128(text);
}

bool YVST3PluginLoader::ParseParameterText(vst3::ParamID id, const YString& text, double& normalized) const
{
    vst3::String128 units{};
    YVST3String::ToString128(text, units);
    vst3::ParamValue value = 0.0;
    // normalized is left untouched on failure.
    if (Controller->getParamValueByString(id, units, value) != vst3::kResultOk)
        return false;
    normalized = value;
    return true;
}

bool YVST3PluginLoader::SetParameter(vst3::ParamID id, double normalized, int offset)
{
    // The controller's value changes at once; the processor gets the same value in the next
    // Process at offset. The answer is false when the change list has no room, yet the controller
    // keeps the new value.
    Controller->setParamNormalized(id, normalized);
    return QueueParameterChange(id, offset, normalized);
}

void YVST3PluginLoader::SetParameterChangeCapacity(int queues, int points)
{
    // Example: (0, 500) becomes 1 queue and at most MaxPointsPerParameter points. Changes queued
    // so far go with the released lists.
    QueueCapacity = std::max(queues, 1);
    PointCapacity = std::clamp(points, 1, MaxPointsPerParameter);
    ReleaseInto(InputChanges);
    ReleaseInto(OutputChanges);
    // When the loader is not prepared, the lists come back at Prepare or at the next queued
    // change.
    if (Prepared)
        MakeParameterChanges();
}

void YVST3PluginLoader::MakeParameterChanges()
{
    // Only missing lists are made, so changes already queued stay.
    if (InputChanges == nullptr)
        InputChanges = new YVST3ParameterChangeList(QueueCapacity, PointCapacity);
    if (OutputChanges == nullptr)
        OutputChanges = new YVST3ParameterChangeList(QueueCapacity, PointCapacity);
}

bool YVST3PluginLoader::QueueParameterChange(vst3::ParamID id, int offset, double normalized)
{
    MakeParameterChanges();
    vst3::int32 queueIndex = 0;
    // Null when the list has no queue left for this id; the queue and point indices are not used
    // afterwards.
    vst3::IParamValueQueue* queue = InputChanges->addParameterData(id, queueIndex);
    if (queue == nullptr)
        return false;
    vst3::int32 pointIndex = 0;
    return queue->addPoint(offset, normalized, pointIndex) == vst3::kResultOk;
}

bool YVST3PluginLoader::QueueNoteOn(int offset, int channel, int pitch, float velocity, int noteId)
{
    vst3::Event event{};
    event.sampleOffset = offset;
    event.type = vst3::Event::kNoteOnEvent;
    event.noteOn.channel = static_cast<vst3::int16>(channel);
    event.noteOn.pitch = static_cast<vst3::int16>(pitch);
    event.noteOn.velocity = velocity;
    event.noteOn.noteId = noteId;
    return QueueEvent(event);
}

bool YVST3PluginLoader::QueueNoteOff(int offset, int channel, int pitch, float velocity, int noteId)
{
    vst3::Event event{};
    event.sampleOffset = offset;
    event.type = vst3::Event::kNoteOffEvent;
    event.noteOff.channel = static_cast<vst3::int16>(channel);
    event.noteOff.pitch = static_cast<vst3::int16>(pitch);
    event.noteOff.velocity = velocity;
    event.noteOff.noteId = noteId;
    return QueueEvent(event);
}

bool YVST3PluginLoader::QueueEvent(const vst3::Event& event)
{
    // Copied because addEvent takes a non-const reference.
    vst3::Event copy = event;
    return InputEvents->addEvent(copy) == vst3::kResultOk;
}

bool YVST3PluginLoader::GetMidiControllerAssignment(int bus, int channel, int controller, vst3::ParamID& id) const
{
    if (MidiMapping == nullptr)
        return false;
    // False when the controller has no MIDI mapping or no parameter for this bus, channel and
    // controller.
    return MidiMapping->getMidiControllerAssignment(bus, static_cast<vst3::int16>(channel),
                                                    static_cast<vst3::CtrlNumber>(controller), id) == vst3::kResultOk;
}

bool YVST3PluginLoader::QueueController(int offset, int channel, int controller, double normalized, int bus)
{
    vst3::ParamID id = 0;
    return GetMidiControllerAssignment(bus, channel, controller, id) && QueueParameterChange(id, offset, normalized);
}

bool YVST3PluginLoader::QueueMIDIMessage(int offset, const std::uint8_t message[3])
{
    // The status byte's high nibble selects the kind and its low nibble the channel; data bytes
    // are masked to 7 bits.
    const int channel = message[0] & 0x0F;
    const int data1 = message[1] & 0x7F;
    const int data2 = message[2] & 0x7F;
    switch (message[0] & 0xF0)
    {
        case 0x90:
            // A note-on with velocity 0 counts as a note-off. Example: 0x91 60 100 gives a note-on
            // on channel 1, pitch 60, velocity 100/127 ≈ 0.787.
            if (data2 != 0)
                return QueueNoteOn(offset, channel, data1, static_cast<float>(data2) / 127.0f);
            return QueueNoteOff(offset, channel, data1);
        case 0x80: return QueueNoteOff(offset, channel, data1, static_cast<float>(data2) / 127.0f);
        case 0xB0: return QueueController(offset, channel, data1, data2 / 127.0);
        // Channel pressure has one data byte, so data1 is the value.
        case 0xD0: return QueueController(offset, channel, vst3::kAfterTouch, data1 / 127.0);
        // Pitch bend is 14 bits, with the low 7 in data1 and the high 7 in data2. Example: 0x00
        // 0x40 gives 8192/16383 ≈ 0.50003, and the full range maps to 0 to 1.
        case 0xE0: return QueueController(offset, channel, vst3::kPitchBend, (data1 | (data2 << 7)) / 16383.0);
        // Poly pressure, program change and system messages are not queued.
        default: return false;
    }
}

void YVST3PluginLoader::SetProcessContext(const vst3::ProcessContext* context)
{
    // With a null context Process sends none; otherwise the copy is kept here and advanced after
    // each block.
    HasContext = context != nullptr;
    if (HasContext)
        Context = *context;
}

vst3::tresult YVST3PluginLoader::Process(const float* const* inputs, float* const* outputs, int frames)
{
    if (!Prepared)
        throw YException("The plug-in must be prepared before it processes.");
    if (frames < 0 || frames > MaxBlockLength)
        throw YException("A block may not be longer than the prepared block length.");
    // One pointer per channel is read from inputs and outputs. A null array or channel is replaced
    // by the silent or the discard buffer, so the plug-in gets memory of the block's length.
    for (size_t c = 0; c < InputPointers.size(); ++c)
    {
        const float* channel = inputs != nullptr ? inputs[c] : nullptr;
        InputPointers[c] = channel != nullptr ? const_cast<float*>(channel) : Silence.data();
    }
    for (size_t c = 0; c < OutputPointers.size(); ++c)
    {
        float* channel = outputs != nullptr ? outputs[c] : nullptr;
        OutputPointers[c] = channel != nullptr ? channel : Discard.data();
    }

    vst3::ProcessData data{};
    data.processMode = ProcessMode;
    data.symbolicSampleSize = vst3::kSample32;
    data.numSamples = frames;
    data.numInputs = static_cast<vst3::int32>(InputBuses.size());
    data.numOutputs = static_cast<vst3::int32>(OutputBuses.size());
    // Empty bus lists go to the plug-in as null pointers with zero counts.
    data.inputs = InputBuses.empty() ? nullptr : InputBuses.data();
    data.outputs = OutputBuses.empty() ? nullptr : OutputBuses.data();
    data.inputParameterChanges = InputChanges;
    data.outputParameterChanges = OutputChanges;
    data.inputEvents = InputEvents;
    data.outputEvents = OutputEventList;
    data.processContext = HasContext ? &Context : nullptr;
    // The prepared rate is written into the context before each block, whatever rate the caller's
    // context held.
    if (HasContext)
        Context.sampleRate = SampleRate;
    // Silence flags are reset on entry. After the call they hold what the plug-in reported, and
    // GetSilenceFlags reads them until the next block.
    for (vst3::AudioBusBuffers& bus : OutputBuses)
        bus.silenceFlags = 0;

    const vst3::tresult result = Processor->process(data);

    // Output events and points are copied out before the lists are cleared, so they stay readable
    // until the next Process.
    OutputEvents.clear();
    const vst3::int32 count = OutputEventList->getEventCount();
    for (vst3::int32 i = 0; i < count; ++i)
    {
        vst3::Event event{};
        if (OutputEventList->getEvent(i, event) == vst3::kResultOk)
            OutputEvents.push_back(event);
    }
    OutputPoints.clear();
    for (vst3::int32 i = 0; OutputChanges != nullptr && i < OutputChanges->getParameterCount(); ++i)
    {
        vst3::IParamValueQueue* queue = OutputChanges->getParameterData(i);
        for (vst3::int32 p = 0; queue != nullptr && p < queue->getPointCount(); ++p)
        {
            // Each point is tagged with its queue's parameter id.
            ParameterPoint point{queue->getParameterId(), 0, 0.0};
            if (queue->getPoint(p, point.Offset, point.Value) == vst3::kResultOk)
                OutputPoints.push_back(point);
        }
    }
    // Cleared whatever process answered, so queued changes and events apply to one block only.
    ClearBlockInput();
    // Time advances only while the context says playing. Example: 480 frames at 120 beats per
    // minute and 48000 Hz move the musical position by 480 × 120 / 2880000 = 0.02 quarter notes.
    if (HasContext && (Context.state & vst3::ProcessContext::kPlaying) != 0)
    {
        Context.projectTimeSamples += frames;
        Context.continousTimeSamples += frames;
        if ((Context.state & vst3::ProcessContext::kProjectTimeMusicValid) != 0 && SampleRate > 0.0)
            Context.projectTimeMusic += frames * Context.tempo / (60.0 * SampleRate);
    }
    return result;
}

vst3::uint64 YVST3PluginLoader::GetSilenceFlags(int bus) const
{
    // An unknown bus answers 0.
    return bus >= 0 && bus < static_cast<int>(OutputBuses.size()) ? OutputBuses[static_cast<size_t>(bus)].silenceFlags
                                                                  : 0;
}

void YVST3PluginLoader::ClearBlockInput()
{
    if (InputChanges != nullptr)
        InputChanges->Clear();
    if (OutputChanges != nullptr)
        OutputChanges->Clear();
    // Only the change lists need the null check, since the event lists are made in Create.
    InputEvents->Clear();
    OutputEventList->Clear();
}

std::vector<std::uint8_t> YVST3PluginLoader::GetState() const
{
    // The bytes are copied and the stream released before the result is checked, so a refusal
    // throws without keeping the stream.
    auto* stream = new YVST3MemoryStream();
    const vst3::tresult result = Component->getState(stream);
    std::vector<std::uint8_t> bytes(stream->GetBytes().begin(), stream->GetBytes().end());
    stream->release();
    if (result != vst3::kResultOk)
        throw YException("The plug-in did not hand out its state.");
    return bytes;
}

vst3::tresult YVST3PluginLoader::SetState(const std::vector<std::uint8_t>& bytes)
{
    auto* stream = new YVST3MemoryStream(bytes.data(), static_cast<int>(bytes.size()));
    const vst3::tresult result = Component->setState(stream);
    // The controller gets the same bytes only when the component accepted them. The stream is
    // rewound first because the component has already read it.
    if (result == vst3::kResultOk && !SingleObject)
    {
        vst3::int64 position = 0;
        stream->seek(0, vst3::kIBSeekSet, &position);
        Controller->setComponentState(stream);
    }
    stream->release();
    return result;
}
