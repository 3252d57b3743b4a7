/*
 * Manages YAudioBuffer's channel memory. Allocate gives each channel its own array with a zero
 * guard sample on both sides, and points Channels one past its start. FreeChannels deletes those
 * arrays unless they are borrowed. CopyFrom, Adopt and Borrow free first, then fill the buffer
 * with a copy, with another buffer's arrays, or with the caller's pointers. HoldsOwnChannels lets
 * Allocate and SetFormat keep memory whose format is unchanged.
 */
#include "dsp/buffers/YAudioBuffer.h"

#include "foundation/core/YException.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
constexpr double RateTolerance = 1e-20;
}

YAudioBuffer::YAudioBuffer() = default;

YAudioBuffer::~YAudioBuffer()
{
    FreeChannels();
}

void YAudioBuffer::Allocate(int channels, int length)
{
    if (length < 0)
        YThrowTranslated("An audio buffer cannot have a negative length.");
    channels = std::clamp(channels, 0, MaxChannels);
    // Reallocate forces new memory even for the same format. FreeChannels clears the flag, so it
    // acts once.
    if (HoldsOwnChannels(channels, length) && !Reallocate)
        return;

    FreeChannels();
    Length = length;
    ChannelCount = channels;
    // Two extra floats: a length of 100 allocates 102, with the samples at 1 to 100 and the guards
    // at 0 and 101.
    const size_t floats = size_t(length) + 2;
    for (int c = 0; c < channels; ++c)
    {
        float* allocation = new (std::nothrow) float[floats];
        if (allocation == nullptr)
        {
            // Releases the channels made so far, so a failed allocation leaves no samples before
            // it throws.
            FreeChannels();
            YThrowTranslated("There is not enough memory for the audio buffer.");
        }
        allocation[0] = 0.0f;
        allocation[floats - 1] = 0.0f;
        Allocations[c] = allocation;
        Channels[c] = allocation + 1;
    }
    AllocatedLength = length;
}

void YAudioBuffer::SetFormat(int channels, int length, bool zero, double sampleRate)
{
    channels = std::clamp(channels, 0, MaxChannels);
    // The negated comparison also reallocates when either rate is NaN. The tolerance is so small
    // that any change of rate counts.
    if (!HoldsOwnChannels(channels, length) || Reallocate || !(std::fabs(sampleRate - SampleRate) < RateTolerance))
    {
        // Freeing first stops Allocate from keeping the old memory when only the rate changed.
        FreeChannels();
        SampleRate = sampleRate;
        Allocate(channels, length);
    }
    if (zero)
        Zero();
}

void YAudioBuffer::Zero()
{
    for (int c = 0; c < ChannelCount; ++c)
        if (Channels[c] != nullptr)
            std::fill_n(Channels[c], Length, 0.0f);
}

void YAudioBuffer::FreeChannels()
{
    // Borrowed buffers never filled Allocations, so nothing of the caller's is deleted; the
    // channel count and the rate are kept.
    if (!Borrowed)
        for (float*& allocation : Allocations)
            delete[] allocation;
    std::fill(std::begin(Allocations), std::end(Allocations), nullptr);
    std::fill(std::begin(Channels), std::end(Channels), nullptr);
    AllocatedLength = 0;
    Length = 0;
    Reallocate = false;
    Borrowed = false;
}

void YAudioBuffer::CopyFrom(const YAudioBuffer& source)
{
    if (&source == this)
        return;
    FreeChannels();
    SampleRate = source.SampleRate;
    LevelScale = source.LevelScale;
    BitsPerSample = source.BitsPerSample;
    FloatingPoint = source.FloatingPoint;
    Allocate(source.ChannelCount, source.Length);
    // A source channel without memory gives a channel of zeros.
    for (int c = 0; c < ChannelCount; ++c)
        if (source.Channels[c] != nullptr)
            std::memcpy(Channels[c], source.Channels[c], size_t(Length) * sizeof(float));
        else
            std::fill_n(Channels[c], Length, 0.0f);
}

void YAudioBuffer::Adopt(YAudioBuffer& source, int maximumLength)
{
    if (&source == this)
        return;
    FreeChannels();
    ChannelCount = source.ChannelCount;
    SampleRate = source.SampleRate;
    // Clamped to [0, source.Length]: asking for 500 frames of a 1000-frame source keeps 500. The
    // memory still holds 1002 floats, but AllocatedLength records 500.
    Length = std::clamp(maximumLength, 0, source.Length);
    AllocatedLength = Length;
    Reallocate = source.Reallocate;
    Borrowed = source.Borrowed;
    std::copy(std::begin(source.Channels), std::end(source.Channels), Channels);
    // Ownership of the allocations moves with the pointers, and the source's copies are cleared
    // below.
    std::copy(std::begin(source.Allocations), std::end(source.Allocations), Allocations);
    // A shortened owned channel gets its trailing guard sample back.
    if (!Borrowed && Length < source.Length)
        for (float* channel : Channels)
            if (channel != nullptr)
                channel[Length] = 0.0f;

    // Emptying the source's pointers keeps its FreeChannels or destructor from deleting the memory
    // now held here.
    std::fill(std::begin(source.Channels), std::end(source.Channels), nullptr);
    std::fill(std::begin(source.Allocations), std::end(source.Allocations), nullptr);
    source.Length = 0;
    source.AllocatedLength = 0;
    source.Borrowed = false;
}

void YAudioBuffer::Borrow(float* const* channels, int channelCount, int length, double sampleRate)
{
    if (length < 0)
        YThrowTranslated("An audio buffer cannot have a negative length.");
    FreeChannels();
    ChannelCount = std::clamp(channelCount, 0, MaxChannels);
    // Only the pointers are copied; Allocations stays null, so freeing later deletes nothing.
    std::copy_n(channels, ChannelCount, Channels);
    Length = length;
    SampleRate = sampleRate;
    Borrowed = true;
}

float* YAudioBuffer::GetChannel(int channel) const
{
    // Channels past ChannelCount are null after every replacing method, so they also answer null.
    if (channel < 0 || channel >= MaxChannels)
        return nullptr;
    return Channels[channel];
}

// Whether the buffer already holds channels of its own in this format, so that allocating
// them again can be skipped.
bool YAudioBuffer::HoldsOwnChannels(int channels, int length) const
{
    // Only the last channel's allocation is checked, since Allocate fills them in order; zero
    // channels of the same length count as held.
    return channels == ChannelCount && length == Length && !Borrowed &&
           (channels == 0 || Allocations[channels - 1] != nullptr);
}
