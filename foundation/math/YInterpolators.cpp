/*
 * Turns control values into coefficients once, in Init, so that filling a run costs one polynomial
 * evaluation per sample. The quadratic Bézier is the exception when its x is not linear in its
 * parameter: each x is first mapped back to that parameter through a square root. Fill steps x by
 * a fixed step and returns where it stopped, so consecutive calls continue one run.
 */
#include "foundation/math/YInterpolators.h"

#include <algorithm>
#include <cmath>

namespace
{
template <class Curve, class Sample>
double Fill(const Curve& curve, Sample* values, int32_t count, double x, double step)
{
    for (int32_t i = 0; i < count; ++i)
    {
        values[i] = static_cast<Sample>(curve.Evaluate(x));
        x += step;
    }
    return x;
}
}

void YCubicInterpolator::Init(double x0, double y0, double slope0, double x1, double y1, double slope1)
{
    // h must not be 0. Example: (0, 0, slope 0) to (1, 1, slope 0) gives d = 3 and c = −2, so y =
    // 3x² − 2x³ after expansion.
    const double h = x1 - x0;
    const double delta = y1 - y0;
    // The local cubic y0 + s0·t + d·t² + c·t³ with t = x − x0 ...
    const double d = (3 * delta - (2 * slope0 + slope1) * h) / (h * h);
    const double c = (delta - h * h * d - slope0 * h) / (h * h * h);
    // ... expanded to absolute x.
    c3 = c;
    c2 = d - 3 * c * x0;
    c1 = 3 * c * x0 * x0 + slope0 - 2 * d * x0;
    c0 = d * x0 * x0 + y0 - slope0 * x0 - c * x0 * x0 * x0;
}

double YCubicInterpolator::Evaluate(double x) const
{
    return ((c3 * x + c2) * x + c1) * x + c0;
}

double YCubicInterpolator::Compute(double* values, int32_t count, double x, double step) const
{
    return Fill(*this, values, count, x, step);
}

double YCubicInterpolator::ComputeFloat(float* values, int32_t count, double x, double step) const
{
    return Fill(*this, values, count, x, step);
}

void YQuadraticInterpolator::Init(double x0, double y0, double x1, double y1, double x2, double y2)
{
    // The Bernstein form (1 − t)²·y0 + 2t(1 − t)·y1 + t²·y2 regrouped as a·t² + b·t + c; x(t) has
    // the same shape with e as its t² term.
    a = y0 - 2 * y1 + y2;
    b = 2 * (y1 - y0);
    c = y0;
    const double e = x0 - 2 * x1 + x2;
    // With e near 0, x(t) = x0 + t·(x2 − x0), so t = (x − x0)·r is substituted into a·t² + b·t +
    // c.
    if (std::fabs(e) < 1e-10)
    {
        // x is linear in t: rewrite the coefficients in x.
        parabolaInX = true;
        const double r = 1 / (x2 - x0);
        const double ar2 = a * r * r;
        const double newA = ar2;
        const double newB = b * r - 2 * ar2 * x0;
        const double newC = ar2 * x0 * x0 - b * r * x0 + c;
        a = newA;
        b = newB;
        c = newC;
        return;
    }
    parabolaInX = false;
    // Otherwise x = x(t) is solved for the root t that rises with x. For x0 = 0, x1 = 0.25, x2 = 1
    // (e = 0.5), x = 0 gives t = 0.25 / 0.5 − 0.5 = 0, and x = 1 gives 0.75 / 0.5 − 0.5 = 1.
    parameterOffset = (x0 - x1) / e;
    discriminantOffset = x1 * x1 - x0 * x2;
    curvature = e;
    inverseCurvature = 1 / e;
}

double YQuadraticInterpolator::Evaluate(double x) const
{
    if (parabolaInX)
        return (a * x + b) * x + c;
    // The curve parameter of x; a control point outside the x range can make the
    // discriminant negative, which is clamped to 0.
    const double t = std::sqrt(std::max(0.0, curvature * x + discriminantOffset)) * inverseCurvature + parameterOffset;
    return (a * t + b) * t + c;
}

double YQuadraticInterpolator::Compute(double* values, int32_t count, double x, double step) const
{
    return Fill(*this, values, count, x, step);
}

double YQuadraticInterpolator::ComputeFloat(float* values, int32_t count, double x, double step) const
{
    return Fill(*this, values, count, x, step);
}

YQuarticInterpolator::YQuarticInterpolator(double k4, double k3, double k2, double k1, double k0)
    : k4(k4), k3(k3), k2(k2), k1(k1), k0(k0)
{
}

void YQuarticInterpolator::Init(double x0, double y0, double x1, double y1)
{
    // Needs x1 ≠ x0. Each coefficient expands delta·shape((x − x0)·r) binomially. The shape t
    // alone (k1 = 1) gives c1 = delta·r and c0 = y0 − delta·r·x0, the straight line between the
    // points.
    const double r = 1 / (x1 - x0);
    const double delta = y1 - y0;
    const double r2 = r * r, r3 = r2 * r, r4 = r3 * r;
    const double x02 = x0 * x0, x03 = x02 * x0, x04 = x03 * x0;
    c4 = delta * k4 * r4;
    c3 = delta * (k3 * r3 - 4 * k4 * r4 * x0);
    c2 = delta * (6 * k4 * r4 * x02 - 3 * k3 * r3 * x0 + k2 * r2);
    c1 = delta * (-4 * k4 * r4 * x03 + 3 * k3 * r3 * x02 - 2 * k2 * r2 * x0 + k1 * r);
    c0 = y0 + delta * (k4 * r4 * x04 - k3 * r3 * x03 + k2 * r2 * x02 - k1 * r * x0 + k0);
}

double YQuarticInterpolator::Evaluate(double x) const
{
    return (((c4 * x + c3) * x + c2) * x + c1) * x + c0;
}

double YQuarticInterpolator::Compute(double* values, int32_t count, double x, double step) const
{
    return Fill(*this, values, count, x, step);
}

double YQuarticInterpolator::ComputeFloat(float* values, int32_t count, double x, double step) const
{
    return Fill(*this, values, count, x, step);
}
