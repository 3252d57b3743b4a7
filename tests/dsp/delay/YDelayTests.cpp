/*
 * Checks Delay<float>, a delay line set by SetDelay and run by Process from an input pointer to an
 * output pointer, which may be the same buffer. Stream feeds a signal in fixed chunks, either
 * separately or in place. Stored reads the contents out oldest first by pushing zeros. The tests
 * cover exact delays across block boundaries, pass-through for a zero, negative or never-set
 * delay, and which SetDelay calls report a change. They also cover how stored samples are linearly
 * stretched when the length changes, and what Clear resets.
 */
#include "dsp/delay/YDelay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using YAudioFilters::Delay;

namespace
{
std::vector<float> Ramp(int n)
{
    // Values start at 1, so no input sample can be mistaken for the zeros a fresh line emits.
    std::vector<float> values(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        values[size_t(i)] = float(i + 1);
    return values;
}

// Streams x through the line in blocks, separately or in place.
std::vector<float> Stream(Delay<float>& line, const std::vector<float>& x, int chunk, bool inPlace)
{
    // When output is separate it is prefilled with -1, so any sample Process fails to write shows
    // up in the comparison.
    std::vector<float> y = inPlace ? x : std::vector<float>(x.size(), -1.0f);
    for (size_t start = 0; start < x.size(); start += size_t(chunk))
    {
        // The last chunk is shortened to what remains; 3000 in chunks of 7 ends with a chunk of 4.
        const int n = int(std::min<size_t>(size_t(chunk), x.size() - start));
        line.Process(inPlace ? y.data() + start : x.data() + start, y.data() + start, n);
    }
    return y;
}

TEST(YDelay, OutputIsTheInputDelayedAcrossBlocks)
{
    const std::vector<float> x = Ramp(3000);
    for (int length : {1, 3, 15, 16, 100, 128, 700})
        for (int chunk : {1, 7, 64, 128, 4096})
            for (bool inPlace : {false, true})
            {
                Delay<float> line;
                EXPECT_TRUE(line.SetDelay(length));
                const std::vector<float> y = Stream(line, x, chunk, inPlace);
                // The first length outputs are the zeros the line starts with; after that, output
                // k is input k - length.
                for (size_t k = 0; k < x.size(); ++k)
                    ASSERT_EQ(y[k], k < size_t(length) ? 0.0f : x[k - size_t(length)])
                        << "length " << length << " chunk " << chunk << " in place " << inPlace << " sample " << k;
            }
}

TEST(YDelay, ZeroOrNegativeDelayPassesThrough)
{
    Delay<float> line;
    EXPECT_TRUE(line.SetDelay(0));
    // A zero delay still reports a length of 1, which passes samples straight through.
    EXPECT_EQ(line.GetLength(), 1);
    EXPECT_EQ(line.GetRequestedDelay(), 0);
    const std::vector<float> x = Ramp(50);
    EXPECT_EQ(Stream(line, x, 7, false), x);
    EXPECT_EQ(Stream(line, x, 7, true), x);

    Delay<float> fresh; // never set: passes through as well
    EXPECT_EQ(Stream(fresh, x, 50, false), x);
}

TEST(YDelay, ChangeReportsOnlyANewLength)
{
    Delay<float> line;
    EXPECT_TRUE(line.SetDelay(1));
    // A negative request returns false because the length stays the same, yet GetRequestedDelay
    // keeps the value as given.
    EXPECT_FALSE(line.SetDelay(-5));
    EXPECT_EQ(line.GetRequestedDelay(), -5);
    EXPECT_FALSE(line.SetDelay(1));
    EXPECT_TRUE(line.SetDelay(2));
}

// The line's stored samples, oldest first, read out by pushing zeros through it.
std::vector<float> Stored(Delay<float>& line)
{
    // Pushing exactly GetLength zeros moves every stored sample out; this also leaves the line
    // holding zeros.
    std::vector<float> zeros(size_t(line.GetLength()), 0.0f), out(zeros.size());
    line.Process(zeros.data(), out.data(), int(zeros.size()));
    return out;
}

TEST(YDelay, ChangingTheDelayStretchesTheStoredSamples)
{
    Delay<float> line;
    line.SetDelay(4);
    const std::vector<float> x = {9, 9, 1, 2, 3, 4};
    std::vector<float> y(x.size());
    line.Process(x.data(), y.data(), 2);     // the ring position moves off 0
    line.Process(x.data() + 2, y.data(), 4); // holds 1, 2, 3, 4
    EXPECT_TRUE(line.SetDelay(7));
    // Growing from 4 to 7 stretches 1, 2, 3, 4 across seven slots with the ends kept. New slot i
    // reads old position i x 3 / 6, so slot 1 gets 1.5.
    EXPECT_EQ(Stored(line), (std::vector<float>{1, 1.5f, 2, 2.5f, 3, 3.5f, 4}));

    Delay<float> back;
    back.SetDelay(4);
    back.Process(x.data() + 2, y.data(), 4);
    back.SetDelay(7);
    EXPECT_TRUE(back.SetDelay(4));
    // Shrinking 7 back to 4 reads old positions 0, 2, 4 and 6, recovering 1, 2, 3, 4 exactly.
    EXPECT_EQ(Stored(back), (std::vector<float>{1, 2, 3, 4}));
}

TEST(YDelay, GrowingMidStreamHasNoGap)
{
    // A ramp through a line that grows from 10 to 20 samples keeps rising and never drops to 0.
    Delay<float> line;
    line.SetDelay(10);
    const std::vector<float> x = Ramp(200);
    std::vector<float> y(x.size());
    line.Process(x.data(), y.data(), 100);
    line.SetDelay(20);
    line.Process(x.data() + 100, y.data() + 100, 100);
    // Outputs 0 to 9 are the initial zeros and output 10 is the first input, so the rise is
    // checked from 11 on.
    for (size_t k = 11; k < y.size(); ++k)
        EXPECT_GE(y[k], y[k - 1]) << k;
    // After the growth the line delays by the new 20 samples.
    EXPECT_EQ(y[199], x[179]);
}

TEST(YDelay, StretchSamples)
{
    struct Case
    {
        std::vector<float> values;
        int oldCount, newCount;
        std::vector<float> expected;
    };
    // Only the first newCount entries are rewritten. Going from 7 to 4 leaves entries 4 to 6 as
    // they were, an old count of 0 changes nothing, and shrinking to 1 keeps entry 0. In the last
    // case, 0 and 3 spread over four slots become 0, 1, 2, 3.
    const Case cases[] = {
        {{1, 2, 3, 4, 0, 0, 0}, 4, 7, {1, 1.5f, 2, 2.5f, 3, 3.5f, 4}},
        {{1, 1.5f, 2, 2.5f, 3, 3.5f, 4}, 7, 4, {1, 2, 3, 4, 3, 3.5f, 4}},
        {{5, 0, 0}, 1, 3, {5, 5, 5}},
        {{0, 0, 0}, 0, 3, {0, 0, 0}},
        {{1, 2, 3}, 3, 3, {1, 2, 3}},
        {{1, 2, 3}, 3, 1, {1, 2, 3}},
        {{0, 10, 0}, 3, 2, {0, 0, 0}},
        {{0, 3, 0, 0}, 2, 4, {0, 1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        std::vector<float> v = c.values;
        Delay<float>::StretchSamples(v.data(), c.oldCount, c.newCount);
        EXPECT_EQ(v, c.expected) << c.oldCount << " to " << c.newCount;
    }
}

TEST(YDelay, ClearForgetsEverything)
{
    Delay<float> line;
    line.SetDelay(5);
    const std::vector<float> x = Ramp(20);
    Stream(line, x, 20, false);
    line.Clear();
    // Clear leaves a length of 0, and such a line passes input through like an unset one.
    EXPECT_EQ(line.GetLength(), 0);
    EXPECT_EQ(line.GetRequestedDelay(), 0);
    EXPECT_EQ(Stream(line, x, 20, false), x);
    EXPECT_TRUE(line.SetDelay(3));
    const std::vector<float> y = Stream(line, x, 20, false);
    EXPECT_EQ(y[0], 0);
    // With a delay of 3, output 3 is the first input, 1.
    EXPECT_EQ(y[3], 1);
}
}
