// The segment evaluators: which item a segment becomes, each item's curve at the points that
// define it, and fills that agree with the values.
#include "dsp/envelopes/YEnvelope.h"
#include "dsp/envelopes/YEnvelopeComputer.h"
#include "dsp/envelopes/YEnvelopeItems.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <typeinfo>
#include <vector>

namespace
{
using C = YEnvelopeComputer;

// The envelope (0, y0) → (1, y1) with the first point's type and curvatures.
std::unique_ptr<YEnvelopeComputer> Segment(int type, double c, double y0 = 0, double y1 = 1, double cx = 0)
{
    YEnvelope envelope;
    YEnvelopePoint& p = envelope.AppendPoint(YEnvelopePoint(0, y0, 12, type, c));
    p.cx = cx;
    envelope.AppendPoint(YEnvelopePoint(1, y1));
    return std::make_unique<YEnvelopeComputer>(envelope);
}

// The item of the segment (between the leading and trailing constants).
const C::Item& Middle(const YEnvelopeComputer& computer)
{
    return computer.GetItem(1);
}

// The pattern count c for n: round(64 c²) = n.
double CountC(int n)
{
    return std::sqrt(n / 64.0);
}
} // namespace

TEST(YEnvelopeItems, SegmentBecomesTheItemOfItsType)
{
    struct Case
    {
        int type;
        double c, cx, y1;
        const std::type_info& item;
    };
    const Case cases[] = {
        {YPointMode1, 0.5, 0, 1, typeid(C::ItemQuadratic)},
        {YPointMode2, 0.5, 0, 1, typeid(C::ItemFourthOrder)},
        {YPointMode3, 0.5, 0, 1, typeid(C::ItemExponencial)},
        {YPointMode3, 0, 0, 1, typeid(C::ItemLinear)},   // no curvature: linear
        {YPointFree1, 0, 0, 1, typeid(C::ItemLinear)},   // control point in the middle
        {YPointFree1, 0, 0.5, 1, typeid(C::ItemBezier)}, // cx alone still bends
        {YPointDouble1, 0.5, 0, 1, typeid(C::ItemDouble)},
        {YPointMode2, 0.5, 0, 0, typeid(C::ItemConstant)},  // flat
        {YPointStairs, 0.1, 0, 1, typeid(C::ItemConstant)}, // n = 1
        {YPointStairs, 0.5, 0, 1, typeid(C::ItemStairs)},
        {YPointPulses, 0.25, 0, 0, typeid(C::ItemPulses)}, // no flatness test
        {YPointSaw, 0.25, 0, 1, typeid(C::ItemSaw)},
        {YPointTriangles, 0.25, 0, 1, typeid(C::ItemTriangles)},
        {YPointSines, 0.25, 0, 1, typeid(C::ItemSines)},
        {YPointSmooth1, 0, 0, 1, typeid(C::ItemCubic)},
        {YPointSmooth2, 0, 0, 1, typeid(C::ItemCubic)},
    };
    for (const Case& c : cases)
    {
        auto computer = Segment(c.type, c.c, 0, c.y1, c.cx);
        ASSERT_EQ(computer->GetItemCount(), 3);
        const C::Item& item = Middle(*computer);
        EXPECT_EQ(typeid(item), c.item) << "type " << c.type << " c " << c.c;
        EXPECT_EQ(item.End, 1);
    }
    // Points closer than 1e-8 make a vertical step whatever their type.
    YEnvelope step;
    step.AppendPoint(YEnvelopePoint(0.5, 0, 12, YPointSines, 0.5));
    step.AppendPoint(YEnvelopePoint(0.5 + 1e-9, 1));
    YEnvelopeComputer computer(step);
    const YEnvelopeComputer::Item& item = computer.GetItem(1);
    EXPECT_EQ(typeid(item), typeid(C::ItemConstant));
}

TEST(YEnvelopeItems, UnknownTypeOfACurvedSegmentThrows)
{
    YEnvelope envelope;
    envelope.AppendPoint(YEnvelopePoint(0, 0, 12, 12, 0.5));
    envelope.AppendPoint(YEnvelopePoint(1, 1));
    try
    {
        YEnvelopeComputer computer(envelope);
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.GetMessage().ToStdString(), "Invalid control point type.");
    }
    // A flat or straight segment of an unknown type is still made.
    envelope[0].c = 0;
    YEnvelopeComputer straight(envelope);
    EXPECT_DOUBLE_EQ(straight.GetValue(0.25), 0.25);
}

TEST(YEnvelopeItems, PeriodicPatterns)
{
    // Saw, n = 3: the wrap happens only above 1.
    auto saw = Segment(YPointSaw, CountC(3), 0.2, 1.0);
    const C::Item& teeth = Middle(*saw);
    EXPECT_DOUBLE_EQ(teeth.Value(1.0 / 3), 1.0);           // d = 1: upper
    EXPECT_NEAR(teeth.Value(0.5), 0.2 + 0.8 * 0.5, 1e-12); // d = 1.5
    EXPECT_DOUBLE_EQ(teeth.Value(0), 0.2);

    // Pulses c = 0.25 (n = 4): 8 half-periods, the first at y1, the last at y0; c = -0.25 the reverse.
    for (double c : {0.25, -0.25})
    {
        auto pulses = Segment(YPointPulses, c, 0.1, 0.9);
        const C::Item& item = Middle(*pulses);
        const double first = c > 0 ? 0.9 : 0.1, second = c > 0 ? 0.1 : 0.9;
        for (int k = 0; k < 8; k++)
            EXPECT_DOUBLE_EQ(item.Value((k + 0.5) / 8), k % 2 == 0 ? first : second) << "c " << c << " half " << k;
    }

    // Sines c = 0 and c = 0.125: a raised-cosine ramp from y0 to y1; c = -0.125 from y1 to y0.
    for (double c : {0.0, 0.125, -0.125})
    {
        auto sines = Segment(YPointSines, c, 0, 1);
        const C::Item& item = Middle(*sines);
        for (double x : {0.0, 0.3, 0.5, 0.8})
        {
            const double ramp = 0.5 - 0.5 * std::cos(std::numbers::pi * x);
            EXPECT_NEAR(item.Value(x), c < 0 ? 1 - ramp : ramp, 1e-12) << "c " << c << " x " << x;
        }
    }

    // Triangles n = 2: three ramps, from lower to upper.
    auto triangles = Segment(YPointTriangles, CountC(2), 0, 1);
    EXPECT_NEAR(Middle(*triangles).Value(1.0 / 3), 1, 1e-12);
    EXPECT_NEAR(Middle(*triangles).Value(2.0 / 3), 0, 1e-12);
    EXPECT_NEAR(Middle(*triangles).Value(0.999999), 1, 1e-5);

    // Stairs n = 4: four steps from y0, the last at y0 + 3·dy/4.
    auto stairs = Segment(YPointStairs, CountC(4), 0, 1);
    EXPECT_DOUBLE_EQ(Middle(*stairs).Value(0.2), 0);
    EXPECT_DOUBLE_EQ(Middle(*stairs).Value(0.3), 0.25);
    EXPECT_DOUBLE_EQ(Middle(*stairs).Value(0.99), 0.75);
    EXPECT_EQ(Middle(*stairs).RightSlope(0.25), 0);
}

TEST(YEnvelopeItems, CurvesAndSlopes)
{
    // "Mode 1" c = 1 starts flat and ends with twice the secant slope; c = -1 the reverse.
    auto up = Segment(YPointMode1, 1, 0, 2);
    EXPECT_NEAR(Middle(*up).RightSlope(0), 0, 1e-12);
    EXPECT_NEAR(Middle(*up).LeftSlope(1), 4, 1e-12);
    auto down = Segment(YPointMode1, -1, 0, 2);
    EXPECT_NEAR(Middle(*down).RightSlope(0), 4, 1e-12);
    EXPECT_NEAR(Middle(*down).LeftSlope(1), 0, 1e-12);

    // "Free 1" with c = cx = 0 is the straight line.
    auto free = Segment(YPointFree1, 0, 0.25, 0.75);
    for (double x : {0.0, 0.2, 0.5, 0.9})
        EXPECT_NEAR(Middle(*free).Value(x), 0.25 + 0.5 * x, 1e-12);
    EXPECT_DOUBLE_EQ(Middle(*free).LeftSlope(0.5), 0.5);

    // "Mode 3" with c = 1 holds K = e³; the curve meets both points.
    auto exponential = Segment(YPointMode3, 1, 0, 1);
    const auto& exp = dynamic_cast<const C::ItemExponencial&>(Middle(*exponential));
    EXPECT_NEAR(exp.K, std::exp(3.0), 1e-12);
    EXPECT_NEAR(exp.Value(0), 0, 1e-12);
    EXPECT_NEAR(exp.Value(1), 1, 1e-12);

    // The fourth-order shape of -c is the point mirror of that of c.
    for (double c : {0.3, 0.8})
    {
        auto plus = Segment(YPointMode2, c), minus = Segment(YPointMode2, -c);
        for (double t : {0.1, 0.4, 0.7})
            EXPECT_NEAR(Middle(*minus).Value(t), 1 - Middle(*plus).Value(1 - t), 1e-12);
    }

    // "Double 1" passes through the midpoint and meets both ends.
    auto s = Segment(YPointDouble1, 0.9, 0, 1);
    EXPECT_NEAR(Middle(*s).Value(0.5), 0.5, 1e-12);
    EXPECT_NEAR(Middle(*s).Value(0), 0, 1e-12);
    EXPECT_NEAR(Middle(*s).Value(1), 1, 1e-12);

    // A Bezier bent by cx alone still meets both points.
    auto bent = Segment(YPointFree1, 0, 0, 1, 0.8);
    EXPECT_NEAR(Middle(*bent).Value(0), 0, 1e-9);
    EXPECT_NEAR(Middle(*bent).Value(1), 1, 1e-9);
    EXPECT_LT(Middle(*bent).Value(0.5), 0.5);
}

TEST(YEnvelopeItems, FillsAgreeWithValues)
{
    const int types[] = {YPointMode1,  YPointMode2,  YPointMode3, YPointFree1,     YPointDouble1,
                         YPointStairs, YPointPulses, YPointSaw,   YPointTriangles, YPointSines};
    for (int type : types)
        for (double c : {-0.6, 0.35})
        {
            auto computer = Segment(type, c, 0.2, 0.9, 0.4);
            const C::Item& item = Middle(*computer);
            const int n = 97;
            const double dx = 1.0 / n;
            std::vector<double> values(n + 1, -7);
            std::vector<float> floats(n + 1, -7);
            item.Fill(values.data(), n, 0, dx);
            item.FillFloat(floats.data(), n, 0, dx);
            for (int i = 0; i < n; i++)
            {
                const double expected = item.Value(i * dx);
                ASSERT_NEAR(values[size_t(i)], expected, 1e-9) << "type " << type << " c " << c << " sample " << i;
                ASSERT_NEAR(floats[size_t(i)], expected, 1e-6) << "type " << type << " c " << c << " sample " << i;
            }
            EXPECT_EQ(values[size_t(n)], -7) << "writes past count";
            values.assign(values.size(), -7);
            item.Fill(values.data(), 0, 0, dx);
            item.Fill(values.data(), -3, 0, dx);
            EXPECT_EQ(values[0], -7) << "count 0 writes nothing";
        }
}

TEST(YEnvelopeItems, StairRunsStopAtEachStep)
{
    // A fill across three steps whose boundaries fall exactly on samples.
    const C::ItemStairs stairs(0, 0, 3, 3, 3);
    std::vector<double> out(9);
    stairs.Fill(out.data(), 9, 0, 0.5);
    EXPECT_EQ(out, (std::vector<double>{0, 0, 1, 1, 2, 2, 3, 3, 4}));
    std::unique_ptr<C::Item> copy(stairs.Clone());
    EXPECT_EQ(copy->Value(2.5), 2);
    EXPECT_EQ(copy->End, 3);
}
