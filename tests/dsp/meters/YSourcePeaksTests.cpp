/*
 * Tests the peak-type meter sources: true peak with its oversampling factor, the sample peak
 * follower, mid and side peaks, excess over full scale, and gain reduction. It also checks the
 * oversampled peak filter against a plain zero-stuffing FFT convolution. Sources are registered
 * through the local AddTo and fed with MeterTest helpers or direct Process calls. Expected
 * readings are worked out from the input: sample peaks, sine crests, and release steps in chunks
 * of GetSamplesPerPixel samples.
 */
#include "dsp/meters/YSourcePeaks.h"
#include "dsp/filters/YFFTFIRFilter.h"
#include "dsp/kernels/YVectorOps.h"
#include "dsp/meters/YSourceTransforms.h"
#include "tests/dsp/meters/MeterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

using namespace MeterTest;

namespace
{
// Creates a source of type S registered as "Test", then sets the channel count and rate and resets
// the meters.
template <class S>
S* AddTo(YMeters& meters, int channels, double rate = Rate)
{
    auto* source = new S;
    meters.AddSource(source, "Test");
    meters.SetChannelCount(channels, rate);
    meters.Reset();
    return source;
}
}

// The factor is the smallest integer that lifts the rate to at least 192 kHz: 44100 needs 5
// (220500), 88200 needs 3, and 22050 needs 9. Rates at or above 192 kHz, and zero, negative and
// NaN rates, give 1.
TEST(YSourceTruePeak, OversamplingReachesAtLeast192kHz)
{
    const struct
    {
        double rate;
        int factor;
    } cases[] = {{44100, 5},  {48000, 4}, {88200, 3}, {96000, 2},  {192000, 1},
                 {384000, 1}, {22050, 9}, {0, 1},     {-48000, 1}, {std::numeric_limits<double>::quiet_NaN(), 1}};
    for (const auto& c : cases)
        EXPECT_EQ(YMeters::YSourceTruePeak::OversamplingFactorFor(c.rate), c.factor) << c.rate;
}

// The samples peak at 0.707 while the waveform reaches 1, so the true-peak source must recover the
// 3 dB lying between samples at 44.1, 48 and 96 kHz.
TEST(YSourceTruePeak, QuarterRateSineAt45DegreesReadsItsTruePeak)
{
    // Full-scale sine at fs/4 with a 45-degree offset: every sample is +-0.707.
    std::vector<float> signal(48000);
    for (size_t n = 0; n < signal.size(); ++n)
        signal[n] = float(std::sin(std::numbers::pi / 2 * double(n) + std::numbers::pi / 4));
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        YMeters meters;
        // A second, plain peak meter on the same meters reads the sample peak, sqrt(0.5), for
        // comparison.
        auto* truePeak = AddTo<YMeters::YSourceTransformLog1<YMeters::YSourceTruePeak>>(meters, 2, rate);
        auto* peak = new YMeters::YSourceTransformLog1<YMeters::YSourcePeak>;
        meters.AddSource(peak, "Peak");
        meters.SetChannelCount(2, rate);
        meters.Reset();
        // The abrupt start rings; the steady sine is read after a reset. At 44100 Hz the oversampled
        // grid misses the crest by half a step (cos(pi / 20), -0.11 dB).
        Feed(*truePeak, {&signal, &signal});
        meters.Reset();
        Feed(*truePeak, {&signal, &signal});
        Feed(*peak, {&signal, &signal});
        // Both the overall maximum and channel 1's maximum must come within 0.015 of full scale.
        EXPECT_NEAR(truePeak->GetMaximum(), 1.0, 0.015) << rate;
        EXPECT_NEAR(truePeak->GetChannelMaximum(1), 1.0, 0.015) << rate;
        EXPECT_NEAR(peak->GetMaximum(), std::sqrt(0.5), 1e-6) << rate;
        // A tolerance of 0.12 dB around 0 covers the 0.11 dB grid miss at 44100 Hz.
        EXPECT_NEAR(Db(truePeak->GetValue()), 0.0, 0.12) << rate;
    }
}

// A rate of 0 leaves the factor at 1, so the source reads plain sample peaks (the magnitude of
// -0.5 is 0.5) until Init at 48000 switches it to 4.
TEST(YSourceTruePeak, WaitsForARealSampleRate)
{
    YMeters::YSourceTruePeak source;
    source.Init(2, 0);
    EXPECT_EQ(source.GetOversamplingFactor(), 1);
    source.Reset();
    const std::vector<float> block = Constant(512, -0.5f);
    const float* channels[2] = {block.data(), block.data()};
    source.Process(channels, 512, 2);
    EXPECT_FLOAT_EQ(float(source.GetMaximum()), 0.5f);
    source.Init(2, 48000);
    EXPECT_EQ(source.GetOversamplingFactor(), 4);
    source.Process(channels, 512, 2);
    // The first block after re-initialising must give a finite reading.
    EXPECT_TRUE(std::isfinite(source.GetValue()));
}

// At 192 kHz the factor is 1, so the maximum is the largest magnitude, 0.9 from the -0.9 sample.
TEST(YSourceTruePeak, AtRatesOf192kHzTheReadingIsTheSamplePeak)
{
    YMeters meters;
    auto* source = AddTo<YMeters::YSourceTruePeak>(meters, 1, 192000);
    const std::vector<float> block = {0.1f, -0.9f, 0.3f};
    const float* channels[1] = {block.data()};
    source->Process(channels, 3, 1);
    EXPECT_FLOAT_EQ(float(source->GetMaximum()), 0.9f);
}

// A full-scale chunk on channel 0 sets the value at once. It then holds through three silent
// chunks and decays one step per chunk after that.
TEST(YSourcePeak, FollowerTakesPeaksAtOnceAndReleasesAfterFourChunks)
{
    YMeters meters;
    auto* source = AddTo<YMeters::YSourcePeak>(meters, 2);
    const int chunk = meters.GetSamplesPerPixel(); // 240
    const std::vector<float> loud = Constant(size_t(chunk), -1.0f), silent = Constant(size_t(chunk), 0.0f);
    const float* a[2] = {loud.data(), silent.data()};
    const float* b[2] = {silent.data(), silent.data()};
    source->Process(a, chunk, 2);
    EXPECT_DOUBLE_EQ(source->GetValue(), 1.0);
    // Channel values include a 1e-15 power floor: sqrt(1 + 1e-15) for the loud channel and
    // sqrt(1e-15) for the silent one.
    EXPECT_DOUBLE_EQ(source->GetChannelValue(0), std::sqrt(1.0 + 1e-15));
    EXPECT_DOUBLE_EQ(source->GetChannelValue(1), std::sqrt(1e-15));
    for (int i = 0; i < 3; ++i)
        source->Process(b, chunk, 2);
    EXPECT_DOUBLE_EQ(source->GetValue(), 1.0);
    // Then 5 ms (240 samples) of release in the power domain per chunk.
    source->Process(b, chunk, 2);
    // One chunk of release divides power by e, so amplitude falls to exp(-0.5), about 0.607.
    EXPECT_NEAR(source->GetValue(), std::exp(-0.5), 1e-6);
    for (int i = 0; i < 10; ++i)
        source->Process(b, chunk, 2);
    // After ten more chunks the amplitude is exp(-5.5), about 0.004.
    EXPECT_LT(source->GetValue(), 0.01);
    // The maximum keeps the 1.0 (0.00 dB) through the release; only Reset clears it to silence.
    EXPECT_DOUBLE_EQ(source->GetMaximum(), 1.0);
    EXPECT_EQ(source->FormatValue(source->GetMaximum()), "0.00");
    source->Reset();
    EXPECT_EQ(source->FormatValue(source->GetMaximum()), "silence");
    // A silent input leaves only the anti-denormal floor, which reads as silence too.
    source->Process(b, chunk, 2);
    EXPECT_EQ(source->FormatValue(source->GetChannelValue(1)), "silence");
    // The floor value 1e-15 formats as silence, while 1.1e-7 is 20 log10(1.1e-7) = -139.2 dB.
    EXPECT_EQ(source->FormatValue(1e-15), "silence");
    EXPECT_EQ(source->FormatValue(1.1e-7), "-139.2");
}

// These cases fit mid = (L + R) / 2 and side = (L - R) / 2. Equal channels give all mid, inverted
// channels all side, and a silent right channel half of each. Here a = 10^(-6/20), about 0.501, is
// the sine's peak.
TEST(YSourcePeakMidSide, MidAndSideOfTypicalPairs)
{
    const std::vector<float> sine = Programme({{-6, 0.1}});
    std::vector<float> inverted(sine.size());
    for (size_t i = 0; i < sine.size(); ++i)
        inverted[i] = -sine[i];
    const std::vector<float> silent = Constant(sine.size(), 0.0f);
    const double a = std::pow(10.0, -6.0 / 20);
    const struct
    {
        const std::vector<float>* left;
        const std::vector<float>* right;
        double mid, side;
    } cases[] = {
        {&sine, &sine, a, 0},
        {&sine, &inverted, 0, a},
        {&sine, &silent, a / 2, a / 2},
    };
    for (const auto& c : cases)
    {
        YMeters meters;
        auto* mid = AddTo<YMeters::YSourcePeakMid>(meters, 2);
        auto* side = new YMeters::YSourcePeakSide;
        meters.AddSource(side, "S");
        meters.SetChannelCount(2, Rate);
        meters.Reset();
        Feed(*mid, {c.left, c.right});
        Feed(*side, {c.left, c.right});
        EXPECT_NEAR(mid->GetMaximum(), c.mid, 2e-3);
        EXPECT_NEAR(side->GetMaximum(), c.side, 2e-3);
    }
}

TEST(YSourcePeakMidSide, NegativePeaksCount)
{
    // A signal whose peaks are all negative: the largest signed sample would read 0.1.
    std::vector<float> signal = Constant(512, 0.1f);
    // Mid of two -0.8 samples is -0.8, read as 0.8. Side of silent left and -0.8 right has
    // magnitude 0.4, and the hold takes the same 0.8 as the maximum.
    signal[100] = -0.8f;
    const std::vector<float> silent = Constant(512, 0.0f);
    YMeters meters;
    auto* mid = AddTo<YMeters::YSourcePeakMid>(meters, 2);
    auto* side = new YMeters::YSourcePeakSide;
    meters.AddSource(side, "S");
    meters.SetChannelCount(2, Rate);
    meters.Reset();
    Feed(*mid, {&signal, &signal});
    Feed(*side, {&silent, &signal});
    EXPECT_NEAR(mid->GetMaximum(), 0.8, 1e-6);
    EXPECT_NEAR(side->GetMaximum(), 0.4, 1e-6);
    EXPECT_NEAR(mid->GetHold(), 0.8, 1e-6);
}

// With one channel there is no pair: the maximum stays exactly 0 and the value stays below 1e-6.
TEST(YSourcePeakMidSide, ASingleChannelMeasuresNothing)
{
    YMeters meters;
    auto* mid = AddTo<YMeters::YSourcePeakMid>(meters, 1);
    const std::vector<float> signal = Constant(48000, 0.5f);
    Feed(*mid, {&signal});
    EXPECT_EQ(mid->GetMaximum(), 0);
    EXPECT_LT(mid->GetValue(), 1e-6);
}

// The value is 1 while every sample is within full scale, and 1 / peak otherwise. The 2.0 channel
// gives 0.5, which is -6.02 dB and sits at 1 - 6.02 / 40 = 0.8495 on the log2 scale.
TEST(YSourceExcessOver1, ReadsHowFarPeaksExceedFullScale)
{
    YMeters meters;
    auto* source = AddTo<YMeters::YSourceTransformLog2<YMeters::YSourceExcessOver1>>(meters, 2);
    const std::vector<float> quiet = Constant(512, 0.9f), loud = Constant(512, 2.0f);
    Feed(*source, {&quiet, &quiet});
    EXPECT_DOUBLE_EQ(source->GetValue(), 1.0);
    EXPECT_DOUBLE_EQ(source->ToMeterScale(source->GetValue()), 1.0);
    Feed(*source, {&quiet, &loud});
    EXPECT_NEAR(source->GetValue(), 0.5, 1e-9);
    EXPECT_NEAR(source->ToMeterScale(source->GetValue()), 0.8495, 1e-3);
    EXPECT_NEAR(source->GetMaximum(), 0.5, 1e-9);
    EXPECT_EQ(source->FormatValue(source->GetMaximum()), "-6.02");
}

// Inputs are gain factors. Null input reads 1 (no reduction), and a single 0.25 in channel 1 pulls
// the value and that channel to 0.25 while channel 0 stays at 1.
TEST(YSourceGainReduction, ReadsTheDeepestGain)
{
    YMeters meters;
    auto* source = AddTo<YMeters::YSourceTransformLog2<YMeters::YSourceGainReduction>>(meters, 2);
    source->Process(nullptr, 512, 2);
    EXPECT_DOUBLE_EQ(source->GetValue(), 1.0);
    std::vector<float> gain = Constant(512, 1.0f);
    gain[7] = 0.25f;
    const std::vector<float> unity = Constant(512, 1.0f);
    Feed(*source, {&unity, &gain});
    EXPECT_NEAR(source->GetValue(), 0.25, 1e-9);
    EXPECT_NEAR(source->GetChannelValue(0), 1.0, 1e-6);
    EXPECT_NEAR(source->GetChannelValue(1), 0.25, 1e-6);
    EXPECT_NEAR(source->ToMeterScale(0.25), 0.699, 1e-3);
}

TEST(YOversampledPeakFilter, MatchesZeroStuffingThroughTheFullFilter)
{
    // The same low pass run the long way: zero-stuffed input through the 513-tap FFT convolution
    // at the oversampled rate. Both readings lag; the peaks over the whole signal agree.
    std::vector<float> noise(20000);
    // A fixed-seed integer generator gives repeatable noise: 15 bits taken from the state, minus
    // 16384, divided by 16384, fall in [-1, 1).
    unsigned state = 1;
    for (float& x : noise)
    {
        state = state * 214013u + 2531011u;
        x = float(int((state >> 16) & 0x7fff) - 16384) / 16384.0f;
    }
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        const int factor = YMeters::YSourceTruePeak::OversamplingFactorFor(rate);
        // The cutoff scales 20 kHz at 44.1 kHz in proportion to the rate. Rounding both values
        // through float gives the two designs the same parameters.
        const double cutoff = float(rate * 20000 / 44100), oversampled = float(factor * rate);
        YOversampledPeakFilter fast;
        fast.Design(factor, 513, cutoff, oversampled);
        YOversampledPeakFilter::Channel channel;
        channel.Reset(factor);
        YFFTFIRFilter<513> slow;
        slow.DesignLowPass(513, true, cutoff, oversampled);
        slow.PrepareKernel();
        YFFTFIRFilter<513>::Channel slowChannel;
        std::vector<float> up(size_t(factor) * 300);
        float fastPeak = 0, slowPeak = 0;
        // Input goes in 300-sample blocks. The slow path zero-stuffs each block to factor times
        // 300 samples and filters them in place before taking their largest magnitude.
        for (size_t start = 0; start + 300 <= noise.size(); start += 300)
        {
            fastPeak = std::max(fastPeak, fast.Process(channel, noise.data() + start, 300));
            UpsampleZeroStuffing(noise.data() + start, 300, up.data(), factor);
            slow.Process(slowChannel, up.data(), up.data(), int(up.size()));
            slowPeak = std::max(slowPeak, YVectorOps::MaxAbs(up.data(), int(up.size())));
        }
        // The long way still holds the last 512 - 128 samples of input.
        EXPECT_GT(slowPeak, 1.0f);
        // Agreement is relative: within 1e-5 of the slow peak.
        EXPECT_NEAR(fastPeak, slowPeak, 1e-5f * slowPeak) << rate;
    }
}
