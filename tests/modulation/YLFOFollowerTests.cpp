// The envelope follower's level detector against a plain detector that takes one sample at a
// time: the mean power of the channels (or 0/1 against the threshold when maximizing), the mean
// over the RMS length, the largest value of the hold time and the attack and release envelope.
#include "modulation/lfo/YLFOFollower.h"
#include "modulation/targets/YModulationNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <ostream>
#include <random>
#include <set>
#include <vector>

namespace
{
constexpr double Rate = 8000;

struct Settings
{
    const char* Name;
    double RMSLength, Hold, Attack, Release;
    bool Maximize = false;
};

void PrintTo(const Settings& s, std::ostream* os)
{
    *os << s.Name;
}

// One sample at a time, in double precision; the hold keeps its values in a sorted multiset.
class PlainDetector
{
public:
    explicit PlainDetector(const Settings& s) : Maximize(s.Maximize)
    {
        WindowLength = std::max(1, int(s.RMSLength * Rate));
        HoldLength = std::max(1, int(s.Hold * Rate + 1));
        Attack = Coefficient(s.Attack);
        Release = Coefficient(s.Release);
    }

    void Run(const std::vector<const float*>& channels, int frames, double threshold)
    {
        for (int i = 0; i < frames; ++i)
        {
            double p = 0;
            for (const float* channel : channels)
                p += double(channel[i]) * channel[i];
            if (Maximize)
                p = p >= threshold ? 1.0 : 0.0;
            double level = float(p * (1.0 / double(channels.size())));
            if (WindowLength > 1)
            {
                Window.push_back(level);
                Sum += level;
                if (int(Window.size()) > WindowLength)
                {
                    Sum -= Window.front();
                    Window.pop_front();
                }
                level = Sum / WindowLength;
            }
            Held.push_back(level);
            Sorted.insert(level);
            if (int(Held.size()) > HoldLength)
            {
                Sorted.erase(Sorted.find(Held.front()));
                Held.pop_front();
            }
            level = *Sorted.rbegin();
            const double k = level > Envelope ? Attack : Release;
            Envelope = level + (Envelope - level) * k;
        }
    }

    double GetLevel() const { return std::sqrt(std::max(Envelope, 0.0)); }

private:
    static double Coefficient(double seconds)
    {
        const double samples = seconds * Rate;
        return samples < 1e-20 ? 0.0 : std::exp(-1.0 / samples);
    }

    bool Maximize;
    int WindowLength, HoldLength;
    double Attack, Release;
    std::deque<double> Window, Held;
    std::multiset<double> Sorted;
    double Sum = 0, Envelope = 0;
};

// Noise whose level swells and fades, with stretches of silence, so that attack, release, the
// hold and the threshold all come into play.
std::vector<float> Noise(int frames, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
    {
        const int phase = i % 5000;
        const float swell = phase < 4000 ? 0.8f * float(std::sin(3.14159265 * phase / 4000.0)) : 0.0f;
        samples[size_t(i)] = noise(generator) * swell * swell;
    }
    return samples;
}

class YLFOFollowerDetector : public testing::TestWithParam<Settings>
{
};

TEST_P(YLFOFollowerDetector, FollowsThePlainDetectorBlockByBlock)
{
    const Settings& s = GetParam();
    const int frames = 24000;
    const std::vector<float> inputs[3] = {Noise(frames, 1), Noise(frames, 2), Noise(frames, 3)};
    // Sub-block lengths from a single frame to more than the detector's own blocks.
    const int lengths[] = {1, 3, 32, 300, 7, 517, 64, 2, 256, 255};
    for (int channelCount = 1; channelCount <= 3; ++channelCount)
    {
        SCOPED_TRACE(channelCount);
        YLFOFollower follower;
        follower.RMSLength.AsFloat.Value = s.RMSLength;
        follower.Hold.AsFloat.Value = s.Hold;
        follower.Attack.AsFloat.Value = s.Attack;
        follower.Release.AsFloat.Value = s.Release;
        follower.Maximize = s.Maximize;
        follower.Threshold.AsFloat.Value = 0.05;
        // Linear from -120 dB to 0 dB: the result is the detected level itself, above 1e-6.
        follower.FollowerMode = FollowerLinear;
        follower.LevelMin.AsFloat.Value = -120;
        follower.LevelMax.AsFloat.Value = 0;
        follower.Prepare(Rate, 4096);
        PlainDetector plain(s);

        int done = 0;
        for (int call = 0; done < frames; ++call)
        {
            const int n = std::min(lengths[call % std::size(lengths)], frames - done);
            std::vector<const float*> channels;
            for (int c = 0; c < channelCount; ++c)
                channels.push_back(inputs[c].data() + done);
            const double level = follower.Process(channels.data(), channelCount, n);
            plain.Run(channels, n, 0.05);
            done += n;
            ASSERT_NEAR(level, follower.MapLevel(plain.GetLevel()), 1e-7) << "after " << done << " frames";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, YLFOFollowerDetector,
                         testing::Values(Settings{"Defaults", 0.01, 0, 0.01, 0.1},
                                         Settings{"OneSampleRMS", 1 / Rate, 0, 0.01, 0.1},
                                         Settings{"NoRMS", 0, 0, 0.01, 0.1},
                                         Settings{"LongestWindows", 0.1, 1.0, 0.01, 0.1},
                                         Settings{"HoldAndShortRMS", 0.002, 0.005, 0.003, 0.05},
                                         Settings{"HoldWithoutRMS", 0, 0.02, 0.01, 0.1},
                                         Settings{"ImmediateAttackAndRelease", 0.01, 0, 0, 0},
                                         Settings{"AttackSlowerThanRelease", 0.01, 0, 0.2, 0.001},
                                         Settings{"Maximize", 0.005, 0, 0.01, 0.1, true}),
                         [](const testing::TestParamInfo<Settings>& info) { return std::string(info.param.Name); });

TEST(YLFOFollower, ABandPassedChannelPairReadsLikeOneOfItsChannels)
{
    // Two equal channels have the mean power of one: each channel's filter state stays its own.
    const std::vector<float> input = Noise(6000, 4);
    const float* pair[2] = {input.data(), input.data()};
    const float* single[1] = {input.data()};
    YLFOFollower one, two;
    for (YLFOFollower* follower : {&one, &two})
    {
        follower->BandPassMin.AsFloat.Value = 2.5;
        follower->BandPassMax.AsFloat.Value = 3.5;
        follower->Prepare(Rate, 512);
        ASSERT_TRUE(follower->IsBandPassActive());
    }
    for (int done = 0; done < 6000; done += 500)
    {
        const float* pairBlock[2] = {pair[0] + done, pair[1] + done};
        const float* singleBlock[1] = {single[0] + done};
        EXPECT_EQ(two.Process(pairBlock, 2, 500), one.Process(singleBlock, 1, 500));
    }
}

TEST(YLFOFollower, WithoutInputTheLevelStaysWhereItWas)
{
    const std::vector<float> input = Noise(2000, 5);
    const float* channels[1] = {input.data()};
    YLFOFollower follower;
    follower.Prepare(Rate, 2000);
    const double level = follower.Process(channels, 1, 2000);
    EXPECT_GT(level, 0.0);
    EXPECT_EQ(follower.Process(nullptr, 0, 32), level);
    EXPECT_EQ(follower.Process(channels, 1, 0), level);
}
}
