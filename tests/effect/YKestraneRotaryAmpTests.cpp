// The amplifier simulation: the saturation curves, the waveshaper at no and full drive, the
// loudness compensation, the "Modern" clipping and the oversampling low-pass design.
#include "effect/amp/YKestraneRotaryAmp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
// Every curve type must map 1 to 1, clamp inputs beyond ±1 to exactly ±1, and be odd-symmetric.
TEST(RotaryAmp, CurvesReachOneAtFullScaleAndStayThere)
{
    YKestraneRotaryAmp amp;
    for (int type : {0, 1, 2})
    {
        amp.SetParameters(type, false, 0.5, 0.5);
        EXPECT_NEAR(amp.Shape(1.0), 1.0, 1e-12);
        EXPECT_EQ(amp.Shape(1.5), 1.0);
        EXPECT_EQ(amp.Shape(-3.0), -1.0);
        EXPECT_NEAR(amp.Shape(-0.3), -amp.Shape(0.3), 1e-15);
    }
    // Rational saturation for "Vintage 1": 3 v (v^2 + 27) / (9 v^2 + 27) / 3 with v = 3x.
    amp.SetParameters(0, false, 0.5, 0.5);
    // With x = 0.4, v = 1.2 and the expected value is 1.2 × 28.44 / 39.96 ≈ 0.854. The trailing
    // /3*3 cancels out.
    const double v = 3 * 0.4;
    EXPECT_NEAR(amp.Shape(0.4), v * (v * v + 27) / (9 * v * v + 27) / 3 * 3, 1e-12);
    // Arc tangent for the others.
    amp.SetParameters(1, false, 0.5, 0.5);
    // Dividing by atan(2π) scales the curve so that an input of 1 gives exactly 1.
    EXPECT_NEAR(amp.Shape(0.4), std::atan(2 * std::numbers::pi * 0.4) / std::atan(2 * std::numbers::pi), 1e-12);
}

// At zero drive both harmonic weights are zero and the block passes unchanged, even the 1.7 sample
// beyond full scale. The compensation gain is still about 0.9923, a cut of roughly 0.067 dB.
TEST(RotaryAmp, NoDriveLeavesTheShaperTransparent)
{
    YKestraneRotaryAmp amp;
    amp.SetParameters(0, false, 0.0, 0.5);
    EXPECT_EQ(amp.GetHarmonicWeight(3), 0.0);
    EXPECT_EQ(amp.GetHarmonicWeight(5), 0.0);
    std::vector<float> block = {0.0f, 0.1f, -0.5f, 0.9f, 1.7f};
    const std::vector<float> original = block;
    amp.ShapeBlock(block.data(), int(block.size()));
    EXPECT_EQ(block, original);
    EXPECT_NEAR(amp.GetCompensationGain(), 0.9923, 1e-4);
    EXPECT_NEAR(20 * std::log10(amp.GetCompensationGain()), -0.067, 1e-3);
}

// At full drive, type 0 turns a full-scale input into 2 − c, so c = 0.5 gives 1.5. The
// compensation grows with character, from 18.02 dB at c = 0 to about 19.93 dB at c = 1.
TEST(RotaryAmp, FullDriveVintageOneGivesTwoMinusCharacterAtFullScale)
{
    YKestraneRotaryAmp amp;
    for (double c : {0.0, 0.25, 0.5, 1.0})
    {
        amp.SetParameters(0, false, 1.0, c);
        float x = 1.0f;
        amp.ShapeBlock(&x, 1);
        EXPECT_NEAR(x, 2 - c, 1e-6) << "character " << c;
        // 18.02 dB times (1 + 0.106 c) of compensation.
        EXPECT_NEAR(-20 * std::log10(amp.GetCompensationGain()), 18.02 * (1 + 0.106 * c), 0.02);
    }
    amp.SetParameters(2, false, 1.0, 0.5);
    EXPECT_NEAR(amp.GetHarmonicWeight(5), 1.2, 1e-12);
}

TEST(RotaryAmp, DefaultDriveCompensatesAboutTwoDecibels)
{
    YKestraneRotaryAmp amp;
    amp.SetParameters(0, false, 0.2, 0.5);
    EXPECT_NEAR(-20 * std::log10(amp.GetCompensationGain()), 1.94, 0.01);
}

// The 81 inputs run from −2 to 2 in steps of 0.05, so half of them lie beyond full scale before
// shaping.
TEST(RotaryAmp, ModernNeverLetsASampleBeyondFullScale)
{
    YKestraneRotaryAmp amp;
    amp.SetParameters(2, false, 1.0, 0.0);
    std::vector<float> block;
    for (int i = -40; i <= 40; ++i)
        block.push_back(0.05f * float(i));
    amp.ShapeBlock(block.data(), int(block.size()));
    for (float v : block)
    {
        EXPECT_LE(v, 1.0f);
        EXPECT_GE(v, -1.0f);
    }
}

// The filter runs at eight times the rate: 384000 for 48000 and 256000 for 32000. Its cutoff is
// 20000 at 48000 but 16000, half the rate, at 32000. Only the first section is checked.
TEST(RotaryAmp, OversamplingLowPassFollowsTheRate)
{
    YKestraneRotaryAmp amp;
    amp.Setup(48000);
    EXPECT_EQ(amp.GetLowPass().Count, 8);
    EXPECT_DOUBLE_EQ(amp.GetLowPass().Sections[0].SampleRate, 384000);
    EXPECT_DOUBLE_EQ(amp.GetLowPass().Sections[0].Frequency, 20000);
    amp.Setup(32000);
    EXPECT_DOUBLE_EQ(amp.GetLowPass().Sections[0].SampleRate, 256000);
    EXPECT_DOUBLE_EQ(amp.GetLowPass().Sections[0].Frequency, 16000);
}

// The input is a 440 Hz sine on a DC offset of 0.3. Processing it in 1000-sample blocks exceeds
// the 256 reserved in Reserve, for both settings of oversampling.
TEST(RotaryAmp, ProcessingWithAndWithoutOversamplingStaysBoundedAndRemovesDC)
{
    for (bool oversampling : {false, true})
    {
        YKestraneRotaryAmp amp;
        amp.Setup(48000);
        amp.Reserve(256);
        amp.SetParameters(1, oversampling, 0.6, 0.3);
        YKestraneRotaryAmp::Channel channel;
        const int total = 48000;
        std::vector<float> signal(total);
        for (int i = 0; i < total; ++i)
            signal[size_t(i)] = float(0.3 + 0.5 * std::sin(2 * std::numbers::pi * 440 * i / 48000.0));
        // Blocks longer than the reserved room are processed in pieces.
        for (int done = 0; done < total; done += 1000)
            amp.Process(channel, signal.data() + done, signal.data() + done, std::min(1000, total - done));
        // Only the second half is averaged, so the DC offset has time to be removed before the
        // mean must lie within 0.01 of zero.
        double mean = 0;
        for (int i = total / 2; i < total; ++i)
        {
            ASSERT_TRUE(std::isfinite(signal[size_t(i)]));
            ASSERT_LT(std::fabs(signal[size_t(i)]), 2.0f);
            mean += signal[size_t(i)];
        }
        EXPECT_NEAR(mean / (total / 2), 0.0, 0.01) << "oversampling " << oversampling;
    }
}
}
