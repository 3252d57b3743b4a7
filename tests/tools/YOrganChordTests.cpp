// The demo chord: its length, level and that its energy sits at the chord's pitches.
#include "tools/render/YOrganChord.h"

#include "dsp/buffers/YAudioBuffer.h"
#include "foundation/core/YException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// The magnitude of one frequency over a stretch of the channel (a single-bin transform).
double Magnitude(const float* x, int start, int count, double frequency, double rate)
{
    double re = 0.0;
    double im = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double phase = 2.0 * std::numbers::pi * frequency * i / rate;
        re += x[start + i] * std::cos(phase);
        im -= x[start + i] * std::sin(phase);
    }
    return std::hypot(re, im) * 2.0 / count;
}

TEST(YOrganChord, StereoChordAtTheRequestedRateAndLength)
{
    YAudioBuffer buffer;
    YOrganChord::Render(buffer, 2, 2.0, 48000.0);
    ASSERT_EQ(buffer.GetChannelCount(), 2);
    ASSERT_EQ(buffer.GetLength(), 96000);
    EXPECT_EQ(buffer.GetSampleRate(), 48000.0);
    const float* left = buffer.GetChannel(0);
    EXPECT_TRUE(std::equal(left, left + 96000, buffer.GetChannel(1)));

    float peak = 0.0f;
    for (int i = 0; i < 96000; ++i)
        peak = std::max(peak, std::fabs(left[i]));
    EXPECT_GT(peak, 0.1f);
    EXPECT_LT(peak, 0.5f);
    // Fades in and out.
    EXPECT_LT(std::fabs(left[0]), 0.01f);
    EXPECT_LT(std::fabs(left[95999]), 0.01f);

    // Middle C (8') is there, a semitone above it is not. One second of analysis: 1 Hz bins.
    const double c4 = 440.0 * std::pow(2.0, -9.0 / 12.0);
    const double cSharp4 = 440.0 * std::pow(2.0, -8.0 / 12.0);
    EXPECT_GT(Magnitude(left, 24000, 48000, c4, 48000), 0.01);
    EXPECT_LT(Magnitude(left, 24000, 48000, cSharp4, 48000), 0.002);
}

TEST(YOrganChord, RefusesUnusableLengthsAndRates)
{
    YAudioBuffer buffer;
    EXPECT_THROW(YOrganChord::Render(buffer, 2, 0.0, 48000.0), YException);
    EXPECT_THROW(YOrganChord::Render(buffer, 2, 1.0, 10.0), YException);
    EXPECT_THROW(YOrganChord::Render(buffer, 2, 1e9, 48000.0), YException);
}
}
