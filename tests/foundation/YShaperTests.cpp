/*
 * Checks YShaper against curves written out here. For each type and amount, Shape must match
 * Expected. GetNormalisingGain must equal the reciprocal of the curve taken at 1 - amount, plus
 * the amount. Set fixes type and amount before either is read, and a default shaper passes input
 * through with a gain of 1.
 */
#include "foundation/math/YShaper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace
{
constexpr double pi = std::numbers::pi;

// The curves written out with their input gain k and output gain g for an amount a.
double Expected(int type, double a, double x)
{
    // d is the output gain and k = 1 / d the input gain. At a = 1 d is zero, so k falls back to 1
    // instead of dividing by zero, and every curve scaled by d gives 0. For a = 0.3, d = 0.7 and k
    // is about 1.4286.
    const double d = 1 - a;
    const double k = a != 1 ? 1 / d : 1;
    switch (type)
    {
        case 0: return std::sin(x * k * pi / 2) * d * 2 / pi;
        case 1:
        {
            const double t = x * k * 1.1941918983186133;
            return (t - 0.15 * t * t - 0.15 * t * t * t) * d * 0.837386354243376;
        }
        case 2: return (1 - (x * k - 1) * (x * k - 1)) * 0.5 * d;
        // Type 3 carries no d, so it is the one curve that is not silenced at a = 1.
        case 3: return x / ((k * x) * (k * x) + 1);
        case 4: return std::tanh(x * k * pi) * d / pi;
        case 5:
        {
            const double t = x * k * 3;
            return t * (t * t + 27) / (9 * t * t + 27) * d / 3;
        }
        case 6: return std::atan(x * k * 2 * pi) * d / (2 * pi);
        // Type 7, the last one the test loops over, lands here as the identity.
        default: return x;
    }
}
}

TEST(YShaperTests, CurvesAndNormalisingGainByType)
{
    for (int type = 0; type <= 7; ++type)
    {
        for (double amount : {0.0, 0.3, 0.9})
        {
            SCOPED_TRACE(testing::Message() << "type " << type << ", amount " << amount);
            YShaper shaper;
            shaper.Set(type, amount);
            EXPECT_EQ(shaper.GetAmount(), amount);
            for (double x : {-0.8, -0.1, 0.0, 0.25, 0.7, 1.0})
                EXPECT_NEAR(shaper.Shape(x), Expected(type, amount, x), 1e-12) << "x = " << x;
            // Example: type 7 with amount 0.3 gives Expected(0.7) = 0.7; adding 0.3 gives 1, so
            // the gain is 1.
            EXPECT_NEAR(shaper.GetNormalisingGain(), 1 / (Expected(type, amount, 1 - amount) + amount), 1e-12);
        }
    }
}

TEST(YShaperTests, FullAmountSilencesTheScaledCurves)
{
    for (int type : {0, 1, 2, 4, 5, 6})
    {
        SCOPED_TRACE(type);
        YShaper shaper;
        shaper.Set(type, 1);
        // Exactly 0, since d = 0 multiplies each of these curves away.
        EXPECT_EQ(shaper.Shape(0.5), 0);
        EXPECT_EQ(shaper.GetNormalisingGain(), 1);
    }
    // The reciprocal curve has no output gain: with k = 1 it stays x / (x² + 1).
    YShaper reciprocal;
    reciprocal.Set(3, 1);
    // With k = 1: 0.5 / (0.25 + 1) = 0.4.
    EXPECT_NEAR(reciprocal.Shape(0.5), 0.4, 1e-12);
}

TEST(YShaperTests, DefaultShaperPassesTheInputThrough)
{
    YShaper shaper;
    EXPECT_EQ(shaper.Shape(0.42), 0.42);
    EXPECT_EQ(shaper.GetNormalisingGain(), 1);
}
