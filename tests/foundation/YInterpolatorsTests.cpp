/*
 * Checks cubic Hermite, quadratic Bezier and shaped quartic interpolators by evaluating them at
 * sample points, estimating slopes numerically, and comparing each against its block-fill methods.
 * Every curve is set up with Init before evaluation. The quartic takes its shape coefficients at
 * construction and can be mapped onto a new segment by calling Init again. Compute and
 * ComputeFloat fill a buffer at equal steps and return the x after the last sample.
 */
#include "foundation/math/YInterpolators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
template <class Curve>
double Slope(const Curve& curve, double x)
{
    // Central difference over two h, so the estimate carries a small error that the slope
    // tolerances below allow for.
    const double h = 1e-6;
    return (curve.Evaluate(x + h) - curve.Evaluate(x - h)) / (2 * h);
}

// Fills both variants and checks that they match the curve point by point.
template <class Curve>
void ExpectFillsMatch(const Curve& curve, double x, double step)
{
    constexpr int count = 17;
    std::vector<double> doubles(count);
    std::vector<float> floats(count);
    const double nextDouble = curve.Compute(doubles.data(), count, x, step);
    const double nextFloat = curve.ComputeFloat(floats.data(), count, x, step);
    // The returned x is where a following fill would start: x plus 17 steps.
    EXPECT_NEAR(nextDouble, x + count * step, 1e-12);
    EXPECT_DOUBLE_EQ(nextFloat, nextDouble);
    for (int i = 0; i < count; ++i)
    {
        EXPECT_NEAR(doubles[i], curve.Evaluate(x + i * step), 1e-12);
        // The float fill must equal the double fill rounded to float, not merely lie near the
        // curve.
        EXPECT_FLOAT_EQ(floats[i], static_cast<float>(doubles[i]));
    }
}
}

TEST(YCubicInterpolatorTests, SmoothStepBetweenZeroAndOne)
{
    YCubicInterpolator cubic;
    // Zero slopes at both ends of 0 to 1 give the smoothstep 3t² − 2t³, whose value at 0.5 is 0.5.
    cubic.Init(0, 0, 0, 1, 1, 0);
    EXPECT_NEAR(cubic.Evaluate(0.5), 0.5, 1e-12);
    EXPECT_NEAR(Slope(cubic, 0), 0, 1e-6);
    EXPECT_NEAR(Slope(cubic, 1), 0, 1e-6);
}

TEST(YCubicInterpolatorTests, MeetsPointsAndSlopesAnywhereOnTheAxis)
{
    struct Case
    {
        double x0, y0, s0, x1, y1, s1;
    };
    const Case cases[] = {{3, -1, 2, 5, 4, -1}, {-2.5, 0.3, 0, 0.5, 0.3, 0}, {10, 1, -0.1, 12, -2, 7}};
    for (const Case& c : cases)
    {
        YCubicInterpolator cubic;
        cubic.Init(c.x0, c.y0, c.s0, c.x1, c.y1, c.s1);
        EXPECT_NEAR(cubic.Evaluate(c.x0), c.y0, 1e-8);
        EXPECT_NEAR(cubic.Evaluate(c.x1), c.y1, 1e-8);
        EXPECT_NEAR(Slope(cubic, c.x0), c.s0, 1e-3);
        EXPECT_NEAR(Slope(cubic, c.x1), c.s1, 1e-3);
        // Sixteen steps of a sixteenth of the interval make 17 samples from x0 through x1.
        ExpectFillsMatch(cubic, c.x0, (c.x1 - c.x0) / 16);
    }
}

TEST(YQuadraticInterpolatorTests, ControlPointMidwayInXGivesAParabolaInX)
{
    YQuadraticInterpolator line;
    // The control point (3, 2) is midway in x and on the line through the ends, so the curve is y
    // = x − 1.
    line.Init(2, 1, 3, 2, 4, 3);
    // parabolaInX is set because x is linear in the Bezier parameter when the control x is the
    // midpoint.
    EXPECT_TRUE(line.parabolaInX);
    for (double x : {2.0, 2.5, 3.0, 3.7, 4.0})
        EXPECT_NEAR(line.Evaluate(x), x - 1, 1e-12);

    YQuadraticInterpolator bent;
    bent.Init(0, 0, 0.5, 1, 1, 0);
    EXPECT_TRUE(bent.parabolaInX);
    // At x = 0.5 the parameter is 0.5, so y = 2 × 0.25 × 1 = 0.5.
    EXPECT_NEAR(bent.Evaluate(0.5), 0.5, 1e-12);
    ExpectFillsMatch(bent, 0, 0.0625);
}

TEST(YQuadraticInterpolatorTests, FollowsTheBezierCurve)
{
    struct Case
    {
        double x0, y0, x1, y1, x2, y2;
    };
    // Control points nearer either end bend the curve's x both ways.
    const Case cases[] = {{0, 0, 0.8, 1, 1, 0.2}, {0, 1, 0.2, -1, 1, 0.5}, {10, 2, 11, 5, 14, 3}};
    for (const Case& c : cases)
    {
        YQuadraticInterpolator curve;
        curve.Init(c.x0, c.y0, c.x1, c.y1, c.x2, c.y2);
        EXPECT_FALSE(curve.parabolaInX);
        for (double t = 0; t <= 1.0001; t += 0.125)
        {
            const double u = 1 - t;
            // Each parameter value gives an (x, y) pair; Evaluate must recover y from x alone,
            // inverting the nonlinear x(t).
            const double x = u * u * c.x0 + 2 * u * t * c.x1 + t * t * c.x2;
            const double y = u * u * c.y0 + 2 * u * t * c.y1 + t * t * c.y2;
            EXPECT_NEAR(curve.Evaluate(x), y, 1e-9) << "t = " << t;
        }
        ExpectFillsMatch(curve, c.x0, (c.x2 - c.x0) / 16);
    }
}

TEST(YQuadraticInterpolatorTests, ControlPointOutsideTheRangeStaysFinite)
{
    YQuadraticInterpolator curve;
    // A control x of 2 lies past the end x of 1, so x(t) = 4t − 3t² rises to 4/3 and falls back;
    // only finiteness is asserted.
    curve.Init(0, 0, 2, 1, 1, 0);
    std::vector<double> values(101);
    curve.Compute(values.data(), 101, 0, 0.01);
    for (double value : values)
        EXPECT_TRUE(std::isfinite(value));
}

TEST(YQuarticInterpolatorTests, MapsTheShapeOntoTheSegment)
{
    struct Case
    {
        double k4, k3, k2, k1, k0;
    };
    const Case shapes[] = {{0, 0, 0, 1, 0}, {1, 0, 0, 0, 0}, {-2, 3, 0.5, -0.5, 0}, {0.5, -1, 1, 0.25, 0.25}};
    for (const Case& k : shapes)
    {
        YQuarticInterpolator quartic(k.k4, k.k3, k.k2, k.k1, k.k0);
        const double x0 = 3, y0 = -1, x1 = 7, y1 = 5;
        quartic.Init(x0, y0, x1, y1);
        for (double t = 0; t <= 1.0001; t += 0.125)
        {
            // The shape polynomial in Horner form, with t running from 0 to 1 across the segment.
            const double shape = (((k.k4 * t + k.k3) * t + k.k2) * t + k.k1) * t + k.k0;
            EXPECT_NEAR(quartic.Evaluate(x0 + t * (x1 - x0)), y0 + (y1 - y0) * shape, 1e-9);
        }
        // Steps of 0.25 give 17 samples from 3 to 7, covering the segment end to end.
        ExpectFillsMatch(quartic, x0, 0.25);
        // Mapping again onto another segment starts from the same shape.
        quartic.Init(0, 0, 1, 1);
        // Mapped onto 0 to 1 with y from 0 to 1, the value is the shape itself at t = 0.5.
        EXPECT_NEAR(quartic.Evaluate(0.5), (((k.k4 * 0.5 + k.k3) * 0.5 + k.k2) * 0.5 + k.k1) * 0.5 + k.k0, 1e-12);
    }
}
