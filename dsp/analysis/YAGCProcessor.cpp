/*
 * Automatic gain: the input and output loudness are each measured as a prefiltered mean square,
 * averaged over channels and kept in running windows, and the output is scaled so it matches the
 * input. Init sizes the windows and resets the filters, delays and gain state. MeasureInput is
 * called on each input block before ApplyGain processes the output block. The gain ramps across
 * each block from the previous block's gain. For two seconds after Init it is held at or below 1.
 */
#include "dsp/analysis/YAGCProcessor.h"

#include "dsp/kernels/YVectorOps.h"

#include <algorithm>
#include <cmath>

YAGCProcessor::YAGCProcessor()
{
    // Two filter sections, matching the two states per channel passed to FilterBlock.
    Prefilter.Count = 2;
}

void YAGCProcessor::Init(int channels, double sampleRate)
{
    ChannelCount = std::clamp(channels, 0, MaxChannels);
    SampleRate = sampleRate;
    // Window length in frames, at least 1: 0.4 s at 48000 Hz gives 19200.
    const double length = std::max(1.0, std::trunc(WindowLength * sampleRate));
    InputWindow.SetLength(length);
    InputWindow.Clear();
    OutputWindow.SetLength(length);
    OutputWindow.Clear();
    SetLoudnessPrefilter(Prefilter, sampleRate);
    for (int c = 0; c < ChannelCount; ++c)
    {
        YAudioFilters::IIRState::DestroyArray(InputStates[c], 2);
        YAudioFilters::IIRState::DestroyArray(OutputStates[c], 2);
        // The delay is only set when there is latency, matching MeasureInput's use of it.
        if (Latency > 0)
            Delays[c].SetDelay(Latency);
    }
    // The first block ramps up from silence.
    PreviousGain = 0;
    // Hold time in frames: 96000 at 48000 Hz.
    GainHold = int(2 * sampleRate);
}

void YAGCProcessor::SetWindowLength(double seconds)
{
    // NaN gives the default, and any other value is clamped into range.
    WindowLength = std::isnan(seconds) ? DefaultWindowLength : std::clamp(seconds, MinWindowLength, MaxWindowLength);
}

void YAGCProcessor::Reserve(int frames)
{
    SummedSquares.Reserve(frames);
    Filtered.Reserve(frames);
}

void YAGCProcessor::Measure(const float* const* channels, int frames, int count, YAudioFilters::IIRState (*states)[2],
                            bool delayed, YRunningWindow& window)
{
    SummedSquares.SetCount(frames);
    Filtered.SetCount(frames);
    float* sum = SummedSquares.GetItems();
    float* filtered = Filtered.GetItems();
    for (int c = 0; c < count; ++c)
    {
        if (delayed)
            Delays[c].Process(channels[c], filtered, frames);
        else
            YVectorOps::Copy(channels[c], filtered, frames);
        YAudioFilters::FilterBlock(Prefilter, states[c], filtered, filtered, frames);
        // The first channel sets the sum of squares and later channels add to it.
        if (c == 0)
            YVectorOps::Sqr(filtered, sum, frames);
        else
            YVectorOps::AddProduct(filtered, filtered, sum, frames);
    }
    // This gives the mean over channels, so two channels give (a² + b²) / 2.
    YVectorOps::MulConst(1.0f / float(count), sum, frames);
    window.AddBlock(sum, frames);
}

void YAGCProcessor::MeasureInput(const float* const* inputs, int frames, int channels)
{
    const int count = std::min(channels, MaxChannels);
    if (frames <= 0 || count <= 0)
        return;
    Measure(inputs, frames, count, InputStates, Latency > 0, InputWindow);
}

void YAGCProcessor::ApplyGain(float* const* outputs, int frames, int channels)
{
    if (frames <= 0)
        return;
    const int count = std::clamp(channels, 0, MaxChannels);
    if (count > 0)
        Measure(outputs, frames, count, OutputStates, false, OutputWindow);

    // The gain that makes the output as loud as the input.
    const double output = std::max(0.0, OutputWindow.RunningSum * OutputWindow.InverseLength);
    const double input = std::max(0.0, InputWindow.RunningSum * InputWindow.InverseLength);
    // The ratio is of powers, so its square root is the amplitude gain. For example, input 0.04
    // and output 0.01 give a gain of 2, and near-silent output gives 1.
    double gain = output < 1e-10 ? 1.0 : std::sqrt(input / output);
    // The gain stays within 0.01 to 100, which is ±40 dB.
    gain = std::clamp(gain, 0.01, 100.0);
    if (GainHold > 0)
    {
        gain = std::min(gain, 1.0);
        GainHold -= frames;
    }

    // Ramp from the last block's gain.
    const float start = float(PreviousGain);
    // A linear ramp: from 0.5 to 1 over 100 frames the step is 0.005, and the last sample is
    // scaled by 0.995.
    const float step = float(gain - start) / float(frames);
    for (int c = 0; c < channels; ++c)
    {
        float* samples = outputs[c];
        // For a steady gain, one multiply covers the block, and a gain of 1 is skipped.
        if (std::fabs(step) < 1e-20f)
        {
            if (std::fabs(start - 1.0f) >= 1e-20f)
                YVectorOps::MulConst(start, samples, frames);
            continue;
        }
        for (int i = 0; i < frames; ++i)
            samples[i] *= start + float(i) * step;
    }
    PreviousGain = gain;
}
