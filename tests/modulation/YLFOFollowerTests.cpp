// The envelope follower of a modulator: the mean power of its channels through the dynamics
// follower's detector (its own times over the advanced settings), read in sub-blocks of any
// length; the band limits of its side-chain; the level of a steady tone.
#include "modulation/lfo/YLFOFollower.h"
#include "modulation/targets/YModulationNames.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <ostream>
#include <random>
#include <vector>

namespace
{
using Processor = YDynamicsProcessorFollower::YAttackReleaseProcessor;
// The sample rate of every detector case and of the reference, so the "OneSampleRMS" case's window
// of 1 / Rate is a single frame.
constexpr double Rate = 8000;

// One parameterised case. The four times go to both the follower and the reference, and the rest
// are the detector's advanced settings: Fast shapes, true RMS and true hold, and the manual
// release time, unless a case names others.
struct Settings
{
    const char* Name;
    double RMSLength, Hold, Attack, Release;
    bool Maximize = false;
    int AttackMode = Processor::Fast, ReleaseMode = Processor::Fast;
    bool TrueRMS = true, TrueHold = true;
    int ReleaseTimeMode = YDynamicsProcessorFollower::Manual;
};

// Lets the test framework print a case by its name alone rather than as raw bytes.
void PrintTo(const Settings& s, std::ostream* os)
{
    *os << s.Name;
}

// Copies a case into a follower before it is prepared: the times into its parameters, the modes
// into its advanced settings, and fixed custom curves. The reference, built from this same
// follower, then reads exactly the same inputs.
void Apply(const Settings& s, YLFOFollower& follower)
{
    follower.RMSLength.AsFloat.Value = s.RMSLength;
    follower.Hold.AsFloat.Value = s.Hold;
    follower.Attack.AsFloat.Value = s.Attack;
    follower.Release.AsFloat.Value = s.Release;
    follower.Maximize = s.Maximize;
    // Reference applies this same 0.05 as its cut when a case maximises, so the two values must
    // stay equal.
    follower.Threshold.AsFloat.Value = 0.05;
    follower.DetectorSettings.AttackMode = s.AttackMode;
    follower.DetectorSettings.ReleaseMode = s.ReleaseMode;
    follower.DetectorSettings.TrueRMS = s.TrueRMS;
    follower.DetectorSettings.TrueHold = s.TrueHold;
    follower.DetectorSettings.ReleaseTimeMode = s.ReleaseTimeMode;
    // Each curve is cleared first, so the points added here are the whole shape, whatever the
    // constructor put there.
    follower.CustomAttackShape.Clear();
    follower.CustomAttackShape.AddPoints(0.3, 2.0);
    follower.CustomReleaseShape.Clear();
    follower.CustomReleaseShape.AddPoints(1.5, 0.5);
    // Linear from -120 dB to 0 dB: the result is the detected level itself, above 1e-6.
    follower.FollowerMode = FollowerLinear;
    follower.LevelMin.AsFloat.Value = -120;
    follower.LevelMax.AsFloat.Value = 0;
}

// A curve read through its own computer, as the detector reads a custom shape.
class CurveShape : public YDynamicsProcessorFollower::Shape
{
public:
    // The envelope is computed once, here. Rewind and GetValue only hand on to the computer, so
    // the shape keeps no state of its own.
    explicit CurveShape(const YEnvelope& curve) { Computer.Compute(curve); }
    void Rewind(double x) override { Computer.Rewind(x); }
    double GetValue(double x) override { return Computer.GetValue(x); }

private:
    YEnvelopeComputer Computer;
};

// The detector's levels over the stream of mean powers, a call for each sub-block.
std::vector<float> Reference(const Settings& s, const YLFOFollower& follower, const std::vector<const float*>& channels,
                             int frames, const std::vector<int>& lengths)
{
    // Starts from the follower's advanced settings and overrides the rate and the four times with
    // the case's. Any difference in how the follower combines them then shows up as a differing
    // level.
    YDynamicsProcessorFollower::Settings settings = follower.DetectorSettings;
    settings.SampleRate = Rate;
    settings.Attack = s.Attack;
    settings.Release = s.Release;
    settings.RMSLength = s.RMSLength;
    settings.PeakHold = s.Hold;
    // The processor points to these local shapes, and they live until the function returns, past
    // the last Process call.
    CurveShape attack(follower.CustomAttackShape), release(follower.CustomReleaseShape);
    Processor processor;
    processor.SetShapes(&attack, &release);
    processor.Configure(settings);
    auto channel = std::make_unique<Processor::Channel>();
    processor.ResetChannel(*channel);
    processor.PrepareChannel(*channel);
    // Each frame's power is the sum of the squared samples over the channels, divided by the
    // channel count. With Maximize the sum is first cut to 1 at 0.05 or above and to 0 below. For
    // example, two channels at 0.2 and 0.1 sum to 0.05, become 1 and give 0.5.
    std::vector<float> power(size_t(frames), 0.0f);
    for (int i = 0; i < frames; ++i)
    {
        double p = 0;
        for (const float* c : channels)
            p += double(c[i]) * c[i];
        if (s.Maximize)
            p = p >= 0.05 ? 1.0 : 0.0;
        power[size_t(i)] = float(p / double(channels.size()));
    }
    // The detector is fed in the same cycle of sub-block lengths as the follower and writes its
    // levels over the powers in place; that buffer is what is returned. The last call is cut to
    // the frames left.
    int done = 0;
    for (size_t call = 0; done < frames; ++call)
    {
        // The ten lengths sum to 1437, so 24000 frames take 16 full cycles (22992) and then 1, 3,
        // 32, 300, 7, 517, 64 and 2. The next length, 256, is cut to the 82 frames left.
        const int n = std::min(lengths[call % lengths.size()], frames - done);
        processor.Process(*channel, power.data() + done, n);
        done += n;
    }
    return power;
}

// Noise whose level swells and fades, with stretches of silence, so that attack, release, the
// hold and the threshold all come into play.
std::vector<float> Noise(int frames, unsigned seed)
{
    // A fixed seed makes each noise the same on every run, so the three inputs differ from one
    // another but not between runs.
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
    {
        // Each period is 5000 frames: 4000 of a half-sine swell peaking at 0.8, then 1000 of
        // silence. Squaring the swell gives peaks of 0.64 and softer edges.
        const int phase = i % 5000;
        const float swell = phase < 4000 ? 0.8f * float(std::sin(3.14159265 * phase / 4000.0)) : 0.0f;
        samples[size_t(i)] = noise(generator) * swell * swell;
    }
    return samples;
}

// A sine that starts at phase zero, one sample per frame at the given rate.
std::vector<float> Tone(int frames, double frequency, double amplitude, double rate)
{
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[size_t(i)] = float(amplitude * std::sin(2 * std::numbers::pi * frequency * i / rate));
    return samples;
}

class YLFOFollowerDetector : public testing::TestWithParam<Settings>
{
};

TEST_P(YLFOFollowerDetector, ReadsTheDetectorsLevelsOfTheMeanPowerInSubBlocksOfAnyLength)
{
    const Settings& s = GetParam();
    // Three seconds at Rate.
    const int frames = 24000;
    const std::vector<float> inputs[3] = {Noise(frames, 1), Noise(frames, 2), Noise(frames, 3)};
    // Sub-block lengths from a single frame to more than the detector's own chunks.
    const std::vector<int> lengths = {1, 3, 32, 300, 7, 517, 64, 2, 256, 255};
    // A fresh follower for each channel count, so that no detector state carries over from the
    // previous count.
    for (int channelCount = 1; channelCount <= 3; ++channelCount)
    {
        SCOPED_TRACE(channelCount);
        YLFOFollower follower;
        Apply(s, follower);
        // Preparing and computing the reference both come before the counter, so their allocations
        // are not counted.
        follower.Prepare(Rate, 4096);
        std::vector<const float*> whole;
        for (int c = 0; c < channelCount; ++c)
            whole.push_back(inputs[c].data());
        const std::vector<float> levels = Reference(s, follower, whole, frames, lengths);

        // Counts allocations from here on, so only the follower's Process calls fall under it.
        YAllocationCounter allocations;
        int done = 0;
        for (int call = 0; done < frames; ++call)
        {
            const int n = std::min(lengths[call % lengths.size()], frames - done);
            // Room for the most channels; only the first channelCount pointers are set and passed.
            const float* channels[3];
            for (int c = 0; c < channelCount; ++c)
                channels[c] = inputs[c].data() + done;
            const double level = follower.Process(channels, channelCount, n);
            done += n;
            // The level after a sub-block is compared with the reference's level at that
            // sub-block's last frame, mapped the same way. The absolute 1e-9 lets levels near zero
            // pass in the silent stretches, where the relative term vanishes.
            const double expected = follower.MapLevel(levels[size_t(done - 1)]);
            ASSERT_NEAR(level, expected, 1e-6 * expected + 1e-9) << "after " << done << " frames";
        }
        EXPECT_EQ(allocations.GetCount(), 0);
    }
}

// Field order is Name, RMSLength, Hold, Attack, Release, Maximize, AttackMode, ReleaseMode,
// TrueRMS, TrueHold, ReleaseTimeMode. The name generator uses Name, so each name must be unique
// and usable as a test name.
INSTANTIATE_TEST_SUITE_P(
    Settings, YLFOFollowerDetector,
    testing::Values(
        Settings{"Defaults", 0.01, 0, 0.01, 0.1}, Settings{"OneSampleRMS", 1 / Rate, 0, 0.01, 0.1},
        Settings{"NoRMS", 0, 0, 0.01, 0.1}, Settings{"LongestWindows", 0.1, 1.0, 0.01, 0.1},
        Settings{"HoldAndShortRMS", 0.002, 0.005, 0.003, 0.05},
        Settings{"ExponentialRMSAndHold", 0.002, 0.005, 0.003, 0.05, false, Processor::Fast, Processor::Fast, false,
                 false},
        Settings{"HoldWithoutRMS", 0, 0.02, 0.01, 0.1}, Settings{"ImmediateAttackAndRelease", 0.01, 0, 0, 0},
        Settings{"AttackSlowerThanRelease", 0.01, 0, 0.2, 0.001},
        Settings{"LogarithmicAttackLinearRelease", 0.01, 0, 0.01, 0.1, false, Processor::Slowest, Processor::Slow},
        Settings{"CustomShapes", 0.01, 0, 0.01, 0.1, false, Processor::Custom, Processor::CustomLogarithmic},
        Settings{"AutomaticRelease", 0.01, 0, 0.01, 0.1, false, Processor::Fast, Processor::Fast, true, true,
                 YDynamicsProcessorFollower::Automatic},
        Settings{"Maximize", 0.005, 0, 0.01, 0.1, true}),
    [](const testing::TestParamInfo<Settings>& info) { return std::string(info.param.Name); });

// A 1 kHz sine of amplitude 0.5, half a second at 48 kHz, fed in 32-frame sub-blocks with the
// other settings at their defaults. Its RMS is 0.5 / √2 ≈ 0.354, which the last level must reach
// within 0.002.
TEST(YLFOFollower, TheDefaultsSettleOnTheRMSOfASteadyTone)
{
    constexpr double rate = 48000;
    const std::vector<float> tone = Tone(24000, 1000, 0.5, rate);
    YLFOFollower follower;
    follower.FollowerMode = FollowerLinear;
    follower.LevelMin.AsFloat.Value = -120;
    follower.Prepare(rate, 512);
    double level = 0;
    for (int done = 0; done < 24000; done += 32)
    {
        const float* channels[1] = {tone.data() + done};
        level = follower.Process(channels, 1, 32);
    }
    EXPECT_NEAR(level, 0.5 / std::sqrt(2.0), 0.002);
}

TEST(YLFOFollower, TheBandPassSettingsBecomeTheSideChainsBandLimits)
{
    // A 100 Hz tone below a band from 1 kHz up is all but gone from the level; the full band
    // leaves the side-chain off.
    constexpr double rate = 48000;
    // 24576 frames make 48 sub-blocks of 512.
    const std::vector<float> tone = Tone(24576, 100, 0.5, rate);
    YLFOFollower full, banded;
    // 3 is log10 of 1 kHz, matching the later log10(20.0); only the lower edge is moved.
    banded.BandPassMin.AsFloat.Value = 3;
    for (YLFOFollower* follower : {&full, &banded})
    {
        follower->FollowerMode = FollowerLinear;
        follower->LevelMin.AsFloat.Value = -120;
        follower->MakeChannelStates();
        follower->Prepare(rate, 512);
    }
    EXPECT_FALSE(full.IsSideChainActive());
    EXPECT_TRUE(banded.IsSideChainActive());
    // Only the lower edge has left the full band, so only the high-pass is in use.
    EXPECT_TRUE(banded.SideChainBlock.IsHighPassActive());
    EXPECT_FALSE(banded.SideChainBlock.IsLowPassActive());
    double fullLevel = 0, bandedLevel = 0;
    for (int done = 0; done < 24576; done += 512)
    {
        const float* channels[1] = {tone.data() + done};
        fullLevel = full.Process(channels, 1, 512);
        bandedLevel = banded.Process(channels, 1, 512);
    }
    EXPECT_NEAR(fullLevel, 0.5 / std::sqrt(2.0), 0.002);
    EXPECT_LT(bandedLevel, fullLevel * 0.05);

    // Moving the band while running redesigns it.
    banded.BandPassMin.AsFloat.Value = std::log10(20.0);
    for (int done = 0; done < 24576; done += 512)
    {
        const float* channels[1] = {tone.data() + done};
        bandedLevel = banded.Process(channels, 1, 512);
    }
    EXPECT_FALSE(banded.IsSideChainActive());
    EXPECT_NEAR(bandedLevel, fullLevel, 1e-4);
}

TEST(YLFOFollower, ABandPassedChannelPairReadsLikeOneOfItsChannels)
{
    // Two equal channels have the mean power of one: each channel's filter state stays its own.
    const std::vector<float> input = Noise(6000, 4);
    // Both pointers of the pair point at the same samples.
    const float* pair[2] = {input.data(), input.data()};
    const float* single[1] = {input.data()};
    YLFOFollower one, two;
    for (YLFOFollower* follower : {&one, &two})
    {
        // The edges are 10^2.5 ≈ 316 Hz and 10^3.5 ≈ 3.2 kHz, inside the 4 kHz limit of Rate. Here
        // Prepare comes before MakeChannelStates, the reverse of the band-limits test.
        follower->BandPassMin.AsFloat.Value = 2.5;
        follower->BandPassMax.AsFloat.Value = 3.5;
        follower->Prepare(Rate, 512);
        follower->MakeChannelStates();
        ASSERT_TRUE(follower->IsSideChainActive());
    }
    for (int done = 0; done < 6000; done += 500)
    {
        const float* pairBlock[2] = {pair[0] + done, pair[1] + done};
        const float* singleBlock[1] = {single[0] + done};
        // The check is for exact equality. If the two channels shared one filter state, the second
        // would be filtered from where the first left off, and the mean would differ from one
        // channel's power.
        EXPECT_EQ(two.Process(pairBlock, 2, 500), one.Process(singleBlock, 1, 500));
    }
}

TEST(YLFOFollower, ABandPassedFollowerWithoutChannelStatesKeepsItsLevelUntilTheyAreMade)
{
    const std::vector<float> input = Noise(6000, 8);
    YLFOFollower follower, reference;
    reference.MakeChannelStates(); // prepared with them
    for (YLFOFollower* f : {&follower, &reference})
    {
        f->BandPassMin.AsFloat.Value = 2.5;
        f->Prepare(Rate, 512);
    }
    EXPECT_FALSE(follower.HasChannelStates());
    // With no channels the follower reports the level it holds, which is the one it started with.
    const double start = follower.Process(nullptr, 0, 32);
    {
        YAllocationCounter allocations; // on the audio thread
        for (int done = 0; done < 3000; done += 500)
        {
            const float* block[1] = {input.data() + done};
            // Without channel states a band-passed follower does not filter, so it ignores the
            // input, keeps that level and allocates nothing.
            EXPECT_EQ(follower.Process(block, 1, 500), start);
        }
        EXPECT_EQ(allocations.GetCount(), 0);
    }
    // Made while the follower runs, they and the conditioned channels are ready as a prepared
    // follower's are, from silence.
    follower.MakeChannelStates();
    EXPECT_TRUE(follower.HasChannelStates());
    for (int done = 0; done < 6000; done += 500)
    {
        const float* block[1] = {input.data() + done};
        // The reference also receives its first input only now, so both detectors begin from
        // silence. The 3000 frames the follower saw earlier had no effect, and the results match
        // exactly.
        EXPECT_EQ(follower.Process(block, 1, 500), reference.Process(block, 1, 500));
    }
}

TEST(YLFOFollower, WithoutInputTheLevelStaysWhereItWas)
{
    const std::vector<float> input = Noise(2000, 5);
    const float* channels[1] = {input.data()};
    YLFOFollower follower;
    follower.Prepare(Rate, 2000);
    const double level = follower.Process(channels, 1, 2000);
    // The noise's first 2000 frames are not silent, so the level is above zero.
    EXPECT_GT(level, 0.0);
    // Neither no channels nor zero frames moves the level; both return exactly the level just
    // read.
    EXPECT_EQ(follower.Process(nullptr, 0, 32), level);
    EXPECT_EQ(follower.Process(channels, 1, 0), level);
}

TEST(YLFOFollower, PreparingAgainStartsTheDetectorAfresh)
{
    const std::vector<float> input = Noise(3000, 6);
    const float* channels[1] = {input.data()};
    YLFOFollower follower;
    // A hold keeps detector state, and the second Prepare must clear that too. An exactly equal
    // result shows that nothing of the first run remains.
    follower.Hold.AsFloat.Value = 0.05;
    follower.Prepare(Rate, 3000);
    const double first = follower.Process(channels, 1, 3000);
    follower.Prepare(Rate, 3000);
    EXPECT_EQ(follower.Process(channels, 1, 3000), first);
}

TEST(YLFOFollower, TheDefaultCustomShapesFollowLikeTheLinearOnes)
{
    const std::vector<float> input = Noise(8000, 7);
    YLFOFollower custom, linear;
    custom.DetectorSettings.AttackMode = Processor::Custom;
    custom.DetectorSettings.ReleaseMode = Processor::Custom;
    linear.DetectorSettings.AttackMode = Processor::Fast;
    linear.DetectorSettings.ReleaseMode = Processor::Slow;
    for (YLFOFollower* follower : {&custom, &linear})
    {
        follower->FollowerMode = FollowerLinear;
        follower->LevelMin.AsFloat.Value = -120;
        follower->Prepare(Rate, 512);
    }
    EXPECT_EQ(custom.CustomAttackShape.MaxY, 4);
    for (int done = 0; done < 8000; done += 250)
    {
        const float* channels[1] = {input.data() + done};
        const double expected = linear.Process(channels, 1, 250);
        // The custom modes with their default curves are compared, sub-block by sub-block, against
        // Fast attack and Slow release, to 1e-8 relative.
        ASSERT_NEAR(custom.Process(channels, 1, 250), expected, 1e-8 * expected + 1e-12) << done;
    }
}
}
