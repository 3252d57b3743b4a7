/*
 * Checks the clamping helpers: NaN always yields the fallback. YClampNumber and YClamp01 clamp
 * infinities to the nearer bound, while YReadNumber replaces them with the fallback.
 */
#include "foundation/math/YNumberLimits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
}

TEST(YNumberLimits, ClampsPutTheFallbackInPlaceOfNaN)
{
    struct Case
    {
        double Value, Clamped, Read;
    } const cases[] = {
        // value, YClampNumber(v, -1, 2, 0.5), YReadNumber(v, -1, 2, 0.5)
        {0.25, 0.25, 0.25},   {-1.0, -1.0, -1.0}, {2.0, 2.0, 2.0},          {-3.0, -1.0, -1.0}, {7.0, 2.0, 2.0},
        {NaN, 0.5, 0.5},      {-NaN, 0.5, 0.5},   {Inf, 2.0, 0.5},          {-Inf, -1.0, 0.5},  {1e308, 2.0, 2.0},
        {-1e308, -1.0, -1.0}, {-0.0, 0.0, 0.0},   {5e-324, 5e-324, 5e-324},
    };
    for (const Case& c : cases)
    {
        // -0.0 equals 0.0 under EXPECT_EQ, so the sign of zero is not checked; the smallest
        // subnormal passes through unchanged.
        EXPECT_EQ(YClampNumber(c.Value, -1.0, 2.0, 0.5), c.Clamped) << c.Value;
        EXPECT_EQ(YReadNumber(c.Value, -1.0, 2.0, 0.5), c.Read) << c.Value;
    }
    // YClamp01's fallback defaults to 0.
    EXPECT_EQ(YClamp01(NaN), 0.0);
    EXPECT_EQ(YClamp01(NaN, 0.75), 0.75);
    EXPECT_EQ(YClamp01(Inf, 0.75), 1.0);
    EXPECT_EQ(YClamp01(-Inf, 0.75), 0.0);
    EXPECT_EQ(YClamp01(0.3, 0.75), 0.3);
}
