// Collects multichannel input into fixed-length, overlapping blocks and hands each full block to
// a subclass, pre-filtering only the samples that are new in the block. The processor owns its
// block buffers; it has no lock and is fed and read on one thread (a meter source on the audio
// thread). Init sizes the buffers; Process allocates nothing.
#pragma once

#include "foundation/containers/YArray.h"

#include <cstdint>

class YAudioBlockProcessor
{
public:
    static constexpr int MaxChannels = 8;
    static constexpr int MaxGroups = 2;

    YAudioBlockProcessor();
    virtual ~YAudioBlockProcessor() = default;
    YAudioBlockProcessor(const YAudioBlockProcessor&) = delete;
    YAudioBlockProcessor& operator=(const YAudioBlockProcessor&) = delete;

    // Sizes the used block buffers (channels below the channel count, groups below the group
    // count) to the block length, frees the others and empties the blocks.
    virtual void Init();
    // Filters samples start .. start + count - 1 of every used channel in place.
    virtual void PreFilter(float* const* channels, int start, int count);
    // One full block; channels is indexed group x 8 + channel.
    virtual void ProcessBlock(float* const* channels) = 0;
    // Starts a new measurement.
    virtual void Reset() = 0;

    // Appends frames of every used channel (input indexed group x 8 + channel) and runs the block
    // steps whenever a block is full. Nothing happens while the block length is 0.
    void Process(const float* const* input, int frames);

    // 1 .. 8; takes effect at the next Init.
    void SetChannelCount(int count);
    // The channel count of the last Init.
    int GetChannelCount() const { return ChannelCount; }
    int GetBlockLength() const { return BlockLength; }
    int GetOverlap() const { return Overlap; }
    int GetFillPosition() const { return FillPosition; }

protected:
    YArray<float> Buffers[MaxGroups * MaxChannels];
    float* Channels[MaxGroups * MaxChannels] = {};
    std::int32_t ChannelCount = 1; // the count the buffers are sized for
    std::int32_t RequestedChannels = 1;
    std::int32_t GroupCount = 1;
    std::int32_t BlockLength = 0;
    std::int32_t Overlap = 0;          // samples kept from one block for the next
    std::int32_t FillPosition = 0;     // samples held in each block buffer
    std::int32_t FilteredPosition = 0; // held samples already pre-filtered
};
