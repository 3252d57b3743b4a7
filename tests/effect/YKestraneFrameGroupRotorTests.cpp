// The frame-group rotor against the direct rotor state, which stays the reference: the
// product's own responses (every model, both microphones' sets of both rotors) at 44100, 48000
// and 96000 Hz, both qualities, slow, fast, reversed and changing speeds, blocks of 1 to 4096
// samples, at every instruction-set level; the difference must stay 120 dB below the signal.
// Then hand-made sets: cut lengths, sets without a layout, silence, allocation-free rendering.
#include "effect/rotor/YKestraneFrameGroupRotor.h"
#include "tests/effect/YRotorTestSupport.h"
#include "effect/rotor/YKestraneRotorState.h"
#include "effect/rotor/YRotorKernels.h"
#include "streams/resources/YLargeResourceLibrary.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// How the speed moves from call to call (turns per second at the rate).
enum class Motion
{
    Slow,     // 0.7 turns per second
    Fast,     // 6.6 turns per second
    Reversed, // -5.8 turns per second
    Changing, // from slow to fast over the render, the angle jumping as the effect sets it
};

double SpeedAt(Motion motion, int call, int calls, double rate)
{
    switch (motion)
    {
        case Motion::Slow: return 0.7 / rate;
        case Motion::Fast: return 6.6 / rate;
        case Motion::Reversed: return -5.8 / rate;
        case Motion::Changing: break;
    }
    return (0.7 + 5.9 * double(call) / std::max(1, calls - 1)) / rate;
}

// Renders a signal through both rotors in calls whose lengths repeat the pattern and answers the
// energy of their difference relative to that of the reference's output, in dB.
double CompareCalls(const YKestraneIRSet& set, Motion motion, const std::vector<int>& pattern, int length, double angle,
                    int limit = 0x7fffffff)
{
    YKestraneFrameGroupRotor rotor;
    YKestraneRotorState reference;
    rotor.Prepare(set.Taps, set.FrameCount);
    reference.Prepare(set.Taps);
    rotor.Angle = reference.Angle = angle;
    rotor.LengthLimit = reference.LengthLimit = limit;
    const std::vector<float> input = RandomSignal(length, unsigned(pattern[0] + length), 0.5f);
    std::vector<float> output(input.size()), expected(input.size());
    int calls = 0;
    for (int done = 0; done < length; ++calls)
        done += pattern[size_t(calls) % pattern.size()];
    double signal = 0, error = 0;
    for (int call = 0, done = 0; done < length; done += pattern[size_t(call) % pattern.size()], ++call)
    {
        const int n = std::min(pattern[size_t(call) % pattern.size()], length - done);
        rotor.Speed = reference.Speed = SpeedAt(motion, call, calls, set.SampleRate);
        if (motion == Motion::Changing && call % 3 == 2)
            rotor.Angle = reference.Angle = std::fmod(reference.Angle + 0.37, 1.0) + 0.5;
        rotor.Process(set, input.data() + done, output.data() + done, n);
        reference.Process(set, input.data() + done, expected.data() + done, n);
        EXPECT_EQ(rotor.Angle, reference.Angle);
    }
    for (int i = 0; i < length; ++i)
    {
        signal += double(expected[size_t(i)]) * expected[size_t(i)];
        const double d = double(output[size_t(i)]) - expected[size_t(i)];
        error += d * d;
    }
    EXPECT_GT(signal, 0);
    return 10 * std::log10((error + 1e-300) / signal);
}

// The same in calls of the block length.
double CompareRenders(const YKestraneIRSet& set, Motion motion, int block, int length, double angle,
                      int limit = 0x7fffffff)
{
    return CompareCalls(set, motion, {block}, length, angle, limit);
}

// Call patterns that split blocks: the plug-in's sub-blocks of 32, blocks ending inside a call,
// calls short enough for the scattered way from a block's start or from its middle on, and
// mixtures of all of them.
const std::vector<std::vector<int>> CallPatterns = {
    {32},     {20, 44},
    {100},    {1, 64, 1},
    {16},     {8},
    {48, 16}, {32, 1, 1, 1, 29},
    {1, 63},  {5, 27, 13, 64, 3, 90, 16, 1, 40, 7, 31},
};

std::string PatternName(const std::vector<int>& pattern)
{
    std::string name;
    for (int n : pattern)
        name += (name.empty() ? "" : "+") + std::to_string(n);
    return name;
}

// The product's sets, read once per name and rate.
const YKestraneIRSet& ProductSet(const char* name, double rate)
{
    static std::map<std::pair<std::string, double>, std::unique_ptr<YKestraneIRSet>> sets;
    auto& set = sets[{name, rate}];
    if (!set)
    {
        YLargeResourceLibrary library;
        YString path;
        path.SetUTF8(YK_KESTRANE_DATA_FILE);
        library.Open(path);
        library.BuildIndex();
        set = std::make_unique<YKestraneIRSet>();
        set->Load(library, name, rate);
    }
    return *set;
}

struct ProductCase
{
    const char* Set; // model number and set name
    double Rate;
    int Mode; // 1 "Normal", 2 "High"
    Motion Movement;
    int Block;
    double Dynamics;
    bool SplineFrames = false; // linear interpolation plays spline frames, as the effect's horns
};

class FrameGroupRotorProduct : public testing::TestWithParam<ProductCase>
{
};

TEST_P(FrameGroupRotorProduct, MatchesTheDirectRotorState)
{
#ifndef YK_KESTRANE_DATA_FILE
    GTEST_SKIP() << "The data file generator (tools/kestranedata) is not part of this build.";
#else
    const ProductCase& c = GetParam();
    YKestraneIRSet set;
    set = ProductSet(c.Set, c.Rate); // a copy: mode and dynamics are the case's
    ASSERT_TRUE(set.HasSpectra());
    set.Mode = c.Mode;
    set.Dynamics = c.Dynamics;
    if (c.SplineFrames)
    {
        set.PrepareSplineFrames();
        ASSERT_TRUE(set.SplineFrames && set.SplineFrames->HasSpectra());
    }
    // Long enough for the responses' whole length and a few calls of the block.
    const int length = std::max(3 * set.Taps, std::min(2 * c.Block, 9000));
    AtEveryLevel(
        [&]
        {
            for (double angle : {0.0, 0.5})
                EXPECT_LT(CompareRenders(set, c.Movement, c.Block, length, angle), -120.0) << "angle " << angle;
        });
#endif
}

// Every model, set, rate, quality and motion appears; the block lengths spread over 1 .. 4096.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameGroupRotorProduct,
    testing::Values(
        ProductCase{"1HL", 48000, 1, Motion::Slow, 512, 1.0}, ProductCase{"1HR", 48000, 2, Motion::Fast, 256, 1.0},
        ProductCase{"1LL", 44100, 1, Motion::Changing, 100, 0.5},
        ProductCase{"1LR", 96000, 2, Motion::Reversed, 4096, 1.0}, ProductCase{"2HL", 44100, 2, Motion::Slow, 1, 1.0},
        ProductCase{"2HR", 96000, 1, Motion::Fast, 63, 2.0}, ProductCase{"2LL", 48000, 2, Motion::Changing, 65, 1.0},
        ProductCase{"2LR", 44100, 1, Motion::Fast, 2048, 0.0}, ProductCase{"3HL", 96000, 2, Motion::Changing, 7, 1.0},
        ProductCase{"3HR", 44100, 1, Motion::Reversed, 64, 1.0}, ProductCase{"3LL", 48000, 1, Motion::Slow, 1000, 1.0},
        ProductCase{"3LR", 48000, 2, Motion::Fast, 3, 0.3}, ProductCase{"1HR", 44100, 1, Motion::Fast, 512, 1.0, true},
        ProductCase{"2HL", 48000, 1, Motion::Changing, 33, 0.5, true},
        ProductCase{"3HL", 96000, 1, Motion::Reversed, 1, 1.0, true}),
    [](const testing::TestParamInfo<ProductCase>& info)
    {
        return std::string(info.param.Set) + "_" + std::to_string(int(info.param.Rate)) + "_mode" +
               std::to_string(info.param.Mode) + "_block" + std::to_string(info.param.Block) +
               (info.param.SplineFrames ? "_spline" : "");
    });

// The product's responses with the used length ending among the frames' partitions, on the
// far components' first partition, inside a far partition and at its end.
TEST(FrameGroupRotorProductLengths, MatchTheDirectRotorState)
{
#ifndef YK_KESTRANE_DATA_FILE
    GTEST_SKIP() << "The data file generator (tools/kestranedata) is not part of this build.";
#else
    for (const char* name : {"1HL", "2LR"})
    {
        YKestraneIRSet set;
        set = ProductSet(name, 48000);
        set.Mode = YKestraneIRSet::Linear;
        EXPECT_GT(set.Rank, 0) << name << ": the far taps have components";
        for (int limit : {300, 384, 448, 449, 700, 768})
            EXPECT_LT(CompareRenders(set, Motion::Changing, 200, 3000, 0.3, limit), -120.0)
                << name << ", limit " << limit;
    }
#endif
}

// The product's responses with the used length ending inside and at the ends of the far taps'
// spans of 256, in calls of odd sizes that end on either side of their edges, at slow and fast
// speeds.
TEST(FrameGroupRotorProductLengths, FarLengthsInOddCallsMatchTheDirectRotorState)
{
#ifndef YK_KESTRANE_DATA_FILE
    GTEST_SKIP() << "The data file generator (tools/kestranedata) is not part of this build.";
#else
    const std::vector<std::vector<int>> patterns = {{255}, {257}, {97, 190, 33}, {1, 300, 31}};
    int run = 0;
    for (const char* name : {"1HR", "2LL"})
    {
        YKestraneIRSet set;
        set = ProductSet(name, 48000);
        ASSERT_GT(set.Rank, 0) << name;
        for (int limit : {513, 700, 1000, 1024, 1100, 0x7fffffff})
            for (const std::vector<int>& pattern : patterns)
            {
                set.Mode = 1 + run % 2;
                const Motion motion = run % 3 == 0 ? Motion::Slow : Motion::Fast;
                EXPECT_LT(CompareCalls(set, motion, pattern, 3000, 0.6, limit), -120.0)
                    << name << ", limit " << limit << ", calls " << PatternName(pattern) << ", mode " << set.Mode;
                ++run;
            }
    }
#endif
}

// The product's sets in calls that split blocks, every mode, at slow, fast, reversed and
// changing speeds.
TEST(FrameGroupRotorProductCalls, MatchTheDirectRotorState)
{
#ifndef YK_KESTRANE_DATA_FILE
    GTEST_SKIP() << "The data file generator (tools/kestranedata) is not part of this build.";
#else
    const Motion motions[] = {Motion::Slow, Motion::Fast, Motion::Reversed, Motion::Changing};
    AtEveryLevel(
        [&]
        {
            for (size_t p = 0; p < CallPatterns.size(); ++p)
            {
                YKestraneIRSet set;
                set = ProductSet(p % 2 ? "1HL" : "2LR", 48000);
                set.Mode = int(p % 3);
                set.Dynamics = p % 4 == 3 ? 0.5 : 1.0;
                EXPECT_LT(CompareCalls(set, motions[p % 4], CallPatterns[p], 3 * set.Taps, 0.3), -120.0)
                    << "calls " << PatternName(CallPatterns[p]) << ", mode " << set.Mode;
            }
        });
#endif
}

YKestraneIRSet MakeSet(int frames, int taps, double rate, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> values(-1.0f, 1.0f);
    return BuildSet(frames, taps, rate, 0.7f, 0.6f,
                    [&](int, int m) { return values(generator) * std::exp(-m / 100.0f); });
}

// Random responses (no structure across frames) with lengths that end inside a partition, on
// a partition boundary, inside the first block (the direct state renders), and in full.
TEST(FrameGroupRotor, MatchesTheDirectStateForCutLengths)
{
    AtEveryLevel(
        []
        {
            for (int mode : {0, 1, 2, 3})
            {
                YKestraneIRSet set = MakeSet(11, 300, 48000, 5);
                set.Mode = mode;
                for (int limit : {40, 64, 65, 128, 150, 299, 300, 0x7fffffff})
                    for (int block : {1, 37, 256})
                        EXPECT_LT(CompareRenders(set, Motion::Changing, block, 1200, 0.2, limit), -120.0)
                            << "mode " << mode << ", limit " << limit << ", block " << block;
            }
        });
}

// Random responses in calls that split blocks, every mode and motion, the used length cut
// inside a partition or not.
TEST(FrameGroupRotor, MatchesTheDirectStateForCallsThatSplitBlocks)
{
    AtEveryLevel(
        []
        {
            for (int mode : {0, 1, 2, 3})
            {
                YKestraneIRSet set = MakeSet(13, 400, 48000, 11);
                set.Mode = mode;
                for (const std::vector<int>& pattern : CallPatterns)
                    for (Motion motion : {Motion::Fast, Motion::Changing})
                        for (int limit : {150, 0x7fffffff})
                            EXPECT_LT(CompareCalls(set, motion, pattern, 1500, 0.7, limit), -120.0)
                                << "mode " << mode << ", calls " << PatternName(pattern) << ", limit " << limit;
            }
        });
}

// A rotor that turns many frames per block gives every sample of a block other frames: the
// first taps of a split block then come from many frames at once.
TEST(FrameGroupRotor, SplitBlocksMatchTheDirectStateAtHighSpeeds)
{
    YKestraneIRSet set = MakeSet(50, 300, 44100, 12);
    set.Mode = YKestraneIRSet::Cubic;
    YKestraneFrameGroupRotor rotor;
    YKestraneRotorState reference;
    rotor.Prepare(300, 50);
    reference.Prepare(300);
    const std::vector<float> input = RandomSignal(2000, 13, 0.5f);
    std::vector<float> output(input.size()), expected(input.size());
    const int calls[] = {32, 20, 44, 7, 57, 100, 1, 31, 32};
    double signal = 0, error = 0;
    for (int done = 0, call = 0; done < 2000; ++call)
    {
        const int n = std::min(calls[call % 9], 2000 - done);
        // Up to a third of a turn per block, forwards and backwards.
        rotor.Speed = reference.Speed = (call % 2 ? -0.005 : 0.004) * (1 + call % 3);
        rotor.Process(set, input.data() + done, output.data() + done, n);
        reference.Process(set, input.data() + done, expected.data() + done, n);
        done += n;
    }
    for (size_t i = 0; i < input.size(); ++i)
    {
        signal += double(expected[i]) * expected[i];
        error += (double(output[i]) - expected[i]) * (double(output[i]) - expected[i]);
    }
    EXPECT_LT(10 * std::log10((error + 1e-300) / signal), -120.0);
}

// A set with fewer frames in the middle of a block: the block's terms of the earlier set's frames
// must not reach past the new set's frames, and the output stays finite.
TEST(FrameGroupRotor, ASetWithFewerFramesInsideABlockIsSafe)
{
    YKestraneIRSet many = MakeSet(40, 300, 48000, 14);
    YKestraneIRSet few = MakeSet(3, 300, 48000, 15);
    for (int mode : {0, 1, 2})
        for (int split : {1, 20, 63})
        {
            many.Mode = few.Mode = mode;
            YKestraneFrameGroupRotor rotor;
            rotor.Prepare(300, 40);
            rotor.Angle = 0.9; // the last frames of the larger set
            rotor.Speed = 0.0001;
            std::vector<float> signal = RandomSignal(600, 16, 0.5f);
            rotor.Process(many, signal.data(), signal.data(), split);
            rotor.Process(few, signal.data() + split, signal.data() + split, 600 - split);
            for (float v : signal)
                ASSERT_TRUE(std::isfinite(v)) << "mode " << mode << ", split " << split;
        }
}

TEST(FrameGroupRotor, LengthChangesDuringPlaybackKeepTheOutputFinite)
{
    YKestraneIRSet set = MakeSet(9, 400, 44100, 7);
    YKestraneFrameGroupRotor rotor;
    rotor.Prepare(400, 9);
    rotor.Speed = 0.001;
    const std::vector<float> input = RandomSignal(4000, 1, 0.5f);
    std::vector<float> output(input.size());
    const int limits[] = {400, 170, 30, 400, 250};
    for (int call = 0; call < 20; ++call)
    {
        rotor.LengthLimit = limits[call % 5];
        rotor.Process(set, input.data() + call * 200, output.data() + call * 200, 200);
    }
    for (float v : output)
        ASSERT_TRUE(std::isfinite(v));
}

TEST(FrameGroupRotor, SetsWithoutALayoutOrFramesRenderAsTheDirectState)
{
    YKestraneIRSet plain = MakeSet(6, 200, 48000, 3);
    plain.Spectra.Clear(true);
    plain.Partitions = 0; // filled by hand without PrepareSpectra
    YKestraneIRSet moreFrames = MakeSet(20, 200, 48000, 4);
    YKestraneIRSet empty;
    for (YKestraneIRSet* set : {&plain, &moreFrames, &empty})
    {
        YKestraneFrameGroupRotor rotor;
        YKestraneRotorState reference;
        rotor.Prepare(200, 6); // fewer frames than moreFrames holds
        rotor.Speed = reference.Speed = 0.002;
        const std::vector<float> input = RandomSignal(700, 9, 0.5f);
        std::vector<float> output(input.size()), expected(input.size());
        rotor.Process(*set, input.data(), output.data(), 700);
        reference.Process(*set, input.data(), expected.data(), 700);
        EXPECT_EQ(output, expected);
        EXPECT_EQ(rotor.Angle, reference.Angle);
    }
}

TEST(FrameGroupRotor, SilenceStaysSilentAndInPlaceRenderingWorks)
{
    YKestraneIRSet set = MakeSet(8, 500, 48000, 2);
    YKestraneFrameGroupRotor rotor;
    rotor.Prepare(500, 8);
    rotor.Speed = 0.0003;
    std::vector<float> silence(1000, 0.0f);
    rotor.Process(set, silence.data(), silence.data(), 1000);
    for (float v : silence)
        ASSERT_EQ(v, 0.0f);

    YKestraneFrameGroupRotor other;
    YKestraneRotorState reference;
    other.Prepare(500, 8);
    other.Speed = reference.Speed = 0.0004;
    std::vector<float> signal = RandomSignal(1500, 4, 0.5f);
    std::vector<float> expected(signal.size());
    reference.Process(set, signal.data(), expected.data(), 1500);
    other.Process(set, signal.data(), signal.data(), 1500);
    for (size_t i = 0; i < signal.size(); ++i)
        ASSERT_NEAR(signal[i], expected[i], 1e-4) << i;
}

TEST(FrameGroupRotor, RenderingAfterPrepareAllocatesNothing)
{
    YKestraneIRSet set = MakeSet(40, 700, 48000, 6);
    set.Mode = YKestraneIRSet::Cubic;
    YKestraneFrameGroupRotor rotor;
    rotor.Prepare(700, 40);
    rotor.LengthLimit = 500; // a cut partition too
    rotor.Speed = 0.01;
    std::vector<float> signal = RandomSignal(3000, 8, 0.5f);
    YAllocationCounter counting;
    for (int done = 0; done < 3000; done += 250)
        rotor.Process(set, signal.data() + done, signal.data() + done, 250);
    EXPECT_EQ(counting.GetCount(), 0);
}

// A rotor reset with its storage kept renders as a new one (bit for bit: the state after it is
// that of a fresh set-up), and preparing it again for the same set allocates nothing; the
// reference resets as a set-up of another rate does, freeing the storage.
TEST(FrameGroupRotor, AResetKeepingTheStorageRendersAsANewRotor)
{
    YKestraneIRSet set = MakeSet(40, 700, 48000, 6);
    set.Mode = YKestraneIRSet::Cubic;
    const std::vector<float> signal = RandomSignal(3000, 11, 0.5f);
    const auto render = [&](YKestraneFrameGroupRotor& rotor)
    {
        rotor.LengthLimit = 500;
        rotor.Speed = 0.01;
        std::vector<float> output(signal.size());
        for (int done = 0; done < 3000; done += 250)
            rotor.Process(set, signal.data() + done, output.data() + done, 250);
        return output;
    };
    YKestraneFrameGroupRotor fresh;
    fresh.Prepare(700, 40);
    const std::vector<float> expected = render(fresh);
    for (bool keep : {true, false})
    {
        YKestraneFrameGroupRotor rotor;
        rotor.Prepare(700, 40);
        render(rotor);
        rotor.Reset(keep);
        YAllocationCounter counting;
        rotor.Prepare(700, 40);
        if (keep)
        {
            EXPECT_EQ(counting.GetCount(), 0);
        }
        EXPECT_EQ(render(rotor), expected) << (keep ? "kept" : "freed");
    }
}

// Smooth frames of a few components: the far taps are of low rank across the frames.
YKestraneIRSet MakeLowRankSet(int frames, int taps, double rate)
{
    return BuildSet(frames, taps, rate, 0.8f, 0.4f,
                    [frames](int f, int m)
                    {
                        const double angle = 2 * std::numbers::pi * f / frames;
                        return float(std::exp(-m / 300.0) *
                                     (std::sin(0.05 * m) + 0.5 * std::cos(angle) * std::sin(0.011 * m) +
                                      0.25 * std::sin(2 * angle) * std::cos(0.023 * m)));
                    });
}

// Renders a signal through two sets with two frame-group rotors that turn alike; answers the
// energy of the difference relative to that of the first output, in dB (-inf when both are the
// same).
double CompareSets(const YKestraneIRSet& kept, const YKestraneIRSet& released, int block, int length, int limit)
{
    YKestraneFrameGroupRotor first, second;
    first.Prepare(kept.Taps, kept.FrameCount);
    second.Prepare(released.Taps, released.FrameCount);
    first.LengthLimit = second.LengthLimit = limit;
    first.Angle = second.Angle = 0.3;
    const std::vector<float> input = RandomSignal(length, unsigned(block) + unsigned(limit), 0.5f);
    std::vector<float> expected(input.size()), output(input.size());
    const int calls = (length + block - 1) / block;
    for (int call = 0, done = 0; done < length; ++call, done += block)
    {
        const int n = std::min(block, length - done);
        first.Speed = second.Speed = SpeedAt(Motion::Changing, call, calls, kept.SampleRate);
        first.Process(kept, input.data() + done, expected.data() + done, n);
        second.Process(released, input.data() + done, output.data() + done, n);
    }
    double signal = 0, error = 0;
    for (int i = 0; i < length; ++i)
    {
        signal += double(expected[size_t(i)]) * expected[size_t(i)];
        const double d = double(output[size_t(i)]) - expected[size_t(i)];
        error += d * d;
    }
    EXPECT_GT(signal, 0);
    return error == 0 ? -INFINITY : 10 * std::log10(error / signal);
}

// A set that released its responses renders from its layout as the one that keeps them: the
// cut partition comes from its spectrum (near partitions, and every partition of a set without
// components) or from the components (far partitions); lengths within the first block render
// through the direct state from the head rows, unchanged.
TEST(FrameGroupRotor, SetsWithoutTheirResponsesRenderAsThoseThatKeepThem)
{
    const YKestraneIRSet lowRank = MakeLowRankSet(24, 900, 48000);
    const YKestraneIRSet random = MakeSet(20, 900, 44100, 9); // more frames than components
    ASSERT_GT(lowRank.Rank, 0);
    ASSERT_EQ(random.Rank, 0);
    AtEveryLevel(
        [&]
        {
            for (const YKestraneIRSet* kept : {&lowRank, &random})
            {
                YKestraneIRSet released = *kept;
                released.ReleaseResponses();
                ASSERT_EQ(released.Data.GetCapacity(), 0);
                ASSERT_TRUE(released.HasSpectra());
                for (int mode : {YKestraneIRSet::Linear, YKestraneIRSet::Cubic})
                {
                    YKestraneIRSet keptCopy = *kept;
                    keptCopy.Mode = released.Mode = mode;
                    // Inside near partitions, on a boundary, inside far partitions, in full.
                    for (int limit : {100, 300, 448, 500, 700, 0x7fffffff})
                        for (int block : {1, 37, 256})
                            EXPECT_LT(CompareSets(keptCopy, released, block, 2000, limit), -120.0)
                                << "rank " << kept->Rank << ", mode " << mode << ", limit " << limit << ", block "
                                << block;
                    for (int limit : {20, 64})
                        EXPECT_EQ(CompareSets(keptCopy, released, 37, 600, limit), -INFINITY)
                            << "rank " << kept->Rank << ", limit " << limit;
                }
            }
        });
}

// Without its responses the direct state renders the head rows: the first block of taps.
TEST(FrameGroupRotor, TheDirectStateRendersTheHeadRowsOfASetWithoutItsResponses)
{
    const YKestraneIRSet kept = MakeSet(7, 200, 48000, 12);
    YKestraneIRSet released = kept;
    released.ReleaseResponses();
    ASSERT_EQ(released.GetRowTaps(), YKestraneIRSet::BlockSize);
    YKestraneRotorState first, second;
    first.LengthLimit = YKestraneIRSet::BlockSize;
    first.Speed = second.Speed = 0.003;
    const std::vector<float> input = RandomSignal(900, 13, 0.5f);
    std::vector<float> expected(input.size()), output(input.size());
    first.Process(kept, input.data(), expected.data(), 900);
    second.Process(released, input.data(), output.data(), 900);
    EXPECT_EQ(output, expected);
}

TEST(FrameGroupRotor, RenderingASetWithoutItsResponsesAllocatesNothing)
{
    for (YKestraneIRSet set : {MakeSet(40, 700, 48000, 6), MakeLowRankSet(30, 900, 48000)})
    {
        set.ReleaseResponses();
        ASSERT_EQ(set.Data.GetCapacity(), 0);
        YKestraneFrameGroupRotor rotor;
        rotor.Prepare(set.Taps, set.FrameCount);
        rotor.Speed = 0.01;
        std::vector<float> signal = RandomSignal(3000, 8, 0.5f);
        YAllocationCounter counting;
        // Cut near, cut far, and within the first block.
        const int limits[] = {200, 600, 50};
        for (int done = 0, call = 0; done < 3000; done += 250, ++call)
        {
            rotor.LengthLimit = limits[call / 4];
            rotor.Process(set, signal.data() + done, signal.data() + done, 250);
        }
        EXPECT_EQ(counting.GetCount(), 0);
        for (float v : signal)
            ASSERT_TRUE(std::isfinite(v));
    }
}

// The product's responses, released as the effect releases them once loaded.
TEST(FrameGroupRotorProductLengths, SetsWithoutTheirResponsesRenderAsThoseThatKeepThem)
{
#ifndef YK_KESTRANE_DATA_FILE
    GTEST_SKIP() << "The data file generator (tools/kestranedata) is not part of this build.";
#else
    for (const char* name : {"1HL", "3LR"})
    {
        const YKestraneIRSet& kept = ProductSet(name, 48000);
        YKestraneIRSet released = kept;
        released.ReleaseResponses();
        ASSERT_EQ(released.Data.GetCapacity(), 0) << name;
        AtEveryLevel(
            [&]
            {
                for (int limit : {300, 700, 0x7fffffff})
                    for (int block : {1, 200})
                        EXPECT_LT(CompareSets(kept, released, block, 3000, limit), -120.0)
                            << name << ", limit " << limit << ", block " << block;
            });
    }
#endif
}

TEST(FrameGroupRotor, RenderingInCallsThatSplitBlocksAllocatesNothing)
{
    YKestraneIRSet set = MakeSet(40, 700, 48000, 6);
    YKestraneFrameGroupRotor rotor;
    rotor.Prepare(700, 40);
    rotor.Speed = 0.01;
    std::vector<float> signal = RandomSignal(3000, 8, 0.5f);
    YAllocationCounter counting;
    for (const std::vector<int>& pattern : CallPatterns)
        for (int done = 0, call = 0; done < 3000; ++call)
        {
            const int n = std::min(pattern[size_t(call) % pattern.size()], 3000 - done);
            rotor.Process(set, signal.data() + done, signal.data() + done, n);
            done += n;
        }
    EXPECT_EQ(counting.GetCount(), 0);
}
// Jumps of the angle inside a call render as calls split at the jumps whose angle the caller
// moves between them: one jump per 32 samples (the microphone offset a modulator moves), several
// inside one block, jumps that take the position below a whole turn, jumps at the first sample
// and past the end, and a set without a layout (the direct state takes them call by call).
TEST(FrameGroupRotor, AngleJumpsRenderAsCallsSplitAtThem)
{
    using Jump = YKestraneFrameGroupRotor::AngleJump;
    struct Case
    {
        const char* Name;
        std::vector<Jump> Jumps;
    };
    std::vector<Jump> everySubBlock;
    for (int at = 32; at < 512; at += 32)
        everySubBlock.push_back({at, 0.013 * ((at / 32) % 5) - 0.02});
    const std::vector<Case> cases = {
        {"every 32 samples", everySubBlock},
        {"inside one block", {{5, 0.1}, {6, -0.05}, {37, 0.25}, {63, -0.3}, {64, 0.2}, {200, 0.01}}},
        {"below a whole turn", {{1, -0.6}, {100, -0.35}, {300, 0.9}}},
        {"at the edges", {{0, 0.2}, {511, -0.1}, {512, 0.3}, {700, 0.05}}},
    };
    YKestraneIRSet plain = MakeSet(6, 200, 48000, 3);
    plain.Spectra.Clear(true);
    plain.Partitions = 0;
    AtEveryLevel(
        [&]
        {
            for (int mode : {0, 1, 2})
            {
                YKestraneIRSet set = MakeSet(13, 400, 48000, 21);
                set.Mode = plain.Mode = mode;
                for (const Case& c : cases)
                    for (const YKestraneIRSet* used : {&set, &plain})
                    {
                        YKestraneFrameGroupRotor rotor, split;
                        rotor.Prepare(400, 13);
                        split.Prepare(400, 13);
                        rotor.Angle = split.Angle = 0.05;
                        rotor.Speed = split.Speed = 0.0007;
                        const std::vector<float> input = RandomSignal(1536, 22, 0.5f);
                        std::vector<float> output(input.size()), expected(input.size());
                        YAllocationCounter counting;
                        for (int call = 0; call < 3; ++call)
                        {
                            const int base = call * 512;
                            rotor.Process(*used, input.data() + base, output.data() + base, 512, c.Jumps.data(),
                                          int(c.Jumps.size()));
                            int done = 0;
                            for (const Jump& jump : c.Jumps)
                            {
                                const int at = std::clamp(jump.At, 0, 512);
                                split.Process(*used, input.data() + base + done, expected.data() + base + done,
                                              at - done);
                                split.Angle += jump.Turns;
                                done = at;
                            }
                            split.Process(*used, input.data() + base + done, expected.data() + base + done, 512 - done);
                        }
                        EXPECT_EQ(counting.GetCount(), 0);
                        double signal = 0, error = 0;
                        for (size_t i = 0; i < input.size(); ++i)
                        {
                            signal += double(expected[i]) * expected[i];
                            error += (double(output[i]) - expected[i]) * (double(output[i]) - expected[i]);
                        }
                        EXPECT_LT(10 * std::log10((error + 1e-300) / signal), -120.0)
                            << c.Name << ", mode " << mode << (used == &plain ? ", without a layout" : "");
                        EXPECT_NEAR(std::remainder(rotor.Angle - split.Angle, 1.0), 0.0, 1e-9) << c.Name;
                    }
            }
        });
}
}
