// Runs a plug-in at an integer multiple F of the host rate: up-samples each input channel by
// zero stuffing and low-pass filtering, and after the effect filters the oversampled output and
// keeps every F-th sample. Two filter families: linear phase (windowed-sinc FIR by FFT
// convolution, fixed latency) and recursive (order-20 Butterworth, no latency). The plug-in base
// owns one oversampler and one Channel per audio channel. Set, Design and ResetChannel run in
// the processing set-up under the plug-in's processing lock: only they make FIR filters and
// queues, and only the ones the design uses, so an oversampler that never oversamples in linear
// phase holds none. Upsample, PrepareOutput and Downsample run on the audio thread and allocate
// nothing once the channel buffers have their size (Reserve sizes them in advance).
#pragma once

#include "dsp/filters/YAudioFilters.h"
#include "dsp/filters/YFFTFIRFilter.h"
#include "foundation/containers/YArray.h"

#include <cstdint>
#include <memory>

class YOversampler
{
public:
    static constexpr int IIRSections = 10;

    // The filter state and oversampled buffers of one channel; the FIR queues exist once
    // ResetChannel ran for a design that uses their filter.
    struct Channel
    {
        std::unique_ptr<YFFTFIRFilter<513>::Channel> SmallUp, SmallDown;
        std::unique_ptr<YFFTFIRFilter<2049>::Channel> LargeUp, LargeDown;
        YAudioFilters::IIRState UpStates[IIRSections];
        YAudioFilters::IIRState DownStates[IIRSections];
        YArray<float> Input;  // the up-sampled, filtered input of the current block
        YArray<float> Output; // the effect's oversampled output of the current block
    };

    YOversampler();

    // Stores factor, linear-phase switch and host rate and redesigns; returns false and does
    // nothing when all three are unchanged (the rate within 1e-20).
    bool Set(int factor, bool linearPhase, double sampleRate);
    // Designs the filters of the current settings, making the FIR filter in use on first need;
    // nothing below a factor of 2.
    void Design();
    // Clears the state of the filters in use, making the channel's FIR queues on first need
    // (nothing below a factor of 2). Needed for every channel after Set reported a change and
    // for every new channel.
    void ResetChannel(Channel& channel) const;
    // Sizes the channel's buffers for blocks of up to frames host samples.
    void Reserve(Channel& channel, int frames) const;

    // The input brought to count x F samples and filtered into channel.Input; channel.Output
    // zeroed.
    void Upsample(Channel& channel, const float* input, int count);
    // channel.Output sized to count x F samples and zeroed (an output without input).
    void PrepareOutput(Channel& channel, int count) const;
    // channel.Output filtered in place; every F-th sample from the first written to output, or
    // added to it.
    void Downsample(Channel& channel, float* output, int count, bool add);

    int GetFactor() const { return Factor; }
    bool IsLinearPhase() const { return LinearPhase; }
    bool UsesLargeFIR() const { return LargeFIR; }
    double GetSampleRate() const { return SampleRate; }
    // The delay the filters add, in host samples: 1536 / F (513 taps) or 6144 / F (2049 taps) in
    // linear phase, 0 otherwise or below a factor of 2.
    int GetLatency() const;
    // The FIR filters; null until a design used them.
    const YFFTFIRFilter<513>* GetSmallFilter() const { return SmallFilter.get(); }
    const YFFTFIRFilter<2049>* GetLargeFilter() const { return LargeFilter.get(); }
    const YAudioFilters::FilterCascade<IIRSections>& GetCascade() const { return Cascade; }

    // The names the plug-in base uses for the same operations.
    bool SetDesign(int factor, bool linearPhase, double sampleRate) { return Set(factor, linearPhase, sampleRate); }
    void SetUpChannel(Channel& channel) const { ResetChannel(channel); }
    void PrepareSilent(Channel& channel, int count) const { PrepareOutput(channel, count); }

private:
    void FilterUp(Channel& channel, float* data, int n);
    void FilterDown(Channel& channel, float* data, int n);

    double SampleRate = 30000;
    std::int32_t Factor = 1;
    std::unique_ptr<YFFTFIRFilter<513>> SmallFilter;
    std::unique_ptr<YFFTFIRFilter<2049>> LargeFilter;
    bool LargeFIR = false; // the oversampled rate is above 200000 Hz: LargeFilter is in use
    YAudioFilters::FilterCascade<IIRSections> Cascade;
    bool LinearPhase = true;
};

// The per-channel record and its FIR queue pair under the plug-in base's names.
using YOversamplingState = YOversampler::Channel;
using YOversamplingFilterStage = YFFTFIRFilter<513>::Channel;
