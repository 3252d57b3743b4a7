// The envelope computer: the curve before, between and after the points, smooth segments,
// rounded corners, silence, sequential evaluation and fills, and that evaluating allocates
// nothing.
#include "dsp/envelopes/YEnvelope.h"
#include "dsp/envelopes/YEnvelopeComputer.h"
#include "dsp/envelopes/YEnvelopeItems.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Every point type in turn, with rounded corners on some points.
void BuildMixed(YEnvelope& envelope)
{
    // 13 points at x = i/12 run from 0 to 1. i % 12 cycles the point type, and the curvature
    // alternates between 0.4 and -0.3.
    const double ys[] = {0.1, 0.9, 0.4, 0.7, 0.0, 0.6, 0.3, 0.8, 0.2, 1.0, 0.5, 0.9, 0.3};
    for (int i = 0; i < 13; i++)
    {
        YEnvelopePoint& point = envelope.AppendPoint(YEnvelopePoint(i / 12.0, ys[i], 12, i % 12, i % 2 ? 0.4 : -0.3));
        point.cx = 0.3;
        // Points 1, 4, 7 and 10 get rounded corners, with the smoothing type alternating 1, 0, 1,
        // 0.
        if (i % 3 == 1)
        {
            point.SmoothX1 = point.SmoothX2 = 0.6;
            point.SmoothingType = i % 2;
        }
    }
}
} // namespace

TEST(YEnvelopeComputer, FlatOutsideThePointsAndForFewPoints)
{
    YEnvelope empty(0, 1, -1, 3);
    // With no points, GetValue gives a constant, here 1 at 0.3.
    EXPECT_DOUBLE_EQ(YEnvelopeComputer(empty).GetValue(0.3), 1);
    YEnvelope one;
    one.AppendPoint(YEnvelopePoint(0.4, 0.7));
    YEnvelopeComputer single(one);
    EXPECT_DOUBLE_EQ(single.GetValue(-5), 0.7);
    EXPECT_DOUBLE_EQ(single.GetValue(5), 0.7);

    YEnvelope two;
    two.AppendPoint(YEnvelopePoint(0.25, 0.2));
    two.AppendPoint(YEnvelopePoint(0.75, 0.6));
    YEnvelopeComputer computer(two);
    // Before the first point the value holds at 0.2 and after the last at 0.6. Between them it is
    // linear: at 0.5, halfway, (0.2 + 0.6) / 2 = 0.4.
    EXPECT_DOUBLE_EQ(computer.GetValue(0), 0.2);
    EXPECT_DOUBLE_EQ(computer.GetValue(0.5), 0.4);
    EXPECT_DOUBLE_EQ(computer.GetValue(1), 0.6);
    // The curve ends at 0.6, not 0, so it never falls silent and the silence start stays Huge.
    EXPECT_DOUBLE_EQ(computer.GetSilenceStart(), YEnvelopeComputer::Huge);
}

TEST(YEnvelopeComputer, JumpTakesTheValueAfterIt)
{
    YEnvelope envelope;
    envelope.AppendPoint(YEnvelopePoint(0, 0));
    envelope.AppendPoint(YEnvelopePoint(0.5, 0));
    envelope.AppendPoint(YEnvelopePoint(0.5, 1));
    envelope.AppendPoint(YEnvelopePoint(1, 1));
    YEnvelopeComputer computer(envelope);
    EXPECT_DOUBLE_EQ(computer.GetValue(0.4999), 0);
    // Two points share x = 0.5; at exactly 0.5 the later point's y of 1 wins.
    EXPECT_DOUBLE_EQ(computer.GetValue(0.5), 1);
}

TEST(YEnvelopeComputer, SmoothSegments)
{
    // "Smooth 2" leaves a local minimum flat and a local maximum with the mean slope.
    YEnvelope envelope;
    envelope.AppendPoint(YEnvelopePoint(0, 1));
    envelope.AppendPoint(YEnvelopePoint(0.5, 0, 12, YPointSmooth2));
    envelope.AppendPoint(YEnvelopePoint(1, 1, 12, YPointSmooth2));
    envelope.AppendPoint(YEnvelopePoint(1.5, 0));
    envelope.MaxX = 2;
    YEnvelopeComputer computer(envelope);
    // Item 0 is the constant before the first point, so item 2 is the segment from 0.5 to 1.
    const auto& cubic = computer.GetItem(2);
    // (0.5, 0) lies below both neighbours, a local minimum, so its slope is 0.
    EXPECT_NEAR(cubic.RightSlope(0.5), 0, 1e-9);
    EXPECT_NEAR(cubic.LeftSlope(1), 0, 1e-9); // mean of +2 and -2
    EXPECT_NEAR(cubic.Value(1), 1, 1e-12);

    // "Smooth 1" takes the slopes of the items beside it.
    YEnvelope joined;
    joined.AppendPoint(YEnvelopePoint(0, 0));
    joined.AppendPoint(YEnvelopePoint(0.5, 0.5, 12, YPointSmooth1));
    joined.AppendPoint(YEnvelopePoint(1, 0.75));
    joined.AppendPoint(YEnvelopePoint(2, 0.25));
    joined.MaxX = 2;
    YEnvelopeComputer smooth(joined);
    const auto& join = smooth.GetItem(2);
    // The slope at 0.5 is 1, that of the line from (0, 0). The slope at 1 is -0.5, that of the
    // next line, from (1, 0.75) to (2, 0.25).
    EXPECT_NEAR(join.RightSlope(0.5), 1, 1e-6);
    EXPECT_NEAR(join.LeftSlope(1), -0.5, 1e-6);
}

TEST(YEnvelopeComputer, RoundedCornersAndSilence)
{
    for (int smoothingType : {0, 1})
    {
        YEnvelope envelope;
        envelope.AppendPoint(YEnvelopePoint(0, 0));
        YEnvelopePoint& peak = envelope.AppendPoint(YEnvelopePoint(0.5, 1));
        // A SmoothX of 1 on both sides with 0.5-wide gaps makes the window [0.25, 0.75], half the
        // gap on each side.
        peak.SmoothX1 = peak.SmoothX2 = 1;
        peak.SmoothingType = smoothingType;
        envelope.AppendPoint(YEnvelopePoint(1, 0));
        envelope.AppendPoint(YEnvelopePoint(1.5, 0));
        YEnvelopeComputer computer(envelope);
        EXPECT_EQ(computer.GetItemCount(), 6);
        // The window [0.25, 0.75] replaces the corner; it is continuous at both ends.
        EXPECT_NEAR(computer.GetValue(0.25), 0.5, 1e-9);
        EXPECT_LT(computer.GetValue(0.5), 0.99);
        EXPECT_NEAR(computer.GetValue(0.75), 0.5, 1e-9);
        EXPECT_NEAR(computer.GetValue(0.8), 0.4, 1e-9);
        // The curve reaches 0 at x = 1 and stays there, so silence starts at 1.
        EXPECT_DOUBLE_EQ(computer.GetSilenceStart(), 1);
    }
    // A smoothed last zero point falls silent at the end of its window.
    YEnvelope envelope;
    envelope.AppendPoint(YEnvelopePoint(0, 1));
    YEnvelopePoint& low = envelope.AppendPoint(YEnvelopePoint(0.5, 0));
    envelope.AppendPoint(YEnvelopePoint(1, 0));
    // Here the window extends 0.5 × 0.5 × 0.5 = 0.125 past the point, so silence starts at 0.625
    // rather than 0.5.
    low.SmoothX1 = low.SmoothX2 = 0.5;
    EXPECT_DOUBLE_EQ(YEnvelopeComputer(envelope).GetSilenceStart(), 0.625);
}

TEST(YEnvelopeComputer, SequentialQueriesFillsAndRewind)
{
    YEnvelope envelope;
    BuildMixed(envelope);
    YEnvelopeComputer reference(envelope);
    const int n = 1000;
    // x runs from -0.1 to about 1.1, covering the flat parts before and after the points.
    const double dx = 1.2 / n, start = -0.1;
    std::vector<double> expected(n);
    for (int i = 0; i < n; i++)
        expected[size_t(i)] = reference.GetValue(start + i * dx);
    // The same values through fills in blocks of several sizes.
    for (int block : {1, 7, 64, 1000})
    {
        YEnvelopeComputer computer(envelope);
        std::vector<double> values(n);
        std::vector<float> floats(n);
        for (int done = 0; done < n; done += block)
        {
            // When block does not divide n the last fill is shorter; for 7 it covers the last 6
            // samples. Each fill starts where the previous one ended, so the computer only moves
            // forward.
            const int count = std::min(block, n - done);
            computer.Fill(values.data() + done, count, start + done * dx, dx);
        }
        YEnvelopeComputer floatComputer(envelope);
        floatComputer.FillFloat(floats.data(), n, start, dx);
        for (int i = 0; i < n; i++)
        {
            ASSERT_NEAR(values[size_t(i)], expected[size_t(i)], 1e-9) << "block " << block << " sample " << i;
            // The float fill is checked to 1e-6 rather than 1e-9, allowing for single precision.
            ASSERT_NEAR(floats[size_t(i)], expected[size_t(i)], 1e-6) << "sample " << i;
        }
    }
    // Going back needs Rewind.
    reference.Rewind(0.1);
    EXPECT_DOUBLE_EQ(reference.GetValue(0.1), YEnvelopeComputer(envelope).GetValue(0.1));

    // A copy evaluates like its original.
    YEnvelopeComputer copy;
    copy.Assign(reference);
    // The copy is rewound to -1, before the first point, so it can read every x below in ascending
    // order.
    copy.Rewind(-1);
    YEnvelopeComputer fresh(envelope);
    for (double x : {0.0, 0.33, 0.71, 0.95})
        EXPECT_DOUBLE_EQ(copy.GetValue(x), fresh.GetValue(x));
}

TEST(YEnvelopeComputer, EvaluatingAllocatesNothing)
{
    YEnvelope envelope;
    BuildMixed(envelope);
    YEnvelopeComputer computer(envelope);
    std::vector<double> values(512);
    std::vector<float> floats(512);
    double sum = 0;
    YAllocationCounter counter;
    for (int block = 0; block < 4; block++)
    {
        // Each pass ends near x = 1, so Rewind(0) comes before the next pass starts from 0 again.
        computer.Rewind(0);
        computer.Fill(values.data(), 512, 0, 1.0 / 512);
        computer.Rewind(0);
        computer.FillFloat(floats.data(), 512, 0, 1.0 / 512);
        computer.Rewind(0);
        for (int i = 0; i < 512; i++)
            sum += computer.GetValue(i / 512.0);
    }
    EXPECT_EQ(counter.GetCount(), 0);
    // The sum is checked so the GetValue loop has a result that is used.
    EXPECT_TRUE(std::isfinite(sum));
}
