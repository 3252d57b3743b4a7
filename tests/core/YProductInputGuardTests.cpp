// The product behind the host block entry with input samples that are not finite numbers: they
// reach the effect as 0, so the output is what the same input with 0 in their place gives, and
// it is finite throughout.
#include "tests/core/YCoreTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Builds a mono sine at half amplitude, assuming 44100 Hz: 440 Hz, for example, repeats about
// every 100.2 samples.
std::vector<float> Tone(int frames, double frequency)
{
    std::vector<float> signal(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        signal[size_t(i)] = float(0.5 * std::sin(2 * M_PI * frequency * i / 44100.0));
    return signal;
}

// One scenario: the block size handed to RenderStereo, the left-channel indices to corrupt, and
// the non-finite value written at each of them.
struct GuardCase
{
    const char* Name;
    int Block;
    std::vector<int> Positions; // samples of the left input that are not finite
    float Value;
};

TEST(YProductInputGuard, NonFiniteInputSamplesReachTheEffectAsZero)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr int frames = 16384;
    std::vector<int> every1000;
    for (int i = 500; i < frames; i += 1000)
        every1000.push_back(i);
    // Positions are set against the block size: 1023 is the last sample of the second 512-frame
    // block, 4097 the second sample of the second 4096-frame block, and 7001 is the ninth sample
    // of a 333-frame block (7001 = 21 × 333 + 8).
    const GuardCase cases[] = {
        {"one NaN", 512, {1000}, nan},
        {"one NaN at a block's end", 512, {1023}, nan},
        {"one NaN, odd blocks", 333, {7001}, nan},
        {"one infinity", 64, {4000}, inf},
        {"one negative infinity", 4096, {4097}, -inf},
        {"a NaN every 1000 frames", 256, every1000, nan},
        {"a run of NaN", 100, {2010, 2011, 2012, 2013, 2014, 2015, 2016, 2017}, nan},
    };
    for (const GuardCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::vector<float> right = Tone(frames, 330);
        // The two left inputs differ only at the listed positions, where clean holds 0 and broken
        // holds the case's value; both renders get the same right channel.
        std::vector<float> clean = Tone(frames, 440), broken = clean;
        for (int position : c.Positions)
        {
            clean[size_t(position)] = 0.0f;
            broken[size_t(position)] = c.Value;
        }
        // Two fresh instances, so the reference render leaves no state behind in the instance
        // under test.
        auto reference = MakeProductPlugin();
        auto guarded = MakeProductPlugin();
        ASSERT_NE(reference, nullptr);
        ASSERT_NE(guarded, nullptr);
        const std::vector<float> expected = RenderStereo(*reference, clean, right, c.Block);
        const std::vector<float> output = RenderStereo(*guarded, broken, right, c.Block);
        int nonFinite = 0, differing = 0;
        for (size_t i = 0; i < output.size(); ++i)
        {
            nonFinite += std::isfinite(output[i]) ? 0 : 1;
            // The comparison is exact: the output may not merely stay finite, it must equal bit
            // for bit the render with 0 in place of each bad sample.
            differing += output[i] == expected[i] ? 0 : 1;
        }
        EXPECT_EQ(nonFinite, 0);
        EXPECT_EQ(differing, 0);
    }
}

TEST(YProductInputGuard, NonFiniteInputsNeverGiveNonFiniteOutput)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Only finiteness is checked here, since there is no clean reference; block 1 sends every
    // sample through its own call.
    for (int block : {1, 32, 512, 4096})
    {
        SCOPED_TRACE(block);
        auto plugin = MakeProductPlugin();
        ASSERT_NE(plugin, nullptr);
        constexpr int frames = 8192;
        std::vector<float> left = Tone(frames, 440), right = Tone(frames, 550);
        // Every seventh left sample is replaced, alternating by parity: frame 0 gets infinity,
        // frame 7 NaN, frame 14 infinity.
        for (int i = 0; i < frames; i += 7)
            left[size_t(i)] = i % 2 ? nan : inf;
        // A run of 2000 negative infinities on the right, spanning many blocks at the smaller
        // block sizes.
        for (int i = 3000; i < 5000; ++i)
            right[size_t(i)] = -inf;
        for (float sample : RenderStereo(*plugin, left, right, block))
            ASSERT_TRUE(std::isfinite(sample));
    }
}
}
