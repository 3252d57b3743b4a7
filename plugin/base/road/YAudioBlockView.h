// One block as it travels from a host adapter through the plug-in down to the effect: the frame
// count and, per input and output bus, the samples of each channel (inputs read-only). A view: the
// samples and the per-bus channel arrays belong to the caller and outlive the block; nothing is
// copied or allocated. A sub-block is a view of the same channels over a range of frames.
#pragma once

#include <algorithm>
#include <span>

class YAudioBlockView
{
public:
    static constexpr int MaxBuses = 16;
    static constexpr int MaxChannelsPerBus = 8;

    explicit YAudioBlockView(int frames) : Frames(std::max(frames, 0)) {}
    // Copies take the buses set and leave the rest unset.
    YAudioBlockView(const YAudioBlockView& other) { *this = other; }
    YAudioBlockView& operator=(const YAudioBlockView& other)
    {
        Frames = other.Frames;
        First = other.First;
        InputBusCount = other.InputBusCount;
        OutputBusCount = other.OutputBusCount;
        std::copy(other.Inputs, other.Inputs + InputBusCount, Inputs);
        std::copy(other.Outputs, other.Outputs + OutputBusCount, Outputs);
        return *this;
    }

    // One input and one output bus of count channels (either array may be null).
    static YAudioBlockView OfChannels(const float* const* inputs, float* const* outputs, int count, int frames)
    {
        YAudioBlockView block(frames);
        if (inputs)
            block.SetInputBus(0, inputs, count);
        if (outputs)
            block.SetOutputBus(0, outputs, count);
        return block;
    }

    // Buses laid out one after another in channel-pointer arrays, stride entries apart, each with
    // stride channels (at most MaxChannelsPerBus are taken); null arrays give no buses.
    static YAudioBlockView OfSlots(const float* const* inputs, int inputBuses, float* const* outputs, int outputBuses,
                                   int stride, int frames)
    {
        YAudioBlockView block(frames);
        const int count = std::clamp(stride, 0, MaxChannelsPerBus);
        if (inputs)
        {
            block.InputBusCount = std::clamp(inputBuses, 0, MaxBuses);
            for (int b = 0; b < block.InputBusCount; ++b)
                block.Inputs[b] = {inputs + b * stride, count};
        }
        if (outputs)
        {
            block.OutputBusCount = std::clamp(outputBuses, 0, MaxBuses);
            for (int b = 0; b < block.OutputBusCount; ++b)
                block.Outputs[b] = {outputs + b * stride, count};
        }
        return block;
    }

    // Bus b holds count channels (at most MaxChannelsPerBus are taken); a null entry is a channel
    // the host does not give. Buses outside 0 to MaxBuses - 1 are ignored.
    void SetInputBus(int bus, const float* const* channels, int count)
    {
        if (bus < 0 || bus >= MaxBuses)
            return;
        for (; InputBusCount <= bus; ++InputBusCount)
            Inputs[InputBusCount] = {nullptr, 0};
        Inputs[bus] = {channels, channels ? std::clamp(count, 0, MaxChannelsPerBus) : 0};
    }
    void SetOutputBus(int bus, float* const* channels, int count)
    {
        if (bus < 0 || bus >= MaxBuses)
            return;
        for (; OutputBusCount <= bus; ++OutputBusCount)
            Outputs[OutputBusCount] = {nullptr, 0};
        Outputs[bus] = {channels, channels ? std::clamp(count, 0, MaxChannelsPerBus) : 0};
    }

    int GetFrameCount() const { return Frames; }
    // The frames first to first + frames - 1 of this block (cut to its end), the same channels.
    YAudioBlockView GetSubBlock(int first, int frames) const
    {
        YAudioBlockView piece = *this;
        piece.SelectFrames(*this, first, frames);
        return piece;
    }
    // This view becomes block's sub-block of the frames first to first + frames - 1: a view that
    // holds block's channels (a copy of it) moves along the block without copying them again.
    void SelectFrames(const YAudioBlockView& block, int first, int frames)
    {
        const int start = std::clamp(first, 0, block.Frames);
        First = block.First + start;
        Frames = std::clamp(frames, 0, block.Frames - start);
    }
    // One more than the highest bus set.
    int GetInputBusCount() const { return InputBusCount; }
    int GetOutputBusCount() const { return OutputBusCount; }
    int GetInputChannelCount(int bus) const { return bus >= 0 && bus < InputBusCount ? Inputs[bus].Count : 0; }
    int GetOutputChannelCount(int bus) const { return bus >= 0 && bus < OutputBusCount ? Outputs[bus].Count : 0; }

    // Channel c of bus b; empty when the bus or the channel is missing.
    std::span<const float> GetInput(int bus, int channel) const
    {
        const float* samples =
            channel < GetInputChannelCount(bus) && channel >= 0 ? Inputs[bus].Channels[channel] : nullptr;
        return samples ? std::span<const float>(samples + First, size_t(Frames)) : std::span<const float>();
    }
    std::span<float> GetOutput(int bus, int channel) const
    {
        float* samples =
            channel < GetOutputChannelCount(bus) && channel >= 0 ? Outputs[bus].Channels[channel] : nullptr;
        return samples ? std::span<float>(samples + First, size_t(Frames)) : std::span<float>();
    }

private:
    // Entries from the bus counts on are not set (a view is made per block and per sub-block, so
    // it stays cheap to make).
    struct InputBus
    {
        const float* const* Channels;
        int Count;
    };
    struct OutputBus
    {
        float* const* Channels;
        int Count;
    };

    int Frames = 0;
    int First = 0; // frames into the channels' samples where the block begins
    int InputBusCount = 0, OutputBusCount = 0;
    InputBus Inputs[MaxBuses];
    OutputBus Outputs[MaxBuses];
};
