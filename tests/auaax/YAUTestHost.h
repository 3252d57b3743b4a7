// A small Audio Unit host for the tests: opens the adapter, sets stream formats, connects its
// inputs to buffers of its own, gives the transport call-backs and renders blocks as a host does.
#pragma once

#include "hosts/au/YAudioPluginAUAdapter.h"

#include <memory>
#include <vector>

class YAUTestHost
{
public:
    // A transport the call-backs report; a call-back is left out when its flag is off.
    struct Transport
    {
        bool HasBeatAndTempo = true, HasMusicalTime = true, HasTransportState = true;
        double Beat = 0, Tempo = 120;
        float Numerator = 4;
        au::UInt32 Denominator = 4;
        bool Playing = true, Changed = false, Cycling = false;
        double Sample = 0, CycleStart = 0, CycleEnd = 0;
    };

    YAUTestHost();
    ~YAUTestHost();

    // Opens the unit (a YException when the plug-in cannot be made).
    void Open();
    YAudioPluginAUAdapter& Unit() { return *Adapter; }
    void Close() { Adapter.reset(); }

    // Formats of every bus at a rate and a channel count, connects the inputs, initialises.
    au::OSStatus Initialize(double rate, au::UInt32 channels = 2, bool connectSideChain = true);
    // Renders frames frames of output bus 0 into Output; inputs come from Input (per bus, channel).
    au::OSStatus Render(au::UInt32 frames);

    // Input samples: bus, channel, frame (filled by the tests).
    std::vector<std::vector<std::vector<float>>> Input;
    std::vector<std::vector<float>> Output;
    Transport Clock;
    std::vector<std::vector<uint8_t>> SentMIDI; // offset (first byte) then four bytes
    std::vector<au::UInt32> SentMIDIOffsets;
    int Renders = 0;

private:
    static au::OSStatus ProvideInput(void* refCon, au::UInt32* flags, const au::TimeStamp* timeStamp, au::UInt32 bus,
                                     au::UInt32 frames, au::AudioBufferList* data);
    static au::OSStatus ReceiveMIDI(void* userData, const au::TimeStamp* timeStamp, au::UInt32 output,
                                    const au::MIDIPacketList* packets);

    std::unique_ptr<YAudioPluginAUAdapter> Adapter;
    double SampleTime = 0;
};
