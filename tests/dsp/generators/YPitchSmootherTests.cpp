// The pitch smoother: the nearest allowed note and the block-wise pull towards it.
#include "dsp/generators/YPitchSmoother.h"

#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

namespace
{
YPitchSmoother Allowing(std::initializer_list<int> classes)
{
    YPitchSmoother smoother;
    for (uint8_t& allowed : smoother.Scale)
        allowed = 0;
    for (int c : classes)
        smoother.Scale[c] = 1;
    return smoother;
}
} // namespace

TEST(YPitchSmoother, NearestAllowedNote)
{
    struct Case
    {
        std::initializer_list<int> classes;
        double x;
        int note;
    };
    const Case cases[] = {
        {{0}, 61.4, 60},    // candidates 62, then 60
        {{0, 2}, 61.4, 62}, // the side of x first
        {{0}, 66, 60},      // the eleventh candidate
        {{0}, 66.4, 72},    // the eleventh candidate on the other side
        {{0}, -0.4, 0},     {{0}, -0.6, -1},
        {{}, 60, -1},       {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 64.5, 65}, // halves round up
    };
    for (const Case& c : cases)
        EXPECT_EQ(Allowing(c.classes).FindNearestNote(c.x), c.note) << "x " << c.x;
}

TEST(YPitchSmoother, HardTuningEngagesAfterTheFirstBlock)
{
    YPitchSmoother smoother = Allowing({0});
    smoother.Depth = 1;
    smoother.Speed = 1;
    smoother.Rate = 48000;
    smoother.UpdateCoefficients();
    smoother.Process(256, 60.3);
    EXPECT_DOUBLE_EQ(smoother.Output, 60.3);
    EXPECT_EQ(smoother.Note, 60);
    smoother.Process(256, 60.3);
    EXPECT_DOUBLE_EQ(smoother.Output, 60);
    // An input outside every note passes unchanged.
    smoother.Process(256, -0.6);
    EXPECT_DOUBLE_EQ(smoother.Output, -0.6);
    EXPECT_EQ(smoother.Note, -1);
}

TEST(YPitchSmoother, SlowDepthLetsVibratoThrough)
{
    YPitchSmoother smoother = Allowing({0});
    smoother.Depth = 0;
    smoother.Speed = 1;
    smoother.Rate = 48000;
    smoother.UpdateCoefficients();
    // A fast ±0.3 vibrato around a note that sits 0.2 sharp.
    double lowest = 100, highest = 0;
    YAllocationCounter counter;
    for (int block = 0; block < 2000; block++)
    {
        const double x = 60.2 + (block % 2 ? 0.3 : -0.3);
        smoother.Process(64, x);
        if (block > 1500)
        {
            lowest = std::min(lowest, smoother.Output);
            highest = std::max(highest, smoother.Output);
        }
    }
    EXPECT_EQ(counter.GetCount(), 0);
    EXPECT_GT(highest - lowest, 0.55);             // the vibrato passes
    EXPECT_NEAR((highest + lowest) / 2, 60, 0.05); // the drift is removed
}
