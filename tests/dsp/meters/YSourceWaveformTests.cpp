/*
 * Checks that the waveform meter source reduces each chunk of samples to a low and high envelope
 * value, stored in history rows 0 and 1. The expected values put -1 at 0, silence at 0.5 and +1 at
 * 1. A source given no sample pointers reports the midpoint as both value and hold.
 */
#include "dsp/meters/YSourceWaveform.h"
#include "tests/dsp/meters/MeterTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace MeterTest;

TEST(YSourceWaveform, EnvelopePositionsPerChunk)
{
    std::vector<float> silence(256, 0.0f), full(256), a(256), b(256);
    for (int i = 0; i < 256; ++i)
    {
        full[size_t(i)] = i % 2 ? -1.0f : 1.0f;
        a[size_t(i)] = 0.2f + 0.2f * float(i % 3) / 2;
        b[size_t(i)] = -0.1f + 0.2f * float(i % 5) / 4;
    }
    // a runs from 0.2 to 0.4 and b from -0.1 to 0.1, so across both channels the low is (-0.1 + 1)
    // / 2 = 0.45 and the high is (0.4 + 1) / 2 = 0.7.
    const struct
    {
        std::vector<const std::vector<float>*> channels;
        double low, high;
    } cases[] = {
        {{&silence, &silence}, 0.5, 0.5},
        {{&full}, 0.0, 1.0},
        {{&a, &b}, 0.45, 0.7},
    };
    for (const auto& c : cases)
    {
        YMeters meters;
        auto* source = new YMeters::YSourceWaveform;
        meters.AddSource(source, "Waveform");
        // One pixel spans the 256 fed samples, so the single chunk yields one history entry, which
        // the start of 1 below confirms.
        meters.SetSecondsPerPixel(256 / Rate);
        meters.SetTimeGraphStatic(false);
        meters.SetChannelCount(int(c.channels.size()), Rate);
        source->SetHistoryLength(4);
        EXPECT_EQ(source->GetBarLimit(), 0);
        Feed(*source, c.channels);
        YArray<float> low, high;
        int start = 0;
        source->GetHistoryOf(0, low, start);
        source->GetHistoryOf(1, high, start);
        ASSERT_EQ(start, 1);
        EXPECT_NEAR(low[0], c.low, 1e-6);
        EXPECT_NEAR(high[0], c.high, 1e-6);
    }
    // Without a pointer list the interval sits in the middle.
    YMeters::YSourceWaveform source;
    source.Process(nullptr, 100, 2);
    EXPECT_DOUBLE_EQ(source.GetValue(), 0.5);
    EXPECT_DOUBLE_EQ(source.GetHold(), 0.5);
}
