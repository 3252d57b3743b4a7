// Crest factor per channel: the ratio of the RMS level (over a running window, optionally
// K-weighted) to a held peak. Through the minimising branch the meter shows the channel with the
// highest crest factor. Settings: "Prefiltering" and "RMSLength". Owned and driven like every
// source (see YMeterSource.h).
#pragma once

#include "dsp/analysis/YLoudnessPrefilter.h"
#include "dsp/analysis/YRunningWindow.h"
#include "dsp/meters/YMeterSource.h"

#include <cstdint>

class YMeters::YSourceCrest : public YMeters::YSourceSingleValueMultiChannelMinimize
{
public:
    static constexpr double DefaultRMSLength = 0.1;
    // The window lengths the meter's menu offers.
    static constexpr double MinRMSLength = 0.001;
    static constexpr double MaxRMSLength = 1;

    YSourceCrest();
    ~YSourceCrest() override;

    bool HasSettings() const override { return true; }
    void StoreSettings(YXMLStoreContext& context) override;
    void Init(int channels, double sampleRate) override;
    void Reserve(int frames) override;
    float ComputeChannelValue(int channel, const float* samples, int count) override;
    // The crest factor 1 / ratio with the 2 s hold, without release.
    void SetValue(double value, int count) override;
    double GetMaximum() const override { return GetHold(); }

    bool GetPrefiltering() const { return Prefiltering; }
    void SetPrefiltering(bool on) { Prefiltering = on; }
    double GetRMSLength() const { return RMSLength; }
    // Clamped to the menu's range; NaN is ignored. Takes effect at the next Init.
    void SetRMSLength(double seconds);
    int GetWindowLength(int channel) const { return Windows[channel].GetLength(); }

private:
    struct PeakFollower
    {
        double ValueSquared = 0;
        double Release[2] = {1 - 0.99610137, 0.99610137};
        std::int32_t Counter = 0;
        std::int32_t HoldLength = 256;
    };

    YLoudnessPrefilter Prefilter;
    YAudioFilters::IIRState States[MaxChannels][2];
    YArray<float> Scratch;
    YRunningWindow Windows[MaxChannels];
    PeakFollower Followers[MaxChannels];
    bool Prefiltering = false; // written on the main thread, read at the next chunk
    double RMSLength = DefaultRMSLength;
};
