// The sample-peak sources: per-channel peak with a fast follower, the inter-sample (true) peak
// after oversampling to at least 192 kHz, the peak of the mid and of the side signal of a stereo
// pair, how far peaks exceed full scale, and the deepest gain of a gain-reduction signal. Owned
// and driven like every source (see YMeterSource.h).
#pragma once

#include "dsp/meters/YMeterSource.h"
#include "dsp/meters/YOversampledPeakFilter.h"

#include <cstdint>

// The fast follower of the peak sources: a new peak at once, held for four history chunks, then
// released with a 5 ms time constant in the power domain.
struct YMeterPeakFollower
{
    double ValueSquared = 0;
    double Release[2] = {1 - 0.99610137, 0.99610137};
    std::int32_t Counter = 0;
    std::int32_t HoldLength = 256;

    void Init(double sampleRate);
    void Update(double v, int count);
};

class YMeters::YSourcePeakSingleChannel : public YMeters::YSourceSingleValueMaximize
{
public:
    void Init(int channels, double sampleRate) override;
    void Reset() override;
    double GetValue() const override;
    // Maximum, 0.1 s release and 2 s hold of the main value, then the follower.
    void SetValue(double value, int count) override;
    void ProcessBlock(const float* const* channels, int count, int channelCount) override;

protected:
    YMeterPeakFollower Follower;
};

// The peak of (channel 0 + channel 1) / 2; 0 with fewer than two channels.
class YMeters::YSourcePeakMid : public YMeters::YSourcePeakSingleChannel
{
public:
    void ProcessBlock(const float* const* channels, int count, int channelCount) override;
    void Reserve(int frames) override;
    // The largest magnitude, so that negative peaks count as well.
    float ComputeChannelValue(int channel, const float* samples, int count) override;
    // The combined signal into the scratch array; returns its peak.
    virtual float CombineChannels(const float* const* channels, int count);

protected:
    YArray<float> Scratch;
};

// The peak of (channel 0 - channel 1) / 2.
class YMeters::YSourcePeakSide : public YMeters::YSourcePeakMid
{
public:
    float CombineChannels(const float* const* channels, int count) override;
};

class YMeters::YSourcePeak : public YMeters::YSourceSingleValueMultiChannelMaximize
{
public:
    void Init(int channels, double sampleRate) override;
    void Reset() override;
    double GetValue() const override;
    // The follower only; the main maximum comes from the channels.
    void SetValue(double value, int count) override;
    void SetChannelValue(int channel, double value, int count) override;
    void ProcessBlock(const float* const* channels, int count, int channelCount) override;

protected:
    YMeterPeakFollower Follower;
};

// Peaks of the signal oversampled by the smallest factor that reaches 192 kHz, through a
// 513-tap windowed-sinc low pass with Kaiser window; the reading lags the input by 512 samples.
// Until a positive sample rate arrives it reads the sample peak.
class YMeters::YSourceTruePeak : public YMeters::YSourcePeak
{
public:
    YSourceTruePeak();
    ~YSourceTruePeak() override;

    void Init(int channels, double sampleRate) override;
    float ComputeChannelValue(int channel, const float* samples, int count) override;

    int GetOversamplingFactor() const { return Factor; }
    // The factor for a sample rate: ceil(192000 / rate), 1 .. 64; 1 for a rate under 1 Hz.
    static int OversamplingFactorFor(double sampleRate);

private:
    std::int32_t Factor = 1;
    YOversampledPeakFilter LowPass;
    YOversampledPeakFilter::Channel States[MaxChannels];
};

// 1 while peaks stay below full scale, else 1 / peak: through the minimising branch the deepest
// excess over the channels.
class YMeters::YSourceExcessOver1 : public YMeters::YSourceSingleValueMultiChannelMinimize
{
public:
    float ComputeChannelValue(int channel, const float* samples, int count) override;
};

// The smallest gain factor of each channel's chunk (1.0 = no reduction).
class YMeters::YSourceGainReduction : public YMeters::YSourceSingleValueMultiChannelMinimize
{
public:
    float ComputeChannelValue(int channel, const float* samples, int count) override;
};
