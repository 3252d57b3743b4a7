/*
 * Checks a symmetric interpolation kernel and SincInterpolate, which reads Taps samples centred on
 * index HalfTaps. The kernel is checked against fixed values, shown to be even, and must be zero
 * just past 19 and for NaN. Its taps must sum to one for every fraction. SincInterpolate must
 * equal the sum of samples[k] x Kernel(k - HalfTaps - fraction), with fractions clamped to 0..1
 * and NaN read as 0.
 */
#include "dsp/resampling/YSincInterpolator.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

using namespace YSincInterpolator;

TEST(YSincInterpolatorTests, KernelMeetsItsFixedValues)
{
    struct Case
    {
        double Distance;
        double Expected;
    };
    const Case cases[] = {{0.0, 0.8314723729548406},
                          {1.0, 0.1586992324220288},
                          {2.0, -0.13174368939679199},
                          {18.0, 4.721331043794107e-06}};
    for (const Case& c : cases)
    {
        // The 1e-15 tolerance pins each kernel value almost bit for bit, and the next check
        // demands exact evenness.
        EXPECT_NEAR(Kernel(c.Distance), c.Expected, 1e-15) << "distance " << c.Distance;
        EXPECT_EQ(Kernel(-c.Distance), Kernel(c.Distance));
    }
}

TEST(YSincInterpolatorTests, KernelEndsAfterNineteenSamples)
{
    EXPECT_NEAR(Kernel(18.999), Kernel(19.0), 1e-6);
    EXPECT_EQ(Kernel(19.001), 0.0);
    EXPECT_EQ(Kernel(100.0), 0.0);
    EXPECT_EQ(Kernel(std::nan("")), 0.0);
}

TEST(YSincInterpolatorTests, TapsSumToOneForEveryFraction)
{
    // Every table step and points between table entries, where the linear reading errs most.
    for (int i = 0; i < 128 * 8; ++i)
    {
        // i / 1024 steps from 0 towards 1 in eighths of a 1/128 table step; for example, i = 9
        // gives 0.0087890625.
        const double fraction = i / (128.0 * 8.0);
        double sum = 0.0;
        for (int m = -HalfTaps; m <= HalfTaps; ++m)
            sum += Kernel(m - fraction);
        EXPECT_NEAR(sum, 1.0, 2e-5) << "fraction " << fraction;
    }
}

TEST(YSincInterpolatorTests, InterpolatesAtTheNineteenthSample)
{
    std::array<float, Taps> impulse{};
    impulse[HalfTaps] = 1.0f;
    // Only the centre tap is non-zero, so the result is Kernel(HalfTaps - HalfTaps - 0.25) =
    // Kernel(-0.25), which equals Kernel(0.25) by evenness.
    EXPECT_FLOAT_EQ(SincInterpolate(impulse.data(), 0.0), float(Kernel(0.0)));
    EXPECT_FLOAT_EQ(SincInterpolate(impulse.data(), 0.25), float(Kernel(0.25)));

    std::array<float, Taps> constant;
    constant.fill(1.0f);
    // A constant input returns the tap sum, so it gets the same tolerance as the tap-sum test.
    EXPECT_NEAR(SincInterpolate(constant.data(), 0.5), 1.0f, 2e-5);
}

TEST(YSincInterpolatorTests, ReproducesASineInsideThePassBand)
{
    // 2 kHz at 44.1 kHz, read at several fractions between the 19th and the 20th sample.
    const double cyclesPerSample = 2000.0 / 44100.0;
    std::array<float, Taps> samples;
    for (int k = 0; k < Taps; ++k)
        samples[k] = float(std::sin(2.0 * std::numbers::pi * cyclesPerSample * (k - HalfTaps)));
    for (double fraction : {0.0, 0.1, 0.5, 0.9})
    {
        const double expected = std::sin(2.0 * std::numbers::pi * cyclesPerSample * fraction);
        EXPECT_NEAR(SincInterpolate(samples.data(), fraction), expected, 1e-4) << fraction;
    }
}

TEST(YSincInterpolatorTests, InterpolationIsTheKernelWeightedSum)
{
    std::array<float, Taps> samples;
    for (int k = 0; k < Taps; ++k)
        samples[k] = float(std::cos(k * 1.7) + 0.3 * (k % 5));
    for (double fraction : {0.0, 1.0 / 256.0, 0.3, 0.5, 0.77, 0.999})
    {
        double expected = 0.0;
        for (int k = 0; k < Taps; ++k)
            expected += samples[k] * Kernel(k - HalfTaps - fraction);
        EXPECT_NEAR(SincInterpolate(samples.data(), fraction), expected, 1e-6) << fraction;
    }
    // Fractions outside 0 to 1 are taken as the nearest end.
    EXPECT_EQ(SincInterpolate(samples.data(), -0.5), SincInterpolate(samples.data(), 0.0));
    // NaN reads like 0, not like 1.
    EXPECT_EQ(SincInterpolate(samples.data(), std::nan("")), SincInterpolate(samples.data(), 0.0));
    EXPECT_EQ(SincInterpolate(samples.data(), 7.0), SincInterpolate(samples.data(), 1.0));
}
