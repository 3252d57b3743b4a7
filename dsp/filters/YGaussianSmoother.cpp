/*
 * SetWidth builds a normalised Gaussian kernel of 2r + 1 taps and drops any kernel spectrum made
 * before. Smooth copies the table into Extended with r wrapped values on each side. It then either
 * takes one dot product per output or convolves through an FFT of the next power-of-two size,
 * whose kernel spectrum PrepareSpectrum caches for that size. Call SetWidth before Smooth to get
 * the intended radius.
 */
#include "dsp/filters/YGaussianSmoother.h"

#include "dsp/kernels/YVectorOps.h"

#include <bit>
#include <cmath>

YGaussianSmoother::YGaussianSmoother()
{
    // Until SetWidth, radius 0 with the single tap 1 leaves tables unchanged.
    Kernel.SetCount(1);
    Kernel[0] = 1;
}

void YGaussianSmoother::SetWidth(double width)
{
    // Width 2.3 gives r = 3 and seven taps with x = 2k / 2.3; the end taps, at x ≈ 2.61, weigh
    // exp(−6.81) ≈ 0.0011 before normalisation.
    const int r = width > 0 ? int(std::ceil(width)) : 0;
    if (r == Radius)
        return;
    Radius = r;
    Kernel.SetCount(2 * r + 1);
    double sum = 0;
    for (int k = -r; k <= r; ++k)
    {
        // With r 0 the only tap is exp(0) = 1, and width, which may be 0 or negative, is never
        // divided by.
        const double x = r == 0 ? 0.0 : 2 * k / width;
        const double tap = std::exp(-x * x);
        Kernel[k + r] = float(tap);
        sum += tap;
    }
    KernelSum = sum;
    YVectorOps::MulConst(float(1 / sum), Kernel.GetItems(), 2 * r + 1);
    // The cached spectrum belongs to the old kernel.
    SpectrumSize = 0;
}

void YGaussianSmoother::PrepareSpectrum(int size)
{
    if (size == SpectrumSize)
        return;
    // The transform is rebuilt only for a new size; size is a power of two here, so countr_zero
    // gives its order.
    if (!FFT || FFT->GetSize() != size)
        FFT = std::make_unique<YRealFFT<float>>(std::countr_zero(unsigned(size)), true);
    Spectrum.SetCount(size);
    float* s = Spectrum.GetItems();
    const int taps = 2 * Radius + 1;
    YVectorOps::Copy(Kernel.GetItems(), s, taps);
    // Kernel taps at the start and zeros after, so the transform is of the kernel alone.
    YVectorOps::Zero(s + taps, size - taps);
    FFT->Forward(s, s);
    YVectorOps::AddConst(1e-15f, s, size);
    SpectrumSize = size;
}

void YGaussianSmoother::Smooth(float* output, const float* input, int n, bool allowFFT)
{
    if (n <= 0)
        return;
    const int r = Radius;
    const bool direct = r <= DirectRadiusLimit || !allowFFT;
    const int used = n + 2 * r;
    // The FFT path pads to a power of two; the direct path needs no padding.
    const int size = direct ? used : int(std::bit_ceil(unsigned(used)));

    // The periodic table with r values wrapped around each end.
    Extended.SetCount(size);
    float* e = Extended.GetItems();
    for (int j = 0; j < used; ++j)
        e[j] = input[((j - r) % n + n) % n];
    YVectorOps::Zero(e + used, size - used);

    const float* kernel = Kernel.GetItems();
    if (direct)
    {
        // Output i is the kernel dotted with the 2r + 1 values starting at e + i.
        for (int i = 0; i < n; ++i)
            output[i] = YVectorOps::Dot(kernel, e + i, 2 * r + 1);
        return;
    }
    PrepareSpectrum(size);
    FFT->Forward(e, e);
    YVectorOps::AddConst(1e-15f, e, size);
    YVectorOps::MulPerm(e, Spectrum.GetItems(), e, size);
    FFT->Inverse(e, e);
    // The circular convolution at index i + 2r sums kernel[k] × e[i + 2r − k], which reads only
    // indices i .. i + 2r, all below used, so nothing wraps; because the Gaussian is symmetric
    // this equals the direct dot product at i.
    YVectorOps::Copy(e + 2 * r, output, n);
}
