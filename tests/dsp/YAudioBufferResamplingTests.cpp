/*
 * Checks YAudioBuffer::Resample with both the kernel method, built on YSincInterpolator, and the
 * cubic one, and checks InterpolateCubic on its own. FillConstant and FillSine give a buffer known
 * content. KernelReference recomputes the kernel output one sample at a time on zero-padded input,
 * so the block-wise result can be compared with it bit for bit. The cases cover how the output
 * length follows the rate ratio, the behaviour at the buffer ends, the keep-gain flag, and the
 * rejection of bad rates, which must leave the buffer as it was.
 */
#include "dsp/buffers/YAudioBuffer.h"
#include "dsp/resampling/YSincInterpolator.h"

#include "foundation/core/YException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace
{
void FillConstant(YAudioBuffer& buffer, int channels, int length, double rate, float value)
{
    buffer.SetFormat(channels, length, false, rate);
    for (int c = 0; c < channels; ++c)
        std::fill_n(buffer.GetChannel(c), length, value);
}

void FillSine(YAudioBuffer& buffer, int length, double rate, double frequency)
{
    buffer.SetFormat(1, length, false, rate);
    for (int i = 0; i < length; ++i)
        buffer.GetChannel(0)[i] = float(std::sin(2.0 * std::numbers::pi * frequency * i / rate));
}

// The kernel method computed directly on a zero-padded copy of the input, without blocks.
std::vector<float> KernelReference(const std::vector<float>& input, int outputLength, double step)
{
    // HalfTaps + 1 zeros on each side let the kernel read before frame 0 and after the last frame,
    // with those values counting as zero.
    const int pad = YSincInterpolator::HalfTaps + 1;
    std::vector<float> padded(input.size() + 2 * pad, 0.0f);
    std::copy(input.begin(), input.end(), padded.begin() + pad);
    std::vector<float> output(outputLength, 0.0f);
    for (int i = 0; i < outputLength; ++i)
    {
        // The input position of output i. Step 44100/48000 = 0.91875 puts i = 3 at 2.75625, which
        // is frame 2 with fraction 0.75625.
        const double position = i * step;
        // Outputs whose position lies past the input stay zero.
        if (position >= double(input.size()))
            break;
        const int frame = int(std::floor(position));
        // The window handed to SincInterpolate starts HalfTaps samples before the frame.
        output[i] = YSincInterpolator::SincInterpolate(padded.data() + pad + frame - YSincInterpolator::HalfTaps,
                                                       position - frame);
    }
    return output;
}
}

TEST(YAudioBufferResamplingTests, RatesThatRoundAlikeLeaveTheBufferAlone)
{
    YAudioBuffer buffer;
    FillConstant(buffer, 1, 1000, 44100.0, 0.5f);
    float* const memory = buffer.GetChannel(0);
    // 44100.4 is expected to count as the same rate as 44100, so memory, rate and length all stay.
    // 44100.5 is applied, though 1000 frames still give 1000.
    buffer.Resample(true, false, 44100.4);
    EXPECT_EQ(buffer.GetChannel(0), memory);
    EXPECT_EQ(buffer.GetSampleRate(), 44100.0);
    EXPECT_EQ(buffer.GetLength(), 1000);

    buffer.Resample(true, false, 44100.5);
    EXPECT_EQ(buffer.GetSampleRate(), 44100.5);
    EXPECT_EQ(buffer.GetLength(), 1000);
}

TEST(YAudioBufferResamplingTests, LengthsFollowTheRateRatio)
{
    struct Case
    {
        int Length;
        double From;
        double To;
        int Expected;
    };
    // Lengths truncate: 1000 frames from 44100 to 48000 is 1088.4, giving 1088, and 7 frames from
    // 48000 to 8000 is 1.17, giving 1. Zero frames stay zero.
    const Case cases[] = {
        {44100, 44100.0, 48000.0, 48000}, {48000, 48000.0, 44100.0, 44100}, {96000, 96000.0, 44100.0, 44100},
        {44100, 44100.0, 88200.0, 88200}, {1000, 44100.0, 48000.0, 1088},   {7, 48000.0, 8000.0, 1},
        {0, 44100.0, 48000.0, 0},
    };
    for (const Case& c : cases)
        for (bool kernel : {true, false})
        {
            YAudioBuffer buffer;
            FillConstant(buffer, 2, c.Length, c.From, 1.0f);
            buffer.Resample(kernel, false, c.To);
            EXPECT_EQ(buffer.GetLength(), c.Expected) << c.From << " -> " << c.To;
            EXPECT_EQ(buffer.GetSampleRate(), c.To);
            EXPECT_EQ(buffer.GetChannelCount(), 2);
            // With either method the allocation ends up exactly the new length.
            EXPECT_EQ(buffer.GetAllocatedLength(), c.Expected);
        }
}

TEST(YAudioBufferResamplingTests, KernelMethodKeepsAConstantAwayFromTheEnds)
{
    YAudioBuffer buffer;
    FillConstant(buffer, 2, 44100, 44100.0, 1.0f);
    buffer.Resample(true, true, 48000.0);
    ASSERT_EQ(buffer.GetLength(), 48000);
    for (int c = 0; c < 2; ++c)
    {
        const float* out = buffer.GetChannel(c);
        // Away from the ends by more than the 18 input samples the kernel reaches.
        for (int i = 24; i < 48000 - 24; ++i)
            ASSERT_NEAR(out[i], 1.0f, 2e-5) << "frame " << i;
        // The input outside the buffer counts as zero: the first output has only its own
        // sample and the taps after it.
        EXPECT_NEAR(out[0], (1.0 + YSincInterpolator::Kernel(0.0)) / 2.0, 1e-4);
        // The taps past the last frame see zeros, so the end falls below the constant.
        EXPECT_LT(out[47999], 0.95f);
    }
}

TEST(YAudioBufferResamplingTests, KernelMethodMatchesDirectInterpolationAcrossBlocks)
{
    struct Case
    {
        int Length;
        double From;
        double To;
    };
    const Case cases[] = {{5000, 44100.0, 48000.0},
                          {3000, 48000.0, 44100.0},
                          {4100, 44100.0, 17640.0},
                          {1024, 22050.0, 44100.0},
                          {10, 44100.0, 96000.0}};
    for (const Case& c : cases)
    {
        YAudioBuffer buffer;
        buffer.SetFormat(1, c.Length, false, c.From);
        std::vector<float> input(c.Length);
        for (int i = 0; i < c.Length; ++i)
            input[i] = buffer.GetChannel(0)[i] = float(std::sin(i * 0.05) + 0.001 * (i % 7));

        // Exact equality: the block-wise kernel path must give bit-identical results to the direct
        // reference.
        buffer.Resample(true, false, c.To);
        const std::vector<float> expected = KernelReference(input, buffer.GetLength(), c.From / c.To);
        for (int i = 0; i < buffer.GetLength(); ++i)
            ASSERT_EQ(buffer.GetChannel(0)[i], expected[i]) << c.Length << " frame " << i;
    }
}

TEST(YAudioBufferResamplingTests, KernelMethodReproducesASine)
{
    YAudioBuffer buffer;
    FillSine(buffer, 4410, 44100.0, 1000.0);
    buffer.Resample(true, false, 48000.0);
    // The first and last 100 frames are skipped, since near the ends the zero padding pulls the
    // output away from the sine.
    for (int i = 100; i < buffer.GetLength() - 100; ++i)
    {
        const double expected = std::sin(2.0 * std::numbers::pi * 1000.0 * i / 48000.0);
        ASSERT_NEAR(buffer.GetChannel(0)[i], expected, 1e-4) << "frame " << i;
    }
}

TEST(YAudioBufferResamplingTests, CubicOutputsPastTheLastSampleAreZero)
{
    YAudioBuffer buffer;
    FillConstant(buffer, 1, 100, 48000.0, 1.0f);
    buffer.Resample(false, false, 44100.0);
    ASSERT_EQ(buffer.GetLength(), 91);
    const double step = 48000.0 / 44100.0;
    // The step is about 1.08844, so (100-1)/step is about 90.96 and inside is 90. Frames 0 to 89
    // expect 1 and frame 90 expects 0. The length is int(100*44100/48000) = 91.
    const int inside = int((100 - 1) / step);
    for (int i = 0; i < buffer.GetLength(); ++i)
        if (i < inside)
            EXPECT_NEAR(buffer.GetChannel(0)[i], 1.0f, 1e-6) << i;
        else
            EXPECT_EQ(buffer.GetChannel(0)[i], 0.0f) << i;
}

TEST(YAudioBufferResamplingTests, KeepGainScalesOnlyTheCubicMethod)
{
    for (bool kernel : {true, false})
    {
        YAudioBuffer buffer;
        FillConstant(buffer, 1, 2000, 48000.0, 1.0f);
        // Halving the rate: with the keep-gain flag the cubic result doubles, by the rate ratio of
        // 2, while the kernel result stays at 1.
        buffer.Resample(kernel, true, 24000.0);
        const float expected = kernel ? 1.0f : 2.0f;
        EXPECT_NEAR(buffer.GetChannel(0)[500], expected, 2e-5) << "kernel " << kernel;
    }
}

TEST(YAudioBufferResamplingTests, CubicInterpolationIsCatmullRom)
{
    YAudioBuffer buffer;
    buffer.SetFormat(1, 5, false, 44100.0);
    const float samples[] = {0.0f, 1.0f, 4.0f, 9.0f, 16.0f};
    std::copy(std::begin(samples), std::end(samples), buffer.GetChannel(0));

    float out[9];
    // Nine outputs at positions 0, 0.5, ..., 4. The return value is the position after the last
    // one, 0 + 9*0.5 = 4.5.
    const double next = buffer.InterpolateCubic(0, out, 9, 0.0, 0.5);
    EXPECT_DOUBLE_EQ(next, 4.5);
    // Whole positions give the samples; a parabola between inner samples is exact.
    EXPECT_FLOAT_EQ(out[2], 1.0f);
    EXPECT_FLOAT_EQ(out[4], 4.0f);
    EXPECT_FLOAT_EQ(out[3], 2.25f);
    EXPECT_FLOAT_EQ(out[5], 6.25f);
    // At the ends the guard zero stands in: between 0 and 1 with neighbours 0 and 4.
    EXPECT_FLOAT_EQ(out[1], 0.3125f);
    EXPECT_FLOAT_EQ(out[8], 16.0f);
}

TEST(YAudioBufferResamplingTests, CubicInterpolationOfOneSampleStaysInside)
{
    YAudioBuffer buffer;
    buffer.SetFormat(1, 1, false, 44100.0);
    buffer.GetChannel(0)[0] = 3.0f;
    float out[3];
    // A start of -1 with a step of 1 puts out[1] exactly on the only sample, whose neighbours on
    // both sides lie outside the buffer.
    buffer.InterpolateCubic(0, out, 3, -1.0, 1.0);
    EXPECT_FLOAT_EQ(out[1], 3.0f);
}

TEST(YAudioBufferResamplingTests, RejectsRatesThatAreNotPositive)
{
    for (double rate :
         {0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        YAudioBuffer buffer;
        FillConstant(buffer, 1, 100, 44100.0, 1.0f);
        // Zero, negative, NaN and infinite rates all throw and leave the length and rate as they
        // were.
        EXPECT_THROW(buffer.Resample(true, false, rate), YException) << rate;
        EXPECT_EQ(buffer.GetLength(), 100);
        EXPECT_EQ(buffer.GetSampleRate(), 44100.0);
    }
}

TEST(YAudioBufferResamplingTests, RejectsAResultTooLongForABuffer)
{
    YAudioBuffer buffer;
    FillConstant(buffer, 1, 1000, 44100.0, 1.0f);
    // 1000 frames at a ratio of 1e300/44100 is far beyond any int length, so the call throws and
    // the buffer keeps its 1000 frames.
    EXPECT_THROW(buffer.Resample(true, false, 1e300), YException);
    EXPECT_EQ(buffer.GetLength(), 1000);
}
