// Circular Gaussian smoothing of a periodic table (the signal generator's "Smoothness"): direct
// convolution for small radii, FFT convolution above 30 taps of radius. The smoother owns its
// kernel, buffers and FFT; it grows them as table sizes require (main thread).
#pragma once

#include "dsp/kernels/YFFT.h"
#include "foundation/containers/YArray.h"

#include <cstdint>
#include <memory>

class YGaussianSmoother
{
public:
    YGaussianSmoother();

    // Radius r = ceil(width); when r changes the kernel becomes the 2r + 1 taps
    // exp(-(2k / width)^2), k = -r .. r, normalised to sum 1. A width of 0 or less gives the
    // single tap 1 (no smoothing).
    void SetWidth(double width);
    // output[i] = sum of kernel[k] x input[(i + k - r) mod n] over k = 0 .. 2r. allowFFT lets
    // radii above 30 go through the FFT. output and input hold n values and may be one array.
    void Smooth(float* output, const float* input, int n, bool allowFFT);

    int GetRadius() const { return Radius; }
    const YArray<float>& GetKernel() const { return Kernel; }
    double GetKernelSum() const { return KernelSum; }

    static constexpr int DirectRadiusLimit = 30;

private:
    void PrepareSpectrum(int size);

    std::int32_t Radius = 0;
    YArray<float> Kernel;          // 2r + 1 taps
    YArray<float> Extended;        // the table with r values wrapped around each end, zero-padded
    std::int32_t SpectrumSize = 0; // the size the kernel spectrum was made for; 0 = none
    std::unique_ptr<YRealFFT<float>> FFT;
    YArray<float> Spectrum;
    double KernelSum = 1; // the taps' sum before normalisation
};
