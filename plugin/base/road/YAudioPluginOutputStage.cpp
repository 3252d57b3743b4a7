/*
 * Runs the automatic output gain and a per-channel limiter on the outputs. SetUp switches each
 * part on or off and configures it for the channel count and rate. AnalyseInput measures the input
 * before processing, and Process applies the gain and then the limiter to the processed outputs.
 */
#include "plugin/base/road/YAudioPluginOutputStage.h"

#include <algorithm>
#include <cmath>

YAudioPluginOutputStage::YAudioPluginOutputStage()
{
    LimiterCoefficients.InputGain = 1.0;
    LimiterCoefficients.Smoothing = 0.0;
    LimiterCoefficients.Attack = std::exp(-1.0 / 441.0);
    LimiterCoefficients.Release = std::exp(-1.0 / 4410.0);
    LimiterCoefficients.FloorFactor = 0.0;
}

void YAudioPluginOutputStage::SetUp(bool automaticGain, double window, bool limiter, int channels, int latency,
                                    double sampleRate)
{
    AutomaticGainActive = automaticGain;
    if (AutomaticGainActive)
    {
        AutomaticGain.SetWindowLength(window);
        AutomaticGain.SetLatency(latency);
        AutomaticGain.SetUp(channels, sampleRate);
    }

    // Instant attack, 10 ms release.
    LimiterActive = limiter;
    if (LimiterActive)
    {
        LimiterCoefficients.SetTimes(0.0, 0.01, sampleRate);
        // Only the first MaxChannels channels get a fresh limiter state, and Process limits no
        // channel beyond them.
        for (int c = 0; c < std::min(channels, MaxChannels); ++c)
            LimiterStates[c] = YLimiterState();
    }
}

void YAudioPluginOutputStage::Reserve(int frames)
{
    AutomaticGain.Reserve(frames);
}

void YAudioPluginOutputStage::AnalyseInput(float** inputs, int frames, int channels)
{
    if (!AutomaticGainActive)
        return;
    if (inputs)
        AutomaticGain.AnalyseInput(inputs, frames, channels);
    else
    {
        // Without host inputs, the window's sum and inverse length are set to fixed values so that
        // the gain still has an input level to match.
        AutomaticGain.GetInputWindow().RunningSum = 0.05;
        AutomaticGain.GetInputWindow().InverseLength = 1.0;
    }
}

void YAudioPluginOutputStage::Process(float** outputs, int frames, int channels)
{
    if (AutomaticGainActive)
        AutomaticGain.ApplyGain(outputs, frames, channels);
    if (LimiterActive)
        for (int c = 0; c < std::min(channels, MaxChannels); ++c)
            YOutputLimiter::LimitChannel(LimiterCoefficients, LimiterStates[c], outputs[c], frames);
}
