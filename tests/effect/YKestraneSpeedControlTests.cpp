// Speed control of the rotors: tempo-synchronised periods, acceleration ramps of horn and bass
// rotor, and the response lengths of the absorption setting.
#include "effect/YKestraneSpeedControl.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST(SpeedControl, SyncedPeriodsFollowTheTempo)
{
    struct Case
    {
        int Index;
        double Seconds; // at 120 BPM
    };
    const Case cases[] = {
        {1, 64.0},       // "32": 32 whole notes of 2 s
        {2, 64.0 / 1.5}, // "32 T"
        {11, 2.0},       // "1"
        {15, 0.5},       // "1/4"
        {16, 1.0 / 3},   // "1/4 T"
        {23, 1.0 / 32},  // "1/64"
        {24, 1.0 / 48},  // "1/64 T"
    };
    for (const Case& c : cases)
    {
        double period = 0;
        ASSERT_TRUE(YKestraneSpeedControl::GetSyncedPeriod(48000, c.Index, 120, period)) << c.Index;
        EXPECT_NEAR(period / 48000, c.Seconds, 1e-12) << c.Index;
    }
    // "1/4" at 120 BPM turns the rotors twice a second, "1/4 T" three times.
    double period = 0;
    YKestraneSpeedControl::GetSyncedPeriod(44100, 15, 120, period);
    EXPECT_NEAR(std::log2(44100 / period), 1.0, 1e-12);
    YKestraneSpeedControl::GetSyncedPeriod(44100, 16, 120, period);
    EXPECT_NEAR(44100 / period, 3.0, 1e-12);
}

TEST(SpeedControl, SyncOffOrWithoutTempoGivesNoPeriod)
{
    double period = 7;
    EXPECT_FALSE(YKestraneSpeedControl::GetSyncedPeriod(48000, 0, 120, period));
    EXPECT_FALSE(YKestraneSpeedControl::GetSyncedPeriod(48000, 15, -1, period));
    EXPECT_FALSE(YKestraneSpeedControl::GetSyncedPeriod(48000, 15, std::nan(""), period));
    EXPECT_FALSE(YKestraneSpeedControl::GetSyncedPeriod(48000, 25, 120, period));
    EXPECT_FALSE(YKestraneSpeedControl::GetSyncedPeriod(48000, -3, 120, period));
    EXPECT_EQ(period, 7);
    // A standing tempo stops a synced rotor: the period is endless.
    ASSERT_TRUE(YKestraneSpeedControl::GetSyncedPeriod(48000, 15, 0, period));
    EXPECT_TRUE(std::isinf(period));
    EXPECT_EQ(std::exp2(std::log2(48000 / period)), 0.0);
}

TEST(SpeedControl, HornAndBassRotorAccelerateInTheirTimes)
{
    const double rate = 48000;
    YKestraneSpeedControl control;
    control.Reset(false);
    int pieces = 0;
    int hornDone = -1, bassDone = -1;
    // Pieces of 240 samples: 200 per second.
    while (control.BassRamp < 1.0 && pieces < 10000)
    {
        control.Step(true, 240, 3.0, 1.0, rate);
        ++pieces;
        if (hornDone < 0 && control.HornRamp >= 1.0)
            hornDone = pieces;
        if (bassDone < 0 && control.BassRamp >= 1.0)
            bassDone = pieces;
    }
    EXPECT_NEAR(hornDone, 600, 1);  // 3 s
    EXPECT_NEAR(bassDone, 1200, 1); // 6 s
    EXPECT_EQ(control.HornRamp, 1.0);
    // And back down to slow, clamped at 0.
    for (int i = 0; i < 1300; ++i)
        control.Step(false, 240, 3.0, 1.0, rate);
    EXPECT_EQ(control.HornRamp, 0.0);
    EXPECT_EQ(control.BassRamp, 0.0);
    control.Reset(true);
    EXPECT_EQ(control.HornRamp, 1.0);
    EXPECT_EQ(control.BassRamp, 1.0);
}

TEST(SpeedControl, AbsorptionShortensTheResponses)
{
    // keep = 1 - absorption
    EXPECT_EQ(YKestraneSpeedControl::GetBassLength(1024, 0.0), 200);
    EXPECT_EQ(YKestraneSpeedControl::GetHornLength(1024, 0.0), 300);
    EXPECT_EQ(YKestraneSpeedControl::GetBassLength(1024, 1.0), 1024);
    EXPECT_EQ(YKestraneSpeedControl::GetHornLength(1024, 1.0), 1024);
    EXPECT_EQ(YKestraneSpeedControl::GetBassLength(1024, 0.5), 200 + 206);
    EXPECT_EQ(YKestraneSpeedControl::GetHornLength(1024, 0.5), 300 + 362);
    EXPECT_EQ(YKestraneSpeedControl::GetBassLength(1115, 1.0), 1115);
    // Sets of fewer than six taps reach 0 at full absorption.
    EXPECT_EQ(YKestraneSpeedControl::GetBassLength(5, 0.0), 0);
}
}
