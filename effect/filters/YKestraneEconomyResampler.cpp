/*
 * Implements the rotary effect's economy resampler. Setup designs a 10-section Butterworth
 * low-pass at 20 kHz for decimation, and copies it for interpolation with the first section's
 * feed-forward coefficients multiplied by the factor. Downsample runs a block through the
 * channel's decimation state and keeps every Factor-th sample from the channel's phase on.
 * Upsample puts those samples back in their places, fills the gaps and filters through the
 * interpolation state. Only Upsample moves the phase, so a block goes through Downsample and then
 * Upsample.
 */
#include "effect/filters/YKestraneEconomyResampler.h"

#include <cmath>
#include <cstring>

void YKestraneEconomyResampler::Channel::Reset()
{
    for (YAudioFilters::IIRState& state : Decimation)
        state.Free();
    for (YAudioFilters::IIRState& state : Interpolation)
        state.Free();
    Phase = 0;
}

bool YKestraneEconomyResampler::Setup(int factor, double sampleRate)
{
    // Unchanged settings keep the designed filters and answer false.
    if (std::fabs(sampleRate - SampleRate) < 1e-20 && factor == Factor)
        return false;
    SampleRate = sampleRate;
    Factor = factor;
    // The settings are stored, but no filters are designed; Downsample then copies the input
    // through.
    if (factor <= 1)
        return false;
    DecimationFilter.SetButterworth(YAudioFilters::LowPass, Sections, 20000.0, sampleRate);
    // The same low-pass at a gain of the factor makes up for the zeros stuffed between samples.
    InterpolationFilter = DecimationFilter;
    YAudioFilters::Filter<double>& first = InterpolationFilter.Sections[0];
    first.B0 *= factor;
    first.B1 *= factor;
    first.B2 *= factor;
    return true;
}

int YKestraneEconomyResampler::Downsample(Channel& channel, const float* input, float* output, int count) const
{
    if (Factor <= 1)
    {
        if (input != output && count > 0)
            std::memmove(output, input, sizeof(float) * size_t(count));
        return count;
    }
    YAudioFilters::FilterBlock(DecimationFilter, channel.Decimation, input, output, count);
    const int phase = channel.Phase;
    // For example, count 10, Factor 4 and phase 1 give (10 + 3 - 1) / 4 = 3 kept samples, those at
    // 1, 5 and 9.
    const int kept = (count + Factor - 1 - phase) / Factor;
    for (int i = 0; i < kept; ++i)
        output[i] = output[phase + i * Factor];
    return kept;
}

void YKestraneEconomyResampler::Upsample(Channel& channel, float* buffer, int count, int reduced) const
{
    if (Factor < 2)
        return;
    const int phase = channel.Phase;
    // From the end, so that the samples not yet moved stay intact.
    for (int i = reduced - 1; i >= 0; --i)
        buffer[phase + i * Factor] = buffer[i];
    int next = 0; // the next position that holds a moved sample
    for (int i = 0; i < count; ++i)
    {
        // A slot is kept only while moved samples remain; every other slot gets the anti-denormal
        // value.
        if (i == phase + next * Factor && next < reduced)
            ++next;
        else
            buffer[i] = YAudioFilters::AntiDenormalFloat;
    }
    YAudioFilters::FilterBlock(InterpolationFilter, channel.Interpolation, buffer, buffer, count);
    // The next block's first kept index: with reduced 3, Factor 4, phase 1 and count 10 this is 12
    // + 1 - 10 = 3.
    channel.Phase = reduced * Factor + phase - count;
}
