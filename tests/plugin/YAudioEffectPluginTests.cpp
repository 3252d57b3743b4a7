/*
 * Tests the effect's gain helpers. ApplyGainRamp ramps a gain parameter linearly across a block,
 * from the amplitude last applied to the new value's amplitude. ComputeGainRamp reports that
 * ramp's start and per-frame step, and ApplyGainSegments splits a block at segment starts, which
 * must match ramping each segment alone. The parameter's AppliedValue carries the reached value
 * from one call to the next, so the order of calls decides every result. CopyThrough is checked
 * separately for channels processed in place.
 */
#include "YPluginTestSupport.h"

#include "plugin/base/road/YAudioBlockView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// A test effect set up for two channels.
struct StereoEffect : YTestEffect
{
    // Done in the constructor so every test's effect has had SetupProcessing; the message carries
    // a pointer to the 48 kHz rate in its slot 1.
    StereoEffect()
    {
        double rate = 48000;
        YPluginMessage setup(2);
        setup.SetPointer(1, &rate);
        Dispatch(YPluginCode::SetupProcessing, &setup);
    }
};

} // namespace

TEST(YAudioEffectPlugin, GainInDecibelsRampsOverOneBlockThenHolds)
{
    StereoEffect effect;
    YPluginParameter& gain = effect[TestGain];
    std::vector<float> left(512, 1.0f), right(512, 1.0f);
    float* channels[2] = {left.data(), right.data()};

    // At -6 dB the ramp runs from amplitude 1.0 (0 dB) to 10^(-6/20) ≈ 0.501187 in 512 equal
    // steps, so frame 0 stays 1.0 and frame 511 ends one step short of the target.
    gain.AsFloat.Value = -6;
    effect.ApplyGainRamp(gain, channels, 512, 1.0);
    const double target = std::pow(10.0, -0.3);
    const double step = (target - 1.0) / 512;
    EXPECT_FLOAT_EQ(left[0], 1.0f);
    EXPECT_NEAR(left[1], 1.0 + step, 1e-6);
    EXPECT_NEAR(left[511], 1.0 + 511 * step, 1e-5);
    EXPECT_EQ(right[300], left[300]);
    for (int i = 1; i < 512; i++)
        ASSERT_NEAR(left[i] - left[i - 1], step, 1e-6) << "equal steps";
    // AppliedValue now holds -6, so the second call below has nothing left to ramp and multiplies
    // every frame by the constant 0.501187.
    EXPECT_EQ(gain.AppliedValue, -6);

    std::fill(left.begin(), left.end(), 1.0f);
    effect.ApplyGainRamp(gain, channels, 512, 1.0);
    for (float sample : left)
        ASSERT_NEAR(sample, 0.501187, 1e-6);
}

TEST(YAudioEffectPlugin, EveryRampOfAMovingDecibelGainStartsWhereTheLastEnded)
{
    // Values that come back, as a modulated gain's do: each ramp runs from the last block's
    // amplitude to the new value's.
    StereoEffect effect;
    YPluginParameter& gain = effect[TestGain];
    const double values[] = {-6, -6, -3, -6, -3, 2.5, -40, -40, 2.5, 0};
    // Starts at 0 dB, the value the first ramp leaves from, so the first -6 ramps and the repeated
    // -6 does not.
    double last = 0;
    for (double value : values)
    {
        gain.AsFloat.Value = value;
        double start = 0, step = 0;
        // With scale 0.5 and 32 frames, -6 to -3 starts at 0.5 × 10^-0.3 ≈ 0.2506 and lands on 0.5
        // × 10^-0.15 ≈ 0.354; without a ramp, start is already the new amplitude.
        const bool ramp = effect.ComputeGainRamp(gain, 32, start, step, 0.5);
        EXPECT_EQ(ramp, value != last);
        EXPECT_DOUBLE_EQ(start, 0.5 * std::pow(10.0, 0.05 * (ramp ? last : value)));
        EXPECT_NEAR(start + 32 * step, 0.5 * std::pow(10.0, 0.05 * value), 1e-12);
        last = value;
    }
}

// A block's gain segments ramp as segment after segment through ApplyGainRamp, to the bit:
// sub-blocks, segments longer than the gain chunk, an empty segment, values that come back, one
// segment.
TEST(YAudioEffectPlugin, GainSegmentsRampAsTheirSegmentsOneByOne)
{
    struct Case
    {
        const char* Name;
        int Frames;
        std::vector<int32_t> Starts;
        std::vector<double> Values;
    };
    // The empty-segment case has two starts at 10, giving a segment of zero frames between them.
    const Case cases[] = {
        {"sub-blocks", 128, {0, 32, 64, 96}, {-6, -3, -3, 1}},
        {"long segments", 700, {0, 5, 300, 699}, {-1, -20, 0, 4}},
        {"an empty segment", 64, {0, 10, 10, 40}, {-2, -8, -4, -4}},
        {"one segment", 100, {0}, {-12}},
    };
    for (const Case& c : cases)
    {
        StereoEffect segmented, stepped;
        std::vector<float> left(size_t(c.Frames)), right(size_t(c.Frames));
        for (int i = 0; i < c.Frames; ++i)
        {
            left[size_t(i)] = float(std::sin(0.1 * i));
            right[size_t(i)] = float(std::cos(0.07 * i));
        }
        std::vector<float> expectedLeft = left, expectedRight = right;
        // Two rounds, so the second starts from the AppliedValue the first left, and both paths
        // must carry that state alike.
        for (int round = 0; round < 2; ++round)
        {
            const int count = int(c.Starts.size());
            const YParameterSegments segments{count, c.Starts.data(), 1, nullptr, c.Values.data()};
            float* channels[2] = {left.data(), right.data()};
            segmented.ApplyGainSegments(segmented[TestGain], segments, 0, channels, c.Frames, 0.7);
            for (int s = 0; s < count; ++s)
            {
                const int start = c.Starts[size_t(s)];
                const int end = s + 1 < count ? c.Starts[size_t(s) + 1] : c.Frames;
                float* part[2] = {expectedLeft.data() + start, expectedRight.data() + start};
                // A zero-length segment is skipped, so the reference never ramps over an empty
                // range.
                if (end > start)
                    stepped.ApplyGainRamp(stepped[TestGain], c.Values[size_t(s)], part, end - start, 0.7);
            }
        }
        for (int i = 0; i < c.Frames; ++i)
        {
            // Exact float equality: the segmented path must do the same arithmetic, not just come
            // close.
            ASSERT_EQ(left[size_t(i)], expectedLeft[size_t(i)]) << c.Name << ", frame " << i;
            ASSERT_EQ(right[size_t(i)], expectedRight[size_t(i)]) << c.Name << ", frame " << i;
        }
        EXPECT_EQ(segmented[TestGain].AppliedValue, stepped[TestGain].AppliedValue) << c.Name;
    }
}

TEST(YAudioEffectPlugin, UnityGainTouchesNothing)
{
    StereoEffect effect;
    YPluginParameter& gain = effect[TestGain];
    float samples[3] = {0.1f, NAN, -0.3f};
    float* channels[2] = {samples, samples};
    effect.ApplyGainRamp(gain, channels, 3, 1.0);
    EXPECT_EQ(samples[0], 0.1f);
    EXPECT_TRUE(std::isnan(samples[1])) << "not multiplied at all";
}

TEST(YAudioEffectPlugin, AmplitudeFollowsTheValueText)
{
    StereoEffect effect;
    YPluginParameter linear;
    // Same range 0..4 and default 0.5, only the value-text function differs: with
    // ValueTextDecibels the amplitude is 2.0 × 0.5 = 1.0, with ValueTextDecibelsSquared it is 2.0
    // × 0.5² = 0.5.
    linear.InitFloat("Gain", "gain", "", "", &ValueTextDecibels, 0, 4, 0.5);
    YPluginParameter squared;
    squared.InitFloat("Gain", "gain", "", "", &ValueTextDecibelsSquared, 0, 4, 0.5);
    double start = 0, step = 1;
    EXPECT_FALSE(effect.ComputeGainRamp(linear, 100, start, step, 2.0));
    EXPECT_EQ(start, 1.0);
    EXPECT_EQ(step, 0);
    EXPECT_FALSE(effect.ComputeGainRamp(squared, 100, start, step, 2.0));
    EXPECT_EQ(start, 0.5);

    linear.AsFloat.Value = 1.5;
    // Moving to 1.5 ramps from 1.0 to 2.0 × 1.5 = 3.0 over 100 frames, a step of 0.02, and records
    // 1.5 as applied.
    EXPECT_TRUE(effect.ComputeGainRamp(linear, 100, start, step, 2.0));
    EXPECT_EQ(start, 1.0);
    EXPECT_DOUBLE_EQ(step, 2.0 * (1.5 - 0.5) / 100);
    EXPECT_EQ(linear.AppliedValue, 1.5);
}

TEST(YAudioEffectPlugin, ConstantGainScalesEveryChannel)
{
    StereoEffect effect;
    YPluginParameter gain;
    // A default of 0.25 with scale 2.0 gives a constant amplitude 0.5, halving each sample:
    // left[1] 2 to 1, right[0] -4 to -2.
    gain.InitFloat("Gain", "gain", "", "", &ValueTextDecibels, 0, 4, 0.25);
    float left[2] = {1, 2}, right[2] = {-4, 8};
    float* channels[2] = {left, right};
    effect.ApplyGainRamp(gain, channels, 2, 2.0);
    EXPECT_EQ(left[1], 1.0f);
    EXPECT_EQ(right[0], -2.0f);
}

TEST(YAudioEffectPlugin, CopyThroughSkipsInPlaceChannels)
{
    StereoEffect effect;
    float a[3] = {1, 2, 3}, b[3] = {4, 5, 6}, out[3] = {};
    float* inputs[2] = {a, b};
    // Output channel 1 is input b itself, so it keeps its samples; out receives a copy of a.
    float* outputs[2] = {out, b};
    effect.CopyThrough(YAudioBlockView::OfChannels(inputs, outputs, 2, 3));
    EXPECT_EQ(out[2], 3);
    EXPECT_EQ(b[0], 4);
}
