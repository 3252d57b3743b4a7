/*
 * Drives one Audio Unit instance the way a host does, for tests. A factory function makes the
 * instance, and Open registers the transport and MIDI-output call-backs. Initialize sets every
 * bus's format and wires the input buses to ProvideInput. Render then pulls output bus 0 into
 * Output while the unit reads Input through ProvideInput and sends MIDI to ReceiveMIDI. Every unit
 * call except Open and Close goes through Find, which asks the open instance's Lookup for the
 * function behind a selector, so Open must come first and Close ends all use.
 */
#include "tests/auaax/YAUTestHost.h"

#include "foundation/core/YException.h"
#include "hosts/au/sdk/YAUPlugInEntry.h"

#include <algorithm>
#include <cstring>

// The default factory for the constructor; it reaches the adapter compiled into the test program,
// which is the only case where Unit may be used.
au::AudioComponentPlugInInterface* YAUTestHost::LinkedFactory(const au::ComponentDescription* description)
{
    return YAUPlugInEntryFor<YAudioPluginAUAdapter>::Factory(description);
}

YAUTestHost::YAUTestHost(au::AudioComponentFactoryFunction factory) : Factory(factory) {}

YAUTestHost::~YAUTestHost()
{
    // Closing here means a test that throws or returns early still closes its instance.
    Close();
}

void YAUTestHost::Close()
{
    // A second Close, or a Close before Open, finds Plugin null and only resets it again.
    if (Plugin != nullptr)
        Plugin->Close(Plugin);
    Plugin = nullptr;
}

YAudioPluginAUAdapter& YAUTestHost::Unit()
{
    // The cast assumes the instance holds a YAudioPluginAUAdapter, so this is only valid for
    // instances made by LinkedFactory.
    return *static_cast<YAudioPluginAUAdapter*>(YAUPlugInEntry::GetUnit(Plugin));
}

void YAUTestHost::Open()
{
    // Reopening first closes any current instance, so one host never holds two.
    Close();
    // A local copy of the adapter's description is what the factory is asked for, so the factory's
    // pointer argument points at this stack value only during the call.
    const au::ComponentDescription description = YAudioPluginAUAdapter::Description;
    Plugin = Factory(&description);
    if (Plugin == nullptr)
        throw YException("The component factory gave no instance.");
    // The host passes itself as the instance argument; on refusal the half-made instance is closed
    // and dropped before throwing, so IsOpen reads false afterwards.
    if (Plugin->Open(Plugin, this) != au::kNoErr)
    {
        Plugin->Close(Plugin);
        Plugin = nullptr;
        throw YException("The unit refused to open.");
    }
    au::HostCallbacks callbacks;
    callbacks.UserData = this;
    // Captureless lambdas convert to plain function pointers; each recovers the host from the user
    // pointer and returns -1 when the matching Clock flag is off, leaving the outputs unwritten.
    callbacks.BeatAndTempo = [](void* user, double* beat, double* tempo) -> au::OSStatus
    {
        auto* host = static_cast<YAUTestHost*>(user);
        if (!host->Clock.HasBeatAndTempo)
            return -1;
        *beat = host->Clock.Beat;
        *tempo = host->Clock.Tempo;
        return 0;
    };
    // Only the numerator and denominator are written; the other two out-parameters are left as the
    // caller gave them.
    callbacks.MusicalTimeLocation = [](void* user, au::UInt32*, float* numerator, au::UInt32* denominator,
                                       double*) -> au::OSStatus
    {
        auto* host = static_cast<YAUTestHost*>(user);
        if (!host->Clock.HasMusicalTime)
            return -1;
        *numerator = host->Clock.Numerator;
        *denominator = host->Clock.Denominator;
        return 0;
    };
    callbacks.TransportState = [](void* user, bool* playing, bool* changed, double* sample, bool* cycling,
                                  double* start, double* end) -> au::OSStatus
    {
        auto* host = static_cast<YAUTestHost*>(user);
        if (!host->Clock.HasTransportState)
            return -1;
        *playing = host->Clock.Playing;
        *changed = host->Clock.Changed;
        *sample = host->Clock.Sample;
        *cycling = host->Clock.Cycling;
        *start = host->Clock.CycleStart;
        *end = host->Clock.CycleEnd;
        return 0;
    };
    // The status of both registrations is ignored, so Open succeeds even if the unit rejects a
    // call-back.
    SetProperty(au::kProperty_HostCallbacks, au::kScope_Global, 0, &callbacks, sizeof(callbacks));
    const au::MIDIOutputCallbackStruct output{&YAUTestHost::ReceiveMIDI, this};
    SetProperty(au::kProperty_MIDIOutputCallback, au::kScope_Global, 0, &output, sizeof(output));
}

au::OSStatus YAUTestHost::GetPropertyInfo(au::Property id, au::Scope scope, au::UInt32 element, au::UInt32& size,
                                          bool& writable)
{
    // Find dereferences Plugin, so this and every method below need a successful Open first.
    return Find<au::GetPropertyInfoMethod>(au::kSelect_GetPropertyInfo)(Plugin, id, scope, element, &size, &writable);
}

au::OSStatus YAUTestHost::GetProperty(au::Property id, au::Scope scope, au::UInt32 element, void* data)
{
    // The size passed to the unit starts at zero and is discarded; callers must supply a buffer
    // large enough for the property.
    au::UInt32 size = 0;
    return Find<au::GetPropertyMethod>(au::kSelect_GetProperty)(Plugin, id, scope, element, data, &size);
}

au::OSStatus YAUTestHost::SetProperty(au::Property id, au::Scope scope, au::UInt32 element, const void* data,
                                      au::UInt32 size)
{
    return Find<au::SetPropertyMethod>(au::kSelect_SetProperty)(Plugin, id, scope, element, data, size);
}

au::OSStatus YAUTestHost::GetParameter(au::UInt32 id, float& value)
{
    // Parameters are always addressed in the global scope, element 0.
    return Find<au::GetParameterMethod>(au::kSelect_GetParameter)(Plugin, id, au::kScope_Global, 0, &value);
}

au::OSStatus YAUTestHost::SetParameter(au::UInt32 id, float value, au::UInt32 offset)
{
    // The offset is the frame within the next rendered block at which the change takes effect.
    return Find<au::SetParameterMethod>(au::kSelect_SetParameter)(Plugin, id, au::kScope_Global, 0, value, offset);
}

au::OSStatus YAUTestHost::MIDIEvent(au::UInt32 status, au::UInt32 data1, au::UInt32 data2, au::UInt32 offset)
{
    return Find<au::MIDIEventMethod>(au::kSelect_MIDIEvent)(Plugin, status, data1, data2, offset);
}

au::OSStatus YAUTestHost::StartNote(float pitch, float velocity, au::UInt32 offset, au::UInt32* noteId)
{
    // The local id receives the unit's note id when the caller passes no pointer, so the unit
    // always gets somewhere to write.
    const au::NoteParams note{2, pitch, velocity};
    au::UInt32 id = 0;
    return Find<au::StartNoteMethod>(au::kSelect_StartNote)(Plugin, 0, 0, noteId != nullptr ? noteId : &id, offset,
                                                            &note);
}

au::OSStatus YAUTestHost::StopNote(au::UInt32 noteId, au::UInt32 offset)
{
    return Find<au::StopNoteMethod>(au::kSelect_StopNote)(Plugin, 0, noteId, offset);
}

au::OSStatus YAUTestHost::Uninitialize()
{
    return Find<au::UninitializeMethod>(au::kSelect_Uninitialize)(Plugin);
}

au::OSStatus YAUTestHost::AddPropertyListener(au::Property id, au::PropertyListenerProc proc, void* userData)
{
    return Find<au::AddPropertyListenerMethod>(au::kSelect_AddPropertyListener)(Plugin, id, proc, userData);
}

au::OSStatus YAUTestHost::RemovePropertyListener(au::Property id, au::PropertyListenerProc proc, void* userData)
{
    return Find<au::RemovePropertyListenerMethod>(au::kSelect_RemovePropertyListener)(Plugin, id, proc, userData);
}

au::UInt32 YAUTestHost::GetElementCount(au::Scope scope)
{
    au::UInt32 count = 0;
    // The status is ignored; a failed query leaves count at 0, so the loops in Initialize then
    // touch no buses.
    GetProperty(au::kProperty_ElementCount, scope, 0, &count);
    return count;
}

au::OSStatus YAUTestHost::Initialize(double rate, au::UInt32 channels, bool connectSideChain)
{
    // Uninitializing first lets Initialize be called again with another rate or channel count; its
    // status is ignored since a fresh unit has nothing to undo.
    Uninitialize();
    const au::StreamFormat format = au::StreamFormat::Canonical(rate, channels);
    const au::UInt32 inputs = GetElementCount(au::kScope_Input);
    const au::UInt32 outputs = GetElementCount(au::kScope_Output);
    for (au::UInt32 i = 0; i < inputs; ++i)
    {
        SetProperty(au::kProperty_StreamFormat, au::kScope_Input, i, &format, sizeof(format));
        const au::RenderCallbackStruct connection{&YAUTestHost::ProvideInput, this};
        // Bus 0 is always connected; buses from 1 on are connected only when connectSideChain is
        // set, so an unconnected side chain gets no render call-back.
        if (i == 0 || connectSideChain)
            SetProperty(au::kProperty_SetRenderCallback, au::kScope_Input, i, &connection, sizeof(connection));
    }
    for (au::UInt32 o = 0; o < outputs; ++o)
        SetProperty(au::kProperty_StreamFormat, au::kScope_Output, o, &format, sizeof(format));
    // One empty vector per bus and channel, e.g. two inputs at two channels give Input[2][2];
    // tests fill them, and any left empty are read as silence.
    Input.assign(inputs, std::vector<std::vector<float>>(channels));
    // Output gets one channel per requested channel and is sized on each Render.
    Output.assign(channels, {});
    return Find<au::InitializeMethod>(au::kSelect_Initialize)(Plugin);
}

// Called by the unit during Render; it relies on Initialize having made Input large enough for the
// requested bus and buffer count.
au::OSStatus YAUTestHost::ProvideInput(void* refCon, au::UInt32*, const au::TimeStamp*, au::UInt32 bus,
                                       au::UInt32 frames, au::AudioBufferList* data)
{
    auto* host = static_cast<YAUTestHost*>(refCon);
    for (au::UInt32 c = 0; c < data->NumberBuffers; ++c)
    {
        auto* target = static_cast<float*>(data->Buffers[c].Data);
        const std::vector<float>& source = host->Input[bus][c];
        for (au::UInt32 f = 0; f < frames; ++f)
            target[f] = f < source.size() ? source[f] : 0.0f;
    }
    return 0;
}

au::OSStatus YAUTestHost::ReceiveMIDI(void* userData, const au::TimeStamp*, au::UInt32,
                                      const au::MIDIPacketList* packets)
{
    auto* host = static_cast<YAUTestHost*>(userData);
    // The packet list is read as raw bytes: a 4-byte count, then packets at a fixed 268-byte
    // stride, each starting with an 8-byte time stamp and a 2-byte length before its data.
    const auto* bytes = reinterpret_cast<const uint8_t*>(packets);
    au::UInt32 count = 0;
    std::memcpy(&count, bytes, 4);
    for (au::UInt32 i = 0; i < count; ++i)
    {
        const uint8_t* packet = bytes + 4 + 268 * size_t(i);
        uint64_t stamp = 0;
        uint16_t length = 0;
        std::memcpy(&stamp, packet, 8);
        std::memcpy(&length, packet + 8, 2);
        // The time stamp is truncated to 32 bits and kept as the event's frame offset; the two
        // vectors grow together, one entry per packet, and are never cleared here.
        host->SentMIDIOffsets.push_back(au::UInt32(stamp));
        host->SentMIDI.emplace_back(packet + 10, packet + 10 + length);
    }
    return 0;
}

au::OSStatus YAUTestHost::Render(au::UInt32 frames)
{
    au::AudioBufferList list;
    list.NumberBuffers = au::UInt32(Output.size());
    for (size_t c = 0; c < Output.size(); ++c)
    {
        // Every output sample starts at -7, so any frame the unit leaves unwritten still reads -7
        // after the call, and AllFinite counts it as audible.
        Output[c].assign(frames, -7.0f);
        list.Buffers[c].Data = Output[c].data();
        list.Buffers[c].DataByteSize = frames * sizeof(float);
    }
    // The flags start with the output-is-silence bit set and whatever the unit writes back is
    // discarded.
    au::UInt32 flags = au::kRenderFlag_OutputIsSilence;
    au::TimeStamp stamp;
    stamp.SampleTime = SampleTime;
    // Only output bus 0 is pulled.
    const au::OSStatus result = Find<au::RenderMethod>(au::kSelect_Render)(Plugin, &flags, &stamp, 0, frames, &list);
    // The sample time advances even when the unit returns an error, so the next block's time stamp
    // always follows on by frames.
    SampleTime += frames;
    Renders++;
    return result;
}
