/*
 * Tests the oversampler's three designs: factor 1, linear-phase FIR and recursive low-pass
 * cascades. Each design is checked for latency and for which filters and channel queues it makes.
 * Set reports only real changes. Signals are pushed through Upsample, an identity effect that
 * copies Input to Output, and Downsample. The results are compared for DC gain, delay, level,
 * independence from block size, stop-band rejection, the add flag and exact copying at factor 1.
 */
#include "dsp/oversampling/YOversampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <vector>

namespace
{
// Sample i is amplitude times sin(2 pi f i / rate), computed in double and then narrowed to float.
std::vector<float> Sine(double frequency, double rate, int n, double amplitude = 0.5)
{
    std::vector<float> values(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        values[size_t(i)] = float(amplitude * std::sin(2 * std::numbers::pi * frequency * i / rate));
    return values;
}

// Up-samples x, hands the oversampled input on unchanged as the effect's output and
// down-samples it, in blocks of the given size.
std::vector<float> RoundTrip(YOversampler& oversampler, const std::vector<float>& x, int block)
{
    auto channel = std::make_unique<YOversampler::Channel>();
    oversampler.ResetChannel(*channel);
    std::vector<float> y(x.size());
    for (size_t start = 0; start < x.size(); start += size_t(block))
    {
        // The last block may be short: 8000 samples in blocks of 256 give 31 full blocks and a
        // final block of 64.
        const int n = int(std::min<size_t>(size_t(block), x.size() - start));
        oversampler.Upsample(*channel, x.data() + start, n);
        // Upsample fills n times the factor samples of Input, so the copy covers the whole
        // oversampled block.
        for (int i = 0; i < n * oversampler.GetFactor(); ++i)
            channel->Output[i] = channel->Input[i];
        oversampler.Downsample(*channel, y.data() + start, n, false);
    }
    return y;
}

TEST(YOversampler, DesignsOfTheThreeFamilies)
{
    struct Case
    {
        double rate;
        int factor;
        bool linearPhase;
        bool large;
        int latency;
    };
    // Latency depends on the rate as well as the factor: 4x gives 384 at 44100 and 1536 at 96000.
    // Factor 1 and the recursive design have none.
    const Case cases[] = {
        {44100, 4, true, false, 384}, {48000, 8, true, true, 768},  {44100, 2, false, false, 0},
        {48000, 2, true, false, 768}, {96000, 4, true, true, 1536}, {44100, 1, true, false, 0},
    };
    for (const Case& c : cases)
    {
        auto o = std::make_unique<YOversampler>();
        EXPECT_TRUE(o->Set(c.factor, c.linearPhase, c.rate));
        EXPECT_EQ(o->GetFactor(), c.factor);
        EXPECT_EQ(o->IsLinearPhase(), c.linearPhase);
        EXPECT_EQ(o->GetLatency(), c.latency) << c.rate << " x " << c.factor;
        // Factor 1 makes no filter (see the next test), so the large-FIR flag is only checked
        // above it.
        if (c.factor > 1)
        {
            EXPECT_EQ(o->UsesLargeFIR(), c.large) << c.rate << " x " << c.factor;
        }
    }

    auto o = std::make_unique<YOversampler>();
    o->Set(4, true, 44100);
    ASSERT_NE(o->GetSmallFilter(), nullptr);
    EXPECT_EQ(o->GetSmallFilter()->GetTapCount(), 513);
    // Cutoff 0.49 x 44100 = 21609 Hz, tapered by the Kaiser window.
    const YFFTFIRFilter<513>& fir = *o->GetSmallFilter();
    // The centre of 513 taps is index 256. An ideal low-pass centre tap is 2 fc / fs, here 2 x
    // 21609 / 176400 (4 x 44100), scaled by the window's centre value.
    EXPECT_NEAR(fir.GetTaps()[256], 2 * 21609.0 / 176400 * fir.GetWindow().GetValues()[256], 1e-7);
    EXPECT_EQ(fir.GetWindow().GetType(), YSignalWindowKaiser);

    o->Set(2, false, 44100);
    const auto& cascade = o->GetCascade();
    // The recursive 2x design is ten low-pass sections at 20 kHz, running at the oversampled rate
    // of 2 x 44100 = 88200.
    EXPECT_EQ(cascade.Count, 10);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(cascade.Sections[i].Type, YAudioFilters::LowPass);
        EXPECT_NEAR(cascade.Sections[i].Frequency, 20000, 1e-9);
        EXPECT_EQ(cascade.Sections[i].SampleRate, 88200);
    }
}

// Only a linear-phase design makes a FIR filter, and only the one it uses; a channel gets the
// queues of that filter when it is reset for the design.
TEST(YOversampler, MakesOnlyTheFIRFilterInUse)
{
    struct Case
    {
        int factor;
        bool linearPhase;
        double rate;
        bool small;
        bool large;
    };
    const Case cases[] = {
        {1, true, 48000, false, false}, {2, false, 48000, false, false}, {8, false, 48000, false, false},
        {2, true, 44100, true, false},  {4, true, 48000, true, false},   {8, true, 48000, false, true},
    };
    for (const Case& c : cases)
    {
        auto o = std::make_unique<YOversampler>();
        EXPECT_EQ(o->GetSmallFilter(), nullptr);
        EXPECT_EQ(o->GetLargeFilter(), nullptr);
        auto channel = std::make_unique<YOversampler::Channel>();
        // A fresh channel owns no FIR queues; they appear only when ResetChannel follows a
        // linear-phase Set.
        EXPECT_FALSE(channel->SmallUp || channel->SmallDown || channel->LargeUp || channel->LargeDown);

        o->Set(c.factor, c.linearPhase, c.rate);
        o->ResetChannel(*channel);
        EXPECT_EQ(o->GetSmallFilter() != nullptr, c.small) << c.factor << " " << c.linearPhase;
        EXPECT_EQ(o->GetLargeFilter() != nullptr, c.large) << c.factor << " " << c.linearPhase;
        EXPECT_EQ(channel->SmallUp && channel->SmallDown, c.small) << c.factor << " " << c.linearPhase;
        EXPECT_EQ(channel->LargeUp && channel->LargeDown, c.large) << c.factor << " " << c.linearPhase;
    }
}

TEST(YOversampler, SetReportsOnlyChanges)
{
    auto o = std::make_unique<YOversampler>();
    // Defaults are 30000 Hz, factor 1 and linear phase. SetDesign therefore reports a change, and
    // the identical Set right after reports none.
    EXPECT_EQ(o->GetSampleRate(), 30000);
    EXPECT_EQ(o->GetFactor(), 1);
    EXPECT_TRUE(o->IsLinearPhase());
    EXPECT_TRUE(o->SetDesign(4, true, 44100));
    EXPECT_FALSE(o->Set(4, true, 44100));
    EXPECT_TRUE(o->Set(4, false, 44100));
    EXPECT_TRUE(o->Set(2, false, 44100));
    EXPECT_TRUE(o->Set(2, false, 48000));
    EXPECT_FALSE(o->Set(2, false, 48000));
}

TEST(YOversampler, DirectCurrentComesOutOfUpsampleAtUnity)
{
    for (bool linearPhase : {true, false})
    {
        auto o = std::make_unique<YOversampler>();
        o->Set(4, linearPhase, 44100);
        auto channel = std::make_unique<YOversamplingState>();
        o->SetUpChannel(*channel);
        const std::vector<float> ones(2048, 1.0f);
        o->Upsample(*channel, ones.data(), 2048);
        // 2048 host samples at factor 4 give 4 x 2048 = 8192 oversampled samples.
        ASSERT_EQ(channel->Input.GetCount(), 8192);
        // Only the tail from 6000 is checked, leaving the filters time to settle on the step.
        for (int i = 6000; i < 8192; ++i)
            ASSERT_NEAR(channel->Input[i], 1.0, 1e-3) << (linearPhase ? "FIR " : "IIR ") << i;
        // Upsample leaves Output zeroed for the effect to fill.
        for (int i = 0; i < 8192; ++i)
            ASSERT_EQ(channel->Output[i], 0);
    }
}

TEST(YOversampler, LinearPhaseRoundTripDelaysByTheLatency)
{
    const struct
    {
        double rate;
        int factor;
    } cases[] = {{44100, 4}, {48000, 8}, {44100, 2}};
    for (const auto& c : cases)
    {
        auto o = std::make_unique<YOversampler>();
        o->Set(c.factor, true, c.rate);
        const int latency = o->GetLatency();
        const std::vector<float> x = Sine(1000, c.rate, 8000);
        const std::vector<float> y = RoundTrip(*o, x, 256);
        // Skipping 3000 samples past the latency lets the filters settle; from there each output
        // is the input delayed by exactly the latency.
        for (size_t i = size_t(latency) + 3000; i < x.size(); ++i)
            ASSERT_NEAR(y[i], x[i - size_t(latency)], 1e-4) << c.rate << " x " << c.factor << " sample " << i;
    }
}

TEST(YOversampler, RecursiveRoundTripKeepsTheLevelWithoutLatency)
{
    auto o = std::make_unique<YOversampler>();
    o->Set(2, false, 44100);
    EXPECT_EQ(o->GetLatency(), 0);
    // 8820 samples is 0.2 s. Power is summed over the second half only (from 4410) so the start-up
    // transient does not count.
    const std::vector<float> x = Sine(1000, 44100, 8820);
    const std::vector<float> y = RoundTrip(*o, x, 128);
    double inPower = 0, outPower = 0;
    for (size_t i = 4410; i < x.size(); ++i)
    {
        inPower += x[i] * x[i];
        outPower += y[i] * y[i];
    }
    // The output-to-input power ratio must be within 0.01 dB of unity.
    EXPECT_NEAR(10 * std::log10(outPower / inPower), 0, 0.01);
}

TEST(YOversampler, BlocksOfAnySizeGiveTheSameResult)
{
    for (bool linearPhase : {true, false})
    {
        auto o = std::make_unique<YOversampler>();
        o->Set(4, linearPhase, 48000);
        const std::vector<float> x = Sine(3000, 48000, 6000);
        // A single 6000-sample block is the reference. Every RoundTrip resets its own channel, so
        // runs on the same oversampler do not share state.
        const std::vector<float> once = RoundTrip(*o, x, 6000);
        // Equality is exact: 4096 leaves a final block of 1904, and 7 leaves a final block of 1,
        // so partial blocks must match too.
        for (int block : {1, 7, 64, 4096})
            EXPECT_EQ(RoundTrip(*o, x, block), once) << (linearPhase ? "FIR" : "IIR") << " blocks of " << block;
    }
}

TEST(YOversampler, DownsampleRemovesWhatLiesAboveTheHostBand)
{
    // A 30 kHz tone made at 176.4 kHz must not fold back into the 44.1 kHz output.
    for (bool linearPhase : {true, false})
    {
        auto o = std::make_unique<YOversampler>();
        o->Set(4, linearPhase, 44100);
        auto channel = std::make_unique<YOversampler::Channel>();
        o->ResetChannel(*channel);
        // The tone is generated at the oversampled rate of 176400. Each 512-sample host block
        // takes 4 x 512 = 2048 of its samples.
        const std::vector<float> tone = Sine(30000, 176400, 4 * 4096, 1.0);
        std::vector<float> y(4096);
        for (int start = 0; start < 4096; start += 512)
        {
            // PrepareSilent sets up a 512-sample block whose Output is then overwritten directly
            // with the tone, bypassing Upsample.
            o->PrepareSilent(*channel, 512);
            for (int i = 0; i < 2048; ++i)
                channel->Output[i] = tone[size_t(4 * start + i)];
            o->Downsample(*channel, y.data() + start, 512, false);
        }
        double peak = 0;
        // The first 2048 host samples are skipped as filter settling. The limits are -120 dB for
        // the FIR and -60 dB for the recursive cascade.
        for (int i = 2048; i < 4096; ++i)
            peak = std::max(peak, double(std::fabs(y[size_t(i)])));
        EXPECT_LT(20 * std::log10(peak), linearPhase ? -120 : -60) << (linearPhase ? "FIR" : "IIR");
    }
}

TEST(YOversampler, DownsampleAddsWhenAsked)
{
    auto o = std::make_unique<YOversampler>();
    o->Set(2, false, 44100);
    auto channel = std::make_unique<YOversampler::Channel>();
    o->ResetChannel(*channel);
    o->PrepareOutput(*channel, 4);
    std::vector<float> out = {1, 2, 3, 4};
    o->Downsample(*channel, out.data(), 4, true); // silence added
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(out[size_t(i)], i + 1, 1e-6);
    // Without the add flag, the silent output overwrites the buffer, so the earlier 1 to 4 become
    // 0.
    o->PrepareOutput(*channel, 4);
    o->Downsample(*channel, out.data(), 4, false);
    for (float v : out)
        EXPECT_NEAR(v, 0, 1e-6);
}

TEST(YOversampler, FactorOneCopies)
{
    auto o = std::make_unique<YOversampler>();
    o->Set(1, true, 44100);
    auto channel = std::make_unique<YOversampler::Channel>();
    o->ResetChannel(*channel);
    const std::vector<float> x = Sine(440, 44100, 300);
    // At factor 1 the round trip must return the input bit for bit.
    EXPECT_EQ(RoundTrip(*o, x, 64), x);
}
}
