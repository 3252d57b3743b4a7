// The rotating impulse-response convolution against a sample-by-sample rendering of the same
// algorithm, at every instruction-set level of the inner loop, and its edge cases: unit
// impulses, one-tap sets, frame stepping in both directions, angle wrap, length limits, sets
// that cannot be rendered.
#include "effect/rotor/YKestraneRotorState.h"
#include "tests/effect/YRotorTestSupport.h"
#include "effect/rotor/YRotorKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
// The convolution one sample after the other, each frame added value by value.
struct ReferenceRotor
{
    // Slot of Accumulator that the next output sample is read from; it advances by one per sample
    // and is reduced modulo the current length before use, so it stays valid when the length
    // shrinks between blocks.
    int Position = 0;
    // Ring of pending output: the input at Position adds tap m of its frame into slot (Position +
    // m) % length, and each slot is read and cleared when Position reaches it, so tap m appears m
    // samples later.
    std::vector<float> Accumulator;
    // Rotation in turns; times FrameCount it gives the position between frames. Process leaves it
    // in [0, 1], keeping exactly 1.0 rather than wrapping it to 0.
    double Angle = 0;
    // Turns per sample; negative values turn backwards.
    double Speed = 0;
    // Cap on the taps used; the largest int leaves every set's own Taps in force.
    int LengthLimit = 0x7fffffff;

    // Renders count samples one sample and one value at a time, carrying Position, Accumulator and
    // Angle over to the next block, as the rotor under test must.
    void Process(const YKestraneIRSet& set, const float* input, float* output, int count)
    {
        const int frames = set.FrameCount;
        const int length = std::min(LengthLimit, set.Taps);
        // The buffer only grows: after a lower limit, slots past the shorter length keep their
        // values and count again when the limit rises.
        if (int(Accumulator.size()) < length)
            Accumulator.assign(size_t(length), 0.0f);
        // q is the frame position. Adding the block's length in whole turns keeps q non-negative
        // for any speed down to minus one turn per sample, so the long cast below floors and j %
        // frames is never negative. Example: 4 frames, 8 samples, Angle 0.5, Speed -0.9375: q runs
        // from 34 down to 4, and Angle ends at 1.0.
        double q = (count + Angle) * frames;
        // Input scale for the set's rate: 1 at 44100 Hz, 0.5 at 88200 Hz.
        const float s = float(44100.0 / set.SampleRate);
        // Dynamics blends each frame's gain into its weight through e: at 1 the weight is 1 and
        // gains are ignored, at 0 the weight is the gain itself, at 2 it is 2 - gain, so a gain of
        // 0.5 gives 1.5.
        const float e = float(1.0 - set.Dynamics);
        auto weight = [&](int f) { return 1.0f - (1.0f - set.Gains[f]) * e; };
        // Scatters the frame's taps, scaled by c, into the ring from Position on; tap 0 lands in
        // the slot read for this very sample.
        auto add = [&](double c, int f)
        {
            const float cf = float(c);
            for (int m = 0; m < length; ++m)
                Accumulator[size_t((Position + m) % length)] += cf * set.Data[f * set.Taps + m];
        };
        for (int i = 0; i < count; ++i)
        {
            // Wrapped before indexing, since the previous block or a lowered limit may leave
            // Position at or beyond length.
            Position %= length;
            const float u = input[i] * s;
            const long j = long(q);
            // Fraction of the way from frame k to the next one, in [0, 1).
            const double t = q - double(j);
            // Frames wrap around the turn: with 12 frames, j = 25 gives frame 1.
            const int k = int(j % frames);
            // Mode 1 fades linearly between frame k and the next, mode 0 takes frame k alone, and
            // any other mode blends the four frames around k by Catmull-Rom.
            if (set.Mode == 1)
            {
                const int k1 = (k + 1) % frames;
                add((1 - t) * weight(k) * u, k);
                add(t * weight(k1) * u, k1);
            }
            else if (set.Mode == 0)
            {
                add(weight(k) * u, k);
            }
            else
            {
                // Neighbours wrap too: with 5 frames and k = 0, km is 4 and k2 is 2.
                const int km = (k - 1 + frames) % frames, k1 = (k + 1) % frames, k2 = (k + 2) % frames;
                // Catmull-Rom weights.
                add(0.5 * (2 * t * t - t * t * t - t) * weight(km) * u, km);
                // The four weights sum to 1 for every t, and at t = 0 they are 0, 1, 0, 0, so the
                // curve passes through each frame.
                add(0.5 * (3 * t * t * t - 5 * t * t + 2) * weight(k) * u, k);
                add(0.5 * (4 * t * t - 3 * t * t * t + t) * weight(k1) * u, k1);
                add(0.5 * (t * t * t - t * t) * weight(k2) * u, k2);
            }
            // Read after this sample's own contribution is added, so tap 0 reaches the output with
            // no delay.
            output[i] = Accumulator[size_t(Position)];
            // Cleared so the slot collects afresh for the sample length steps later.
            Accumulator[size_t(Position)] = 0;
            ++Position;
            // Speed in turns times the frame count gives frames per sample.
            q += Speed * frames;
        }
        // Back to turns; the whole turns added at the start drop out here, and only a value above
        // 1 is wrapped, so exactly 1.0 stays as it is.
        Angle = q / frames;
        if (Angle > 1)
            Angle -= std::floor(Angle);
    }
};

// Random frames in [-1, 1] and gains in [0.5, 1.5] from a fixed seed, so the rotor and the
// reference see the same set on every run; Mode and Dynamics are left for the caller.
YKestraneIRSet MakeSet(int frames, int taps, double rate, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> values(-1.0f, 1.0f);
    std::uniform_real_distribution<float> gains(0.5f, 1.5f);
    YKestraneIRSet set;
    set.FrameCount = frames;
    set.Taps = taps;
    set.SampleRate = rate;
    set.Data.SetCount(frames * taps);
    for (float& v : set.Data)
        v = values(generator);
    set.Gains.SetCount(frames);
    for (float& g : set.Gains)
        g = gains(generator);
    return set;
}

// One rendering case, fed to the rotor and the reference block by block.
struct RenderCase
{
    const char* Name;
    int Frames;
    int Taps;
    int Mode;
    double Speed; // turns per sample
    // Starting rotation in turns.
    double Angle;
    // Weight given to frame gains, as in the reference's weight function.
    double Dynamics;
    int LengthLimit;
    // Sizes of the successive blocks; odd and single-sample ones check the state carried between
    // calls.
    std::vector<int> Blocks;
};

class RotorStateRendering : public testing::TestWithParam<RenderCase>
{
};

// For each level the set, rotor and reference are made anew; samples must agree within 2e-4, which
// allows for another order of float sums, while position and angle must agree after every block.
TEST_P(RotorStateRendering, MatchesTheSampleBySampleConvolution)
{
    const RenderCase& c = GetParam();
    AtEveryLevel(
        [&]
        {
            YKestraneIRSet set = MakeSet(c.Frames, c.Taps, 48000, 11);
            set.Mode = c.Mode;
            set.Dynamics = c.Dynamics;
            YKestraneRotorState rotor;
            ReferenceRotor reference;
            rotor.Speed = reference.Speed = c.Speed;
            rotor.Angle = reference.Angle = c.Angle;
            rotor.LengthLimit = reference.LengthLimit = c.LengthLimit;
            int offset = 0;
            for (int block : c.Blocks)
            {
                // The seed follows the running offset, so each block gets another signal.
                const std::vector<float> input = RandomSignal(block, unsigned(offset + 3), 1.0f);
                std::vector<float> output(static_cast<size_t>(block)), expected(static_cast<size_t>(block));
                rotor.Process(set, input.data(), output.data(), block);
                reference.Process(set, input.data(), expected.data(), block);
                for (int i = 0; i < block; ++i)
                    ASSERT_NEAR(output[size_t(i)], expected[size_t(i)], 2e-4) << "sample " << offset + i;
                EXPECT_EQ(rotor.WritePosition, reference.Position);
                EXPECT_DOUBLE_EQ(rotor.Angle, reference.Angle);
                offset += block;
            }
        });
}

// Cases cover each mode, both directions, dynamics of 0, 0.5, 1 and 2, a length limit below the
// taps, a single frame, sets of three and two taps, and one block longer than the response.
INSTANTIATE_TEST_SUITE_P(
    Cases, RotorStateRendering,
    testing::Values(RenderCase{"LinearSlow", 12, 37, 1, 0.003, 0.0, 1.0, 0x7fffffff, {256, 256, 100}},
                    RenderCase{"LinearBackwards", 12, 37, 1, -0.013, 0.4, 0.0, 0x7fffffff, {256, 77, 256}},
                    RenderCase{"NearestOddBlocks", 7, 29, 0, 0.021, 0.9, 2.0, 0x7fffffff, {1, 2, 3, 5, 250}},
                    RenderCase{"CubicFast", 9, 64, 2, 0.05, 0.25, 0.5, 0x7fffffff, {256, 256, 256}},
                    RenderCase{"CubicLengthLimit", 9, 64, 2, 0.002, 0.0, 1.0, 20, {200, 7, 150}},
                    RenderCase{"OneFrame", 1, 16, 1, 0.01, 0.0, 1.0, 0x7fffffff, {100, 100}},
                    RenderCase{"TapsBelowGroup", 5, 3, 0, 0.01, 0.0, 1.0, 0x7fffffff, {50, 33}},
                    RenderCase{"TwoTapsCubic", 5, 2, 2, -0.04, 0.7, 1.0, 0x7fffffff, {64, 65}},
                    RenderCase{"LongBlock", 40, 300, 1, 0.0007, 0.1, 1.0, 0x7fffffff, {1500}}),
    [](const testing::TestParamInfo<RenderCase>& info) { return info.param.Name; });

// Each frame is a unit impulse at tap 0 with gain 1, so every frame is the same and any blend
// whose weights sum to 1 gives the input back exactly, in every mode; speed stays at zero and
// 44100 Hz makes the input scale 1.
TEST(RotorState, UnitImpulseFramesAtSpeedZeroPassTheSignalUnchanged)
{
    AtEveryLevel(
        []
        {
            for (int mode : {0, 1, 2})
            {
                YKestraneIRSet set;
                set.FrameCount = 8;
                set.Taps = 1024;
                set.SampleRate = 44100;
                set.Mode = mode;
                set.Data.SetCount(8 * 1024);
                for (int f = 0; f < 8; ++f)
                    set.Data[f * 1024] = 1.0f;
                set.Gains.SetCount(8);
                for (float& g : set.Gains)
                    g = 1.0f;
                YKestraneRotorState rotor;
                const std::vector<float> input = RandomSignal(3000, 5, 1.0f);
                std::vector<float> output(input.size());
                for (int done = 0; done < 3000; done += 256)
                {
                    // 3000 samples in blocks of 256, the last one 184 long.
                    const int n = std::min(256, 3000 - done);
                    rotor.Process(set, input.data() + done, output.data() + done, n);
                }
                for (size_t i = 0; i < input.size(); ++i)
                    ASSERT_EQ(output[i], input[i]) << "mode " << mode << ", sample " << i;
            }
        });
}

// The expected factor traced: gain 2 counts fully at dynamics 0, frame 2 holds 0.75 (angle 0.5 of
// four frames), and the rate scale is 44100 / 88200 = 0.5; one tap means no delay.
TEST(RotorState, OneTapSetOutputsEachSampleAtOnceScaled)
{
    YKestraneIRSet set;
    set.FrameCount = 4;
    set.Taps = 1;
    set.SampleRate = 88200;
    set.Mode = 0;
    set.Dynamics = 0; // gains count fully
    set.Data.SetCount(4);
    set.Gains.SetCount(4);
    for (int f = 0; f < 4; ++f)
    {
        set.Data[f] = 0.25f * float(f + 1);
        set.Gains[f] = 2.0f;
    }
    YKestraneRotorState rotor;
    rotor.Angle = 0.5; // frame 2
    const std::vector<float> input = RandomSignal(20, 9, 1.0f);
    std::vector<float> output(input.size());
    rotor.Process(set, input.data(), output.data(), 20);
    for (size_t i = 0; i < input.size(); ++i)
        EXPECT_FLOAT_EQ(output[i], input[i] * 2.0f * 0.75f * 0.5f);
}

// One-tap frames holding their own number make the output name the frame each sample used.
YKestraneIRSet NumberedFrames(int frames)
{
    YKestraneIRSet set;
    set.FrameCount = frames;
    set.Taps = 1;
    set.SampleRate = 44100;
    set.Mode = 0;
    set.Data.SetCount(frames);
    set.Gains.SetCount(frames);
    for (int f = 0; f < frames; ++f)
    {
        set.Data[f] = float(f);
        set.Gains[f] = 1.0f;
    }
    return set;
}

TEST(RotorState, FrameSteppingForwardAndBackward)
{
    const int frames = 16;
    const YKestraneIRSet set = NumberedFrames(frames);
    const std::vector<float> ones(40, 1.0f);
    std::vector<float> output(40);

    YKestraneRotorState forward;
    // At one frame per sample, q starts at 640 (40 turns of 16 frames) and sample i uses frame i %
    // 16.
    forward.Speed = 1.0 / frames;
    forward.Process(set, ones.data(), output.data(), 40);
    for (int i = 0; i < 40; ++i)
        EXPECT_FLOAT_EQ(output[size_t(i)], float(i % frames)) << i;

    YKestraneRotorState backward;
    // Backwards from 3/16 of a turn: q = 643 - i, so sample i uses frame (3 - i) mod 16; the angle
    // ends at 603 / 16 = 37.6875, wrapped to 0.6875.
    backward.Speed = -1.0 / frames;
    backward.Angle = 3.0 / frames;
    backward.Process(set, ones.data(), output.data(), 40);
    for (int i = 0; i < 40; ++i)
        EXPECT_FLOAT_EQ(output[size_t(i)], float(((3 - i) % frames + frames) % frames)) << i;
    EXPECT_GE(backward.Angle, 0.0);
    EXPECT_LE(backward.Angle, 1.0);
}

TEST(RotorState, AngleKeepsExactlyOneAndWrapsAboveIt)
{
    // The position counts the block's own length in whole turns: after eight samples backwards at
    // 0.9375 turns per sample the angle is 8 + a - 7.5.
    const YKestraneIRSet set = NumberedFrames(4);
    const std::vector<float> input(8, 0.0f);
    std::vector<float> output(8);

    // q runs from 34 down to 4: the angle is exactly 1.0 and stays so.
    YKestraneRotorState exact;
    exact.Angle = 0.5;
    exact.Speed = -0.9375;
    exact.Process(set, input.data(), output.data(), 8);
    EXPECT_EQ(exact.Angle, 1.0);

    // q runs from 35 down to 5, so the angle 1.25 wraps to 0.25.
    YKestraneRotorState over;
    over.Angle = 0.75;
    over.Speed = -0.9375;
    over.Process(set, input.data(), output.data(), 8);
    EXPECT_EQ(over.Angle, 0.25);

    // q runs from 34 up to 36, so the angle 9 wraps to 0.
    YKestraneRotorState forward;
    forward.Angle = 0.5;
    forward.Speed = 1.0 / 16;
    forward.Process(set, input.data(), output.data(), 8);
    EXPECT_EQ(forward.Angle, 0.0);
}

// With all ten taps at 1, a limit of 4 lets the impulse reach only the next four outputs; the full
// response after raising it sums to 10.
TEST(RotorState, LoweringTheLengthLimitCutsTheResponseAtOnce)
{
    AtEveryLevel(
        []
        {
            YKestraneIRSet set;
            set.FrameCount = 1;
            set.Taps = 10;
            set.SampleRate = 44100;
            set.Mode = 0;
            set.Data.SetCount(10);
            set.Gains.SetCount(1);
            set.Gains[0] = 1;
            for (int m = 0; m < 10; ++m)
                set.Data[m] = 1.0f;
            YKestraneRotorState rotor;
            std::vector<float> impulse(30, 0.0f), output(30);
            impulse[0] = 1.0f;
            rotor.LengthLimit = 4;
            rotor.Process(set, impulse.data(), output.data(), 30);
            for (int i = 0; i < 30; ++i)
                EXPECT_EQ(output[size_t(i)], i < 4 ? 1.0f : 0.0f) << i;
            // Raising the limit again lets the whole response through.
            rotor.LengthLimit = 0x7fffffff;
            rotor.Process(set, impulse.data(), output.data(), 30);
            float sum = 0;
            for (float v : output)
                sum += v;
            EXPECT_EQ(sum, 10.0f);
        });
}

TEST(RotorState, RaisingTheLimitReusesValuesBeyondTheOldLength)
{
    // A unit impulse in tap 5 of a six-tap set: with the limit at 6 the sample written at position
    // 0 lands at accumulator slot 5; cut to 3 in between, that slot keeps its value and is output
    // once the limit grows back.
    YKestraneIRSet set;
    set.FrameCount = 1;
    set.Taps = 6;
    set.SampleRate = 44100;
    set.Mode = 0;
    set.Data.SetCount(6);
    set.Data[5] = 1.0f;
    set.Gains.SetCount(1);
    set.Gains[0] = 1;
    YKestraneRotorState rotor;
    float one = 1.0f, out = 0.0f;
    rotor.Process(set, &one, &out, 1);
    EXPECT_FLOAT_EQ(rotor.Accumulator[5], 1.0f);
    rotor.LengthLimit = 3;
    float zeros[3] = {}, outs[3];
    rotor.Process(set, zeros, outs, 3);
    EXPECT_FLOAT_EQ(rotor.Accumulator[5], 1.0f);
    rotor.LengthLimit = 0x7fffffff;
    // Places the read at slot 5 directly, whatever position the three zero samples left.
    rotor.WritePosition = 5;
    rotor.Process(set, zeros, outs, 1);
    EXPECT_FLOAT_EQ(outs[0], 1.0f);
}

// Each set breaks one condition: no frames, no taps, data shorter than frames times taps (31 of
// 32), gains fewer than frames (3 of 4), or a length limit of 0; output must equal input exactly.
TEST(RotorState, SetsThatCannotBeRenderedPassTheInputThrough)
{
    YKestraneIRSet empty; // no frames
    YKestraneIRSet noTaps = MakeSet(4, 8, 44100, 1);
    noTaps.Taps = 0;
    YKestraneIRSet shortData = MakeSet(4, 8, 44100, 2);
    shortData.Data.SetCount(31);
    YKestraneIRSet shortGains = MakeSet(4, 8, 44100, 3);
    shortGains.Gains.SetCount(3);
    YKestraneIRSet limited = MakeSet(4, 8, 44100, 4);

    const std::vector<float> input = RandomSignal(50, 4, 1.0f);
    for (YKestraneIRSet* set : {&empty, &noTaps, &shortData, &shortGains, &limited})
    {
        YKestraneRotorState rotor;
        if (set == &limited)
            rotor.LengthLimit = 0;
        std::vector<float> output(50);
        rotor.Process(*set, input.data(), output.data(), 50);
        EXPECT_EQ(output, input);
        // In place too.
        std::vector<float> buffer = input;
        rotor.Process(*set, buffer.data(), buffer.data(), 50);
        EXPECT_EQ(buffer, input);
    }
}

// Both rotors start alike, so rendering into the input buffer must give the same samples bit for
// bit as a separate output.
TEST(RotorState, InPlaceRenderingEqualsSeparateBuffers)
{
    YKestraneIRSet set = MakeSet(6, 40, 48000, 8);
    set.Mode = 1;
    YKestraneRotorState a, b;
    a.Speed = b.Speed = 0.01;
    std::vector<float> input = RandomSignal(300, 2, 1.0f), output(300);
    a.Process(set, input.data(), output.data(), 300);
    b.Process(set, input.data(), input.data(), 300);
    EXPECT_EQ(input, output);
}

// After Reset every field is back to its default and the accumulator's storage is released, not
// just emptied.
TEST(RotorState, ResetForgetsEverything)
{
    YKestraneRotorState rotor;
    rotor.Prepare(100);
    rotor.Angle = 0.3;
    rotor.Speed = 0.1;
    rotor.WritePosition = 7;
    rotor.LengthLimit = 5;
    rotor.Reset();
    EXPECT_EQ(rotor.WritePosition, 0);
    EXPECT_EQ(rotor.Angle, 0.0);
    EXPECT_EQ(rotor.Speed, 0.0);
    EXPECT_EQ(rotor.LengthLimit, 0x7fffffff);
    EXPECT_EQ(rotor.Accumulator.GetCount(), 0);
    EXPECT_EQ(rotor.Accumulator.GetCapacity(), 0);
}
}

namespace
{
TEST(RotorState, CubicModeFollowsFramesOnALineWithoutOvershoot)
{
    // Frames holding their own number lie on a line; the Catmull-Rom curve through them is that
    // line, so a rotor between frames 4 and 10 outputs its position in frames.
    YKestraneIRSet set = NumberedFrames(16);
    set.Mode = YKestraneIRSet::Cubic;
    YKestraneRotorState rotor;
    // From frame 4 at 0.0173 frames per sample, 300 samples end near frame 9.17, so the neighbours
    // used reach frame 11 at most and never wrap past 15 to 0, which would leave the line.
    rotor.Angle = 4.0 / 16;
    rotor.Speed = 0.0173 / 16;
    const std::vector<float> ones(300, 1.0f);
    std::vector<float> output(300);
    rotor.Process(set, ones.data(), output.data(), 300);
    for (int i = 0; i < 300; ++i)
        ASSERT_NEAR(output[size_t(i)], 4.0 + 0.0173 * i, 1e-4) << i;
}

// NaN and both infinities in three samples; no output and no accumulator slot may stay non-finite,
// so later samples are not spoilt either.
TEST(RotorState, InputThatIsNotFiniteLeavesNothingBehind)
{
    YKestraneIRSet set = MakeSet(8, 64, 44100, 6);
    YKestraneRotorState rotor;
    rotor.Speed = 0.001;
    std::vector<float> input = RandomSignal(256, 7, 1.0f);
    input[10] = std::numeric_limits<float>::quiet_NaN();
    input[11] = std::numeric_limits<float>::infinity();
    input[12] = -std::numeric_limits<float>::infinity();
    std::vector<float> output(256);
    rotor.Process(set, input.data(), output.data(), 256);
    for (float v : output)
        ASSERT_TRUE(std::isfinite(v));
    for (float v : rotor.Accumulator)
        ASSERT_TRUE(std::isfinite(v));
}
}
