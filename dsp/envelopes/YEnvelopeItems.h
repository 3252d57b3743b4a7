// The segment evaluators of an envelope computer: one item per stretch between two control
// points, each holding its End (the x at which the next item takes over) and precomputed
// coefficients. Items are immutable apart from End (which the corner rounding shortens), so
// any number of threads may evaluate one item; they allocate nothing when evaluated.
#pragma once

#include "dsp/envelopes/YEnvelopeComputer.h"
#include "dsp/kernels/YVectorOps.h"
#include "foundation/math/YInterpolators.h"

#include <cmath>
#include <cstdint>

class YEnvelopeComputer::Item
{
public:
    explicit Item(double end) : End(end) {}
    virtual ~Item() = default;

    virtual Item* Clone() const = 0;
    virtual double Value(double x) const = 0;
    // count values at x, x + dx, ...; nothing for count <= 0.
    virtual void Fill(double* out, int count, double x, double dx) const = 0;
    virtual void FillFloat(float* out, int count, double x, double dx) const = 0;
    // The slope arriving at x and leaving x: the derivative where the item has one, else the
    // difference quotient over 1e-10.
    virtual double LeftSlope(double x) const;
    virtual double RightSlope(double x) const;

    double End;
};

namespace YEnvelopeItemDetail
{
// Value, Clone and the per-sample fills of an item whose Evaluate is not virtual.
template <class Derived>
class ItemT : public YEnvelopeComputer::Item
{
public:
    using Item::Item;
    Item* Clone() const override { return new Derived(static_cast<const Derived&>(*this)); }
    double Value(double x) const override { return static_cast<const Derived&>(*this).Evaluate(x); }
    void Fill(double* out, int count, double x, double dx) const override { FillPerSample(out, count, x, dx); }
    void FillFloat(float* out, int count, double x, double dx) const override { FillPerSample(out, count, x, dx); }

protected:
    template <class Sample>
    void FillPerSample(Sample* out, int count, double x, double dx) const
    {
        const Derived& self = static_cast<const Derived&>(*this);
        for (int i = 0; i < count; i++, x += dx)
            out[i] = Sample(self.Evaluate(x));
    }
};

// Items that hold one value over whole steps (constant, stairs, pulses) fill runs with a vector set.
template <class Derived>
class StepItemT : public ItemT<Derived>
{
public:
    using ItemT<Derived>::ItemT;
    void Fill(double* out, int count, double x, double dx) const override { FillRuns(out, count, x, dx); }
    void FillFloat(float* out, int count, double x, double dx) const override { FillRuns(out, count, x, dx); }
    double LeftSlope(double) const override { return 0; }
    double RightSlope(double) const override { return 0; }

private:
    template <class Sample>
    void FillRuns(Sample* out, int count, double x, double dx) const;
};
} // namespace YEnvelopeItemDetail

class YEnvelopeComputer::ItemConstant : public YEnvelopeItemDetail::StepItemT<ItemConstant>
{
public:
    ItemConstant(double end, double level) : StepItemT(end), Level(level) {}
    double Evaluate(double) const { return Level; }
    // The whole fill is one run.
    int Step(double) const { return 0; }
    double StepLevel(int) const { return Level; }
    double StepEnd(int) const { return Huge; }

    double Level;
};

class YEnvelopeComputer::ItemLinear : public YEnvelopeItemDetail::ItemT<ItemLinear>
{
public:
    ItemLinear(double x0, double y0, double x1, double y1);
    double Evaluate(double x) const { return Slope * x + Offset; }
    void Fill(double* out, int count, double x, double dx) const override { RunningSum(out, count, x, dx); }
    void FillFloat(float* out, int count, double x, double dx) const override { RunningSum(out, count, x, dx); }
    double LeftSlope(double) const override { return Slope; }
    double RightSlope(double) const override { return Slope; }

    double Offset;
    double Slope;

private:
    template <class Sample>
    void RunningSum(Sample* out, int count, double x, double dx) const
    {
        double y = Evaluate(x);
        const double step = Slope * dx;
        for (int i = 0; i < count; i++, y += step)
            out[i] = Sample(y);
    }
};

// y0 + dy·((1 − c)·t + c·t²), as a·x² + b·x + c0.
class YEnvelopeComputer::ItemQuadratic : public YEnvelopeItemDetail::ItemT<ItemQuadratic>
{
public:
    ItemQuadratic(double x0, double y0, double x1, double y1, double c);
    double Evaluate(double x) const { return (A * x + B) * x + C; }
    double LeftSlope(double x) const override { return 2 * A * x + B; }
    double RightSlope(double x) const override { return 2 * A * x + B; }

    double A, B, C;
};

// y0 + dy·u(t) with u(t) = c·t⁴ + (1 − c)·t for c > 0 and its point mirror for c ≤ 0.
class YEnvelopeComputer::ItemFourthOrder : public YEnvelopeItemDetail::ItemT<ItemFourthOrder>
{
public:
    ItemFourthOrder(double x0, double y0, double x1, double y1, double c);
    double Evaluate(double x) const { return Curve.Evaluate(x); }
    double LeftSlope(double x) const override { return Derivative(x); }
    double RightSlope(double x) const override { return Derivative(x); }

    YQuarticInterpolator Curve;

private:
    double Derivative(double x) const { return ((4 * Curve.c4 * x + 3 * Curve.c3) * x + 2 * Curve.c2) * x + Curve.c1; }
};

// y0 + dy·(1 − max(0, 1 − t^K)^(1/K)), K = e^(3c).
class YEnvelopeComputer::ItemExponencial : public YEnvelopeItemDetail::ItemT<ItemExponencial>
{
public:
    ItemExponencial(double x0, double y0, double x1, double y1, double c);
    double Evaluate(double x) const;

    double NegX0, InverseWidth, Y0, Dy, K, InverseK;
};

// The quadratic Bezier from P0 over the control point to P1, as a function of x.
class YEnvelopeComputer::ItemBezier : public YEnvelopeItemDetail::ItemT<ItemBezier>
{
public:
    ItemBezier(double x0, double y0, double qx, double qy, double x1, double y1);
    double Evaluate(double x) const { return Curve.Evaluate(x); }

    YQuadraticInterpolator Curve;
};

// S-curve: the fourth-order curve with c from P0 to the midpoint, with −c from there to P1.
class YEnvelopeComputer::ItemDouble : public YEnvelopeItemDetail::ItemT<ItemDouble>
{
public:
    ItemDouble(double x0, double y0, double x1, double y1, double c);
    double Evaluate(double x) const { return x < Split ? First.Evaluate(x) : Second.Evaluate(x); }

    YQuarticInterpolator First;
    YQuarticInterpolator Second;
    double Split;
};

// The cubic through two points with given slopes.
class YEnvelopeComputer::ItemCubic : public YEnvelopeItemDetail::ItemT<ItemCubic>
{
public:
    ItemCubic(double x0, double y0, double slope0, double x1, double y1, double slope1);
    double Evaluate(double x) const { return Curve.Evaluate(x); }
    double LeftSlope(double x) const override { return Derivative(x); }
    double RightSlope(double x) const override { return Derivative(x); }

    YCubicInterpolator Curve;

private:
    double Derivative(double x) const { return (3 * Curve.c3 * x + 2 * Curve.c2) * x + Curve.c1; }
};

// n flat steps from y0 toward y1, the last at y0 + (n − 1)·dy/n.
class YEnvelopeComputer::ItemStairs : public YEnvelopeItemDetail::StepItemT<ItemStairs>
{
public:
    ItemStairs(double x0, double y0, double x1, double y1, int n);
    double Evaluate(double x) const { return StepLevel(Step(x)); }
    int Step(double x) const { return int((x - X0) * InverseWidth); }
    double StepLevel(int k) const { return Y0 + k * Height; }
    double StepEnd(int k) const { return X0 + (k + 1) * Width; }

    double X0, Y0, Width, InverseWidth, Height;
};

// 2n half-periods alternating between two levels, starting with the first.
class YEnvelopeComputer::ItemPulses : public YEnvelopeItemDetail::StepItemT<ItemPulses>
{
public:
    ItemPulses(double x0, double y0, double x1, double y1, double c);
    double Evaluate(double x) const { return StepLevel(Step(x)); }
    int Step(double x) const { return int((x - X0) * InverseHalf); }
    double StepLevel(int k) const { return Levels[k & 1]; }
    double StepEnd(int k) const { return X0 + (k + 1) * Half; }

    double X0;
    double Levels[2];
    double Half, InverseHalf;
};

// n teeth rising from the lower level to the upper one.
class YEnvelopeComputer::ItemSaw : public YEnvelopeItemDetail::ItemT<ItemSaw>
{
public:
    ItemSaw(double x0, double y0, double x1, double y1, double c);
    double Evaluate(double x) const
    {
        double d = (x - X0) * Rate;
        if (d > 1)
            d -= double(int64_t(d));
        return Lower + Height * d;
    }

    double X0, Lower, Upper, Height, Rate;
};

// 2n − 1 ramps, from the lower level to the upper one.
class YEnvelopeComputer::ItemTriangles : public YEnvelopeItemDetail::ItemT<ItemTriangles>
{
public:
    ItemTriangles(double x0, double y0, double x1, double y1, double c);
    double Evaluate(double x) const;

    double X0, Lower, Upper, Height, Rate;
};

// n − ½ periods of a sine, from the lower level to the upper one.
class YEnvelopeComputer::ItemSines : public YEnvelopeItemDetail::ItemT<ItemSines>
{
public:
    ItemSines(double x0, double y0, double x1, double y1, double c);
    double Evaluate(double x) const;

    double X0, Centre, Upper, Amplitude, Omega;
};

template <class Derived>
template <class Sample>
void YEnvelopeItemDetail::StepItemT<Derived>::FillRuns(Sample* out, int count, double x, double dx) const
{
    const Derived& self = static_cast<const Derived&>(*this);
    int done = 0;
    while (done < count)
    {
        const int k = self.Step(x);
        // The samples of this step: every x + i·dx below the step's end, at least the current one.
        int run = count - done;
        if (dx > 0)
        {
            const double samples = std::ceil((self.StepEnd(k) - x) / dx);
            if (samples < run)
                run = samples < 1 ? 1 : int(samples);
        }
        YVectorOps::Set(Sample(self.StepLevel(k)), out + done, run);
        done += run;
        x += run * dx;
    }
}
