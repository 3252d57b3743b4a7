#include "tests/auaax/YAUTestHost.h"

#include <algorithm>
#include <cstring>

YAUTestHost::YAUTestHost() = default;
YAUTestHost::~YAUTestHost() = default;

void YAUTestHost::Open()
{
    Adapter = std::make_unique<YAudioPluginAUAdapter>();
    au::HostCallbacks callbacks;
    callbacks.UserData = this;
    callbacks.BeatAndTempo = [](void* user, double* beat, double* tempo) -> au::OSStatus
    {
        auto* host = static_cast<YAUTestHost*>(user);
        if (!host->Clock.HasBeatAndTempo)
            return -1;
        *beat = host->Clock.Beat;
        *tempo = host->Clock.Tempo;
        return 0;
    };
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
    Adapter->SetHostCallbacks(callbacks);
    au::MIDIOutputCallbackStruct output{&YAUTestHost::ReceiveMIDI, this};
    Adapter->DispatchSetProperty(au::kProperty_MIDIOutputCallback, au::kScope_Global, 0, &output, sizeof(output));
}

au::OSStatus YAUTestHost::Initialize(double rate, au::UInt32 channels, bool connectSideChain)
{
    Adapter->DoCleanup();
    const au::StreamFormat format = au::StreamFormat::Canonical(rate, channels);
    for (au::UInt32 i = 0; i < Adapter->GetInputCount(); ++i)
    {
        Adapter->DispatchSetProperty(au::kProperty_StreamFormat, au::kScope_Input, i, &format, sizeof(format));
        if (i == 0 || connectSideChain)
            Adapter->SetInputCallback(i, &YAUTestHost::ProvideInput, this);
    }
    for (au::UInt32 o = 0; o < Adapter->GetOutputCount(); ++o)
        Adapter->DispatchSetProperty(au::kProperty_StreamFormat, au::kScope_Output, o, &format, sizeof(format));
    Input.assign(Adapter->GetInputCount(), std::vector<std::vector<float>>(channels));
    Output.assign(channels, {});
    return Adapter->DoInitialize();
}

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
        Output[c].assign(frames, -7.0f);
        list.Buffers[c].Data = Output[c].data();
        list.Buffers[c].DataByteSize = frames * sizeof(float);
    }
    au::UInt32 flags = au::kRenderFlag_OutputIsSilence;
    au::TimeStamp stamp;
    stamp.SampleTime = SampleTime;
    const au::OSStatus result = Adapter->DoRender(flags, stamp, 0, frames, list);
    SampleTime += frames;
    Renders++;
    return result;
}
