/*
 * Measures the peak of each channel's signal as if upsampled by Factor, with one FIR phase per
 * upsampled position, convolved by FFT overlap-add. Design prepares the phase spectra and must run
 * first; without it, Process returns the plain absolute maximum. Process queues input into blocks
 * of BlockSize. FilterBlock turns each full block into one peak per input sample in a two-block
 * output ring. Process reads as many peaks as it took samples, one block behind the input, and
 * Channel::Reset, called with the designed factor, sizes the overlap tails and primes the ring.
 */
#include "dsp/meters/YOversampledPeakFilter.h"

#include "dsp/filters/YFFTFIRFilter.h"
#include "dsp/kernels/YVectorOps.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
constexpr float AntiDenormal = 1e-15f;
}

void YOversampledPeakFilter::Channel::Reset(int factor)
{
    InputFill = 0;
    // The ring starts with one block of zero peaks counted as ready, which gives the block of
    // delay. OutputCount plus InputFill stays equal to BlockSize, so the ring never overflows.
    std::fill(Output.begin(), Output.begin() + BlockSize, 0.0f);
    OutputRead = 0;
    OutputCount = BlockSize;
    // Keeps one tail of BlockSize samples per phase; a negative factor gives none.
    Overlap.assign(size_t(std::max(factor, 0)) * BlockSize, 0.0f);
}

YOversampledPeakFilter::YOversampledPeakFilter() : Spectrum(FFTSize), Work(FFTSize) {}

YOversampledPeakFilter::~YOversampledPeakFilter() = default;

void YOversampledPeakFilter::Design(int factor, int taps, double fc, double fs)
{
    // Factors below 2 become 2.
    Factor = std::clamp(factor, 2, MaxFactor);
    if (!FFT)
        FFT = std::make_unique<YRealFFT<float>>(std::countr_zero(unsigned(FFTSize)));
    auto design = std::make_unique<YFFTFIRFilter<MaxTaps>>();
    design->DesignLowPass(taps, true, fc, fs);
    const float* h = design->GetTaps();
    const int n = design->GetTapCount();

    // Phase p filters the input samples with F x h[p + F k]: output F m + p of zero-stuffing
    // (input x F at every F-th place) and the full filter.
    PhaseSpectra.assign(size_t(Factor) * FFTSize, 0.0f);
    for (int p = 0; p < Factor; ++p)
    {
        std::fill(Work.begin(), Work.end(), 0.0f);
        // With factor 4 and 48 taps, phase 1 takes h[1], h[5], ..., h[45]. The factor restores the
        // gain lost by zero-stuffing.
        for (int k = 0; p + Factor * k < n; ++k)
            Work[size_t(k)] = float(Factor) * h[p + Factor * k];
        float* spectrum = PhaseSpectra.data() + size_t(p) * FFTSize;
        FFT->Forward(Work.data(), spectrum);
        // Adds a tiny offset to each bin.
        YVectorOps::AddConst(AntiDenormal, spectrum, FFTSize);
    }
}

void YOversampledPeakFilter::FilterBlock(Channel& channel)
{
    float* x = Spectrum.data();
    YVectorOps::Copy(channel.Input.data(), x, BlockSize);
    // Zero padding leaves room for the convolution's tail in the second half.
    YVectorOps::Zero(x + BlockSize, BlockSize);
    FFT->Forward(x, x);
    YVectorOps::AddConst(AntiDenormal, x, FFTSize);

    // The largest magnitude over the phases, per input sample, into the output ring.
    const int ring = 2 * BlockSize;
    // New peaks go after those not yet read.
    const int write = (channel.OutputRead + channel.OutputCount) % ring;
    float peaks[BlockSize];
    YVectorOps::Zero(peaks, BlockSize);
    float* w = Work.data();
    for (int p = 0; p < Factor; ++p)
    {
        YVectorOps::MulPerm(x, PhaseSpectra.data() + size_t(p) * FFTSize, w, FFTSize);
        FFT->Inverse(w, w);
        float* overlap = channel.Overlap.data() + size_t(p) * BlockSize;
        YVectorOps::Add(overlap, w, BlockSize);
        // The second half is the tail that is added to the next block's first half.
        YVectorOps::Copy(w + BlockSize, overlap, BlockSize);
        // Phase p gives the upsampled values F m + p, so the maximum over all phases covers every
        // value for input sample m.
        for (int i = 0; i < BlockSize; ++i)
            peaks[i] = std::max(peaks[i], std::fabs(w[i]));
    }
    // Splits the write where the ring wraps.
    const int first = std::min(BlockSize, ring - write);
    YVectorOps::Copy(peaks, channel.Output.data() + write, first);
    YVectorOps::Copy(peaks + first, channel.Output.data(), BlockSize - first);
    channel.OutputCount += BlockSize;
}

float YOversampledPeakFilter::Process(Channel& channel, const float* input, int count)
{
    if (Factor < 2 || !FFT)
        return count > 0 ? YVectorOps::MaxAbs(input, count) : 0.0f;
    const int ring = 2 * BlockSize;
    float peak = 0;
    int done = 0;
    while (done < count)
    {
        // Queue input up to a full block; take as many block maxima as samples were queued.
        const int take = std::min(count - done, BlockSize - channel.InputFill);
        YVectorOps::Copy(input + done, channel.Input.data() + channel.InputFill, take);
        channel.InputFill += take;
        if (channel.InputFill == BlockSize)
        {
            FilterBlock(channel);
            channel.InputFill = 0;
        }
        const int first = std::min(take, ring - channel.OutputRead);
        peak = std::max(peak, YVectorOps::Max(channel.Output.data() + channel.OutputRead, first));
        if (take > first)
            peak = std::max(peak, YVectorOps::Max(channel.Output.data(), take - first));
        channel.OutputRead = (channel.OutputRead + take) % ring;
        channel.OutputCount -= take;
        done += take;
    }
    return peak;
}
