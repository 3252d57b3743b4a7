// The output stage of the block road: the automatic output gain (an analyser that matches the
// output's loudness to the input's) and the limiter. The plug-in owns one. Its state is guarded
// by the plug-in's ProcessingLock: the set-up configures it holding the lock, the audio thread
// runs it holding it, and the gain measurement reads the gain holding it.
#pragma once

#include "dsp/analysis/YAGCProcessor.h"
#include "plugin/base/YOutputLimiter.h"

class YAudioPluginOutputStage
{
public:
    // At most this many output channels are limited.
    static constexpr int MaxChannels = 128;

    YAudioPluginOutputStage();

    // ---- Set-up ----

    // Takes the enabled parts into force for channels channels at the host rate; the automatic
    // gain measures over windows of window seconds, aligned with the latency the host is told.
    void SetUp(bool automaticGain, double window, bool limiter, int channels, int latency, double sampleRate);
    // Sizes the analyser's scratch for blocks of frames.
    void Reserve(int frames);

    // ---- The block (audio thread) ----

    // Measures the input before the processing; without inputs a fixed level stands in.
    void AnalyseInput(float** inputs, int frames, int channels);
    // The automatic gain, then the limiter, on the first channels outputs.
    void Process(float** outputs, int frames, int channels);

    // ---- Queries ----

    bool IsAutomaticGainActive() const { return AutomaticGainActive; }
    bool IsLimiterActive() const { return LimiterActive; }
    // The gain the analyser found; 0 before it saw a block.
    double GetAutomaticGain() const { return AutomaticGain.GetGain(); }
    // The analyser's measuring window in seconds, as the last set-up with the automatic gain on
    // took it.
    double GetAutomaticGainWindow() const { return AutomaticGain.GetWindowLength(); }

private:
    bool AutomaticGainActive = false;
    bool LimiterActive = false;
    YAutoGainAnalyser AutomaticGain;
    YLimiterCoefficients LimiterCoefficients;
    YLimiterState LimiterStates[MaxChannels];
};
