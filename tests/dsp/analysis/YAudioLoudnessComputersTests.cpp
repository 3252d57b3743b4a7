/*
 * Drives the integrated-loudness and loudness-range computers with phase-continuous 1 kHz sine
 * programmes built from level segments. Feed passes them through Process as per-channel pointer
 * tables in host-sized blocks, and Lufs turns the resulting mean powers into LUFS. Each computer
 * is created by setting channel count and rate, then calling Reset, before any samples arrive. The
 * tests compare results with the standard test cases named in the comments and check channel
 * weights and block geometry at several rates. They also check when the first result appears, that
 * block size does not change the result, Reset against Init, and gating with a limited history.
 */
#include "dsp/analysis/YAudioLoudnessComputers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

namespace
{
constexpr double Rate = 48000;

struct Segment
{
    // Peak level in dB; the amplitude is 10^(dbfs / 20), so -20 gives 0.1.
    double dbfs; // sine peak level
    double seconds;
};

// A 1 kHz sine programme of level segments, phase-continuous. The sine repeats after
// rate / gcd(rate, 1000) samples.
std::vector<float> Programme(const std::vector<Segment>& segments, double rate = Rate)
{
    const long integerRate = std::lround(rate);
    // At 48000 Hz the gcd is 1000 and the period is 48 samples; at 44100 Hz it is 100 and 441
    // samples; at 3200 Hz it is 200 and 16 samples.
    const size_t period = size_t(integerRate / std::gcd(integerRate, 1000L));
    std::vector<double> sine(period);
    for (size_t i = 0; i < period; ++i)
        sine[i] = std::sin(2 * std::numbers::pi * 1000 * double(i) / rate);

    size_t total = 0;
    for (const Segment& s : segments)
        total += size_t(std::llround(s.seconds * rate));
    std::vector<float> samples(total);
    size_t n = 0;
    for (const Segment& s : segments)
    {
        const double amplitude = std::pow(10.0, s.dbfs / 20);
        const size_t end = n + size_t(std::llround(s.seconds * rate));
        for (; n < end; ++n)
            samples[n] = float(amplitude * sine[n % period]);
    }
    return samples;
}

// Feeds the same programme to every channel in host-sized blocks.
void Feed(YAudioBlockProcessor& computer, const std::vector<const std::vector<float>*>& channels, int block = 512)
{
    const size_t length = channels[0]->size();
    // Holds up to 16 channel pointers; unused entries stay null.
    const float* table[16] = {};
    for (size_t start = 0; start < length; start += size_t(block))
    {
        for (size_t c = 0; c < channels.size(); ++c)
            table[c] = channels[c]->data() + start;
        // The last block is shorter when length is not a multiple of block.
        computer.Process(table, int(std::min<size_t>(size_t(block), length - start)));
    }
}

double Lufs(double power)
{
    // Converts mean power to LUFS; a power of 1 gives -0.691.
    return -0.691 + 10 * std::log10(power);
}

std::unique_ptr<YAudioIntegratedLoudnessComputer> Integrated(int channels, double rate = Rate)
{
    auto computer = std::make_unique<YAudioIntegratedLoudnessComputer>();
    computer->SetChannelCount(channels);
    computer->SetSampleRate(rate);
    // Reset comes after the setters, so each computer starts empty at the chosen rate and channel
    // count.
    computer->Reset();
    return computer;
}

std::unique_ptr<YAudioLoudnessRangeComputer> Range(int channels, double rate = Rate)
{
    auto computer = std::make_unique<YAudioLoudnessRangeComputer>();
    computer->SetChannelCount(channels);
    computer->SetSampleRate(rate);
    computer->Reset();
    return computer;
}

TEST(YAudioLoudnessComputers, IntegratedLoudnessOfTheStereoTestSignals)
{
    // EBU Tech 3341, stereo 1 kHz cases 1 to 5: the same sine in both channels.
    const struct
    {
        std::vector<Segment> segments;
        double expected;
    } cases[] = {
        {{{-23, 20}}, -23},
        {{{-33, 20}}, -33},
        {{{-36, 10}, {-23, 60}, {-36, 10}}, -23},
        {{{-72, 10}, {-36, 10}, {-23, 60}, {-36, 10}, {-72, 10}}, -23},
        {{{-26, 20}, {-20, 20.1}, {-26, 20}}, -23},
    };
    for (const auto& c : cases)
    {
        const std::vector<float> signal = Programme(c.segments);
        auto computer = Integrated(2);
        Feed(*computer, {&signal, &signal});
        EXPECT_NEAR(Lufs(computer->GetIntegratedPower()), c.expected, 0.1) << "segments " << c.segments.size();
    }
}

TEST(YAudioLoudnessComputers, FiveChannelTestSignalWeightsTheSurrounds)
{
    // EBU Tech 3341 case 6: L, R at -28 dBFS, C at -24, Ls, Rs at -30.
    const std::vector<float> front = Programme({{-28, 20}}), centre = Programme({{-24, 20}}),
                             surround = Programme({{-30, 20}});
    auto computer = Integrated(5);
    Feed(*computer, {&front, &front, &centre, &surround, &surround});
    EXPECT_NEAR(Lufs(computer->GetIntegratedPower()), -23, 0.1);
}

TEST(YAudioLoudnessComputers, ChannelWeights)
{
    // Six channels of the same signal: three weighted 1, three weighted 1.41.
    const std::vector<float> s = Programme({{-20, 1}});
    auto one = Integrated(1);
    auto six = Integrated(6);
    Feed(*one, {&s});
    Feed(*six, {&s, &s, &s, &s, &s, &s});
    // Identical channels add weight times power, so six channels over one give 1 + 1 + 1 + 1.41 +
    // 1.41 + 1.41 = 7.23.
    EXPECT_NEAR(six->GetIntegratedPower() / one->GetIntegratedPower(), 3 + 3 * 1.41, 1e-9);
    EXPECT_EQ(YAudioLoudnessBlockProcessor::ChannelWeight(2), 1.0);
    EXPECT_EQ(YAudioLoudnessBlockProcessor::ChannelWeight(3), 1.41);
}

TEST(YAudioLoudnessComputers, LoudnessRangeOfTheTestSignals)
{
    // EBU Tech 3342 cases 1 to 4, stereo 1 kHz; the meters show 10 log10(high / low).
    const struct
    {
        std::vector<Segment> segments;
        double expected;
    } cases[] = {
        {{{-20, 20}, {-30, 20}}, 10},
        {{{-20, 20}, {-15, 20}}, 5},
        {{{-40, 20}, {-20, 20}}, 20},
        {{{-50, 20}, {-35, 20}, {-20, 20}, {-35, 20}, {-50, 20}}, 15},
    };
    for (const auto& c : cases)
    {
        const std::vector<float> signal = Programme(c.segments);
        auto computer = Range(2);
        // Blocks of 1000 samples, unlike the default 512, also exercise uneven block boundaries.
        Feed(*computer, {&signal, &signal}, 1000);
        ASSERT_GT(computer->GetLowPower(), 0);
        // This is the ratio of high to low power in dB; for segments at -20 and -30 dBFS it is 10.
        EXPECT_NEAR(10 * std::log10(computer->GetHighPower() / computer->GetLowPower()), c.expected, 0.1)
            << "segments " << c.segments.size();
    }
}

TEST(YAudioLoudnessComputers, BlockGeometry)
{
    const struct
    {
        double rate;
        int integratedBlock, integratedOverlap, rangeBlock, rangeOverlap;
    } cases[] = {
        {44100, 17640, 13230, 132300, 115762},
        {48000, 19200, 14400, 144000, 126000},
        {44099, 17636, 13227, 132297, 115759},
    };
    for (const auto& c : cases)
    {
        auto integrated = Integrated(2, c.rate);
        auto range = Range(2, c.rate);
        EXPECT_EQ(integrated->GetBlockLength(), c.integratedBlock) << c.rate;
        EXPECT_EQ(integrated->GetOverlap(), c.integratedOverlap) << c.rate;
        EXPECT_EQ(range->GetBlockLength(), c.rangeBlock) << c.rate;
        EXPECT_EQ(range->GetOverlap(), c.rangeOverlap) << c.rate;
    }
    auto fresh = std::make_unique<YAudioIntegratedLoudnessComputer>();
    // A fresh computer runs at 30000 Hz with one channel, and its 12000-sample block is 0.4 s.
    EXPECT_EQ(fresh->GetSampleRate(), 30000);
    EXPECT_EQ(fresh->GetBlockLength(), 12000);
    EXPECT_EQ(fresh->GetChannelCount(), 1);
}

TEST(YAudioLoudnessComputers, ResultsAppearWithTheFirstFullBlock)
{
    auto computer = Integrated(2);
    const std::vector<float> s = Programme({{-23, 0.5}});
    const float* table[2] = {s.data(), s.data()};
    // One sample short of the 19200-sample block at 48000 Hz, so nothing is stored yet.
    computer->Process(table, 19199);
    EXPECT_EQ(computer->GetIntegratedPower(), 0);
    EXPECT_EQ(computer->GetStoredBlocks(), 0);
    table[0] = table[1] = s.data() + 19199;
    computer->Process(table, 1);
    EXPECT_EQ(computer->GetStoredBlocks(), 1);
    EXPECT_GT(computer->GetIntegratedPower(), 0);
    // A further block every 100 ms.
    table[0] = table[1] = s.data() + 19200;
    // 4800 samples are one 0.1 s step, which closes the next overlapping block.
    computer->Process(table, 4800);
    EXPECT_EQ(computer->GetStoredBlocks(), 2);
}

TEST(YAudioLoudnessComputers, BlockSizesDoNotChangeTheResult)
{
    const std::vector<float> s = Programme({{-30, 3}, {-18, 3}});
    double reference = -1;
    for (int block : {1, 7, 64, 4096})
    {
        auto computer = Integrated(2);
        Feed(*computer, {&s, &s}, block);
        if (reference < 0)
            reference = computer->GetIntegratedPower();
        // Exact equality: blocks of 1 to 4096 samples must give the same sums.
        EXPECT_EQ(computer->GetIntegratedPower(), reference) << block;
    }
}

TEST(YAudioLoudnessComputers, ResetStartsANewMeasurementInitKeepsIt)
{
    auto computer = Integrated(2);
    const std::vector<float> loud = Programme({{-10, 2}}), quiet = Programme({{-40, 2}});
    Feed(*computer, {&loud, &loud});
    const double loudPower = computer->GetIntegratedPower();
    // Init keeps the stored blocks; only Reset empties them.
    computer->Init();
    EXPECT_EQ(computer->GetIntegratedPower(), loudPower);
    computer->Reset();
    EXPECT_EQ(computer->GetIntegratedPower(), 0);
    EXPECT_EQ(computer->GetStoredBlocks(), 0);
    Feed(*computer, {&quiet, &quiet});
    EXPECT_NEAR(Lufs(computer->GetIntegratedPower()), -40, 0.1);

    auto range = Range(2);
    Feed(*range, {&loud, &loud}, 4096);
    Feed(*range, {&quiet, &quiet}, 4096);
    // The range computer is filled with both levels so that Reset has counts and powers to clear.
    EXPECT_GT(range->GetBlockCount(), 0);
    EXPECT_GT(range->GetHighPower(), 0);
    range->Reset();
    EXPECT_EQ(range->GetBlockCount(), 0);
    EXPECT_EQ(range->GetLowPower(), 0);
    EXPECT_EQ(range->GetHighPower(), 0);
}

TEST(YAudioLoudnessComputers, SilenceStaysBelowTheGate)
{
    const std::vector<float> silence(48000 * 2, 0.0f);
    auto computer = Integrated(2);
    Feed(*computer, {&silence, &silence});
    // Silent blocks are still stored, yet the integrated power stays below -200 LUFS.
    EXPECT_GT(computer->GetStoredBlocks(), 0);
    EXPECT_LT(Lufs(computer->GetIntegratedPower()), -200);
}

TEST(YAudioLoudnessComputers, HistoryKeepsTheLastHourGatedSumEverything)
{
    // At 3200 Hz a block is 1280 samples with a step of 320. A loud burst fills only the first
    // 320 samples, so only the first block holds it; silence follows.
    const double rate = 3200;
    auto computer = Integrated(1, rate);
    ASSERT_EQ(computer->GetBlockLength(), 1280);
    // 1280 samples are 0.4 s at 3200 Hz, and an overlap of 960 leaves a 320-sample step.
    ASSERT_EQ(computer->GetOverlap(), 960);
    const std::vector<float> burst = Programme({{0, 0.1}}, rate);
    ASSERT_EQ(burst.size(), 320u);
    const float* table[1] = {burst.data()};
    // The first block needs 1280 samples, so this chunk alone closes nothing.
    computer->Process(table, 320);

    // Silence up to the 36000th block: the burst's block is the oldest in the full history.
    const std::vector<float> silence(320, 0.0f);
    table[0] = silence.data();
    // Three chunks close the first block and each further chunk closes one more, 36000 blocks in
    // all.
    for (int i = 0; i < 3 + 35999; ++i)
        computer->Process(table, 320);
    EXPECT_EQ(computer->GetStoredBlocks(), YAudioIntegratedLoudnessComputer::HistoryLength);
    const double burstPower = computer->GetIntegratedPower();
    // A 0 dBFS sine has a mean square of 0.5 and fills a quarter of its block, hence 0.5 x 0.25;
    // the 0.5 dB tolerance allows for the weighting at 1 kHz.
    EXPECT_NEAR(Lufs(burstPower), -0.691 + 10 * std::log10(0.5 * 0.25), 0.5);

    // One block more: the burst leaves the history, but its power stays in the gated mean and
    // keeps the relative gate far above the silent blocks.
    computer->Process(table, 320);
    EXPECT_EQ(computer->GetStoredBlocks(), YAudioIntegratedLoudnessComputer::HistoryLength);
    // With the burst gone, every stored block is silent and below the relative gate the burst's
    // power still holds up, so the result is 0.
    EXPECT_EQ(computer->GetIntegratedPower(), 0);
}
}
