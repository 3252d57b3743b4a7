/*
 * Implements oversampling around an effect. Set records the factor, phase mode and host rate and
 * calls Design, which builds either a Butterworth cascade or one windowed-sinc FIR whose length
 * depends on the oversampled rate. ResetChannel then clears or creates only that design's
 * per-channel state. For each block, Upsample fills channel.Input by zero stuffing and FilterUp,
 * the effect writes channel.Output, and Downsample filters Output and keeps every F-th sample.
 * Below a factor of 2 the input is copied and Downsample keeps every sample.
 */
#include "dsp/oversampling/YOversampler.h"

#include "dsp/kernels/YVectorOps.h"

#include <cmath>

namespace
{
// The IIR corner relative to the host rate: 20000 Hz at 44100 Hz.
constexpr double IIRCorner = 0.45351473922902497;
// The FIR cutoff relative to the host rate.
constexpr double FIRCutoff = 0.49;
// Oversampled rates above this use the 2049-tap filter.
constexpr double LargeFIRRate = 200000;

// Makes a filter or a channel's queue on first need; a queue that exists is reset.
template <class T>
T& Made(std::unique_ptr<T>& held)
{
    // Only the filter of the current design is allocated; after a switch from 513 to 2049 taps the
    // small filter stays allocated but unused.
    if (!held)
        held = std::make_unique<T>();
    return *held;
}
template <class Queue>
void ResetQueue(std::unique_ptr<Queue>& queue)
{
    if (queue)
        queue->Reset();
    else
        queue = std::make_unique<Queue>(); // new queues are reset
}
}

YOversampler::YOversampler()
{
    // The cascade always runs all ten sections, the same count Design passes to SetButterworth.
    Cascade.Count = IIRSections;
}

bool YOversampler::Set(int factor, bool linearPhase, double sampleRate)
{
    if (factor < 1)
        factor = 1;
    if (std::fabs(sampleRate - SampleRate) < 1e-20 && factor == Factor && linearPhase == LinearPhase)
        return false;
    Factor = factor;
    LinearPhase = linearPhase;
    SampleRate = sampleRate;
    Design();
    return true;
}

void YOversampler::Design()
{
    // Below a factor of 2 nothing is filtered, so the previous design and LargeFIR are left as
    // they were.
    if (Factor < 2)
        return;
    const double rate = Factor * SampleRate;
    // For example, 4 x 44100 = 176400 Hz uses 513 taps, while 8 x 44100 = 352800 Hz uses 2049.
    LargeFIR = rate > LargeFIRRate;
    if (!LinearPhase)
    {
        // The corner is set relative to the host rate but designed at the oversampled rate: at
        // 48000 Hz and F = 2 it is about 21769 Hz at 96000 Hz.
        Cascade.SetButterworth(YAudioFilters::LowPass, IIRSections, SampleRate * IIRCorner, rate);
        return;
    }
    // At 44100 Hz the FIR cutoff is 0.49 x 44100 = 21609 Hz.
    const double cutoff = FIRCutoff * SampleRate;
    if (LargeFIR)
    {
        Made(LargeFilter).DesignLowPass(2049, true, cutoff, rate);
        LargeFilter->PrepareKernel();
    }
    else
    {
        Made(SmallFilter).DesignLowPass(513, true, cutoff, rate);
        SmallFilter->PrepareKernel();
    }
}

void YOversampler::ResetChannel(Channel& channel) const
{
    if (Factor < 2)
        return;
    if (!LinearPhase)
    {
        YAudioFilters::IIRState::DestroyArray(channel.UpStates, IIRSections);
        YAudioFilters::IIRState::DestroyArray(channel.DownStates, IIRSections);
    }
    else if (LargeFIR)
    {
        // Only the queue pair of the filter in use is made or reset; the other pair keeps its
        // contents.
        ResetQueue(channel.LargeUp);
        ResetQueue(channel.LargeDown);
    }
    else
    {
        ResetQueue(channel.SmallUp);
        ResetQueue(channel.SmallDown);
    }
}

void YOversampler::Reserve(Channel& channel, int frames) const
{
    channel.Input.Reserve(frames * Factor);
    channel.Output.Reserve(frames * Factor);
}

void YOversampler::FilterUp(Channel& channel, float* data, int n)
{
    if (!LinearPhase)
        YAudioFilters::FilterBlock(Cascade, channel.UpStates, data, data, n);
    else if (LargeFIR)
        LargeFilter->Process(*channel.LargeUp, data, data, n);
    else
        SmallFilter->Process(*channel.SmallUp, data, data, n);
}

void YOversampler::FilterDown(Channel& channel, float* data, int n)
{
    if (!LinearPhase)
        YAudioFilters::FilterBlock(Cascade, channel.DownStates, data, data, n);
    else if (LargeFIR)
        LargeFilter->Process(*channel.LargeDown, data, data, n);
    else
        SmallFilter->Process(*channel.SmallDown, data, data, n);
}

void YOversampler::Upsample(Channel& channel, const float* input, int count)
{
    // Both buffers are resized without clearing; sizing them first with Reserve keeps this call
    // from allocating.
    const int n = count * Factor;
    channel.Input.SetCountForOverwrite(n);
    channel.Output.SetCountForOverwrite(n);
    float* data = channel.Input.GetItems();
    if (Factor < 2)
        YVectorOps::Copy(input, data, n);
    else
    {
        // UpsampleZeroStuffing writes count x F samples into data, which FilterUp then low-passes
        // in place.
        UpsampleZeroStuffing(input, count, data, Factor);
        FilterUp(channel, data, n);
    }
    // Output starts zeroed, so any sample the effect leaves unwritten reads as silence in
    // Downsample.
    YVectorOps::Zero(channel.Output.GetItems(), n);
}

void YOversampler::PrepareOutput(Channel& channel, int count) const
{
    const int n = count * Factor;
    channel.Output.SetCountForOverwrite(n);
    YVectorOps::Zero(channel.Output.GetItems(), n);
}

void YOversampler::Downsample(Channel& channel, float* output, int count, bool add)
{
    const int n = count * Factor;
    // If Output was not sized for this count by Upsample or PrepareOutput, it is sized and zeroed
    // here, so decimation reads silence.
    if (channel.Output.GetCount() < n)
        PrepareOutput(channel, count);
    float* data = channel.Output.GetItems();
    // The down filter runs over all n samples before decimation, which keeps its state continuous
    // from block to block.
    if (Factor >= 2)
        FilterDown(channel, data, n);
    for (int i = 0; i < count; ++i)
    {
        // Decimation keeps samples 0, F, 2F and so on: with F = 4 and count = 3 it reads indices
        // 0, 4 and 8.
        const float value = data[size_t(i) * size_t(Factor)];
        output[i] = add ? output[i] + value : value;
    }
}

int YOversampler::GetLatency() const
{
    if (Factor < 2 || !LinearPhase)
        return 0;
    // For example, F = 2 with 513 taps gives 1536 / 2 = 768, and F = 8 with 2049 taps gives 6144 /
    // 8 = 768.
    return (LargeFIR ? 6144 : 1536) / Factor;
}
