// The effect over the product's own data file (rendered by tools/kestranedata at build time):
// its models are listed with pictures, every model loads at 44100 and 48000 Hz, and the rotors
// turn a tone into a modulated, finite signal.
#include "tests/effect/YKestraneEffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
using namespace YKestraneEffectTest;

class KestraneProductData : public testing::Test
{
protected:
    void SetUp() override
    {
#ifdef YK_KESTRANE_DATA_FILE
        Path.SetUTF8(YK_KESTRANE_DATA_FILE);
#else
        GTEST_SKIP() << "The data file generator (tools/kestranedata) is not part of this build.";
#endif
    }

    YString Path;
};

TEST_F(KestraneProductData, ListsItsModelsWithPictures)
{
    Effect effect(Path);
    ASSERT_GE(effect.GetModelCount(), 1);
    ASSERT_EQ(effect.GetModelPictures().GetCount(), effect.GetModelCount());
    for (int m = 0; m < effect.GetModelCount(); ++m)
    {
        EXPECT_FALSE(effect.GetModelNames()[m].IsEmpty()) << m;
        EXPECT_FALSE(effect.GetModelPictures()[m]->IsEmpty()) << m;
    }
}

TEST_F(KestraneProductData, EveryModelLoadsAndRenders)
{
    Effect effect(Path);
    for (double rate : {44100.0, 48000.0})
        for (int model = 0; model < effect.GetModelCount(); ++model)
        {
            SCOPED_TRACE(testing::Message() << "model " << model << " at " << rate << " Hz");
            effect.GetParameters()[Effect::Model].AsEnum.Value = model;
            StartProcessing(effect, 2, rate);
            ASSERT_EQ(effect.GetLoadedModel(), model);
            for (int s = 0; s < Effect::SetCount; ++s)
            {
                const YKestraneIRSet& set = effect.GetSet(s);
                EXPECT_GT(set.FrameCount, 0);
                EXPECT_EQ(set.Taps, YKestraneIRSet::RoundRate(1024 * rate / 44100));
                EXPECT_EQ(set.Gains.GetCount(), set.FrameCount);
            }
            // Fast rotors over a steady tone: the level of the output swings.
            SetSwitch(effect, Effect::Fast, true);
            StartProcessing(effect, 2, rate);
            const int length = int(rate / 2);
            std::vector<float> tone(static_cast<size_t>(length));
            for (int i = 0; i < length; ++i)
                tone[size_t(i)] = float(0.3 * std::sin(2 * std::numbers::pi * 1000 * i / rate));
            std::vector<std::vector<float>> channels = {tone, tone};
            Render(effect, channels, 512);
            double lowest = 1e9, highest = 0;
            for (int start = length / 4; start + 441 <= length; start += 441)
            {
                double power = 0;
                for (int i = start; i < start + 441; ++i)
                {
                    ASSERT_TRUE(std::isfinite(channels[0][size_t(i)]));
                    power += double(channels[0][size_t(i)]) * channels[0][size_t(i)];
                }
                lowest = std::min(lowest, power);
                highest = std::max(highest, power);
            }
            EXPECT_GT(highest, 0.0);
            EXPECT_GT(highest, lowest * 1.05);
            SetSwitch(effect, Effect::Fast, false);
        }
}

// The same tone gives the same level at every processing rate: responses taken from 44100 Hz to
// another rate keep their gain, up and down.
TEST_F(KestraneProductData, LevelDoesNotDependOnTheSampleRate)
{
    const auto level = [&](double rate)
    {
        Effect effect(Path);
        StartProcessing(effect, 2, rate);
        const int length = int(rate * 0.6);
        std::vector<float> tone(static_cast<size_t>(length));
        for (int i = 0; i < length; ++i)
            tone[size_t(i)] = float(0.5 * std::sin(2 * std::numbers::pi * 440 * i / rate));
        std::vector<std::vector<float>> channels = {tone, tone};
        Render(effect, channels, 512);
        // Mean power from 0.1 s on, after the responses have filled.
        double power = 0;
        const int start = int(rate * 0.1);
        for (int c = 0; c < 2; ++c)
            for (int i = start; i < length; ++i)
                power += double(channels[size_t(c)][size_t(i)]) * channels[size_t(c)][size_t(i)];
        return 10 * std::log10(power / (2.0 * (length - start)));
    };
    const double reference = level(44100);
    ASSERT_TRUE(std::isfinite(reference));
    for (double rate : {8000.0, 11025.0, 16000.0, 22050.0, 48000.0, 96000.0, 192000.0, 384000.0})
        EXPECT_NEAR(level(rate), reference, 0.5) << rate << " Hz";
}
}
