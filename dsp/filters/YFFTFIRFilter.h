// A linear-phase windowed-sinc low-pass FIR filter applied by overlap-add FFT convolution in
// fixed blocks of B = MaxTaps - 1 samples (FFT size 2B). The filter owns the taps, the kernel
// spectrum and the FFT; each filtered channel keeps its queues and overlap in a Channel record
// that its owner holds. Design (DesignLowPass, PrepareKernel) happens in the processing set-up;
// Process allocates nothing once the kernel is prepared. The output lags the input by
// B + (N - 1) / 2 samples.
#pragma once

#include "dsp/filters/YSignalWindow.h"
#include "dsp/kernels/YFFT.h"

#include <cstdint>
#include <memory>
#include <vector>

template <int MaxTaps>
class YFFTFIRFilter
{
public:
    static constexpr int BlockSize = MaxTaps - 1;
    static constexpr int FFTSize = 2 * BlockSize;

    // The queues of one channel: input samples waiting for a full block, filtered samples waiting
    // to be taken, and the tail of the last block's convolution. A new channel is reset.
    class Channel
    {
    public:
        Channel();
        // Empties both queues, zeroes the overlap and primes the output queue with B zeros.
        void Reset();
        int GetPendingInput() const { return InputFill; }
        int GetPendingOutput() const { return OutputCount; }

    private:
        friend class YFFTFIRFilter;
        std::vector<float> Input;   // B samples, the first InputFill of them queued
        std::vector<float> Output;  // ring of 2B samples
        std::vector<float> Overlap; // B samples
        int InputFill = 0;
        int OutputRead = 0;
        int OutputCount = 0;
    };

    YFFTFIRFilter();

    // Windowed-sinc low-pass of taps | 1 taps (at most MaxTaps) with cutoff fc at rate fs; with
    // taper set, multiplied by the Kaiser window of the same length.
    void DesignLowPass(int taps, bool taper, double fc, double fs);
    // Multiplies the taps by the Kaiser window of the tap count (regenerated only when its length
    // differs).
    void ApplyWindow();
    // Transforms the taps into the kernel spectrum; creates the FFT on first use.
    void PrepareKernel();
    // Filters count samples (input and output may be the same array).
    void Process(Channel& channel, const float* input, float* output, int count);
    void ResetChannel(Channel& channel) { channel.Reset(); }

    const float* GetTaps() const { return Taps; }
    int GetTapCount() const { return TapCount; }
    const float* GetKernelSpectrum() const { return Spectrum.data(); }
    const YSignalWindow& GetWindow() const { return Window; }
    // Factor applied to every filtered block (1 by default).
    void SetOutputScale(float scale) { OutputScale = scale; }
    // The filter delay plus the block queueing, in samples.
    int GetLatency() const { return BlockSize + (TapCount - 1) / 2; }

private:
    void CreateFFT();
    void FilterBlock(Channel& channel);

    float Taps[MaxTaps] = {};
    std::int32_t TapCount = 0;
    std::int32_t TaperedCount = 0; // the taps that carry sinc and taper
    YSignalWindow Window;
    std::vector<float> Spectrum; // FFTSize values, Perm layout
    std::vector<float> Work;     // FFTSize values
    std::unique_ptr<YRealFFT<float>> FFT;
    bool DivideInverse = true;
    float OutputScale = 1;
};

extern template class YFFTFIRFilter<513>;
extern template class YFFTFIRFilter<2049>;

// output[k F] = input[k] x F for k < count, every other output sample 1e-15. output holds
// count x F samples; it may be the same array as input.
void UpsampleZeroStuffing(const float* input, int count, float* output, int factor);
