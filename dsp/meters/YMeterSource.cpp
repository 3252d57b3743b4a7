/*
 * Turns fed sample blocks into meter values, ballistics and history rings. SetChannelData copies
 * each channel and, on the last channel, calls Process. Process cuts the input into chunks of the
 * samples per pixel, and for each full chunk calls ProcessBlock, whose SetValue or SetChannelValue
 * writes the channels' squared values, then PushHistory. The history rings and their write indexes
 * are shared with readers on other threads through atomic_ref. Init sizes the ballistics before
 * feeding, and Reserve sizes the chunk and copy arrays that feeding then uses.
 */
#include "dsp/meters/YMeterSource.h"

#include "dsp/kernels/YVectorOps.h"
#include "foundation/text/YUnitTexts.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace
{
// Chunk length used when no meter set is attached.
constexpr int SamplesPerPixelWithoutSet = 256;

// Per-sample decay factor exp(-1/timeConstant) for a time constant in samples; a time constant
// near 0 gives 0, so nothing of the old value is kept.
double DecayFactor(double timeConstant)
{
    return std::fabs(timeConstant) < 1e-20 ? 0.0 : std::exp(-1.0 / timeConstant);
}
}

void YMeters::YChannel::Init(double sampleRate)
{
    // A 0.1 s time constant in samples, e.g. 4800 at 48000 Hz, gives b ≈ 0.99979; a rate of 0
    // gives b = 0 and an immediate release.
    const double b = DecayFactor(0.1 * sampleRate);
    Release[0] = 1 - b;
    Release[1] = b;
    // Two seconds in samples (96000 at 48000 Hz); a rate of 0 or one too large for int32 gives 0,
    // so the hold then takes every value.
    const double hold = 2 * sampleRate;
    HoldLength = hold > 0 && hold < 2e9 ? std::int32_t(hold) : 0;
    // The history is cleared only when the ring has been written into, and writing restarts at 0.
    if (WriteIndex > 0)
    {
        History.Clear(true);
        WriteIndex = 0;
    }
}

void YMeters::YChannel::Reset(double minimum)
{
    // Ballistics parameters and the history are left as they are.
    Maximum = minimum;
    ValueSquared = 0;
    HoldValue = 0;
    HoldCounter = 0;
}

void YMeters::YChannel::ClearHistory(float value)
{
    // An empty ring keeps its write index.
    if (History.GetCount() == 0)
        return;
    YVectorOps::Set(value, History.GetItems(), History.GetCount());
    WriteIndex = 0;
}

double YMeters::YChannel::Decay(int count) const
{
    // Equals the per-sample release applied count times, e.g. 0.9998^256 ≈ 0.95.
    return std::pow(Release[1], double(count));
}

void YMeters::YChannel::PushHistoryValue(float value)
{
    const int n = History.GetCount();
    if (n < 1)
        return;
    // The modulo keeps a write index set beyond the ring (SetHistoryPosition, a shrunk ring)
    // inside it.
    const int index = WriteIndex % n;
    // The value is stored before the index is published with release, so a reader that acquires
    // the index sees this value. With n = 4 and index 3, History[3] is written and the index wraps
    // to 0.
    std::atomic_ref<float>(History[index]).store(value, std::memory_order_relaxed);
    std::atomic_ref<std::int32_t>(WriteIndex).store((index + 1) % n, std::memory_order_release);
}

int YMeters::YChannel::CopyHistory(YArray<float>& history)
{
    const int n = History.GetCount();
    history.SetCount(n);
    // The index is read before the values, so entries at or after it may already be newer than the
    // index reports.
    const int index = std::atomic_ref<std::int32_t>(WriteIndex).load(std::memory_order_acquire);
    float* out = history.GetItems();
    for (int i = 0; i < n; ++i)
        out[i] = std::atomic_ref<float>(History[i]).load(std::memory_order_relaxed);
    return index;
}

void YMeters::YChannel::Follow(double v, int count)
{
    // A louder value takes over at once; a quieter one lets the old power decay. The added 1e-15
    // keeps the magnitude at least about 3.2e-8, below SilenceLevel.
    ValueSquared = std::max(v * v, ValueSquared * Decay(count)) + 1e-15;
    HoldCounter += count;
    // The hold is taken again when exceeded or after HoldLength samples; with 96000 and blocks of
    // 256 that is after 375 blocks.
    if (v > HoldValue || HoldCounter >= HoldLength)
    {
        HoldValue = v;
        HoldCounter = 0;
    }
}

YMeters::YSourceSingleValue::YSourceSingleValue() = default;

int YMeters::YSourceSingleValue::GetSamplesPerPixel() const
{
    // A set reporting 0 or less still gives chunks of one sample.
    return MeterSet ? std::max(1, MeterSet->GetSamplesPerPixel()) : SamplesPerPixelWithoutSet;
}

void YMeters::YSourceSingleValue::Init(int channels, double sampleRate)
{
    // Clamping keeps channel indexes inside the fixed MaxChannels arrays.
    ChannelCount = std::clamp(channels, 0, int(MaxChannels));
    SampleRate = sampleRate;
    Main.Init(sampleRate);
    // A partial chunk from before Init is discarded.
    ChunkFill = 0;
    ReserveInputCopies();
}

void YMeters::YSourceSingleValue::ReserveInputCopies()
{
    // Only the channels fed take copies: a plug-in's meters reserve blocks of thousands of frames.
    for (int c = 0; c < ChannelCount; ++c)
        if (InputCopies[c].GetCount() < ReservedFrames)
            InputCopies[c].SetCount(ReservedFrames);
}

void YMeters::YSourceSingleValue::Reserve(int frames)
{
    // At least one chunk, so a whole pixel's worth always fits.
    ReservedFrames = std::max(frames, GetSamplesPerPixel());
    FitChunks(GetSamplesPerPixel());
    ReserveInputCopies();
}

void YMeters::YSourceSingleValue::FitChunks(int chunk)
{
    // Storage never shrinks; a shorter chunk uses the front of each stretch.
    if (ChunkStride >= chunk)
        return;
    auto grown = std::make_unique_for_overwrite<float[]>(size_t(MaxChannels) * size_t(chunk));
    // The filled part of a partial chunk is copied per channel, since the new stride moves each
    // channel's offset.
    const int kept = std::min(ChunkFill, ChunkStride);
    if (kept > 0)
        for (int c = 0; c < MaxChannels; ++c)
            std::memcpy(grown.get() + size_t(c) * size_t(chunk), ChunkPointers[c], sizeof(float) * size_t(kept));
    // Pointers are rebuilt for the new stride once the samples are copied.
    ChunkStorage = std::move(grown);
    ChunkStride = chunk;
    for (int c = 0; c < MaxChannels; ++c)
        ChunkPointers[c] = ChunkStorage.get() + size_t(c) * size_t(chunk);
}

void YMeters::YSourceSingleValue::Reset()
{
    Main.Reset(MinimumValue);
}

int YMeters::YSourceSingleValue::GetHistoryChannels(YChannel** channels)
{
    channels[0] = &Main;
    return 1;
}

void YMeters::YSourceSingleValue::ClearHistory()
{
    // The shown GetHistoryChannels overrides report at most two channels.
    YChannel* channels[2];
    const int n = GetHistoryChannels(channels);
    for (int i = 0; i < n; ++i)
        channels[i]->ClearHistory(MinimumValue);
}

void YMeters::YSourceSingleValue::SetHistoryPosition(int position)
{
    // The partial chunk is dropped so the next history value is measured from the new position.
    ChunkFill = 0;
    if (position < 0)
        return;
    YChannel* channels[2];
    const int n = GetHistoryChannels(channels);
    for (int i = 0; i < n; ++i)
    {
        YChannel& channel = *channels[i];
        const int length = channel.History.GetCount();
        if (length > 0)
        {
            if (position < length)
            {
                float* h = channel.History.GetItems();
                // Rotating left by (length + WriteIndex - position) puts the oldest entry at
                // position with time order kept. For length 8, WriteIndex 2 and position 5, old
                // h[2] moves to h[5] and the newest, old h[1], to h[4].
                std::rotate(h, h + (length + channel.WriteIndex - position) % length, h + length);
            }
            else
                channel.History.Clear(true);
        }
        // May exceed the ring length; PushHistoryValue reduces it modulo the length.
        channel.WriteIndex = position;
    }
}

void YMeters::YSourceSingleValue::SetChannelData(int channel, const float* samples, int count)
{
    // Channels beyond the count are never measured.
    if (channel < 0 || channel >= ChannelCount)
        return;
    // A negative count is treated as an empty block.
    count = std::max(count, 0);
    YArray<float>& copy = InputCopies[channel];
    // The copy grows only when a block is longer than the reserved frames.
    if (copy.GetCount() < count)
        copy.SetCount(count);
    Inputs[channel] = copy.GetItems();
    if (samples)
        YVectorOps::Copy(samples, copy.GetItems(), count);
    // Earlier channels only store their copies; the last channel's call measures them all, as no
    // input if its own samples are null.
    if (channel == ChannelCount - 1)
        Process(samples ? Inputs : nullptr, count, ChannelCount);
}

void YMeters::YSourceSingleValue::Process(const float* const* channels, int count, int channelCount)
{
    channelCount = std::clamp(channelCount, 0, int(MaxChannels));
    // Without a history there is no chunking; the whole block is measured at once.
    if (Main.History.GetCount() < 1)
    {
        ProcessBlock(channels, count, channelCount);
        return;
    }

    // Cut the input into chunks of L samples across calls; a whole chunk is measured in place.
    const int chunk = GetSamplesPerPixel();
    FitChunks(chunk);
    // Per-channel read positions that advance as the input is consumed; missing channels stay
    // null.
    const float* work[MaxChannels] = {};
    if (channels)
        for (int c = 0; c < channelCount; ++c)
            work[c] = channels[c];

    int remaining = count;
    while (remaining > 0)
    {
        // n is the room left in the chunk or the rest of the input. With chunk 256, fill 100 and
        // 1000 remaining, n = 156 completes the chunk, then n = 256 is measured straight from the
        // input. The floor of 1 lets a chunk already filled past a shrunk chunk length complete.
        const int n = std::max(1, std::min(chunk - ChunkFill, remaining));
        // A whole chunk arrives only with an empty chunk buffer, so it is measured in place
        // without copying.
        if (n == chunk)
            ProcessBlock(channels ? work : nullptr, chunk, channelCount);
        else
        {
            for (int c = 0; c < channelCount; ++c)
            {
                if (channels && work[c])
                    YVectorOps::Copy(work[c], ChunkPointers[c] + ChunkFill, n);
                else
                    YVectorOps::Zero(ChunkPointers[c] + ChunkFill, n);
            }
            ChunkFill += n;
            if (ChunkFill >= chunk)
                ProcessBlock(ChunkPointers, chunk, channelCount);
        }
        // One history value per completed chunk.
        if (n == chunk || ChunkFill >= chunk)
        {
            PushHistory();
            ChunkFill = 0;
        }
        for (int c = 0; c < channelCount; ++c)
            if (work[c])
                work[c] += n;
        remaining -= n;
    }
}

YString YMeters::YSourceSingleValue::FormatValue(double value) const
{
    // The magnitude is compared, so negative values near zero also read as silence.
    if (std::fabs(value) < SilenceLevel)
        return "silence";
    return FormatDecibelsNumber(value);
}

void YMeters::YSourceSingleValue::SetHistoryLengthOf(YChannel& channel, int length)
{
    length = std::max(length, 0);
    const int current = channel.History.GetCount();
    if (length == current)
        return;
    YArray<float>& h = channel.History;
    // A static graph keeps positions: the ring is cut or padded at its end, and a write index
    // beyond it wraps to 0.
    if (MeterSet && MeterSet->IsTimeGraphStatic())
    {
        if (channel.WriteIndex >= length)
            channel.WriteIndex = 0;
        const int old = h.GetCount();
        h.SetCount(length);
        for (int i = old; i < length; ++i)
            h[i] = MinimumValue;
        return;
    }
    // Oldest first, then newest first, pad or cut at the old end, and back into time order.
    if (channel.WriteIndex > 0)
    {
        if (channel.WriteIndex < current)
            std::rotate(h.begin(), h.begin() + channel.WriteIndex, h.end());
        channel.WriteIndex = 0;
    }
    if (current > 1)
        std::reverse(h.begin(), h.end());
    h.SetCount(length);
    for (int i = current; i < length; ++i)
        h[i] = MinimumValue;
    std::reverse(h.begin(), h.end());
}

void YMeters::YSourceSingleValue::SetHistoryLength(int length)
{
    YChannel* channels[2];
    const int n = GetHistoryChannels(channels);
    for (int i = 0; i < n; ++i)
        SetHistoryLengthOf(*channels[i], length);
}

double YMeters::YSourceSingleValue::GetValue() const
{
    // The stored power is turned back into a magnitude.
    return std::sqrt(Main.ValueSquared);
}

int YMeters::YSourceSingleValue::GetHistoryWriteIndex() const
{
    // atomic_ref needs a non-const reference, hence the cast.
    return std::atomic_ref<std::int32_t>(const_cast<std::int32_t&>(Main.WriteIndex)).load(std::memory_order_acquire);
}

void YMeters::YSourceSingleValue::GetHistory(YArray<float>& history, int& start)
{
    start = Main.CopyHistory(history);
    // In static mode the write position goes to the meter set, and the ring is read from index 0
    // as stored.
    if (MeterSet && MeterSet->IsTimeGraphStatic())
    {
        MeterSet->SetStaticWritePosition(start);
        start = 0;
    }
}

void YMeters::YSourceSingleValue::SetValue(double value, int)
{
    // No release or hold is applied to Main here.
    Main.ValueSquared = value * value;
    Main.Maximum = std::max(Main.Maximum, value);
}

void YMeters::YSourceSingleValue::PushHistory()
{
    if (Main.History.GetCount() > 0)
        Main.PushHistoryValue(float(ToGraphScale(GetValue())));
}

const float* const* YMeters::YSourceSingleValue::GetZeroChannels(int count)
{
    if (MeterSet)
        return MeterSet->GetZeroBuffers(count);
    // OwnZeros only grows, and all eight pointers share it since it is only read.
    if (OwnZeros.GetCount() < count)
        OwnZeros.SetCount(count); // new entries are 0
    for (auto& pointer : ZeroPointers)
        pointer = OwnZeros.GetItems();
    return ZeroPointers;
}

const float* const* YMeters::YSourceSingleValue::WithZeros(const float* const* channels, int count, int channelCount)
{
    const float* const* zeros = GetZeroChannels(count);
    // Completed is the source's own array, so the returned pointers change on the next call.
    for (int c = 0; c < MaxChannels; ++c)
        Completed[c] = channels && c < channelCount && channels[c] ? channels[c] : zeros[c];
    return Completed;
}

float YMeters::YSourceSingleValue::PeakOf(const float* samples, int count)
{
    return YVectorOps::MaxAbs(samples, count);
}

void YMeters::YSourceSingleValueMaximize::ProcessBlock(const float* const* channels, int count, int channelCount)
{
    // Starting at 0 means that when every channel has only negative samples the combined value is
    // 0, not negative.
    float v = 0;
    for (int c = 0; c < channelCount; ++c)
        v = std::max(v, ComputeChannelValue(c, channels ? channels[c] : nullptr, count));
    SetValue(v, count);
}

float YMeters::YSourceSingleValueMaximize::ComputeChannelValue(int, const float* samples, int count)
{
    if (!samples)
        return MinimumValue;
    if (count < 1)
        return 0;
    return YVectorOps::Max(samples, count);
}

YMeters::YSourceSingleValueMultiChannel::YSourceSingleValueMultiChannel()
{
    // One bar per channel.
    BarLimit = MaxChannels;
}

void YMeters::YSourceSingleValueMultiChannel::Init(int channels, double sampleRate)
{
    YSourceSingleValue::Init(channels, sampleRate);
    for (int c = 0; c < ChannelCount; ++c)
        Channels[c].Init(sampleRate);
}

void YMeters::YSourceSingleValueMultiChannel::Reset()
{
    YSourceSingleValue::Reset();
    for (int c = 0; c < ChannelCount; ++c)
        Channels[c].Reset(MinimumValue);
}

double YMeters::YSourceSingleValueMultiChannel::GetChannelValue(int channel) const
{
    // Channels between the channel count and MaxChannels return their reset values; only indexes
    // outside 0 .. MaxChannels - 1 give -1.
    return channel >= 0 && channel < MaxChannels ? std::sqrt(Channels[channel].ValueSquared) : -1;
}

double YMeters::YSourceSingleValueMultiChannel::GetChannelHold(int channel) const
{
    return channel >= 0 && channel < MaxChannels ? Channels[channel].HoldValue : -1;
}

double YMeters::YSourceSingleValueMultiChannel::GetChannelMaximum(int channel) const
{
    return channel >= 0 && channel < MaxChannels ? Channels[channel].Maximum : -1;
}

void YMeters::YSourceSingleValueMultiChannel::ProcessBlock(const float* const* channels, int count, int channelCount)
{
    float v = 0;
    for (int c = 0; c < channelCount; ++c)
    {
        const float value = ComputeChannelValue(c, channels ? channels[c] : nullptr, count);
        SetChannelValue(c, value, count);
        v = std::max(v, value);
    }
    SetValue(v, count);
}

float YMeters::YSourceSingleValueMultiChannel::ComputeChannelValue(int, const float* samples, int count)
{
    if (!samples)
        return MinimumValue;
    return count <= 0 ? 0.0f : PeakOf(samples, count);
}

void YMeters::YSourceSingleValueMultiChannel::SetChannelValue(int channel, double value, int)
{
    // No ballistics: hold and channel maximum stay as they are.
    Channels[channel].ValueSquared = value * value;
    Main.Maximum = std::max(Main.Maximum, value);
}

void YMeters::YSourceSingleValueMultiChannelMaximize::SetChannelValue(int channel, double value, int count)
{
    YChannel& c = Channels[channel];
    // This subclass adds the maximum and release-and-hold ballistics per channel.
    c.Maximum = std::max(c.Maximum, value);
    c.Follow(value, count);
}

YMeters::YSourceSingleValueMultiChannelMinimize::YSourceSingleValueMultiChannelMinimize()
{
    // A minimum of 1 means nothing measured; Invert(1) is 1.
    MinimumValue = 1;
}

double YMeters::YSourceSingleValueMultiChannelMinimize::Invert(double value)
{
    // 0.5 is stored as 2 and 0.00001 as 100000; 1/0 gives infinity, clamped to 100000, and a NaN
    // reads as 100000.
    const double x = 1 / value;
    return std::isnan(x) ? 100000.0 : std::clamp(x, 1.0, 100000.0);
}

double YMeters::YSourceSingleValueMultiChannelMinimize::Revert(double stored)
{
    // A reset value of 0 gives 1/0, which reads back as 1.
    return std::max(0.0, std::min(1.0, 1 / stored));
}

void YMeters::YSourceSingleValueMultiChannelMinimize::ProcessBlock(const float* const* channels, int count,
                                                                   int channelCount)
{
    // The huge start lets the first channel set the minimum; with no channels the value is the
    // minimum value.
    float v = channelCount > 0 ? 1e30f : MinimumValue;
    for (int c = 0; c < channelCount; ++c)
    {
        const float value = ComputeChannelValue(c, channels ? channels[c] : nullptr, count);
        SetChannelValue(c, value, count);
        v = std::min(v, value);
    }
    SetValue(v, count);
}

void YMeters::YSourceSingleValueMultiChannelMinimize::SetValue(double value, int)
{
    const double x = Invert(value);
    Main.ValueSquared = x * x;
    Main.Maximum = std::max(Main.Maximum, x);
}

void YMeters::YSourceSingleValueMultiChannelMinimize::SetChannelValue(int channel, double value, int count)
{
    YChannel& c = Channels[channel];
    const double x = Invert(value);
    // Following the inverse makes the hold keep the smallest value seen.
    c.Follow(x, count);
    c.Maximum = std::max(c.Maximum, x);
}

double YMeters::YSourceSingleValueMultiChannelMinimize::GetValue() const
{
    return Revert(std::sqrt(Main.ValueSquared));
}

double YMeters::YSourceSingleValueMultiChannelMinimize::GetHold() const
{
    return Revert(Main.HoldValue);
}

double YMeters::YSourceSingleValueMultiChannelMinimize::GetMaximum() const
{
    return Revert(Main.Maximum);
}

double YMeters::YSourceSingleValueMultiChannelMinimize::GetChannelValue(int channel) const
{
    return channel >= 0 && channel < MaxChannels ? Revert(std::sqrt(Channels[channel].ValueSquared)) : -1;
}

double YMeters::YSourceSingleValueMultiChannelMinimize::GetChannelHold(int channel) const
{
    return channel >= 0 && channel < MaxChannels ? Revert(Channels[channel].HoldValue) : -1;
}

double YMeters::YSourceSingleValueMultiChannelMinimize::GetChannelMaximum(int channel) const
{
    return channel >= 0 && channel < MaxChannels ? Revert(Channels[channel].Maximum) : -1;
}

void YMeters::YSourceSingleValueInterval::Init(int channels, double sampleRate)
{
    YSourceSingleValue::Init(channels, sampleRate);
    Upper.Init(sampleRate);
}

void YMeters::YSourceSingleValueInterval::Reset()
{
    YSourceSingleValue::Reset();
    Upper.Reset(MinimumValue);
}

int YMeters::YSourceSingleValueInterval::GetHistoryChannels(YChannel** channels)
{
    channels[0] = &Main;
    channels[1] = &Upper;
    return 2;
}

double YMeters::YSourceSingleValueInterval::GetHold() const
{
    // The upper value's current magnitude, not a held peak.
    return std::sqrt(Upper.ValueSquared);
}

void YMeters::YSourceSingleValueInterval::GetHistoryOf(int which, YArray<float>& history, int& start)
{
    if (which == 0)
    {
        GetHistory(history, start);
        return;
    }
    start = Upper.CopyHistory(history);
    // Only Main's path passes the static write position to the meter set.
    if (MeterSet && MeterSet->IsTimeGraphStatic())
        start = 0;
}

void YMeters::YSourceSingleValueInterval::SetValue(double value, int)
{
    // Main's maximum is left to SetMaximum.
    Main.ValueSquared = value * value;
}

void YMeters::YSourceSingleValueInterval::SetUpperValue(double value, int)
{
    Upper.ValueSquared = value * value;
}

void YMeters::YSourceSingleValueInterval::SetMaximum(double value)
{
    Main.Maximum = value;
}

void YMeters::YSourceSingleValueInterval::PushHistory()
{
    // The upper value is pushed first, from the same chunk as the lower one.
    if (Upper.History.GetCount() > 0)
        Upper.PushHistoryValue(float(ToGraphScale(GetHold())));
    YSourceSingleValue::PushHistory();
}
