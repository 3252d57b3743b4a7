/*
 * Builds the precomputed coefficients of each envelope item from its segment's endpoints and
 * curvature, and evaluates the items whose formulas are too long for the header. Constructors
 * rewrite the curve from (x0, y0) to (x1, y1) as a function of absolute x, so Evaluate needs no
 * per-call setup. The pattern items take their repeat count from YEnvelopePoint::PatternCount and
 * choose their levels from the sign of c. The base slopes fall back to one-sided difference
 * quotients.
 */
#include "dsp/envelopes/YEnvelopeItems.h"

#include "dsp/envelopes/YEnvelopePoint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using Computer = YEnvelopeComputer;

namespace
{
// The fourth-order shape of curvature c as the coefficients k4 .. k0 of a polynomial in t.
YQuarticInterpolator FourthOrder(double x0, double y0, double x1, double y1, double c)
{
    // The coefficients of both branches sum to 1 and the constant term is 0, so u(0) = 0 and u(1)
    // = 1. For c = −0.5 the second branch gives −0.5 + 2 − 3 + 2.5 = 1 at t = 1.
    YQuarticInterpolator curve =
        c > 0 ? YQuarticInterpolator(c, 0, 0, 1 - c, 0) : YQuarticInterpolator(c, -4 * c, 6 * c, 1 - 3 * c, 0);
    curve.Init(x0, y0, x1, y1);
    return curve;
}

// The lower and upper level of a periodic item: the sign of c swaps them.
void Levels(double y0, double y1, double c, double& lower, double& upper)
{
    // The 1e-20 makes c = 0, and negatives smaller than 1e-20 in size, count as rising, so they
    // run from y0 to y1.
    const bool rising = c + 1e-20 >= 0;
    lower = rising ? y0 : y1;
    upper = rising ? y1 : y0;
}
} // namespace

double Computer::Item::LeftSlope(double x) const
{
    // A backward difference, so the slope arriving at a breakpoint is measured from the segment to
    // its left.
    return (Value(x) - Value(x - 1e-10)) * 1e10;
}

double Computer::Item::RightSlope(double x) const
{
    return (Value(x + 1e-10) - Value(x)) * 1e10;
}

Computer::ItemLinear::ItemLinear(double x0, double y0, double x1, double y1) : ItemT(x1), Slope((y1 - y0) / (x1 - x0))
{
    // The offset makes the line pass through (x0, y0); the slope needs x1 ≠ x0.
    Offset = y0 - Slope * x0;
}

Computer::ItemQuadratic::ItemQuadratic(double x0, double y0, double x1, double y1, double c) : ItemT(x1)
{
    // Substituting t = (x − x0)/h into y0 + dy·((1 − c)t + c t²) and expanding gives A, B and C.
    // For x0 = 0, h = 1, dy = 1, c = 1, this yields A = 1, B = 0, C = y0, that is y0 + x².
    const double h = x1 - x0, dy = y1 - y0;
    const double g = (1 - c) * dy / h;
    const double a = c * dy / (h * h);
    A = a;
    B = g - 2 * a * x0;
    C = y0 - g * x0 + a * x0 * x0;
}

Computer::ItemFourthOrder::ItemFourthOrder(double x0, double y0, double x1, double y1, double c)
    : ItemT(x1), Curve(FourthOrder(x0, y0, x1, y1, c))
{
}

// With c = 0, K = 1 and the curve is 1 − (1 − t) = t, a straight line. Positive c raises K, and
// negative c lowers it.
Computer::ItemExponencial::ItemExponencial(double x0, double y0, double x1, double y1, double c)
    : ItemT(x1), NegX0(-x0), InverseWidth(1 / (x1 - x0)), Y0(y0), Dy(y1 - y0), K(std::exp(3 * c)), InverseK(1 / K)
{
}

double Computer::ItemExponencial::Evaluate(double x) const
{
    // Clamping t at 0 keeps the power from taking a negative base left of x0.
    const double t = std::max(0.0, (x + NegX0) * InverseWidth);
    return Y0 + Dy * (1 - std::pow(std::max(0.0, 1 - std::pow(t, K)), InverseK));
}

Computer::ItemBezier::ItemBezier(double x0, double y0, double qx, double qy, double x1, double y1) : ItemT(x1)
{
    Curve.Init(x0, y0, qx, qy, x1, y1);
}

// The split is at the midpoint of both x and y. The second half uses −c, so it mirrors the first
// half's bend.
Computer::ItemDouble::ItemDouble(double x0, double y0, double x1, double y1, double c)
    : ItemT(x1), First(FourthOrder(x0, y0, (x0 + x1) / 2, (y0 + y1) / 2, c)),
      Second(FourthOrder((x0 + x1) / 2, (y0 + y1) / 2, x1, y1, -c)), Split((x0 + x1) / 2)
{
}

Computer::ItemCubic::ItemCubic(double x0, double y0, double slope0, double x1, double y1, double slope1) : ItemT(x1)
{
    Curve.Init(x0, y0, slope0, x1, y1, slope1);
}

Computer::ItemStairs::ItemStairs(double x0, double y0, double x1, double y1, int n) : StepItemT(x1), X0(x0), Y0(y0)
{
    // A count of zero or less is treated as one step. For x0 = 0, x1 = 1, y0 = 0, y1 = 1 and n =
    // 4, the levels are 0, 0.25, 0.5 and 0.75, each 0.25 wide.
    const int steps = n <= 0 ? 1 : n;
    Width = (x1 - x0) / steps;
    InverseWidth = 1 / Width;
    Height = (y1 - y0) / steps;
}

Computer::ItemPulses::ItemPulses(double x0, double y0, double x1, double y1, double c) : StepItemT(x1), X0(x0)
{
    const int n = YEnvelopePoint::PatternCount(c);
    // Positive c starts on y1; zero or negative c starts on y0.
    Levels[0] = c - 1e-20 > 0 ? y1 : y0;
    Levels[1] = c - 1e-20 > 0 ? y0 : y1;
    // For c = 0.5, PatternCount gives 16, so there are 32 halves. A count of 0 gives two halves.
    Half = (x1 - x0) / (n <= 0 ? 2 : 2 * n);
    InverseHalf = 1 / Half;
}

Computer::ItemSaw::ItemSaw(double x0, double y0, double x1, double y1, double c) : ItemT(x1), X0(x0)
{
    const int n = YEnvelopePoint::PatternCount(c);
    Levels(y0, y1, c, Lower, Upper);
    Height = Upper - Lower;
    // Rate is the number of teeth per x unit, so (x − X0)·Rate counts the teeth passed.
    Rate = (n <= 0 ? 1 : n) / (x1 - x0);
}

Computer::ItemTriangles::ItemTriangles(double x0, double y0, double x1, double y1, double c) : ItemT(x1), X0(x0)
{
    const int n = YEnvelopePoint::PatternCount(c);
    Levels(y0, y1, c, Lower, Upper);
    Height = Upper - Lower;
    // Evaluate reaches Upper at odd multiples of 1, so 2n − 1 ramps end on the upper level. For n
    // = 1, one ramp rises from Lower to Upper.
    Rate = (n <= 0 ? 1 : 2 * n - 1) / (x1 - x0);
}

double Computer::ItemTriangles::Evaluate(double x) const
{
    return Lower + Height * (1 - std::fabs(std::fmod((x - X0) * Rate, 2.0) - 1));
}

Computer::ItemSines::ItemSines(double x0, double y0, double x1, double y1, double c) : ItemT(x1), X0(x0)
{
    const int n = YEnvelopePoint::PatternCount(c);
    double lower;
    Levels(y0, y1, c, lower, Upper);
    Centre = (lower + Upper) / 2;
    Amplitude = (Upper - lower) / 2;
    // The phase runs over (2n − 1)π. After the −π/2 shift it starts at sin(−π/2) = −1, the lower
    // level, and ends at +1, the upper level.
    Omega = (n <= 0 ? std::numbers::pi : 2 * std::numbers::pi * n - std::numbers::pi) / (x1 - x0);
}

double Computer::ItemSines::Evaluate(double x) const
{
    return Centre + Amplitude * std::sin((x - X0) * Omega - std::numbers::pi / 2);
}
