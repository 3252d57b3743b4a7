// The envelope model: validation, point attributes, curvature texts, smoothing rooms and the
// envelope's XML form.
#include "dsp/envelopes/YEnvelope.h"

#include "streams/xml/YXMLStoreContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Every point gets y 0.5, so only x varies; the default flags LockSides and Proportional are the
// ones the smoothing test's first limits, 0.2 and 0.4, come from.
YEnvelope Make(const std::vector<double>& xs, uint8_t flags = YEnvelopePoint::LockSides | YEnvelopePoint::Proportional)
{
    YEnvelope envelope;
    for (double x : xs)
        envelope.AppendPoint(YEnvelopePoint(x, 0.5, flags));
    return envelope;
}

std::vector<double> Xs(const YEnvelope& envelope)
{
    std::vector<double> xs;
    for (const YEnvelopePoint* point : envelope.Points)
        xs.push_back(point->x);
    return xs;
}
} // namespace

TEST(YEnvelope, ValidateSeparatesSortsAndDeletes)
{
    struct Case
    {
        std::vector<double> in, out;
    };
    // Each case pairs the x values before Validate with those after: an x equal to the next one
    // moves 1e-10 down, so {0.2, 0.5, 0.5, 0.9} keeps four points with the first 0.5 just below
    // the second.
    const Case cases[] = {
        {{0.2, 0.5, 0.5, 0.9}, {0.2, 0.5 - 1e-10, 0.5, 0.9}},
        {{0, 0, 1}, {0, 1}},                                // pushed below MinX: deleted
        {{0.5, 0.5, 0.5}, {0.5 - 1e-10, 0.5 - 1e-10, 0.5}}, // a second run separates them
        {{0.9, 0.2, 0.5}, {0.2, 0.5, 0.9}},                 // sorted before separating
        {{-3, 0.5, 7}, {0, 0.5, 1}},                        // clamped into the range
    };
    for (const Case& c : cases)
    {
        YEnvelope envelope = Make(c.in);
        envelope.Validate();
        const std::vector<double> xs = Xs(envelope);
        // The sizes are compared first because deleted points shorten the list, and the loop below
        // indexes both vectors.
        ASSERT_EQ(xs.size(), c.out.size());
        for (size_t i = 0; i < xs.size(); i++)
            EXPECT_DOUBLE_EQ(xs[i], c.out[i]) << "point " << i << " of case starting " << c.in[0];
    }
}

TEST(YEnvelope, ValidateNeverMovesFixedOrLockedPoints)
{
    // Neither FixedX nor Locked lets the 1e-10 separation apply, so the two points at 0.5 stay
    // equal.
    for (uint8_t flags : {uint8_t(YEnvelopePoint::FixedX), uint8_t(YEnvelopePoint::Locked)})
    {
        YEnvelope envelope = Make({0.5, 0.5}, flags);
        envelope.Validate();
        EXPECT_EQ(Xs(envelope), (std::vector<double>{0.5, 0.5}));
    }
    // At equal x a point fixed on both axes sorts first.
    YEnvelope envelope;
    // Appending the unfixed 0.4 before the fixed one shows that the sort reorders them; since the
    // fixed point holds its x, the separation moves the other one up by 1e-10 rather than down.
    envelope.AppendPoint(YEnvelopePoint(0.9, 0));
    envelope.AppendPoint(YEnvelopePoint(0.4, 0.25));
    envelope.AppendPoint(YEnvelopePoint(0.4, 0.75, YEnvelopePoint::FixedX | YEnvelopePoint::FixedY));
    envelope.Validate();
    EXPECT_DOUBLE_EQ(envelope[0].y, 0.75);
    EXPECT_DOUBLE_EQ(envelope[1].x, 0.4 + 1e-10);
}

TEST(YEnvelope, NormalizeDuplicatesAndSelection)
{
    // Points are appended unsorted, so index 1 is the one at 0.2; after NormalizeY the lowest y,
    // 0.2, reads 0 and the highest, 0.6, reads 2.
    YEnvelope envelope(0, 1, 0, 2);
    for (double y : {0.3, 0.2, 0.6})
        envelope.AppendPoint(YEnvelopePoint(y, y));
    envelope.NormalizeY();
    EXPECT_DOUBLE_EQ(envelope[0].y, 0.3); // the first point keeps its y
    EXPECT_DOUBLE_EQ(envelope[1].y, 0);
    EXPECT_DOUBLE_EQ(envelope[2].y, 2);

    YEnvelope duplicates = Make({0.1, 0.1, 0.4});
    duplicates.RemoveDuplicates();
    EXPECT_EQ(duplicates.GetCount(), 2);

    // All three points are selected, yet DeleteSelected keeps the one also marked FixedY, the
    // point at 0.2.
    YEnvelope selection = Make({0.1, 0.2, 0.3}, YEnvelopePoint::Selected);
    selection[1].Flags |= YEnvelopePoint::FixedY;
    selection.DeleteSelected();
    ASSERT_EQ(selection.GetCount(), 1);
    EXPECT_DOUBLE_EQ(selection[0].x, 0.2);
}

TEST(YEnvelope, SmoothingRoomAndWindow)
{
    YEnvelope envelope = Make({0.1, 0.3, 0.9});
    double left, right;
    // The gaps are 0.2 to the left neighbour and 0.6 to the right; with LockSides and Proportional
    // both limits lie the smaller half-gap, 0.1, from the point, so 0.3 ± 0.1.
    envelope.GetSmoothingLimits(1, left, right);
    EXPECT_DOUBLE_EQ(left, 0.2);
    EXPECT_DOUBLE_EQ(right, 0.4);
    envelope[1].Flags = 0; // midpoints
    envelope.GetSmoothingLimits(1, left, right);
    EXPECT_DOUBLE_EQ(left, 0.2);
    EXPECT_DOUBLE_EQ(right, 0.6);
    envelope[0].Flags = 0; // the first point mirrors its right limit
    // The first point has only a right neighbour: the midpoint 0.2 lies 0.1 away, and the left
    // limit sits 0.1 below x, at 0.0.
    envelope.GetSmoothingLimits(0, left, right);
    EXPECT_DOUBLE_EQ(left, 0.0);
    EXPECT_DOUBLE_EQ(right, 0.2);

    envelope[1].SmoothX1 = 0.5;
    envelope[1].SmoothX2 = 1;
    double from, to;
    // Point 1's flags are still 0, so the limits are 0.2 and 0.6: from = 0.3 − 0.5 · 0.1 = 0.25
    // and to = 0.3 + 1 · 0.3 = 0.6.
    envelope.GetSmoothingRange(1, from, to);
    EXPECT_DOUBLE_EQ(from, 0.25);
    EXPECT_DOUBLE_EQ(to, 0.6);
    envelope[1].Flags = YEnvelopePoint::LockSides;
    // With only LockSides set, the right end 0.45 lies halfway from the point at 0.3 to the
    // earlier right end of 0.6.
    envelope.GetSmoothingRange(1, from, to);
    EXPECT_DOUBLE_EQ(to, 0.45);
}

TEST(YEnvelopePoint, CurvatureTexts)
{
    struct Case
    {
        int type;
        double c, cx;
        const char* text;
    };
    // A negative c reads as a negative percentage for the curve modes but as a plain count for the
    // pattern types, and Free 1 writes cx before c; the listed counts fit 64 · c² rounded, so
    // 0.125 gives 1, 0.5 gives 16 and 1 gives 64.
    const Case cases[] = {
        {YPointMode1, -0.355, 0, "-35%"},
        {YPointMode3, 0.5, 0, "50%"},
        {YPointFree1, 0.2, -0.5, "-50% x 20%"},
        {YPointStairs, 0.125, 0, "1 stair"},
        {YPointStairs, 1, 0, "64 stairs"},
        {YPointPulses, 0.5, 0, "16 pulses"},
        {YPointSaw, 0, 0, "1 tooth"},
        {YPointTriangles, -0.25, 0, "4 triangles"},
        {YPointSines, 0.25, 0, "4 waves"},
        {YPointSmooth1, 0.3, 0, ""},
        {YPointSmooth2, 0.3, 0, ""},
    };
    for (const Case& c : cases)
    {
        YEnvelopePoint point(0, 0, 0, c.type, c.c);
        point.cx = c.cx;
        EXPECT_EQ(point.GetCurvatureText().ToStdString(), c.text) << "type " << c.type << " c " << c.c;
    }
    // PatternCount alone can return 0: 64 · 0.0625² is 0.25, and 64 · 0.0883883² falls just short
    // of 0.5, so both round to 0, while the texts above show at least one.
    EXPECT_EQ(YEnvelopePoint::PatternCount(0.0625), 0); // 0.25 rounds down
    EXPECT_EQ(YEnvelopePoint::PatternCount(-0.125), 1);
    EXPECT_EQ(YEnvelopePoint::PatternCount(0.0883883), 0); // 0.49999...
}

TEST(YEnvelopePoint, AttributesRoundTripWithDefaultsOmitted)
{
    YEnvelopePoint point(0.25, -0.5, YEnvelopePoint::Proportional, YPointFree1, 0.3);
    point.cx = -0.2;
    point.SmoothX1 = 0.4;
    point.SmoothX2 = 0.7;
    point.SmoothingType = 1;
    // Storing writes into this element and loading reads the same element back; the bool of
    // YXMLStoreContext chooses the direction.
    YXmlItem element("Point");
    YXMLStoreContext store{true, &element};
    point.Store(store);
    // Enumerations are written as texts, so smoothing type index 1 comes out as "Mode 2".
    EXPECT_EQ(element.GetAttributeWithDefault("Type", "").ToStdString(), "Free 1");
    EXPECT_EQ(element.GetAttributeWithDefault("SmoothingType", "").ToStdString(), "Mode 2");
    YEnvelopePoint loaded;
    YXMLStoreContext load{false, &element};
    loaded.Store(load);
    EXPECT_DOUBLE_EQ(loaded.x, 0.25);
    EXPECT_DOUBLE_EQ(loaded.y, -0.5);
    EXPECT_DOUBLE_EQ(loaded.c, 0.3);
    EXPECT_DOUBLE_EQ(loaded.cx, -0.2);
    EXPECT_DOUBLE_EQ(loaded.SmoothX2, 0.7);
    EXPECT_EQ(loaded.Type, YPointFree1);
    EXPECT_EQ(loaded.Flags, YEnvelopePoint::Proportional);

    // Defaults are not written: a zero point of type "Mode 2" has only its flags.
    YXmlItem plain("Point");
    YXMLStoreContext storePlain{true, &plain};
    YEnvelopePoint().Store(storePlain);
    EXPECT_EQ(plain.GetAttributeCount(), 1);
}

TEST(YEnvelopePoint, LoadingOlderAndOutOfRangeAttributes)
{
    YXmlItem element("Point");
    // Older files use "fixed" and can carry curvatures out of range; c and cx are clamped into
    // −1..1, and an absent Type falls back according to whether the point is curved.
    element.SetAttribute("fixed", "1");
    element.SetAttribute("c", "7");
    element.SetAttribute("cx", "-9");
    element.SetAttribute("SmoothX1", "0.3");
    element.SetAttribute("SmoothX2", "0.9");
    YEnvelopePoint point;
    YXMLStoreContext load{false, &element};
    point.Store(load);
    EXPECT_EQ(point.Flags, 13);
    EXPECT_DOUBLE_EQ(point.c, 1);
    EXPECT_DOUBLE_EQ(point.cx, -1);
    EXPECT_EQ(point.Type, YPointMode3);    // default for a curved point
    EXPECT_DOUBLE_EQ(point.SmoothX2, 0.3); // LockSides: equal to SmoothX1
    // The same element is loaded again: c is still 7 and clamps to 1, yet a Type text that names
    // no type gives Mode 1 rather than the curved default.
    element.SetAttribute("Type", "no such type");
    point.Store(load);
    EXPECT_EQ(point.Type, YPointMode1);
}

TEST(YEnvelope, StoreAndLoadKeepPointsAndValidate)
{
    YEnvelope envelope(0, 1, -1, 1);
    // AddPoints(0, 0) supplies the two points that, together with the two inserted ones, give the
    // four Point sub-items counted below.
    envelope.AddPoints(0, 0);
    envelope.InsertPoint(1, YEnvelopePoint(0.25, 1, 12, YPointSines, 0.5));
    envelope.InsertPoint(2, YEnvelopePoint(0.75, -1));
    YXmlItem element("Envelope");
    YXMLStoreContext store{true, &element};
    envelope.Store(store);
    EXPECT_EQ(element.GetSubItemCount(), 4);

    YEnvelope loaded(0, 1, -1, 1);
    YXMLStoreContext load{false, &element};
    loaded.Store(load);
    ASSERT_EQ(loaded.GetCount(), 4);
    for (int i = 0; i < 4; i++)
    {
        EXPECT_DOUBLE_EQ(loaded[i].x, envelope[i].x);
        EXPECT_DOUBLE_EQ(loaded[i].y, envelope[i].y);
        EXPECT_EQ(loaded[i].Type, envelope[i].Type);
        EXPECT_EQ(loaded[i].Flags, envelope[i].Flags);
    }
}

TEST(YEnvelope, StoredRangeTheWrongWayRoundIsPutRight)
{
    YXmlItem element("Envelope");
    element.SetAttribute("MinX", "2");
    element.SetAttribute("MaxX", "-1");
    element.AddSubItem("Point")->SetAttribute("x", "5");
    YEnvelope envelope;
    // StoreRange is set before loading; MinX and MaxX then come from the element and are swapped
    // when given high first, and the point's x of 5 is clamped to the new MaxX of 2.
    envelope.StoreRange = 1;
    YXMLStoreContext load{false, &element};
    envelope.Store(load);
    EXPECT_DOUBLE_EQ(envelope.MinX, -1);
    EXPECT_DOUBLE_EQ(envelope.MaxX, 2);
    ASSERT_EQ(envelope.GetCount(), 1);
    EXPECT_DOUBLE_EQ(envelope[0].x, 2);
}
