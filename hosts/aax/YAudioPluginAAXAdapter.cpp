/*
 * Connects one plug-in instance to an AAX host through the YAAXEffectParameters base. The host
 * creates it through the description's parameters procedure, and it owns the plug-in face Face.
 * Parameters use their decimal index as ID, next to the Master Bypass. Host calls become Face
 * calls, and the plug-in's own changes are reported back under suppressed automation. State
 * travels in one extra chunk after the base class's chunks. The static YAAXProcessCallback finds
 * each instance through the private data written by ResetFieldData. Process then handles
 * transport, touch release, MIDI in, audio and MIDI out in that order.
 */
#include "hosts/aax/YAudioPluginAAXAdapter.h"

#include "hosts/aax/YAAXGUI.h"
#include "dsp/midi/YBarGrid.h"
#include "foundation/core/YGuarded.h"
#include "foundation/threads/YLockGuard.h"
#include "plugin/base/YAudioPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// Uses the same rule as the description: whole buses only, and zero for a non-positive bus width.
int BusCount(int channels, int perBus)
{
    return perBus > 0 ? channels / perBus : 0;
}

// Counts bytes of the converted string, not characters; a negative length leaves the string whole.
// Example: a 40-byte name with length 32 keeps its first 32 bytes.
std::string Cut(const YString& text, int length)
{
    std::string bytes = text.ToStdString();
    if (length >= 0 && int(bytes.size()) > length)
        bytes.resize(size_t(length));
    return bytes;
}
} // namespace

// ---- Creation ----

void* YAudioPluginAAXAdapter::Create()
{
    // The object is upcast before the conversion to void*, so the pointer is that of the
    // YAAXEffectParameters base, which YAAXGUI later dynamic_casts back to this class.
    return YGuarded("YAudioPluginAAXAdapter::Create", static_cast<void*>(nullptr),
                    []
                    { return static_cast<void*>(static_cast<YAAXEffectParameters*>(new YAudioPluginAAXAdapter())); });
}

YAudioPluginAAXAdapter::YAudioPluginAAXAdapter() : Face(this, "AAX", YAudioPluginFace::Threading::CallingThread)
{
    // Records how many chunks the base class has, so the plug-in state chunk takes the next index.
    YAAXEffectParameters::GetNumberOfChunks(&BaseChunkCount);
    Face->SetHostName(YString("ProTools"));
    const int count = Face->GetParameterCount();
    Gestures.Reserve(count);
    // The IDs are decimal indices, matching the description's page table and the parsing in
    // IndexOf. The vector is filled only here, so the c_str() pointers passed to the host stay
    // valid.
    for (int i = 0; i < count; ++i)
        IDs.push_back(std::to_string(i));
    // Constructed stays false if this first preparation fails, which keeps ReportLatency from
    // reaching the controller. Until EffectInit, the rate is 44100 Hz.
    Constructed = YGuarded("YAudioPluginAAXAdapter::YAudioPluginAAXAdapter", false,
                           [&]
                           {
                               Face->SetSampleRate(44100.0);
                               Face->InitProcessing();
                               return true;
                           });
    Face->Connect();
}

YAudioPluginAAXAdapter::~YAudioPluginAAXAdapter()
{
    YGuarded("YAudioPluginAAXAdapter::~YAudioPluginAAXAdapter", 0,
             [&]
             {
                 // Lets the GUI drop its pointer before the face goes, so the GUI's destructor
                 // does not call into a deleted adapter.
                 if (GUI != nullptr)
                     GUI->OnAdapterGone();
                 // The face is released explicitly inside the guard rather than left to member
                 // destruction.
                 Face.reset();
                 return 0;
             });
}

bool YAudioPluginAAXAdapter::ChangeEditorSize(int width, int height)
{
    // Returns false when no GUI is attached or the container refuses the size.
    return YGuarded("YAudioPluginAAXAdapter::ChangeEditorSize", false,
                    [&] { return GUI != nullptr && GUI->ResizeView(width, height); });
}

// ---- Initialisation ----

aax::Result YAudioPluginAAXAdapter::EffectInit()
{
    return YGuarded("YAudioPluginAAXAdapter::EffectInit", aax::kErr_NullObject,
                    [&]
                    {
                        // Falls back to 44100 Hz when there is no controller or it reports no
                        // positive rate.
                        double rate = 44100.0;
                        if (Controller() != nullptr && Controller()->GetSampleRate(&rate) == aax::kSuccess && rate > 0)
                            Face->SetSampleRate(rate);
                        // Prepared here for the rate, and again in PreparePlugin once the channel
                        // counts are known.
                        Face->InitProcessing();

                        // The Master Bypass is added first as a two-state parameter, ahead of the
                        // plug-in's parameters in index order.
                        auto bypass = std::make_unique<YAAXParameter>();
                        bypass->ID = aax::kMasterBypassID;
                        bypass->Name = "Master Bypass";
                        bypass->Type = YAAXParameter::Kind::TwoState;
                        bypass->Steps = 2;
                        bypass->OffText = "bypass";
                        bypass->OnText = "on";
                        AddParameter(std::move(bypass));
                        for (int i = 0; i < Face->GetParameterCount(); ++i)
                        {
                            auto parameter = std::make_unique<YAAXParameter>();
                            parameter->ID = IDs[size_t(i)];
                            // Names longer than 32 bytes are cut to 32.
                            parameter->Name = Cut(Face->GetPlugin().GetParameterName(i), 32);
                            // The plug-in's current normalized value serves as both start value
                            // and default.
                            parameter->Value = parameter->Default = Face->GetParameter(i);
                            AddParameter(std::move(parameter));
                        }
                        // Ties the bypass parameter to the BypassPort field of the algorithm
                        // context.
                        RegisterPacket(aax::kMasterBypassID, YAAXAlgorithmContext::BypassPort);
                        PreparePlugin();
                        return aax::kSuccess;
                    });
}

void YAudioPluginAAXAdapter::PreparePlugin()
{
    // Both formats are stereo unless the controller reports otherwise.
    aax::StemFormat input = aax::kStem_Stereo, output = aax::kStem_Stereo;
    if (Controller() != nullptr)
    {
        Controller()->GetInputStemFormat(&input);
        Controller()->GetOutputStemFormat(&output);
    }
    // Each count is capped at one bus. Example: a stem of 6 channels with 2 channels per bus gives
    // 2.
    InputChannels.store(std::min(aax::ChannelsOfStemFormat(input), Face->GetChannelsPerBus()));
    OutputChannels.store(std::min(aax::ChannelsOfStemFormat(output), Face->GetChannelsPerBus()));
    // The plug-in always gets at least one output channel. OutputChannels itself keeps the capped
    // count, which Process uses when copying output pointers.
    Face->SetChannelCounts(InputChannels.load(), std::max(OutputChannels.load(), 1));
    Face->InitProcessing();
    // Latency is reported after the re-initialization, so it matches the final channel setup.
    if (Controller() != nullptr)
        Controller()->SetSignalLatency(Face->GetLatency());
}

aax::Result YAudioPluginAAXAdapter::ResetFieldData(int field, void* data, uint32_t size)
{
    // Only the private data field is filled: it is zeroed, then its first bytes get this adapter's
    // address, which YAAXProcessCallback reads back through context.Instance. A buffer smaller
    // than a pointer is left untouched.
    if (field == YAAXAlgorithmContext::PrivateData && data != nullptr && size >= sizeof(void*))
    {
        std::memset(data, 0, size);
        YAudioPluginAAXAdapter* self = this;
        std::memcpy(data, &self, sizeof(self));
    }
    return aax::kSuccess;
}

// ---- Chunks ----

aax::Result YAudioPluginAAXAdapter::GetNumberOfChunks(int32_t* count) const
{
    *count = BaseChunkCount + 1;
    return aax::kSuccess;
}

aax::Result YAudioPluginAAXAdapter::GetChunkIDFromIndex(int32_t index, aax::CTypeID* id) const
{
    // The extra chunk sits at index BaseChunkCount, just past the base class's chunks; every other
    // index goes to the base.
    if (index == BaseChunkCount)
    {
        *id = ChunkID;
        return aax::kSuccess;
    }
    return YAAXEffectParameters::GetChunkIDFromIndex(index, id);
}

void YAudioPluginAAXAdapter::BuildChunk() const
{
    // Serializes the plug-in state into the shared ChunkStream, replacing any earlier content.
    ChunkStream.Clear();
    Face->SaveState(ChunkStream);
}

aax::Result YAudioPluginAAXAdapter::GetChunkSize(aax::CTypeID id, uint32_t* size) const
{
    if (id != ChunkID)
        return YAAXEffectParameters::GetChunkSize(id, size);
    return YGuarded("YAudioPluginAAXAdapter::GetChunkSize", aax::kErr_NullObject,
                    [&]
                    {
                        // The size query builds the state, and GetChunk reuses that build while it
                        // is pending, so the size and the data come from the same snapshot.
                        BuildChunk();
                        *size = uint32_t(ChunkStream.GetSize());
                        return aax::kSuccess;
                    });
}

aax::Result YAudioPluginAAXAdapter::GetChunk(aax::CTypeID id, aax::PlugInChunk* chunk) const
{
    if (id != ChunkID)
        return YAAXEffectParameters::GetChunk(id, chunk);
    if (chunk == nullptr)
        return aax::kErr_NullObject;
    return YGuarded("YAudioPluginAAXAdapter::GetChunk", aax::kErr_NullObject,
                    [&]
                    {
                        // Rebuilds only when nothing is pending, e.g. when the size was not
                        // queried first.
                        if (ChunkStream.GetSize() == 0)
                            BuildChunk();
                        const int64_t size = ChunkStream.GetSize();
                        std::memcpy(chunk->Data, ChunkStream.GetBuffer().GetItems(), size_t(size));
                        chunk->Size = int32_t(size);
                        // Cleared after copying, so the next size query or GetChunk takes a fresh
                        // snapshot.
                        ChunkStream.Clear();
                        return aax::kSuccess;
                    });
}

aax::Result YAudioPluginAAXAdapter::SetChunk(aax::CTypeID id, const aax::PlugInChunk* chunk)
{
    if (id != ChunkID)
        return YAAXEffectParameters::SetChunk(id, chunk);
    // A missing or empty chunk is refused before the face is asked to load it.
    if (chunk == nullptr || chunk->Size <= 0)
        return aax::kErr_ChunkNotLoadable;
    return YGuarded("YAudioPluginAAXAdapter::SetChunk", aax::kErr_ChunkNotLoadable,
                    [&]
                    { return Face->LoadState(chunk->Data, chunk->Size) ? aax::kSuccess : aax::kErr_ChunkNotLoadable; });
}

// ---- Parameters ----

bool YAudioPluginAAXAdapter::IsMasterBypass(const char* id)
{
    return id != nullptr && std::strcmp(id, aax::kMasterBypassID) == 0;
}

int YAudioPluginAAXAdapter::IndexOf(const char* id) const
{
    // Only a full decimal number within the parameter range maps to an index. Example: with 13 or
    // more parameters, "12" gives 12, while "12a", "-1", "" and the bypass ID give -1.
    if (id == nullptr || IsMasterBypass(id) || *id == 0)
        return -1;
    char* end = nullptr;
    const long index = std::strtol(id, &end, 10);
    return *end == 0 && index >= 0 && index < Face->GetParameterCount() ? int(index) : -1;
}

aax::Result YAudioPluginAAXAdapter::GetParameterName(const char* id, std::string& name) const
{
    return GetParameterNameOfLength(id, name, 32);
}

aax::Result YAudioPluginAAXAdapter::GetParameterNameOfLength(const char* id, std::string& name, int32_t length) const
{
    return YGuarded(
        "YAudioPluginAAXAdapter::GetParameterNameOfLength", aax::kErr_NullObject,
        [&]
        {
            if (IsMasterBypass(id))
            {
                // The name form follows the allowed length: above 12 the full name, above 7 an
                // 8-character form, above 5 a 6-character form, and otherwise 4 characters.
                name = length > 12 ? "Master Bypass" : length > 7 ? "Mast Byp" : length > 5 ? "MstByp" : "MByp";
                return aax::kSuccess;
            }
            const int index = IndexOf(id);
            if (index < 0)
                return aax::kErr_NullObject;
            // The face's parameter ID text is abbreviated to the requested length.
            name = Face->GetParameterID(index).Abbreviate(length).ToStdString();
            return aax::kSuccess;
        });
}

aax::Result YAudioPluginAAXAdapter::GetParameterDefaultNormalizedValue(const char* id, double* value) const
{
    return YGuarded("YAudioPluginAAXAdapter::GetParameterDefaultNormalizedValue", aax::kErr_NullObject,
                    [&]
                    {
                        // The bypass defaults to 0, the not-bypassed value under the 0.5 threshold
                        // used when setting it.
                        if (IsMasterBypass(id))
                        {
                            *value = 0;
                            return aax::kSuccess;
                        }
                        const int index = IndexOf(id);
                        if (index < 0)
                            return aax::kErr_NullObject;
                        *value = Face->GetParameter(index);
                        return aax::kSuccess;
                    });
}

aax::Result YAudioPluginAAXAdapter::GetParameterStringFromValue(const char* id, double value, std::string& text,
                                                                int32_t length) const
{
    return YGuarded("YAudioPluginAAXAdapter::GetParameterStringFromValue", aax::kErr_NullObject,
                    [&]
                    {
                        if (IsMasterBypass(id))
                        {
                            // A value of 0 reads "Off"; any other value reads as bypassed,
                            // shortened to "Byp" when 7 or fewer characters are allowed.
                            text = value == 0 ? "Off" : length > 7 ? "Bypassed" : "Byp";
                            return aax::kSuccess;
                        }
                        const int index = IndexOf(id);
                        if (index < 0)
                            return aax::kErr_NullObject;
                        // The face turns the normalized value into display text, which is then cut
                        // to length bytes.
                        text = Cut(Face->GetParameterValueNameFrom01(index, value), length);
                        return aax::kSuccess;
                    });
}

aax::Result YAudioPluginAAXAdapter::GetParameterNormalizedValue(const char* id, double* value) const
{
    // The bypass value comes from the base class's stored parameter, which
    // SetParameterNormalizedValue keeps at 0 or 1.
    if (IsMasterBypass(id))
        return YAAXEffectParameters::GetParameterNormalizedValue(id, value);
    return YGuarded("YAudioPluginAAXAdapter::GetParameterNormalizedValue", aax::kErr_NullObject,
                    [&]
                    {
                        const int index = IndexOf(id);
                        if (index < 0)
                            return aax::kErr_NullObject;
                        *value = Face->GetParameter(index);
                        return aax::kSuccess;
                    });
}

aax::Result YAudioPluginAAXAdapter::SetParameterNormalizedValue(const char* id, double value)
{
    return YGuarded("YAudioPluginAAXAdapter::SetParameterNormalizedValue", aax::kErr_NullObject,
                    [&]
                    {
                        if (IsMasterBypass(id))
                        {
                            // The bypass is snapped at 0.5 in both the stored parameter and the
                            // face; e.g. 0.4 turns bypass off.
                            if (YAAXParameter* parameter = FindParameter(id))
                                parameter->Value = value >= 0.5 ? 1.0 : 0.0;
                            Face->SetBypass(value >= 0.5);
                            return aax::kSuccess;
                        }
                        const int index = IndexOf(id);
                        if (index < 0)
                            return aax::kErr_NullObject;
                        // Values outside [0, 1] are clamped before storing and sending, e.g. 1.3
                        // becomes 1.
                        if (YAAXParameter* parameter = FindParameter(id))
                            parameter->Value = std::clamp(value, 0.0, 1.0);
                        Face->SetParameter(index, std::clamp(value, 0.0, 1.0));
                        return aax::kSuccess;
                    });
}

aax::Result YAudioPluginAAXAdapter::SetParameterNormalizedRelative(const char* id, double delta)
{
    return YGuarded("YAudioPluginAAXAdapter::SetParameterNormalizedRelative", aax::kErr_NullObject,
                    [&]
                    {
                        // Relative changes to the bypass are accepted but ignored.
                        if (IsMasterBypass(id))
                            return aax::kSuccess;
                        const int index = IndexOf(id);
                        if (index < 0)
                            return aax::kErr_NullObject;
                        // The step is added to the plug-in's current value and clamped: 0.95 + 0.1
                        // gives 1.
                        const double value = std::clamp(Face->GetParameter(index) + delta, 0.0, 1.0);
                        Face->SetParameter(index, value);
                        if (YAAXParameter* parameter = FindParameter(id))
                            parameter->Value = value;
                        return aax::kSuccess;
                    });
}

aax::Result YAudioPluginAAXAdapter::UpdateParameterNormalizedValue(const char* id, double value, int source)
{
    return YGuarded("YAudioPluginAAXAdapter::UpdateParameterNormalizedValue", aax::kErr_NullObject,
                    [&]
                    {
                        // The base class records the value first; its result is what the call
                        // returns when the value is applied.
                        const aax::Result result =
                            YAAXEffectParameters::UpdateParameterNormalizedValue(id, value, source);
                        // Only the echo of this thread's own report is dropped; host automation on other threads
                        // always counts.
                        if (Face->IsAutomationSuppressed())
                            return aax::kSuccess;
                        // The bypass uses the same 0.5 threshold as SetParameterNormalizedValue.
                        if (IsMasterBypass(id))
                            Face->SetBypass(value >= 0.5);
                        else if (const int index = IndexOf(id); index >= 0)
                            Face->SetParameter(index, std::clamp(value, 0.0, 1.0));
                        return result;
                    });
}

// ---- Reports ----

void YAudioPluginAAXAdapter::SendAutomation(int index, double value)
{
    YGuarded("YAudioPluginAAXAdapter::SendAutomation", 0,
             [&]
             {
                 // Out-of-range indices are ignored.
                 if (index < 0 || index >= Face->GetParameterCount())
                     return 0;
                 // Suppression lasts until this scope ends, so an echo of the report below
                 // arriving through UpdateParameterNormalizedValue is not applied to the face
                 // again.
                 YAudioPluginFace::SuppressedAutomation suppressed(*Face);
                 // Gestures decides, with the sample rate given as a whole number, whether this
                 // change opens a touch; FinishAutomation later releases touches as blocks
                 // advance.
                 const bool touch = Gestures.Touch(index, int(Face->GetSampleRate()));
                 if (touch)
                     TouchParameter(IDs[size_t(index)].c_str());
                 YAAXEffectParameters::SetParameterNormalizedValue(IDs[size_t(index)].c_str(), value);
                 return 0;
             });
}

void YAudioPluginAAXAdapter::SendAllAutomation()
{
    YGuarded("YAudioPluginAAXAdapter::SendAllAutomation", 0,
             [&]
             {
                 YAudioPluginFace::SuppressedAutomation suppressed(*Face);
                 for (int i = 0; i < Face->GetParameterCount(); ++i)
                     YAAXEffectParameters::SetParameterNormalizedValue(IDs[size_t(i)].c_str(), Face->GetParameter(i));
                 // All open touches are released after the full resend.
                 Gestures.EndAll([&](int index) { ReleaseParameter(IDs[size_t(index)].c_str()); });
                 return 0;
             });
}

void YAudioPluginAAXAdapter::SendBypassAutomation()
{
    YGuarded("YAudioPluginAAXAdapter::SendBypassAutomation", 0,
             [&]
             {
                 YAudioPluginFace::SuppressedAutomation suppressed(*Face);
                 // Reports the face's bypass state as 1 or 0.
                 YAAXEffectParameters::SetParameterNormalizedValue(aax::kMasterBypassID,
                                                                   Face->IsBypassed() ? 1.0 : 0.0);
                 return 0;
             });
}

void YAudioPluginAAXAdapter::GenerateMIDIEvent(int32_t sampleOffset, const YMIDIMessage& message)
{
    // Without a MIDI output nothing would send them; a full queue drops the event.
    if (Face->GeneratesMIDIOutput())
        OutgoingEvents.Append(sampleOffset, message);
}

void YAudioPluginAAXAdapter::ReportLatency()
{
    YGuarded("YAudioPluginAAXAdapter::ReportLatency", 0,
             [&]
             {
                 // Skipped until the constructor's first preparation has succeeded.
                 if (Constructed && Controller() != nullptr)
                     Controller()->SetSignalLatency(Face->GetLatency());
                 return 0;
             });
}

void YAudioPluginAAXAdapter::FinishAutomation(int frames)
{
    // Runs once per processing block: Gestures advances by the block's frames and releases,
    // through the callback, each parameter whose touch it ends.
    Gestures.Advance(frames, [&](int index) { ReleaseParameter(IDs[size_t(index)].c_str()); });
}

// ---- Processing ----

void YAudioPluginAAXAdapter::YAAXProcessCallback(void* const contexts[], const void* contextsEnd)
{
    YGuarded("YAudioPluginAAXAdapter::YAAXProcessCallback", 0,
             [&]
             {
                 // The host passes an array of context pointers ending at contextsEnd. Contexts
                 // without an instance address, such as one not yet written by ResetFieldData, are
                 // skipped.
                 for (void* const* entry = contexts; entry != contextsEnd; ++entry)
                 {
                     const auto* context = static_cast<const YAAXAlgorithmContext*>(*entry);
                     if (context == nullptr || context->Instance == nullptr || *context->Instance == nullptr)
                         continue;
                     static_cast<YAudioPluginAAXAdapter*>(*context->Instance)->Process(*context);
                 }
                 return 0;
             });
}

void YAudioPluginAAXAdapter::GetPlaybackInfo(YHostTimeInfo& record)
{
    aax::ITransport* transport = Controller() != nullptr ? Controller()->GetTransport() : nullptr;
    if (transport == nullptr)
        return;
    // Each value has a fallback when its query fails: position -1, tempo 0, meter 4/4, and no loop
    // (-1).
    record.PositionJumped = false;
    int64_t location = 0;
    record.SamplePosition =
        transport->GetCurrentNativeSampleLocation(&location) == aax::kSuccess ? double(location) : -1.0;
    record.Tempo = 0;
    double tempo = 0;
    if (transport->GetCurrentTempo(&tempo) == aax::kSuccess)
        record.Tempo = tempo;
    int64_t ticks = 0;
    transport->GetCurrentTickPosition(&ticks);
    // Ticks become quarter notes: a tick count of twice kTicksPerQuarter gives PositionPPQ 2.
    record.PositionPPQ = double(ticks) / aax::kTicksPerQuarter;
    int32_t numerator = 4, denominator = 4;
    transport->GetCurrentMeter(&numerator, &denominator);
    record.Numerator = numerator;
    record.Denominator = denominator;
    // The start of the bar holding the position, in any meter.
    record.BarStartPPQ = YBarGrid::ComputeBarStart(record.PositionPPQ, numerator, denominator);
    bool looping = false;
    int64_t loopStart = 0, loopEnd = 0;
    if (transport->GetCurrentLoopPosition(&looping, &loopStart, &loopEnd) == aax::kSuccess && looping)
    {
        record.LoopStart = double(loopStart) / aax::kTicksPerQuarter;
        record.LoopEnd = double(loopEnd) / aax::kTicksPerQuarter;
    }
    else
        record.LoopStart = record.LoopEnd = -1;
    // The previous playing state is kept to detect a start or stop.
    const bool wasPlaying = record.Playing;
    bool playing = false;
    transport->IsTransportPlaying(&playing);
    record.Playing = playing;
    // While playing, a move of more than 2 quarter notes since the last call counts as a jump;
    // e.g. 10.0 after 4.0 sets PositionJumped.
    if (playing && std::fabs(LastPosition - record.PositionPPQ) > 2.0)
        record.PositionJumped = true;
    // Updated even while stopped, so a jump is measured against the last call, not against the
    // last call made during playback.
    LastPosition = record.PositionPPQ;
    record.TransportChanged = record.Playing != wasPlaying;
}

void YAudioPluginAAXAdapter::Process(const YAAXAlgorithmContext& context)
{
    // A missing frame count or output array skips the whole block, including the transport and
    // touch updates.
    const int frames = context.FrameCount != nullptr ? *context.FrameCount : 0;
    if (frames <= 0 || context.Outputs == nullptr)
        return;

    // 1-2. Transport and touches.
    Face->ReadTransport([&](YHostTimeInfo& record) { GetPlaybackInfo(record); });
    FinishAutomation(frames);

    // 3. MIDI from the host.
    if (Face->AcceptsMIDIInput() && context.MIDIInputNode != nullptr)
        if (const aax::MIDIStream* stream = context.MIDIInputNode->GetNodeBuffer();
            stream != nullptr && stream->Buffer != nullptr)
            for (uint32_t i = 0; i < stream->BufferSize; ++i)
            {
                const aax::MIDIPacket& packet = stream->Buffer[i];
                YMIDIMessage message{};
                // At most 4 bytes per packet are copied into the zero-initialized message.
                // Timestamps are clamped into the block, e.g. 600 in a 512-frame block becomes
                // 511.
                std::copy_n(packet.Data, std::min<uint32_t>(packet.Length, 4), message.begin());
                Face->ScheduleHostMIDIEvent(std::clamp(int(packet.Timestamp), 0, frames - 1), message);
            }

    // 4-5. The channels by bus, and the block.
    const int perBus = std::max(1, Face->GetChannelsPerBus());
    // At most two input buses are used: the main bus and a side-chain.
    const int inputBuses = std::min(2, BusCount(Face->GetInputChannelNames().GetCount(), perBus));
    // Fixed room for 8 channels per bus; larger counts are capped below.
    const float* inputs[2][8] = {};
    YAudioBlockView block(frames);
    if (inputBuses >= 1 && context.Inputs != nullptr)
    {
        // InputChannels was already capped to one bus in PreparePlugin.
        const int channels = std::min(InputChannels.load(), 8);
        for (int c = 0; c < channels; ++c)
            inputs[0][c] = context.Inputs[c];
        block.SetInputBus(0, inputs[0], perBus);
        // The side-chain is one channel: it feeds both slots of its bus, nothing behind it is read.
        if (inputBuses == 2 && context.SideChainIndex != nullptr)
        {
            const float* sideChain = context.Inputs[*context.SideChainIndex];
            for (int c = 0; c < std::min(perBus, 8); ++c)
                inputs[1][c] = sideChain;
            block.SetInputBus(1, inputs[1], perBus);
        }
    }
    float* outputs[8] = {};
    // Output pointers beyond OutputChannels stay null.
    for (int c = 0; c < std::min(OutputChannels.load(), 8); ++c)
        outputs[c] = context.Outputs[c];
    block.SetOutputBus(0, outputs, perBus);
    Face->ProcessBlock(block, true);

    // 6. MIDI of the plug-in.
    const int count = OutgoingEvents.TakeAll(Taken);
    // The queued events are taken before this check, so a block without an output node or MIDI
    // output discards them.
    if (Face->GeneratesMIDIOutput() && context.MIDIOutputNode != nullptr)
        for (int i = 0; i < count; ++i)
        {
            aax::MIDIPacket packet;
            // Negative offsets become 0, and every packet carries all 4 message bytes.
            packet.Timestamp = uint32_t(std::max(Taken[size_t(i)].Offset, 0));
            packet.Length = 4;
            std::copy_n(Taken[size_t(i)].Message.begin(), 4, packet.Data);
            context.MIDIOutputNode->PostMIDIPacket(packet);
        }
}
