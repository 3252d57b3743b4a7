/*
 * Computes the peak-based meter readings, all built on one follower that turns each chunk's peak
 * into a held, then decaying, power value. The single-channel and mid/side sources raise the main
 * maximum and the main follow in SetValue and then update the follower. The multi-channel sources
 * take their maximum per channel in SetChannelValue and leave SetValue to the follower alone.
 * Every ProcessBlock sets the follower's hold to four samples per pixel before the base processing
 * runs. The true-peak source replaces the plain sample peak with an oversampled low pass whose
 * factor is chosen in Init.
 */
#include "dsp/meters/YSourcePeaks.h"

#include "dsp/kernels/YVectorOps.h"

#include <algorithm>
#include <cmath>

void YMeterPeakFollower::Init(double sampleRate)
{
    // The 5 ms time constant in samples: at 48 kHz a is 240 and c = exp(-1/240) ≈ 0.99584 per
    // sample.
    const double a = 0.005 * sampleRate;
    // A zero rate would make -1/a infinite; c = 0 then lets the value fall to the next chunk's
    // power at once.
    const double c = std::fabs(a) < 1e-20 ? 0.0 : std::exp(-1.0 / a);
    Release[0] = 1 - c;
    Release[1] = c;
}

void YMeterPeakFollower::Update(double v, int count)
{
    // Squaring makes negative and positive peaks alike; GetValue takes the root again.
    const double e = v * v;
    // A louder peak replaces the value at once and restarts the hold.
    if (e > ValueSquared)
    {
        ValueSquared = e;
        Counter = 0;
        return;
    }
    // Counter counts samples since the last rise. Example: with a hold of 256 and chunks of 64
    // samples, decay starts on the fourth chunk. The value then falls by c^count for the whole
    // chunk but never below the chunk's own power, and the 1e-15 keeps it above zero.
    Counter += count;
    if (Counter >= HoldLength)
        ValueSquared = std::max(e, ValueSquared * std::pow(Release[1], double(count))) + 1e-15;
}

void YMeters::YSourcePeakSingleChannel::Init(int channels, double sampleRate)
{
    YSourceSingleValueMaximize::Init(channels, sampleRate);
    Follower.Init(sampleRate);
}

void YMeters::YSourcePeakSingleChannel::Reset()
{
    YSourceSingleValueMaximize::Reset();
    // The follower is cleared together with the base state, so a reset meter starts from silence
    // with no hold pending.
    Follower.ValueSquared = 0;
    Follower.Counter = 0;
}

double YMeters::YSourcePeakSingleChannel::GetValue() const
{
    return std::sqrt(Follower.ValueSquared);
}

void YMeters::YSourcePeakSingleChannel::SetValue(double value, int count)
{
    Main.Maximum = std::max(Main.Maximum, value);
    Main.Follow(value, count);
    Follower.Update(value, count);
}

void YMeters::YSourcePeakSingleChannel::ProcessBlock(const float* const* channels, int count, int channelCount)
{
    // The samples per pixel may change between blocks, so the hold of four pixels is set again
    // before every block.
    Follower.HoldLength = 4 * GetSamplesPerPixel();
    YSourceSingleValueMaximize::ProcessBlock(channels, count, channelCount);
}

void YMeters::YSourcePeakMid::Reserve(int frames)
{
    YSourcePeakSingleChannel::Reserve(frames);
    // Scratch only grows, to the reserved frame count, so a block within the reservation needs no
    // allocation.
    if (Scratch.GetCount() < GetReservedFrames())
        Scratch.SetCount(GetReservedFrames());
}

float YMeters::YSourcePeakMid::ComputeChannelValue(int, const float* samples, int count)
{
    // A null channel reads as the minimum value, so it never wins the maximum.
    if (!samples)
        return MinimumValue;
    return PeakOf(samples, count);
}

float YMeters::YSourcePeakMid::CombineChannels(const float* const* channels, int count)
{
    // The plain sum of both channels; ProcessBlock halves the peak afterwards, which gives the
    // peak of (L + R) / 2.
    YVectorOps::Add(channels[0], channels[1], Scratch.GetItems(), count);
    return ComputeChannelValue(0, Scratch.GetItems(), count);
}

float YMeters::YSourcePeakSide::CombineChannels(const float* const* channels, int count)
{
    YVectorOps::Sub(channels[0], channels[1], Scratch.GetItems(), count);
    return ComputeChannelValue(0, Scratch.GetItems(), count);
}

void YMeters::YSourcePeakMid::ProcessBlock(const float* const* channels, int count, int channelCount)
{
    Follower.HoldLength = 4 * GetSamplesPerPixel();
    float x = 0;
    // With fewer than two channels, a missing pointer or an empty block x stays 0, and it still
    // goes to SetValue so that hold and release keep running.
    if (channelCount >= 2 && channels && channels[0] && channels[1] && count > 0)
    {
        // Covers a block longer than the reservation.
        if (Scratch.GetCount() < count)
            Scratch.SetCount(count);
        x = 0.5f * CombineChannels(channels, count);
    }
    SetValue(x, count);
}

void YMeters::YSourcePeak::Init(int channels, double sampleRate)
{
    YSourceSingleValueMultiChannelMaximize::Init(channels, sampleRate);
    Follower.Init(sampleRate);
}

void YMeters::YSourcePeak::Reset()
{
    YSourceSingleValueMultiChannelMaximize::Reset();
    Follower.ValueSquared = 0;
    Follower.Counter = 0;
}

double YMeters::YSourcePeak::GetValue() const
{
    return std::sqrt(Follower.ValueSquared);
}

void YMeters::YSourcePeak::SetValue(double value, int count)
{
    // Main.Maximum was already raised per channel in SetChannelValue; the combined value only
    // drives the follower.
    Follower.Update(value, count);
}

void YMeters::YSourcePeak::SetChannelValue(int channel, double value, int count)
{
    YSourceSingleValueMultiChannelMaximize::SetChannelValue(channel, value, count);
    Main.Maximum = std::max(Main.Maximum, value);
}

void YMeters::YSourcePeak::ProcessBlock(const float* const* channels, int count, int channelCount)
{
    Follower.HoldLength = 4 * GetSamplesPerPixel();
    YSourceSingleValueMultiChannelMaximize::ProcessBlock(channels, count, channelCount);
}

YMeters::YSourceTruePeak::YSourceTruePeak() = default;
YMeters::YSourceTruePeak::~YSourceTruePeak() = default;

int YMeters::YSourceTruePeak::OversamplingFactorFor(double sampleRate)
{
    // The negated test also catches NaN; rates under 1 Hz or above 1e9 get factor 1 before llround
    // runs.
    if (!(sampleRate >= 1) || sampleRate > 1e9)
        return 1;
    const long long r = std::llround(sampleRate);
    // (r + 191999) / r is the integer ceiling of 192000 / r: 44100 gives 5, 48000 gives 4, 96000
    // gives 2 and 192000 gives 1, clamped to the filter's maximum factor.
    return int(std::clamp((r + 191999) / r, 1LL, (long long)YOversampledPeakFilter::MaxFactor));
}

void YMeters::YSourceTruePeak::Init(int channels, double sampleRate)
{
    YSourcePeak::Init(channels, sampleRate);
    // Without a real rate there is nothing to design; the sample peak stands in until one comes.
    Factor = OversamplingFactorFor(sampleRate);
    if (Factor > 1)
    {
        // The cutoff is 20 kHz scaled by rate / 44100, about 21769 Hz at 48 kHz; the design runs
        // at the oversampled rate, 192000 Hz for a factor of 4 at 48 kHz.
        const float cutoff = float(sampleRate * 20000 / 44100);
        const float rate = float(Factor * sampleRate);
        LowPass.Design(Factor, 513, cutoff, rate);
    }
    // Every channel's filter state is reset for the new factor, also when Factor is 1.
    for (int c = 0; c < ChannelCount; ++c)
        States[c].Reset(Factor);
}

float YMeters::YSourceTruePeak::ComputeChannelValue(int channel, const float* samples, int count)
{
    if (!samples)
        return MinimumValue;
    // An empty chunk reads 0 and does not touch the filter state.
    if (count < 1)
        return 0;
    if (Factor <= 1)
        return PeakOf(samples, count);
    return LowPass.Process(States[channel], samples, count);
}

float YMeters::YSourceExcessOver1::ComputeChannelValue(int, const float* samples, int count)
{
    if (!samples)
        return MinimumValue;
    const float p = count <= 0 ? 0.0f : PeakOf(samples, count);
    // A peak below 1 reads 1; a peak of 2 reads 0.5, and the minimising base keeps the smallest
    // value over the channels, the largest excess.
    return p < 1 ? 1.0f : 1 / p;
}

float YMeters::YSourceGainReduction::ComputeChannelValue(int, const float* samples, int count)
{
    if (!samples)
        return MinimumValue;
    if (count <= 0)
        return 0;
    // A gain signal's smallest sample is its deepest reduction.
    return YVectorOps::Min(samples, count);
}
