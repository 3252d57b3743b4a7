// The economy resampler of the rotary effect: at high sample rates the rotors run at the rate
// divided by an integer factor. Down-sampling filters with a 20th-order Butterworth low-pass at
// 20 kHz and keeps every factor-th sample; up-sampling zero-stuffs and filters with the same
// low-pass at a gain of the factor. A phase carried from block to block makes any block length
// work. The effect owns one resampler and one Channel per audio channel; design runs in the
// processing set-up, the rest on the audio thread, both under the effect's lock.
#pragma once

#include "dsp/filters/YAudioFilters.h"

#include <cstdint>

class YKestraneEconomyResampler
{
public:
    static constexpr int Sections = 10;

    // The filter memory and the phase of one channel.
    struct Channel
    {
        YAudioFilters::IIRState Decimation[Sections];
        YAudioFilters::IIRState Interpolation[Sections];
        std::int32_t Phase = 0; // index in the next full-rate block of the first sample kept

        // Frees the filter memory; phase 0.
        void Reset();
    };

    // Stores factor and rate and designs the filters for a factor of 2 or more; false (and
    // nothing changes) when both are unchanged, or when the factor is 1 or less.
    bool Setup(int factor, double sampleRate);

    // Filters count samples from input into output and keeps every factor-th one from the
    // channel's phase on; answers how many were kept (input copied through for a factor of 1).
    // The phase advances in Upsample.
    int Downsample(Channel& channel, const float* input, float* output, int count) const;
    // Spreads the first reduced samples of buffer back over count samples (zero-stuffing), filters
    // them in place and advances the channel's phase. Nothing below a factor of 2.
    void Upsample(Channel& channel, float* buffer, int count, int reduced) const;

    double GetSampleRate() const { return SampleRate; }
    int GetFactor() const { return Factor; }
    // The rate the rotors run at: sample rate / factor.
    double GetProcessingRate() const { return SampleRate / Factor; }
    const YAudioFilters::FilterCascade<Sections>& GetDecimationFilter() const { return DecimationFilter; }

private:
    double SampleRate = 0;
    std::int32_t Factor = 1;
    YAudioFilters::FilterCascade<Sections> DecimationFilter;
    YAudioFilters::FilterCascade<Sections> InterpolationFilter;
};
