/*
 * Process queues each channel's samples in Channel::Input until a block of B is full. FilterBlock
 * then zero-pads that block to FFTSize, multiplies its spectrum by the kernel spectrum
 * PrepareKernel made from the taps, adds the previous block's tail and appends B samples to the
 * channel's output ring. Design the taps and call PrepareKernel before Process, since FilterBlock
 * uses Spectrum as it stands. Several Channel records can share one filter, but Work is scratch
 * for each FilterBlock call, so calls for different channels must not run at the same time.
 */
#include "dsp/filters/YFFTFIRFilter.h"

#include "dsp/kernels/YVectorOps.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace
{
// Added to every spectrum after a forward transform and written into the stuffed slots of
// UpsampleZeroStuffing, so those values are never exactly zero.
constexpr float AntiDenormal = 1e-15f;
}

template <int MaxTaps>
YFFTFIRFilter<MaxTaps>::Channel::Channel() : Input(BlockSize), Output(2 * BlockSize), Overlap(BlockSize)
{
    // A new channel starts in the same state as after Reset.
    Reset();
}

template <int MaxTaps>
void YFFTFIRFilter<MaxTaps>::Channel::Reset()
{
    InputFill = 0;
    std::fill(Overlap.begin(), Overlap.end(), 0.0f);
    // Only the first B ring slots are zeroed: they are the primed samples the first reads return,
    // and the other half is written before it is read.
    std::fill(Output.begin(), Output.begin() + BlockSize, 0.0f);
    OutputRead = 0;
    // Between calls OutputCount + InputFill is always B; Process relies on this to return one
    // filtered sample for every sample it queues.
    OutputCount = BlockSize;
}

template <int MaxTaps>
YFFTFIRFilter<MaxTaps>::YFFTFIRFilter() : Spectrum(FFTSize), Work(FFTSize)
{
}

template <int MaxTaps>
void YFFTFIRFilter<MaxTaps>::DesignLowPass(int taps, bool taper, double fc, double fs)
{
    // The count is forced odd so there is a centre tap: 100 gives 101, 0 gives 1, and a negative
    // request ends at 1; MaxTaps is odd in both instantiations.
    const int n = std::clamp(taps | 1, 1, MaxTaps);
    // The cutoff as a fraction of half the rate: fc 11025 at fs 44100 gives b = 0.5, so the centre
    // tap is 0.5, taps m ± 1 are sin(pi/2)/pi ≈ 0.318 and taps m ± 2 are 0.
    const double b = 2 * fc / fs;
    const int m = n / 2;
    // Clears the tail of any longer earlier design.
    std::fill(std::begin(Taps), std::end(Taps), 0.0f);
    Taps[m] = float(b);
    for (int k = 1; k <= m; ++k)
    {
        const double x = std::numbers::pi * k;
        const float value = float(std::sin(x * b) / x);
        Taps[m - k] = value;
        Taps[m + k] = value;
    }
    TapCount = n;
    // Equal to TapCount after a design, so ApplyWindow tapers exactly the designed taps.
    TaperedCount = n;
    if (taper)
        ApplyWindow();
}

template <int MaxTaps>
void YFFTFIRFilter<MaxTaps>::ApplyWindow()
{
    // The Kaiser window is kept between designs and rebuilt only when the tap count or the window
    // type has changed.
    if (Window.GetLength() != TaperedCount || Window.GetType() != YSignalWindowKaiser)
        Window.Generate(TaperedCount, YSignalWindowKaiser);
    YVectorOps::Mul(Window.GetValues(), Taps, TaperedCount);
}

template <int MaxTaps>
void YFFTFIRFilter<MaxTaps>::CreateFFT()
{
    if (!FFT)
        FFT = std::make_unique<YRealFFT<float>>(std::countr_zero(unsigned(FFTSize)), DivideInverse);
}

template <int MaxTaps>
void YFFTFIRFilter<MaxTaps>::PrepareKernel()
{
    YVectorOps::Copy(Taps, Work.data(), TapCount);
    // A block of B samples convolved with at most B + 1 taps yields at most 2B samples, so padding
    // to FFTSize keeps the circular convolution free of wrap-around.
    YVectorOps::Zero(Work.data() + TapCount, FFTSize - TapCount);
    CreateFFT();
    FFT->Forward(Work.data(), Spectrum.data());
    // The same offset FilterBlock adds to each block spectrum, so no stored kernel bin is exactly
    // zero.
    YVectorOps::AddConst(AntiDenormal, Spectrum.data(), FFTSize);
}

template <int MaxTaps>
void YFFTFIRFilter<MaxTaps>::FilterBlock(Channel& channel)
{
    float* w = Work.data();
    // Work is refilled on every call, so nothing in it carries over between blocks or channels.
    YVectorOps::Copy(channel.Input.data(), w, BlockSize);
    YVectorOps::Zero(w + BlockSize, BlockSize);
    FFT->Forward(w, w);
    YVectorOps::AddConst(AntiDenormal, w, FFTSize);
    // Bin-by-bin complex product in the packed real-FFT layout, which is convolution in time.
    YVectorOps::MulPerm(w, Spectrum.data(), w, FFTSize);
    FFT->Inverse(w, w);
    // Skips the multiply when the scale is 1 within rounding.
    if (std::fabs(OutputScale - 1.0f) >= 1e-20f)
        YVectorOps::MulConst(OutputScale, w, FFTSize);
    // The tail of the previous block overlaps the first B samples of this one.
    YVectorOps::Add(channel.Overlap.data(), w, BlockSize);

    // Append the first half to the output ring; keep the second half as the new overlap.
    const int ring = 2 * BlockSize;
    // The ring cannot overflow: when a block is filtered OutputCount equals the samples just
    // queued (at most B), so after appending it holds at most 2B.
    const int write = (channel.OutputRead + channel.OutputCount) % ring;
    // The B new samples are split where they pass the end of the ring.
    const int first = std::min(BlockSize, ring - write);
    YVectorOps::Copy(w, channel.Output.data() + write, first);
    YVectorOps::Copy(w + first, channel.Output.data(), BlockSize - first);
    channel.OutputCount += BlockSize;
    // Samples B .. 2B − 1 are the part of this convolution that falls into the next block.
    YVectorOps::Copy(w + BlockSize, channel.Overlap.data(), BlockSize);
}

template <int MaxTaps>
void YFFTFIRFilter<MaxTaps>::Process(Channel& channel, const float* input, float* output, int count)
{
    // FilterBlock needs the transform even if PrepareKernel has not created it yet.
    CreateFFT();
    const int ring = 2 * BlockSize;
    int done = 0;
    while (done < count)
    {
        // Queue input up to a full block; a full block is filtered into the output queue.
        const int take = std::min(count - done, BlockSize - channel.InputFill);
        YVectorOps::Copy(input + done, channel.Input.data() + channel.InputFill, take);
        channel.InputFill += take;
        if (channel.InputFill == BlockSize)
        {
            FilterBlock(channel);
            channel.InputFill = 0;
        }

        // Take as many filtered samples as were queued: the output queue holds B - InputFill
        // samples between calls, so it always has them.
        const int first = std::min(take, ring - channel.OutputRead);
        YVectorOps::Copy(channel.Output.data() + channel.OutputRead, output + done, first);
        YVectorOps::Copy(channel.Output.data(), output + done + first, take - first);
        channel.OutputRead = (channel.OutputRead + take) % ring;
        channel.OutputCount -= take;
        done += take;
    }
}

// The members are defined only here, so these two sizes are the ones that can be used.
template class YFFTFIRFilter<513>;
template class YFFTFIRFilter<2049>;

void UpsampleZeroStuffing(const float* input, int count, float* output, int factor)
{
    // From the end, so that output may overwrite input.
    const float f = float(factor);
    for (int k = count - 1; k >= 0; --k)
    {
        // Scaling by the factor makes up for the level that spreading each sample over F slots
        // loses after low-pass filtering; with factor 2, {a, b} becomes {2a, 1e-15, 2b, 1e-15}.
        const float value = input[k] * f;
        float* slot = output + size_t(k) * size_t(factor);
        for (int j = factor - 1; j >= 1; --j)
            slot[j] = AntiDenormal;
        slot[0] = value;
    }
}
