// The largest magnitude of a signal up-sampled by an integer factor through a windowed-sinc low
// pass, per input sample: the interpolation of zero-stuffing followed by the FIR, computed per
// output phase at the input rate (one forward and one inverse FFT per phase and block of 512
// input samples) instead of at the oversampled rate. The true-peak source owns one and a Channel
// per measured channel. Design and Reset run in the set-up; Process allocates nothing. The
// reading lags the input by BlockSize samples.
#pragma once

#include "dsp/kernels/YFFT.h"

#include <memory>
#include <vector>

class YOversampledPeakFilter
{
public:
    static constexpr int BlockSize = 512;
    static constexpr int FFTSize = 2 * BlockSize;
    static constexpr int MaxTaps = 513;
    static constexpr int MaxFactor = 64;

    // The queues of one channel: input waiting for a full block, block maxima waiting to be
    // taken, and each phase's convolution tail.
    class Channel
    {
    public:
        // Empties the queues, primes the output with BlockSize zeros and sizes the tails.
        void Reset(int factor);

    private:
        friend class YOversampledPeakFilter;
        std::vector<float> Input = std::vector<float>(BlockSize);
        std::vector<float> Output = std::vector<float>(2 * BlockSize); // ring
        std::vector<float> Overlap;                                    // factor x BlockSize
        int InputFill = 0;
        int OutputRead = 0;
        int OutputCount = 0;
    };

    YOversampledPeakFilter();
    ~YOversampledPeakFilter();

    // The windowed-sinc low pass (taps, Kaiser window, cutoff fc at the oversampled rate fs) for
    // factor 2 .. MaxFactor, split into its phases and transformed.
    void Design(int factor, int taps, double fc, double fs);
    // The largest oversampled magnitude over the outputs of count input samples.
    float Process(Channel& channel, const float* input, int count);

    int GetFactor() const { return Factor; }

private:
    void FilterBlock(Channel& channel);

    int Factor = 0;
    std::vector<float> PhaseSpectra; // Factor x FFTSize, Perm layout
    std::vector<float> Spectrum;
    std::vector<float> Work;
    std::unique_ptr<YRealFFT<float>> FFT;
};
