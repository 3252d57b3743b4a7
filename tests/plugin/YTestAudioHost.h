// The host side of the plug-in tests: sample buffers of every bus and channel and the 128-entry
// channel-pointer arrays that the host adapters hand to the block entry (channel c of bus b at
// entry b x 8 + c). A continuous test signal is fed block by block.
#pragma once

#include "plugin/base/YAudioPlugin.h"
#include "tests/support/YLockHolder.h"

#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

class YTestAudioHost
{
public:
    YTestAudioHost(int buses, int channels, int frames) : Buses(buses), Channels(channels), Frames(frames)
    {
        InputData.assign(size_t(buses * channels), std::vector<float>(size_t(frames), 0.0f));
        OutputData.assign(size_t(buses * channels), std::vector<float>(size_t(frames), 0.0f));
        for (int b = 0; b < buses; ++b)
            for (int c = 0; c < channels; ++c)
            {
                InputPointers[b * 8 + c] = InputData[size_t(b * channels + c)].data();
                OutputPointers[b * 8 + c] = OutputData[size_t(b * channels + c)].data();
            }
    }

    std::vector<float>& Input(int bus, int channel) { return InputData[size_t(bus * Channels + channel)]; }
    std::vector<float>& Output(int bus, int channel) { return OutputData[size_t(bus * Channels + channel)]; }
    std::vector<float>& Input(int channel) { return Input(0, channel); }
    std::vector<float>& Output(int channel) { return Output(0, channel); }
    float** Inputs() { return InputPointers; }
    float** Outputs() { return OutputPointers; }

    // Fills every input channel with signal(channel, absolute sample index) for the next block.
    void FillInputs(const std::function<float(int channel, long sample)>& signal)
    {
        for (int b = 0; b < Buses; ++b)
            for (int c = 0; c < Channels; ++c)
                for (int j = 0; j < Frames; ++j)
                    Input(b, c)[size_t(j)] = signal(b * 8 + c, Position + j);
    }
    void ClearOutputs(float value = 0.0f)
    {
        for (std::vector<float>& channel : OutputData)
            channel.assign(channel.size(), value);
    }
    // One replacing block through the block entry; the signal position moves on.
    void Run(YAudioPlugin& plugin, uint8_t replacing = 1)
    {
        plugin.ProcessAudio(InputPointers, OutputPointers, Frames, replacing);
        Position += Frames;
    }

    int Buses, Channels, Frames;
    long Position = 0;

private:
    std::vector<std::vector<float>> InputData, OutputData;
    float* InputPointers[YAudioPlugin::MaxSlots] = {};
    float* OutputPointers[YAudioPlugin::MaxSlots] = {};
};

// A ramp that never repeats within a test, so every delay shows.
inline float TestRamp(int channel, long sample)
{
    return float(0.001 * double(sample % 997) - 0.3 + 0.05 * channel);
}

inline float TestSine(int channel, long sample)
{
    return float(0.5 * std::sin(0.031 * double(sample) + 0.7 * channel));
}
