/*
 * Collects blocks for a subclass: Process copies each used channel's input into its block buffer.
 * On each full block it pre-filters only the tail not yet filtered, passes the block to
 * ProcessBlock, then moves the last Overlap samples to the front. The next block therefore starts
 * with them already filtered. Subclasses set BlockLength and Overlap before calling Init, which
 * sizes the buffers.
 */
#include "dsp/analysis/YAudioBlockProcessor.h"

#include "dsp/kernels/YVectorOps.h"

#include <algorithm>

YAudioBlockProcessor::YAudioBlockProcessor() = default;

void YAudioBlockProcessor::SetChannelCount(int count)
{
    // Out-of-range counts are clamped, not rejected: 12 becomes 8 and 0 becomes 1.
    RequestedChannels = std::clamp(count, 1, MaxChannels);
}

void YAudioBlockProcessor::Init()
{
    ChannelCount = RequestedChannels;
    for (int g = 0; g < MaxGroups; ++g)
        for (int c = 0; c < MaxChannels; ++c)
        {
            const int i = g * MaxChannels + c;
            // Buffers and pointers are laid out group x 8 + channel even when fewer channels are
            // used, so Process and ProcessBlock index them the same way.
            if (g < GroupCount && c < ChannelCount)
            {
                Buffers[i].SetCount(BlockLength);
                Channels[i] = Buffers[i].GetItems();
            }
            else
            {
                Buffers[i].Clear(true);
                Channels[i] = nullptr;
            }
        }
    FillPosition = 0;
    FilteredPosition = 0;
}

void YAudioBlockProcessor::PreFilter(float* const*, int, int) {}

void YAudioBlockProcessor::Process(const float* const* input, int frames)
{
    if (BlockLength <= 0)
        return;
    int done = 0;
    while (done < frames)
    {
        // n is what still fits in the block; the loop advances only while Overlap stays below
        // BlockLength, since the block restarts at Overlap.
        const int n = std::min(frames - done, BlockLength - FillPosition);
        for (int g = 0; g < GroupCount; ++g)
            for (int c = 0; c < ChannelCount; ++c)
            {
                const int i = g * MaxChannels + c;
                YVectorOps::Copy(input[i] + done, Channels[i] + FillPosition, n);
            }
        FillPosition += n;
        done += n;
        if (FillPosition < BlockLength)
            continue;

        // The kept overlap was filtered in the previous round, so filtering starts at
        // FilteredPosition; filtering it again would apply the filter twice.
        PreFilter(Channels, FilteredPosition, BlockLength - FilteredPosition);
        ProcessBlock(Channels);
        // Keep the last Overlap samples, already filtered, for the next block.
        for (int g = 0; g < GroupCount; ++g)
            for (int c = 0; c < ChannelCount; ++c)
            {
                float* block = Channels[g * MaxChannels + c];
                YVectorOps::Move(block + BlockLength - Overlap, block, Overlap);
            }
        FillPosition = FilteredPosition = Overlap;
    }
}
