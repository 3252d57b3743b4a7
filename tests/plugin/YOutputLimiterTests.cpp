// The output limiter: coefficients from time constants, the per-channel follower, and the
// ceiling of the one-, two- and many-channel forms.
#include "plugin/base/YOutputLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
std::vector<float> LoudSine(int frames, double amplitude, double phase = 0.0)
{
    // The signal advances 0.013 radians per sample, and the phase argument lets each channel get a
    // different signal.
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[size_t(i)] = float(amplitude * std::sin(0.013 * i + phase));
    return samples;
}

float Peak(const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (float x : samples)
        peak = std::max(peak, std::fabs(x));
    return peak;
}

TEST(YOutputLimiter, CoefficientsFromTimeConstants)
{
    YLimiterCoefficients k;
    // Zero attack at 44100 Hz gives zero attack and smoothing coefficients; a release of 0.01 s
    // spans 441 samples, so the release coefficient is exp(-1/441).
    k.SetTimes(0.0, 0.01, 44100.0);
    EXPECT_EQ(k.InputGain, 1.0);
    EXPECT_EQ(k.Smoothing, 0.0);
    EXPECT_EQ(k.Attack, 0.0);
    EXPECT_DOUBLE_EQ(k.Release, std::exp(-1.0 / 441.0));
    EXPECT_EQ(k.FloorFactor, 0.0);
    // A vanishingly short time yields a coefficient of exactly 0 rather than a tiny value.
    EXPECT_EQ(YLimiterCoefficients::TimeCoefficient(1e-30, 1.0), 0.0);
}

TEST(YOutputLimiter, EveryFormStaysBelowTheCeiling)
{
    YLimiterCoefficients k;
    k.SetTimes(0.0, 0.01, 48000.0);
    for (double amplitude : {1.0, 3.0, 10.0, 1000.0})
    {
        YLimiterState mono, stereo, many;
        std::vector<float> a = LoudSine(4800, amplitude), b = LoudSine(4800, amplitude, 1.0);
        // The copies give the mono, stereo and three-channel forms the same signals, so every form
        // is checked against the same peaks of up to 1000.
        std::vector<float> c = a, d = b, e = a, f = b, g = LoudSine(4800, amplitude, 2.0);
        YOutputLimiter::LimitChannel(k, mono, a.data(), 4800);
        YOutputLimiter::LimitStereo(k, stereo, c.data(), d.data(), 4800);
        float* channels[3] = {e.data(), f.data(), g.data()};
        YOutputLimiter::LimitChannels(k, many, channels, 3, 4800);
        for (const std::vector<float>* limited : {&a, &c, &d, &e, &f, &g})
            EXPECT_LE(Peak(*limited), float(YOutputLimiter::Ceiling)) << amplitude;
    }
}

TEST(YOutputLimiter, ReleaseLetsTheGainRecover)
{
    YLimiterCoefficients k;
    k.SetTimes(0.0, 0.01, 1000.0); // release of 10 samples
    YLimiterState state;
    std::vector<float> burst(200, 0.5f);
    // One spike of 4 on a steady level of 0.5: the spike is cut to the ceiling, and the gain must
    // then recover.
    burst[10] = 4.0f;
    YOutputLimiter::LimitChannel(k, state, burst.data(), 200);
    EXPECT_NEAR(burst[10], YOutputLimiter::Ceiling, 1e-6);
    EXPECT_LT(burst[11], 0.5f);          // still reduced right after the peak
    // By sample 199, 189 samples (about 19 release time constants) have passed since the spike, so
    // the 0.5 level is back.
    EXPECT_NEAR(burst[199], 0.5f, 1e-6); // recovered
}
}
