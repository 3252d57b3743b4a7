// Stereo width from the balance of the mid and side peaks: 0 for mono, 0.75 when both are equal,
// 1 for side only; the current value is its RMS over 0.4 s. Setting: "Prefiltering". Owned and
// driven like every source (see YMeterSource.h).
#pragma once

#include "dsp/analysis/YLoudnessPrefilter.h"
#include "dsp/analysis/YRunningWindow.h"
#include "dsp/meters/YMeterSource.h"

class YMeters::YSourceStereo : public YMeters::YSourceSingleValue
{
public:
    YSourceStereo();
    ~YSourceStereo() override;

    bool HasSettings() const override { return true; }
    void StoreSettings(YXMLStoreContext& context) override;
    void Init(int channels, double sampleRate) override;
    void Reserve(int frames) override;
    void ProcessBlock(const float* const* channels, int count, int channelCount) override;
    void SetValue(double value, int count) override;
    // "mono", "out" or the percentage of value x 4/3.
    YString FormatValue(double value) const override;

    bool GetPrefiltering() const { return Prefiltering; }
    void SetPrefiltering(bool on) { Prefiltering = on; }
    // The width of one chunk from its mid and side peaks.
    static double Width(double midPeak, double sidePeak);

private:
    float FilteredPeak(int signal, int count);

    YLoudnessPrefilter Prefilter;
    YAudioFilters::IIRState States[2][2]; // mid, side
    YArray<float> Scratch;
    YRunningWindow Window;
    bool Prefiltering = false; // written on the main thread, read at the next chunk
};
