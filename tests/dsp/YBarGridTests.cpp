// Bar starts of a host transport in every meter.
#include "dsp/midi/YBarGrid.h"

#include <gtest/gtest.h>

namespace
{

// A bar lasts numerator * 4 / denominator quarters, and the start rounds down to a whole bar. For
// example, 6.9 in 7/8 uses bars of 3.5 and gives 3.5, and -1.5 in 4/4 floors to -4 rather than 0.
// A zero or negative numerator or denominator gives 8 for position 9, the same as 4/4.
TEST(YBarGrid, BarStartFollowsTheMeter)
{
    const struct
    {
        double Position;
        int Numerator;
        int Denominator;
        double Expected;
    } cases[] = {
        {5.5, 4, 4, 4.0},  {3.99, 4, 4, 0.0},  {4.0, 6, 8, 3.0},   {6.9, 7, 8, 3.5},   {2.5, 3, 4, 0.0},
        {3.0, 3, 4, 3.0},  {5.0, 2, 2, 4.0},   {-1.5, 4, 4, -4.0}, {9.0, 0, 4, 8.0},   {9.0, 4, 0, 8.0},
        {9.0, -3, 4, 8.0}, {1.3, 5, 16, 1.25}, {7.0, 6, 8, 6.0},   {13.0, 5, 4, 10.0}, {2.9, 3, 8, 1.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(YBarGrid::ComputeBarStart(c.Position, c.Numerator, c.Denominator), c.Expected)
            << c.Position << " in " << c.Numerator << "/" << c.Denominator;
}

// Snaps a host bar start to the nearest multiple of 4 / denominator quarters, with halves rounding
// up. With eighths the step is 0.5, so 3.25 becomes 3.5 and 3.24 becomes 3.0; with halves the step
// is 2, so 6.4 becomes 6.0.
TEST(YBarGrid, HostBarStartMovesOntoTheMetersGrid)
{
    const struct
    {
        double HostStart;
        int Denominator;
        double Expected;
    } cases[] = {{3.49, 8, 3.5}, {3.24, 8, 3.0}, {3.25, 8, 3.5}, {7.9999, 4, 8.0}, {6.4, 2, 6.0}, {1.1, 16, 1.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(YBarGrid::RoundBarStart(c.HostStart, c.Denominator), c.Expected)
            << c.HostStart << " over " << c.Denominator;
}

} // namespace
