#include "hosts/vst2/YAudioPluginVSTAdapter.h"
#include "hosts/vst2/YAudioPluginVSTEditor.h"
#include "foundation/core/YGuarded.h"

#include "foundation/core/YException.h"
#include "module/YLibrary.h"
#include "foundation/threads/YMainThread.h"
#include "hosts/vst2/YVST2ChannelMap.h"
#include "hosts/vst2/sdk/YVST2Text.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>
#include <functional>

namespace
{

// Work that the plug-in expects on its main thread runs on the library's message thread, in turn
// with the plug-in's timers and notifications; directly where the library is not running. A
// failure reaches the caller as a YException.
void RunOnMainThread(const std::function<void()>& operation)
{
    if (YGetModule() != nullptr)
        YMainThread::RunAndWait(operation);
    else
        operation();
}

// A host call that the plug-in expects on its main thread, guarded like every host call.
template <class T, class F>
T GuardedOnMainThread(const char* name, T fallback, F operation)
{
    return YGuarded(name, fallback,
                    [&]
                    {
                        T result = fallback;
                        RunOnMainThread([&] { result = operation(); });
                        return result;
                    });
}

// Writes a text into a host buffer of room bytes (cut, terminated, UTF-8).
void CopyToHost(char* target, int room, const YString& text)
{
    const YCHARBuffer bytes = text.ToUTF8(true);
    vst2::CopyText(target, room, bytes.GetItems());
}

bool IsOneOf(const char* text, std::initializer_list<const char*> candidates)
{
    for (const char* candidate : candidates)
        if (std::strcmp(text, candidate) == 0)
            return true;
    return false;
}
} // namespace

const vst2::Int32 YAudioPluginVSTAdapter::UniqueID = vst2::MakeFourCharacterID('Y', 'K', 's', 't');

// ---- Construction ----

YAudioPluginVSTAdapter::YAudioPluginVSTAdapter(vst2::HostCallback host)
    : YVST2AudioEffect(host, 0, 0), Face(this, "VST", YAudioPluginFace::Threading::MessageThread)
{
    YGuarded("YAudioPluginVSTAdapter::YAudioPluginVSTAdapter", 0,
             [&]
             {
                 // The host is asked on its own thread, the plug-in is set up on its main thread.
                 vst2::Int32 version = 0;
                 char product[256] = {};
                 if (hasHostCallback())
                 {
                     version = getMasterVersion();
                     getHostProductString(product);
                     product[sizeof(product) - 1] = 0;
                 }
                 EditReports.SizeWindow = [this](int width, int height) { return SendEditorSize(width, height); };
                 EditReports.LatencyChanged = [this] { SendLatency(); };
                 RunOnMainThread([&] { SetUp(version, product); });
                 setEditor(new YAudioPluginVSTEditor(this, *Face, EditReports));
                 Face->Connect();
                 if (hasHostCallback())
                 {
                     ReportLatency();
                     resume();
                 }
                 return 0;
             });
}

void YAudioPluginVSTAdapter::SetUp(vst2::Int32 hostVersion, const char* hostName)
{
    // 1. The record.
    setNumParams(Face->GetParameterCount());
    PendingValueCount = Face->GetParameterCount();
    PendingValues = std::make_unique<std::atomic<double>[]>(size_t(std::max(PendingValueCount, 0)));
    for (int i = 0; i < PendingValueCount; ++i)
        PendingValues[i].store(std::numeric_limits<double>::quiet_NaN());
    EditReports.TrackParameters(PendingValueCount);

    // 2. What the host is told: channels by its version, identity and capabilities.
    if (hasHostCallback())
    {
        YString name;
        name.SetUTF8(hostName);
        Face->SetHostName(name);
        if (hostVersion <= 2299 && Face->GetInputChannelNames().GetCount() > 0)
            Face->ReduceToStereoBuses();
        const int inputs = Face->GetInputChannelNames().GetCount();
        setNumInputs(hostVersion <= 99 ? std::max(inputs, 2) : inputs);
        setNumOutputs(Face->GetOutputChannelNames().GetCount());
        setUniqueID(UniqueID);
        canProcessReplacing(true);
        programsAreChunks(true);
        isSynth(Face->AcceptsMIDIInput() && inputs == 0);
    }
    HostInputChannels.store(Face->GetInputChannelNames().GetCount());
    HostOutputChannels.store(Face->GetOutputChannelNames().GetCount());

    // 3. The plug-in can process before the host prepares it.
    Face->InitProcessing();
}

YAudioPluginVSTAdapter::~YAudioPluginVSTAdapter()
{
    YGuarded("YAudioPluginVSTAdapter::~YAudioPluginVSTAdapter", 0,
             [&]
             {
                 // The host hears the end of every gesture it heard begin.
                 EditReports.Finish();
                 // The plug-in goes on the message thread, so that no notification of it runs meanwhile; the
                 // library is released from the host's thread, which can stop the message thread.
                 Face.reset();
                 return 0;
             });
}

// ---- Set-up calls ----

vst2::IntPtr YAudioPluginVSTAdapter::dispatcher(vst2::Int32 opcode, vst2::Int32 index, vst2::IntPtr value,
                                                void* pointer, float option)
{
    const vst2::IntPtr answer = YVST2AudioEffect::dispatcher(opcode, index, value, pointer, option);
    // The instance goes after a close: its destructor delivered.
    if (opcode != vst2::kEffectClose)
        YGuarded("YAudioPluginVSTAdapter::dispatcher", 0,
                 [&]
                 {
                     EditReports.Deliver();
                     return 0;
                 });
    return answer;
}

void YAudioPluginVSTAdapter::resume()
{
    YGuarded("YAudioPluginVSTAdapter::resume", 0,
             [&]
             {
                 YVST2AudioEffect::resume();
                 RunOnMainThread([&] { Face->InitProcessing(); });
                 Transport.Restart();
                 return 0;
             });
}

void YAudioPluginVSTAdapter::setSampleRate(float rate)
{
    SampleRate = rate;
    GuardedOnMainThread("YAudioPluginVSTAdapter::setSampleRate", 0,
                        [&]
                        {
                            if (rate > 100.0f)
                            {
                                Face->SetSampleRate(rate);
                                Face->InitProcessing();
                            }
                            return 0;
                        });
}

void YAudioPluginVSTAdapter::setBlockSize(vst2::Int32 frames)
{
    BlockSize = frames;
    GuardedOnMainThread("YAudioPluginVSTAdapter::setBlockSize", 0,
                        [&]
                        {
                            if (frames > 0)
                                Face->SetMaxBlockLength(frames);
                            return 0;
                        });
}

void YAudioPluginVSTAdapter::ReportLatency()
{
    YGuarded("YAudioPluginVSTAdapter::ReportLatency", 0,
             [&]
             {
                 EditReports.IOChanged();
                 return 0;
             });
}

void YAudioPluginVSTAdapter::SendLatency()
{
    YGuarded("YAudioPluginVSTAdapter::ReportLatency", 0,
             [&]
             {
                 // The record changes on the thread the host reads it on.
                 const int latency = Face->GetLatency();
                 if (latency == getAeffect()->InitialDelay)
                     return 0;
                 setInitialDelay(latency);
                 ioChanged();
                 return 0;
             });
}

// ---- Identity ----

bool YAudioPluginVSTAdapter::getEffectName(char* text)
{
    return YGuarded("YAudioPluginVSTAdapter::getEffectName", false,
                    [&]
                    {
                        CopyToHost(text, vst2::kMaxEffectNameLength + 1, Face->GetName());
                        return true;
                    });
}

bool YAudioPluginVSTAdapter::getProductString(char* text)
{
    return YGuarded("YAudioPluginVSTAdapter::getProductString", false,
                    [&]
                    {
                        CopyToHost(text, vst2::kMaxProductStringLength + 1, Face->GetName());
                        return true;
                    });
}

bool YAudioPluginVSTAdapter::getVendorString(char* text)
{
    return YGuarded("YAudioPluginVSTAdapter::getVendorString", false,
                    [&]
                    {
                        CopyToHost(text, vst2::kMaxVendorStringLength + 1, Face->GetVendorName());
                        return true;
                    });
}

vst2::Int32 YAudioPluginVSTAdapter::getVendorVersion()
{
    return Face->GetVersionNumber();
}

vst2::Int32 YAudioPluginVSTAdapter::canDo(char* text)
{
    using namespace vst2::EffectCanDo;
    if (IsOneOf(text, {kReceiveEvents, kReceiveEvent, kReceiveMidiEvents, kReceiveMidiEvent}))
        return Face->AcceptsMIDIInput() ? vst2::kCanDoYes : vst2::kCanDoNo;
    if (IsOneOf(text, {kSendEvents, kSendEvent, kSendMidiEvents, kSendMidiEvent}))
        return Face->GeneratesMIDIOutput() ? vst2::kCanDoYes : vst2::kCanDoNo;
    if (IsOneOf(text, {kPlugAsChannelInsert, kCanMono, kPlugAsSend, kReceiveTimeInfo}))
        return vst2::kCanDoYes;
    if (std::strcmp(text, kBypass) == 0)
        return vst2::kCanDoNo;
    return vst2::kCanDoUnknown;
}

// ---- State ----

vst2::Int32 YAudioPluginVSTAdapter::getChunk(void** data, bool)
{
    *data = nullptr;
    return GuardedOnMainThread("YAudioPluginVSTAdapter::getChunk", vst2::Int32(0),
                               [&]
                               {
                                   // The state holds the host's newest values, then the preset steps
                                   // processing queued (the host hears their values first).
                                   ApplyPendingValuesNow();
                                   Face->RunQueuedChanges();
                                   YMemoryStream stream;
                                   Face->SaveState(stream);
                                   Chunk = YCHARBuffer(stream.GetBuffer().GetItems(), int(stream.GetSize()));
                                   *data = const_cast<char*>(Chunk.GetItems());
                                   return vst2::Int32(Chunk.GetSize());
                               });
}

vst2::Int32 YAudioPluginVSTAdapter::setChunk(void* data, vst2::Int32 size, bool)
{
    if (data == nullptr || size <= 0)
        return 0;
    // A chunk that is no settings document leaves the plug-in as it was.
    return GuardedOnMainThread("YAudioPluginVSTAdapter::setChunk", vst2::Int32(0),
                               [&]
                               {
                                   // Steps queued before the state never replace it later.
                                   Face->RunQueuedChanges();
                                   if (!Face->LoadState(data, size))
                                       return vst2::Int32(0);
                                   // Values set before the load are older than the state.
                                   for (int i = 0; i < PendingValueCount; ++i)
                                       PendingValues[i].store(std::numeric_limits<double>::quiet_NaN());
                                   return vst2::Int32(1);
                               });
}

// ---- Pins and arrangements ----

bool YAudioPluginVSTAdapter::GetPinProperties(vst2::Int32 index, vst2::PinProperties* properties, bool input)
{
    const YStringList& names = input ? Face->GetInputChannelNames() : Face->GetOutputChannelNames();
    if (index < 0 || index >= names.GetCount())
        return false;
    CopyToHost(properties->Label, vst2::kMaxLabelLength, names[index]);
    CopyToHost(properties->ShortLabel, vst2::kMaxShortLabelLength, names[index]);
    switch (Face->GetChannelsPerBus())
    {
        case 2:
            properties->Flags = vst2::kPinIsActive | vst2::kPinIsStereo;
            properties->ArrangementType = vst2::kArrangementStereo;
            break;
        case 1:
            properties->Flags = vst2::kPinIsActive;
            properties->ArrangementType = vst2::kArrangementMono;
            break;
        default:
            properties->Flags = vst2::kPinIsActive | vst2::kPinUseSpeaker;
            properties->ArrangementType = vst2::kArrangement80Music;
            break;
    }
    return true;
}

bool YAudioPluginVSTAdapter::getInputProperties(vst2::Int32 index, vst2::PinProperties* properties)
{
    return YGuarded("YAudioPluginVSTAdapter::getInputProperties", false,
                    [&] { return GetPinProperties(index, properties, true); });
}

bool YAudioPluginVSTAdapter::getOutputProperties(vst2::Int32 index, vst2::PinProperties* properties)
{
    return YGuarded("YAudioPluginVSTAdapter::getOutputProperties", false,
                    [&] { return GetPinProperties(index, properties, false); });
}

bool YAudioPluginVSTAdapter::setSpeakerArrangement(vst2::SpeakerArrangement* input, vst2::SpeakerArrangement* output)
{
    return GuardedOnMainThread("YAudioPluginVSTAdapter::setSpeakerArrangement", false,
                               [&]
                               {
                                   // Both arrangements are needed, and neither may be wider than the plug-in.
                                   if (input == nullptr || output == nullptr)
                                       return false;
                                   const int pluginInputs = Face->GetInputChannelNames().GetCount();
                                   const int pluginOutputs = Face->GetOutputChannelNames().GetCount();
                                   if (input->ChannelCount < 0 || output->ChannelCount < 0 ||
                                       input->ChannelCount > pluginInputs || output->ChannelCount > pluginOutputs)
                                       return false;
                                   const int perBus = Face->GetChannelsPerBus();
                                   int inputs = 0;
                                   if (perBus > 0 && pluginInputs / perBus >= 1)
                                   {
                                       HostInputChannels.store(input->ChannelCount);
                                       inputs = std::min(perBus, int(input->ChannelCount));
                                   }
                                   else
                                       HostInputChannels.store(0);
                                   HostOutputChannels.store(output->ChannelCount);
                                   const int outputs = std::max(1, std::min(perBus, int(output->ChannelCount)));
                                   Face->SetChannelCounts(inputs, outputs);
                                   return true;
                               });
}

// ---- Parameters ----

bool YAudioPluginVSTAdapter::IsHostParameter(vst2::Int32 index)
{
    // No plug-in once the adapter is being destroyed.
    return Face && index >= 0 && index < Face->GetParameterCount();
}

void YAudioPluginVSTAdapter::setParameter(vst2::Int32 index, float value)
{
    YGuarded("YAudioPluginVSTAdapter::setParameter", 0,
             [&]
             {
                 // Only the echo of this thread's own report is dropped; host automation on other threads
                 // always counts.
                 if (!IsHostParameter(index) || Face->IsAutomationSuppressed())
                     return 0;
                 // The host knows its value, and then the value as the plug-in took it.
                 EditReports.HeardFromHost(index, value);
                 ApplyHostValue(index, value);
                 EditReports.HeardFromHost(index, getParameter(index));
                 return 0;
             });
}

void YAudioPluginVSTAdapter::ApplyHostValue(vst2::Int32 index, float value)
{
    // Hosts play automation on the audio thread: off the main thread a value is applied only when
    // the processing locks are free at once, otherwise it waits in its slot for the next block, so
    // the caller never waits on a lock.
    if (index >= PendingValueCount)
    {
        Face->SetParameter(index, value);
        return;
    }
    // On the main thread the value applies at once; an older one waiting in its slot or in the
    // plug-in's queue would overwrite it at the next block, so the slot then holds this one, which
    // the block applies after them.
    if (YMainThread::IsCurrent())
    {
        PendingValues[index].store(std::numeric_limits<double>::quiet_NaN());
        Face->SetParameter(index, value);
        if (Face->HasWaitingHostEvents())
        {
            PendingValues[index].store(double(value));
            AnyPending.store(true);
        }
        return;
    }
    PendingValues[index].store(std::numeric_limits<double>::quiet_NaN());
    if (!Face->TrySetParameter(index, value))
    {
        PendingValues[index].store(double(value));
        AnyPending.store(true);
    }
}

float YAudioPluginVSTAdapter::getParameter(vst2::Int32 index)
{
    return YGuarded("YAudioPluginVSTAdapter::getParameter", 0.0f,
                    [&]
                    {
                        if (!IsHostParameter(index))
                            return 0.0f;
                        // A value still waiting for its block is the host's newest.
                        if (index < PendingValueCount)
                        {
                            const double pending = PendingValues[index].load();
                            if (!std::isnan(pending))
                                return static_cast<float>(pending);
                        }
                        return static_cast<float>(Face->GetParameter(index));
                    });
}

void YAudioPluginVSTAdapter::getParameterName(vst2::Int32 index, char* text)
{
    *text = 0;
    YGuarded("YAudioPluginVSTAdapter::getParameterName", 0,
             [&]
             {
                 if (!IsHostParameter(index))
                     return 0;
                 YString id = Face->GetParameterID(index);
                 if (id.GetLength() > ParameterTextLength)
                     id.Delete(ParameterTextLength, id.GetLength() - ParameterTextLength);
                 CopyToHost(text, ParameterTextLength + 1, id);
                 return 0;
             });
}

void YAudioPluginVSTAdapter::getParameterDisplay(vst2::Int32 index, char* text)
{
    *text = 0;
    YGuarded("YAudioPluginVSTAdapter::getParameterDisplay", 0,
             [&]
             {
                 if (!IsHostParameter(index))
                     return 0;
                 CopyToHost(text, ParameterTextLength + 1, Face->GetParameterValueName(index));
                 return 0;
             });
}

void YAudioPluginVSTAdapter::getParameterLabel(vst2::Int32 index, char* text)
{
    *text = 0;
    YGuarded("YAudioPluginVSTAdapter::getParameterLabel", 0,
             [&]
             {
                 if (!IsHostParameter(index))
                     return 0;
                 CopyToHost(text, ParameterTextLength + 1, Face->GetParameterUnitsName(index));
                 return 0;
             });
}

void YAudioPluginVSTAdapter::SendAutomation(int index, double value)
{
    YGuarded("YAudioPluginVSTAdapter::SendAutomation", 0,
             [&]
             {
                 if (IsHostParameter(index))
                     EditReports.Automate(index, static_cast<float>(value));
                 return 0;
             });
}

void YAudioPluginVSTAdapter::SendAllAutomation()
{
    YGuarded("YAudioPluginVSTAdapter::SendAllAutomation", 0,
             [&]
             {
                 // The values replace what the host set before and no block carried yet.
                 for (int i = 0; i < PendingValueCount; ++i)
                     PendingValues[i].store(std::numeric_limits<double>::quiet_NaN());
                 // The host reads every value when the report goes out.
                 EditReports.AutomateAll();
                 return 0;
             });
}

void YAudioPluginVSTAdapter::NoteParameterChange(int index)
{
    EditReports.Note(index);
}

void YAudioPluginVSTAdapter::BeginAutomationGesture(int index)
{
    YGuarded("YAudioPluginVSTAdapter::BeginAutomationGesture", 0,
             [&]
             {
                 if (IsHostParameter(index))
                     EditReports.Begin(index);
                 return 0;
             });
}

void YAudioPluginVSTAdapter::EndAutomationGesture(int index)
{
    YGuarded("YAudioPluginVSTAdapter::EndAutomationGesture", 0,
             [&]
             {
                 if (IsHostParameter(index))
                     EditReports.End(index);
                 return 0;
             });
}

// ---- MIDI ----

vst2::Int32 YAudioPluginVSTAdapter::processEvents(vst2::Events* events)
{
    YGuarded("YAudioPluginVSTAdapter::processEvents", 0,
             [&]
             {
                 // The host's list runs on past its declared length.
                 vst2::Event* const* list = events->List;
                 for (int i = 0; i < events->EventCount; ++i)
                 {
                     const vst2::Event* event = list[i];
                     if (event != nullptr && event->Type == vst2::kEventMidi)
                         IncomingEvents.Append(*reinterpret_cast<const vst2::MidiEvent*>(event));
                 }
                 return 0;
             });
    return 1;
}

void YAudioPluginVSTAdapter::GenerateMIDIEvent(int32_t sampleOffset, const YMIDIMessage& message)
{
    YGuarded("YAudioPluginVSTAdapter::GenerateMIDIEvent", 0,
             [&]
             {
                 OutgoingEvents.Append(YVST2EventQueue::MakeMidiEvent(sampleOffset, message.data()));
                 return 0;
             });
}

void YAudioPluginVSTAdapter::ScheduleIncomingEvents(int frames)
{
    // Only what was queued when the block began; later records wait for the next block.
    vst2::MidiEvent event;
    for (int i = 0; i < YVST2EventQueue::Capacity && IncomingEvents.Take(event); ++i)
    {
        YMIDIMessage message;
        for (int j = 0; j < 4; ++j)
            message[j] = static_cast<uint8_t>(event.MidiData[j]);
        // An offset outside the block is moved to its nearest edge.
        // Only tries the processing locks: while they are busy the event waits for the next block.
        Face->ScheduleHostMIDIEvent(std::clamp(int(event.DeltaFrames), 0, frames - 1), message);
    }
}

void YAudioPluginVSTAdapter::SchedulePendingValues()
{
    if (!AnyPending.exchange(false))
        return;
    // The host does not hear its own values back.
    YAudioPluginFace::SuppressedAutomation suppress(*Face);
    for (int i = 0; i < PendingValueCount; ++i)
    {
        if (std::isnan(PendingValues[i].load(std::memory_order_relaxed)))
            continue;
        const double value = PendingValues[i].exchange(std::numeric_limits<double>::quiet_NaN());
        if (!std::isnan(value))
            Face->ScheduleHostParameterChange(0, i, value);
    }
}

void YAudioPluginVSTAdapter::ApplyPendingValuesNow()
{
    YAudioPluginFace::SuppressedAutomation suppress(*Face);
    for (int i = 0; i < PendingValueCount; ++i)
    {
        const double value = PendingValues[i].exchange(std::numeric_limits<double>::quiet_NaN());
        if (!std::isnan(value))
            Face->SetParameter(i, value);
    }
}

void YAudioPluginVSTAdapter::SendOutgoingEvents()
{
    // The queue holds at most one list's worth: one list, in the order generated.
    const int count = OutgoingEvents.Take(TakenOutgoing, YVST2EventQueue::Capacity);
    if (count == 0)
        return;
    OutgoingList.EventCount = count;
    OutgoingList.Reserved = 0;
    for (int i = 0; i < count; ++i)
        OutgoingList.List[i] = reinterpret_cast<vst2::Event*>(&TakenOutgoing[i]);
    sendVstEventsToHost(reinterpret_cast<vst2::Events*>(&OutgoingList));
}

// ---- The block road ----

void YAudioPluginVSTAdapter::processReplacing(float** inputs, float** outputs, vst2::Int32 frames)
{
    YGuarded("YAudioPluginVSTAdapter::processReplacing", 0,
             [&]
             {
                 PerformProcessing(inputs, outputs, frames, true);
                 return 0;
             });
}

void YAudioPluginVSTAdapter::process(float** inputs, float** outputs, vst2::Int32 frames)
{
    YGuarded("YAudioPluginVSTAdapter::process", 0,
             [&]
             {
                 PerformProcessing(inputs, outputs, frames, false);
                 return 0;
             });
}

void YAudioPluginVSTAdapter::PerformProcessing(float** inputs, float** outputs, int frames, bool replacing)
{
    if (frames <= 0 || outputs == nullptr)
        return;
    // Values the plug-in changes in the block reach the host from it.
    struct InBlock
    {
        explicit InBlock(YVST2EditReports& reports) : Reports(reports) { Reports.SetInBlock(true); }
        ~InBlock() { Reports.SetInBlock(false); }
        YVST2EditReports& Reports;
    } inBlock(EditReports);

    // 1. The host's transport.
    Face->ReadTransport(
        [&](YHostTimeInfo& record)
        { Transport.Read(getTimeInfo(YVST2Transport::RequestMask), frames, Face->GetSampleRate(), record); });

    // 2. Values and MIDI the host delivered since the last block.
    SchedulePendingValues();
    ScheduleIncomingEvents(frames);

    // 3. The host's channels by bus, and the block.
    const int perBus = std::max(1, Face->GetChannelsPerBus());
    YVST2ChannelMap::Buses inputBuses, outputBuses;
    const int inputCount = Face->GetInputChannelNames().GetCount() / perBus;
    const int outputCount = Face->GetOutputChannelNames().GetCount() / perBus;
    YVST2ChannelMap::BuildBuses(inputs, HostInputChannels.load(), inputCount, perBus, inputBuses);
    YVST2ChannelMap::BuildBuses(outputs, HostOutputChannels.load(), outputCount, perBus, outputBuses);
    YAudioBlockView block(frames);
    for (int b = 0; b < std::min(inputCount, YVST2ChannelMap::MaxBuses); ++b)
        if (inputBuses[b][0] != nullptr)
            block.SetInputBus(b, inputBuses[b], perBus);
    for (int b = 0; b < std::min(outputCount, YVST2ChannelMap::MaxBuses); ++b)
        if (outputBuses[b][0] != nullptr)
            block.SetOutputBus(b, outputBuses[b], perBus);
    Face->ProcessBlock(block, replacing);

    // 4. MIDI the plug-in generated during the block.
    SendOutgoingEvents();
}

bool YAudioPluginVSTAdapter::ChangeEditorSize(int width, int height)
{
    if (!Face->IsEditorVisible())
        return false;
    return EditReports.Size(width, height);
}

bool YAudioPluginVSTAdapter::SendEditorSize(int width, int height)
{
    // The editor may have closed while the request waited.
    if (!Face || !Face->IsEditorVisible())
        return false;
    // A host that resizes its window answers 1; the editor then takes the size itself.
    if (!sizeWindow(width, height))
        return false;
    Face->SetEditorSize(width, height);
    return true;
}
