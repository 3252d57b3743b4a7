#include "dsp/analysis/YAGCProcessor.h"
#include "tests/dsp/SignalTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace
{
constexpr double Rate = 48000;
constexpr int Block = 480;

// The level of the test noise unless a test says otherwise.
constexpr float NoiseLevel = 0.3f;

// A stereo effect that delays its input by latency samples and multiplies it by gain, run block by
// block between MeasureInput and ApplyGain; returns the gain after each block.
std::vector<double> RunEffect(YAGCProcessor& agc, const std::vector<float>& left, const std::vector<float>& right,
                              float gain, int latency)
{
    std::vector<double> gains;
    std::vector<float> historyL(size_t(latency), 0.0f), historyR(size_t(latency), 0.0f);
    std::vector<float> outL(Block), outR(Block);
    for (size_t start = 0; start + Block <= left.size(); start += Block)
    {
        const float* inputs[2] = {left.data() + start, right.data() + start};
        agc.MeasureInput(inputs, Block, 2);
        for (int i = 0; i < Block; ++i)
        {
            const size_t n = start + size_t(i);
            outL[size_t(i)] = gain * (n >= size_t(latency) ? left[n - size_t(latency)] : 0.0f);
            outR[size_t(i)] = gain * (n >= size_t(latency) ? right[n - size_t(latency)] : 0.0f);
        }
        float* outputs[2] = {outL.data(), outR.data()};
        agc.ApplyGain(outputs, Block, 2);
        gains.push_back(agc.GetGain());
    }
    return gains;
}

std::unique_ptr<YAGCProcessor> Make(int latency = 0, double window = YAGCProcessor::DefaultWindowLength)
{
    auto agc = std::make_unique<YAGCProcessor>();
    agc->SetLatency(latency);
    agc->SetWindowLength(window);
    agc->Init(2, Rate);
    agc->Reserve(Block);
    return agc;
}

TEST(YAGCProcessor, SetUpForTheRate)
{
    auto agc = Make();
    EXPECT_EQ(agc->GetInputWindow().GetLength(), 19200);
    EXPECT_EQ(agc->GetOutputWindow().GetLength(), 19200);
    EXPECT_EQ(agc->GetGainHold(), 96000);
    EXPECT_EQ(agc->GetGain(), 0);
}

TEST(YAGCProcessor, TheWindowLengthDecidesHowLongABurstIsMeasured)
{
    // Three seconds of noise through an effect that halves it, then a second of silence: a window
    // of 0.4 s has forgotten the burst and meets a silent output (unity), one of 3 s still holds
    // two seconds of the burst on both sides and keeps the gain of 2.
    const std::vector<float> burst = Noise(size_t(3 * Rate), 10, NoiseLevel), silence(size_t(Rate), 0.0f);
    struct Case
    {
        double Window;
        int Samples;
        double BurstLeft; // the share of the burst's mean square the input window still holds
        double Gain;
    };
    for (const Case& c : {Case{0.4, 19200, 0.0, 1.0}, Case{3.0, 144000, 2.0 / 3.0, 2.0}})
    {
        auto agc = Make(0, c.Window);
        EXPECT_EQ(agc->GetWindowLength(), c.Window);
        EXPECT_EQ(agc->GetInputWindow().GetLength(), c.Samples) << c.Window;
        EXPECT_EQ(agc->GetOutputWindow().GetLength(), c.Samples) << c.Window;

        EXPECT_NEAR(RunEffect(*agc, burst, burst, 0.5f, 0).back(), 2.0, 1e-3) << c.Window;
        const double burstMean = agc->GetInputWindow().GetMean();
        ASSERT_GT(burstMean, 1e-3) << c.Window;

        EXPECT_NEAR(RunEffect(*agc, silence, silence, 0.5f, 0).back(), c.Gain, 1e-3) << c.Window;
        EXPECT_NEAR(agc->GetInputWindow().GetMean(), c.BurstLeft * burstMean, 0.02 * burstMean) << c.Window;
    }
}

TEST(YAGCProcessor, TheWindowLengthStaysWithinItsRange)
{
    const std::pair<double, double> cases[] = {{0.4, 0.4},
                                               {3.0, 3.0},
                                               {0.001, 0.01},
                                               {-1.0, 0.01},
                                               {60.0, 10.0},
                                               {std::nan(""), 0.4},
                                               {std::numeric_limits<double>::infinity(), 10.0}};
    for (const auto& [set, held] : cases)
    {
        YAGCProcessor agc;
        EXPECT_EQ(agc.GetWindowLength(), YAGCProcessor::DefaultWindowLength);
        agc.SetWindowLength(set);
        EXPECT_EQ(agc.GetWindowLength(), held) << set;
    }
}

TEST(YAGCProcessor, HalvedEffectGetsAGainOfTwoAfterTwoSeconds)
{
    const std::vector<float> left = Noise(size_t(4 * Rate), 1, NoiseLevel),
                             right = Noise(size_t(4 * Rate), 2, NoiseLevel);
    auto agc = Make();
    const std::vector<double> gains = RunEffect(*agc, left, right, 0.5f, 0);
    const size_t blocksIn2s = size_t(2 * Rate / Block);
    for (size_t b = 0; b < blocksIn2s; ++b)
        ASSERT_EQ(gains[b], 1.0) << "block " << b; // held at unity
    for (size_t b = blocksIn2s; b < gains.size(); ++b)
        ASSERT_NEAR(gains[b], 2.0, 1e-3) << "block " << b;
}

TEST(YAGCProcessor, OutputFollowsTheInputLevel)
{
    // After the hold, the K-weighted output power matches the input's.
    const std::vector<float> left = Noise(size_t(3 * Rate), 3, NoiseLevel),
                             right = Noise(size_t(3 * Rate), 4, NoiseLevel);
    auto agc = Make();
    RunEffect(*agc, left, right, 0.25f, 0);
    EXPECT_NEAR(agc->GetOutputWindow().GetMean() * agc->GetGain() * agc->GetGain(), agc->GetInputWindow().GetMean(),
                1e-3 * agc->GetInputWindow().GetMean());
    EXPECT_NEAR(agc->GetGain(), 4.0, 4e-3);
}

TEST(YAGCProcessor, LatencyAlignsTheInputMeasurement)
{
    // Bursts through an effect with 512 samples of latency: with the delay lines both windows see
    // each burst at once and the gain stays at 2; without them it swings.
    std::vector<float> left(size_t(5 * Rate), 0.0f);
    const std::vector<float> noise = Noise(left.size(), 5, NoiseLevel);
    for (size_t n = 0; n < left.size(); ++n)
        if ((n / 4800) % 2 == 0)
            left[n] = noise[n];
    for (int latency : {512, 0})
    {
        auto agc = Make(latency);
        const std::vector<double> gains = RunEffect(*agc, left, left, 0.5f, 512);
        double worst = 0;
        for (size_t b = size_t(2.5 * Rate / Block); b < gains.size(); ++b)
            worst = std::max(worst, std::fabs(gains[b] - 2.0));
        if (latency > 0)
            EXPECT_LT(worst, 1e-3);
        else
            EXPECT_GT(worst, 4e-3);
    }
}

TEST(YAGCProcessor, FirstBlockRampsUpFromSilence)
{
    auto agc = Make();
    std::vector<float> ones(Block, 1.0f), out(Block, 1.0f);
    const float* inputs[1] = {ones.data()};
    float* outputs[1] = {out.data()};
    agc->Init(1, Rate);
    agc->MeasureInput(inputs, Block, 1);
    agc->ApplyGain(outputs, Block, 1);
    const double g = agc->GetGain();
    EXPECT_EQ(g, 1.0); // equal levels, within the hold
    EXPECT_EQ(out[0], 0.0f);
    for (int i = 1; i < Block; ++i)
        EXPECT_NEAR(out[size_t(i)], g * i / Block, 1e-6);

    // A louder input asks for more than unity, which the hold refuses: unity from block to block
    // leaves the samples untouched.
    const std::vector<float> loudInput = Noise(Block, 8, 0.9f);
    std::vector<float> next = Noise(Block, 9, 0.1f);
    const std::vector<float> copy = next;
    inputs[0] = loudInput.data();
    outputs[0] = next.data();
    agc->MeasureInput(inputs, Block, 1);
    agc->ApplyGain(outputs, Block, 1);
    EXPECT_EQ(agc->GetGain(), 1.0);
    EXPECT_EQ(next, copy);
}

TEST(YAGCProcessor, SilentOutputGivesUnityAndTheGainIsClamped)
{
    const std::vector<float> loud = Noise(size_t(3 * Rate), 6, NoiseLevel);
    const std::vector<float> silence(loud.size(), 0.0f);
    {
        auto agc = Make();
        const std::vector<double> gains = RunEffect(*agc, loud, loud, 0.0f, 0);
        EXPECT_EQ(gains.back(), 1.0);
    }
    {
        auto agc = Make();
        const std::vector<double> gains = RunEffect(*agc, loud, loud, 1e-4f, 0); // -80 dB
        EXPECT_EQ(gains.back(), 100.0);
    }
    {
        auto agc = Make();
        const std::vector<double> gains = RunEffect(*agc, loud, loud, 1e3f, 0); // +60 dB
        EXPECT_EQ(gains.back(), 0.01);
    }
}

TEST(YAGCProcessor, ReferenceLevelWithoutInputs)
{
    // A 1 kHz sine of amplitude a has the K-weighted mean square about a^2 / 2 x 1.162 (+0.654 dB).
    auto agc = Make();
    agc->GetInputWindow().RunningSum = 0.05;
    agc->GetInputWindow().InverseLength = 1;
    std::vector<float> out(Block);
    double phase = 0;
    for (int b = 0; b < int(3 * Rate / Block); ++b)
    {
        for (float& v : out)
        {
            v = float(0.1 * std::sin(phase));
            phase += 2 * std::numbers::pi * 1000 / Rate;
        }
        float* outputs[1] = {out.data()};
        agc->ApplyGain(outputs, Block, 1);
    }
    const double weighted = 0.01 / 2 * std::pow(10.0, 0.654 / 10);
    EXPECT_NEAR(agc->GetGain(), std::sqrt(0.05 / weighted), 0.01);
}

TEST(YAGCProcessor, NoOutputChannelsOnlyUpdatesTheGain)
{
    auto agc = Make();
    agc->ApplyGain(nullptr, Block, 0);
    EXPECT_EQ(agc->GetGain(), 1.0);
    EXPECT_EQ(agc->GetGainHold(), 96000 - Block);
}
}
