// Segment interpolators of envelopes and graphs: each turns a few control values into a
// polynomial in absolute x and fills runs of samples from it, in double or float.
#pragma once

#include <cstdint>

// The cubic through two points with given slopes: y = c3·x³ + c2·x² + c1·x + c0.
class YCubicInterpolator
{
public:
    void Init(double x0, double y0, double slope0, double x1, double y1, double slope1);

    double Evaluate(double x) const;
    // Write count values for x, x + step, x + 2·step ... and return the next x.
    double Compute(double* values, int32_t count, double x, double step) const;
    double ComputeFloat(float* values, int32_t count, double x, double step) const;

    double c3 = 0, c2 = 0, c1 = 0, c0 = 0;
};

// The quadratic Bézier curve from (x0, y0) to (x2, y2) with (x1, y1) as control point,
// taken as y over x.
class YQuadraticInterpolator
{
public:
    void Init(double x0, double y0, double x1, double y1, double x2, double y2);

    double Evaluate(double x) const;
    double Compute(double* values, int32_t count, double x, double step) const;
    double ComputeFloat(float* values, int32_t count, double x, double step) const;

    // y(t) = a·t² + b·t + c, or y(x) when the curve is a parabola in x.
    double a = 0, b = 0, c = 0;
    // Set when x is linear in the curve parameter, so y is a parabola in x.
    bool parabolaInX = true;
    // Used otherwise to find the curve parameter of an x.
    double parameterOffset = 0;
    double discriminantOffset = 0;
    double curvature = 0;
    double inverseCurvature = 0;
};

// A quartic curve of a normalised shape k4·t⁴ + ... + k0 on t in [0, 1], mapped onto a segment
// from (x0, y0) to (x1, y1): y = y0 + (y1 − y0)·shape((x − x0) / (x1 − x0)), kept in absolute x.
class YQuarticInterpolator
{
public:
    YQuarticInterpolator(double k4, double k3, double k2, double k1, double k0);

    void Init(double x0, double y0, double x1, double y1);

    double Evaluate(double x) const;
    double Compute(double* values, int32_t count, double x, double step) const;
    double ComputeFloat(float* values, int32_t count, double x, double step) const;

    double c4 = 0, c3 = 0, c2 = 0, c1 = 0, c0 = 0;

private:
    double k4, k3, k2, k1, k0;
};
