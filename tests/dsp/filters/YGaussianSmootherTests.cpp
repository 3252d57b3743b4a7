/*
 * Checks YGaussianSmoother against a double-precision circular convolution computed here. SetWidth
 * sets the radius and builds a normalised kernel. Smooth then filters a periodic table, either
 * directly or through an FFT. The tests cover the kernel's size, sum and centre, a width that
 * keeps the radius, a constant input, both paths on tables shorter than the kernel, and in-place
 * smoothing repeated on one object.
 */
#include "dsp/filters/YGaussianSmoother.h"
#include "tests/dsp/SignalTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Circular convolution of the periodic table with the normalised Gaussian of the width.
std::vector<double> Reference(const std::vector<float>& x, double width)
{
    // The radius is the width rounded up, so 3.2 gives r = 4 and 2r + 1 = 9 taps, the counts
    // KernelOfAWidth expects.
    const int r = int(std::ceil(width)), n = int(x.size());
    std::vector<double> kernel;
    double sum = 0;
    for (int k = -r; k <= r; ++k)
    {
        // Each tap is exp(−(2k/width)²). At width 3.2 and k = 4 that is exp(−6.25) ≈ 0.0019, and
        // the centre tap is always exp(0) = 1.
        kernel.push_back(std::exp(-std::pow(2.0 * k / width, 2)));
        sum += kernel.back();
    }
    std::vector<double> y(x.size(), 0.0);
    for (int i = 0; i < n; ++i)
        for (int k = -r; k <= r; ++k)
            y[size_t(i)] += kernel[size_t(k + r)] / sum * x[size_t(((i + k) % n + n) % n)];
    return y;
}

TEST(YGaussianSmoother, KernelOfAWidth)
{
    YGaussianSmoother smoother;
    smoother.SetWidth(3.2);
    EXPECT_EQ(smoother.GetRadius(), 4);
    ASSERT_EQ(smoother.GetKernel().GetCount(), 9);
    double sum = 0, raw = 0;
    for (int k = -4; k <= 4; ++k)
    {
        raw += std::exp(-std::pow(2.0 * k / 3.2, 2));
        sum += smoother.GetKernel()[k + 4];
    }
    EXPECT_NEAR(sum, 1, 1e-6);
    // GetKernelSum is the raw sum before normalising. The centre tap is 1 before normalising, so
    // afterwards it is 1/raw.
    EXPECT_NEAR(smoother.GetKernelSum(), raw, 1e-12);
    EXPECT_NEAR(smoother.GetKernel()[4], 1 / raw, 1e-7);

    // The same radius keeps the kernel.
    smoother.SetWidth(3.9);
    // Width 3.9 also rounds up to radius 4, and the sum stays the one computed for 3.2. The kernel
    // is not rebuilt while the radius is unchanged.
    EXPECT_NEAR(smoother.GetKernelSum(), raw, 1e-12);
    smoother.SetWidth(0);
    // Width 0 gives radius 0 and a single tap of 1, so smoothing passes the input through.
    EXPECT_EQ(smoother.GetRadius(), 0);
    EXPECT_EQ(smoother.GetKernel()[0], 1.0f);
}

TEST(YGaussianSmoother, ConstantTableStaysConstant)
{
    for (double width : {3.2, 45.0})
    {
        YGaussianSmoother smoother;
        smoother.SetWidth(width);
        std::vector<float> table(256, 0.7f), out(256);
        // The last argument picks the path: true is the FFT path and false is the direct one, as
        // the next test's names show.
        smoother.Smooth(out.data(), table.data(), 256, true);
        for (float v : out)
            EXPECT_NEAR(v, 0.7f, 1e-5) << width;
    }
}

TEST(YGaussianSmoother, DirectAndFFTMatchTheCircularConvolution)
{
    const struct
    {
        int n;
        double width;
    } cases[] = {{256, 3.2}, {256, 30}, {1000, 31.5}, {100, 80}, {20, 50}, {5, 2.5}};
    for (const auto& c : cases)
    {
        const std::vector<float> x = Noise(c.n, unsigned(c.n));
        const std::vector<double> expected = Reference(x, c.width);
        YGaussianSmoother smoother;
        smoother.SetWidth(c.width);
        std::vector<float> direct(x.size()), viaFFT(x.size());
        smoother.Smooth(direct.data(), x.data(), c.n, false);
        smoother.Smooth(viaFFT.data(), x.data(), c.n, true);
        for (size_t i = 0; i < x.size(); ++i)
        {
            EXPECT_NEAR(direct[i], expected[i], 1e-5) << "n " << c.n << " width " << c.width << " i " << i;
            EXPECT_NEAR(viaFFT[i], expected[i], 1e-5) << "n " << c.n << " width " << c.width << " i " << i;
        }
    }
}

TEST(YGaussianSmoother, SmoothsInPlaceAndReusesTheSpectrum)
{
    const std::vector<float> x = Noise(500, 1);
    const std::vector<double> expected = Reference(x, 40);
    YGaussianSmoother smoother;
    smoother.SetWidth(40);
    // The second round runs on an object that has already smoothed once. It must match the
    // reference again with the state kept from the first call.
    for (int round = 0; round < 2; ++round)
    {
        std::vector<float> data = x;
        // The same pointer is passed as output and input.
        smoother.Smooth(data.data(), data.data(), 500, true);
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_NEAR(data[i], expected[i], 1e-5);
    }
}
}
