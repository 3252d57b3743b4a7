// Automatic gain control: makes the output follow the loudness of the input. Input and output
// are measured as K-weighted mean square over a sliding window (400 ms unless the owner sets
// another length); the gain is the square root of their ratio, limited to [0.01, 100], held at or below 1 for two seconds after Init and
// ramped across each block. The input measurement runs through one delay line per channel set to
// the plug-in's latency, so both measurements describe the same moment. Owned by the plug-in
// base: Init runs in the processing set-up under the processing lock and sizes both windows,
// MeasureInput and ApplyGain on the audio thread, where they allocate nothing once Reserve has
// sized the scratch arrays.
#pragma once

#include "dsp/analysis/YLoudnessPrefilter.h"
#include "dsp/analysis/YRunningWindow.h"
#include "dsp/delay/YDelay.h"
#include "foundation/containers/YArray.h"

#include <cstdint>

class YAGCProcessor
{
public:
    static constexpr int MaxChannels = 8;
    // The length of the measuring windows in seconds: by default and at most.
    static constexpr double DefaultWindowLength = 0.4;
    static constexpr double MinWindowLength = 0.01;
    static constexpr double MaxWindowLength = 10.0;

    YAGCProcessor();

    // Restarts the measurement for n channels at rate fs: sizes and clears both windows
    // (WindowLength x fs samples), designs the pre-filter, unloads the filter states, sets the input delay lines to
    // the latency when it is above 0, fades in from gain 0 and holds the gain at or below 1 for
    // 2 x fs samples.
    void Init(int channels, double sampleRate);
    // Sizes the scratch arrays for blocks of up to frames samples.
    void Reserve(int frames);
    // Adds one block of input (delayed by the latency) to the input window.
    void MeasureInput(const float* const* inputs, int frames, int channels);
    // Adds the output block to the output window, computes the gain and applies it in place with a
    // linear ramp from the last block's gain.
    void ApplyGain(float* const* outputs, int frames, int channels);

    // The measuring windows' length in seconds, held to [MinWindowLength, MaxWindowLength] (not a
    // number: the default); takes effect at the next Init.
    void SetWindowLength(double seconds);
    double GetWindowLength() const { return WindowLength; }
    // The plug-in's latency in host samples; takes effect at the next Init.
    void SetLatency(int samples) { Latency = samples; }
    int GetLatency() const { return Latency; }
    // The gain reached at the end of the last block.
    double GetGain() const { return PreviousGain; }
    int GetGainHold() const { return GainHold; }
    // An owner without inputs sets the input window's running sum to 0.05 and its inverse length
    // to 1, a fixed reference mean square.
    YRunningWindow& GetInputWindow() { return InputWindow; }
    YRunningWindow& GetOutputWindow() { return OutputWindow; }

    // The names the plug-in base uses for the same operations.
    void SetUp(int channels, double sampleRate) { Init(channels, sampleRate); }
    void AnalyseInput(const float* const* inputs, int frames, int channels) { MeasureInput(inputs, frames, channels); }

private:
    // K-weights, squares and averages the channels into the window.
    void Measure(const float* const* channels, int frames, int count, YAudioFilters::IIRState (*states)[2],
                 bool delayed, YRunningWindow& window);

    YRunningWindow InputWindow;
    YRunningWindow OutputWindow;
    YLoudnessPrefilter Prefilter;
    YAudioFilters::IIRState InputStates[MaxChannels][2];
    YAudioFilters::IIRState OutputStates[MaxChannels][2];
    YArray<float> SummedSquares;
    YArray<float> Filtered;
    YAudioFilters::Delay<float> Delays[MaxChannels];
    std::int32_t GainHold = 0; // samples during which the gain may not exceed 1
    double SampleRate = 0;
    std::int32_t ChannelCount = 0;
    double PreviousGain = 0;
    std::int32_t Latency = 0;
    double WindowLength = DefaultWindowLength; // seconds
};

// The automatic gain analyser under the plug-in base's name.
using YAutoGainAnalyser = YAGCProcessor;
