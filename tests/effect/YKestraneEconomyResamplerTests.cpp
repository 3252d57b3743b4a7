// The economy resampler: factors per rate, phases and counts across blocks of any length, the
// round trip of a signal below 20 kHz, and a repeated set-up that keeps the design.
#include "effect/YKestraneSpeedControl.h"
#include "effect/filters/YKestraneEconomyResampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
// Pins GetEconomyFactor on both sides of its first step: 79999 Hz still gives 1 and 80000 Hz gives
// 2. It then runs through 4 at 176400 and 192000 Hz, 9 at 384000 Hz and 256 at 20 MHz. With
// economy off, the factor is 1 even at 192000 Hz.
TEST(EconomyResampler, FactorsOfTheSampleRates)
{
    struct Case
    {
        double Rate;
        bool Economy;
        int Factor;
    };
    const Case cases[] = {{44100, true, 1},  {48000, true, 1},  {79999, true, 1},   {80000, true, 2},
                          {88200, true, 2},  {96000, true, 2},  {176400, true, 4},  {192000, true, 4},
                          {384000, true, 9}, {96000, false, 1}, {192000, false, 1}, {20e6, true, 256}};
    for (const Case& c : cases)
        EXPECT_EQ(YKestraneSpeedControl::GetEconomyFactor(c.Economy, c.Rate), c.Factor)
            << c.Rate << " Hz, economy " << c.Economy;
}

TEST(EconomyResampler, BlocksOfFiveAtFactorTwoAlternatePhases)
{
    YKestraneEconomyResampler resampler;
    // Setup returns true here because a factor of 2 needs a decimation filter design. The
    // processing rate is the rate divided by the factor: 96000 / 2 = 48000.
    ASSERT_TRUE(resampler.Setup(2, 96000));
    EXPECT_DOUBLE_EQ(resampler.GetProcessingRate(), 48000);
    YKestraneEconomyResampler::Channel channel;

    // The decimated stream equals every second sample of the whole signal filtered at once.
    std::vector<float> signal(40);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = float(std::sin(0.05 * double(i)));
    // The reference is the whole 40-sample signal run in one call through the resampler's own
    // decimation filter, starting from fresh states.
    std::vector<float> whole(signal.size());
    YAudioFilters::IIRState states[10];
    YAudioFilters::FilterBlock(resampler.GetDecimationFilter(), states, signal.data(), whole.data(),
                               int(signal.size()));

    // Traced for factor 2 and blocks of 5. At phase 0 the block keeps positions 0, 2 and 4, so 3
    // samples, and the odd length leaves phase 1. At phase 1 it keeps positions 1 and 3, so 2
    // samples, and returns to phase 0. Eight blocks keep 4 × (3 + 2) = 20 samples, half of 40.
    const int expectedCounts[] = {3, 2, 3, 2, 3, 2, 3, 2};
    const int expectedPhases[] = {1, 0, 1, 0, 1, 0, 1, 0};
    std::vector<float> kept;
    for (int b = 0; b < 8; ++b)
    {
        // A default-constructed Channel starts at phase 0, and the phase before block b is b % 2.
        EXPECT_EQ(channel.Phase, b % 2);
        std::vector<float> block(signal.begin() + 5 * b, signal.begin() + 5 * b + 5);
        // Downsample works in place here. It writes its m kept samples to the start of the block
        // and returns m.
        const int m = resampler.Downsample(channel, block.data(), block.data(), 5);
        EXPECT_EQ(m, expectedCounts[b]);
        // The kept samples are copied out before Upsample overwrites the same buffer.
        kept.insert(kept.end(), block.begin(), block.begin() + m);
        // Upsample spreads the m samples back over all 5 frames in place and moves the phase on
        // for the next block.
        resampler.Upsample(channel, block.data(), 5, m);
        EXPECT_EQ(channel.Phase, expectedPhases[b]);
    }
    ASSERT_EQ(kept.size(), 20u);
    // Equality with every second sample of the whole-signal run shows the filter state carries
    // across block boundaries, so splitting the input changes nothing.
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_FLOAT_EQ(kept[i], whole[2 * i]) << i;
}

TEST(EconomyResampler, BlockShorterThanThePhaseKeepsNothing)
{
    YKestraneEconomyResampler resampler;
    // At factor 4 from phase 0, a block of 5 keeps positions 0 and 4. The next kept index, 8, lies
    // three frames into the following block, hence phase 3.
    ASSERT_TRUE(resampler.Setup(4, 192000));
    YKestraneEconomyResampler::Channel channel;
    std::vector<float> block(5, 0.5f);
    int m = resampler.Downsample(channel, block.data(), block.data(), 5);
    EXPECT_EQ(m, 2); // positions 0 and 4
    resampler.Upsample(channel, block.data(), 5, m);
    EXPECT_EQ(channel.Phase, 3);

    std::vector<float> shortBlock(2, 0.5f);
    // A block of 2 at phase 3 ends before its first kept position, so nothing is kept and the
    // phase only drops by the block length: 3 - 2 = 1.
    m = resampler.Downsample(channel, shortBlock.data(), shortBlock.data(), 2);
    EXPECT_EQ(m, 0);
    resampler.Upsample(channel, shortBlock.data(), 2, m);
    EXPECT_EQ(channel.Phase, 1);
    // Even with m = 0, Upsample must write finite values into both frames.
    for (float v : shortBlock)
        EXPECT_TRUE(std::isfinite(v));
}

TEST(EconomyResampler, RoundTripKeepsAToneBelowTheCorner)
{
    const double rate = 96000;
    YKestraneEconomyResampler resampler;
    ASSERT_TRUE(resampler.Setup(2, rate));
    YKestraneEconomyResampler::Channel channel;
    // 0.2 s of a 1 kHz tone at 96000 Hz, well below the corner, goes through the factor-2 round
    // trip.
    const int total = 19200;
    std::vector<float> signal(static_cast<size_t>(total));
    for (int i = 0; i < total; ++i)
        signal[size_t(i)] = float(0.5 * std::sin(2 * std::numbers::pi * 1000 * i / rate));
    std::vector<float> output = signal;
    // The block lengths are cycled: odd lengths and a single frame force the phase to carry
    // between blocks. The last block is cut to what remains.
    const int blocks[] = {64, 1, 255, 37, 128};
    for (int done = 0, b = 0; done < total; ++b)
    {
        const int n = std::min(blocks[b % 5], total - done);
        float* block = output.data() + done;
        const int m = resampler.Downsample(channel, block, block, n);
        resampler.Upsample(channel, block, n, m);
        done += n;
    }
    // After the filters settled: the same level as the input.
    double in = 0, out = 0;
    // Only the second half is measured. Comparing RMS levels makes the filters' delay irrelevant
    // for a steady tone.
    for (int i = total / 2; i < total; ++i)
    {
        in += double(signal[size_t(i)]) * signal[size_t(i)];
        out += double(output[size_t(i)]) * output[size_t(i)];
    }
    EXPECT_NEAR(std::sqrt(out / in), 1.0, 0.01);
}

TEST(EconomyResampler, SetupAgainWithTheSameValuesKeepsTheDesign)
{
    YKestraneEconomyResampler resampler;
    // With factor 1 the values are stored but no filter is designed, so Setup returns false.
    EXPECT_FALSE(resampler.Setup(1, 48000)); // stored, nothing to design
    EXPECT_EQ(resampler.GetFactor(), 1);
    EXPECT_DOUBLE_EQ(resampler.GetProcessingRate(), 48000);
    ASSERT_TRUE(resampler.Setup(2, 96000));
    // The Version of the first section identifies the current design. Repeating the same factor
    // and rate returns false and leaves it unchanged, while a new rate returns true and redesigns.
    const int version = resampler.GetDecimationFilter().Sections[0].Version;
    EXPECT_FALSE(resampler.Setup(2, 96000));
    EXPECT_EQ(resampler.GetDecimationFilter().Sections[0].Version, version);
    EXPECT_TRUE(resampler.Setup(2, 88200));
    EXPECT_NE(resampler.GetDecimationFilter().Sections[0].Version, version);
}

TEST(EconomyResampler, FactorOneCopiesThrough)
{
    // At factor 1, Downsample copies all frames to the output and returns the full count. Upsample
    // with m equal to n leaves them untouched, and the phase stays 0.
    YKestraneEconomyResampler resampler;
    resampler.Setup(1, 48000);
    YKestraneEconomyResampler::Channel channel;
    std::vector<float> input = {1, 2, 3, 4}, output(4);
    EXPECT_EQ(resampler.Downsample(channel, input.data(), output.data(), 4), 4);
    EXPECT_EQ(output, input);
    resampler.Upsample(channel, output.data(), 4, 4);
    EXPECT_EQ(output, input);
    EXPECT_EQ(channel.Phase, 0);
}
}
