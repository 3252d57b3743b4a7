// Smoothing of continuous host parameters: only the continuous ones move, each through its own
// adapter and sub-parameter, whatever their host indexes.
#include "plugin/base/parameters/YParameterSmoothing.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Two sub-parameters; records what the smoothing writes.
class YRecordingParameters : public YParameterSmoothing::Parameters
{
public:
    double GetParameter(int sub) override { return Values[sub]; }
    void SetParameter(int sub, bool, double value) override
    {
        Values[sub] = value;
        Written[sub].push_back(value);
    }
    void SetParameterInterpolating(int sub, bool on) override { Interpolating[sub] = on; }

    double Values[2] = {0, 0};
    std::vector<double> Written[2];
    bool Interpolating[2] = {false, false};
};

TEST(YParameterSmoothing, OnlyContinuousParametersRampThroughTheirOwnAdapters)
{
    YRecordingParameters adapters[3];
    YParameterSmoothing smoothing([&](int i) { return i >= 0 && i < 3 ? &adapters[i] : nullptr; });
    // Host indexes 0-5: adapter 0 (0, 1), adapter 1 (2, 3), adapter 2 (4, 5); 1, 2 and 5 are
    // continuous.
    const struct
    {
        int index, adapter, sub;
        bool continuous;
    } layout[] = {{0, 0, 0, false}, {1, 0, 1, true},  {2, 1, 0, true},
                  {3, 1, 1, false}, {4, 2, 0, false}, {5, 2, 1, true}};
    smoothing.Reset(6);
    for (const auto& entry : layout)
        smoothing.SetRecord(entry.index, entry.adapter, entry.sub, entry.continuous,
                            adapters[entry.adapter].Values[entry.sub]);
    EXPECT_FALSE(smoothing.Prepare(4, true));

    // The host moves every parameter; the continuous ones ramp in steps of a quarter.
    for (YRecordingParameters& adapter : adapters)
        adapter.Values[0] = adapter.Values[1] = 1.0;
    ASSERT_TRUE(smoothing.Prepare(4, false));
    smoothing.Advance(1);
    smoothing.Advance(2);
    const std::vector<double> ramp = {0.0, 0.25, 0.75};
    EXPECT_EQ(adapters[0].Written[1], ramp);
    EXPECT_EQ(adapters[1].Written[0], ramp);
    EXPECT_EQ(adapters[2].Written[1], ramp);
    for (const auto& entry : layout)
        EXPECT_EQ(adapters[entry.adapter].Interpolating[entry.sub], entry.continuous) << entry.index;
    for (const auto& entry : layout)
        if (!entry.continuous)
        {
            EXPECT_TRUE(adapters[entry.adapter].Written[entry.sub].empty()) << entry.index;
        }

    smoothing.Finish();
    for (const auto& entry : layout)
    {
        EXPECT_FALSE(adapters[entry.adapter].Interpolating[entry.sub]) << entry.index;
        EXPECT_EQ(adapters[entry.adapter].Values[entry.sub], 1.0) << entry.index;
    }
    // At rest nothing moves.
    EXPECT_FALSE(smoothing.Prepare(4, false));
}
}
