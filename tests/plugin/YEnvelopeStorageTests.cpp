/*
 * The tests cover YEnvelopeStorage, which writes an envelope's settings, range and points into one
 * XML element and reads them back with the same Store call. Settings left at their default values
 * are not written, and the range is written and read only when StoreRange is set. On load,
 * attributes that are missing take their defaults rather than keeping old values, the points are
 * replaced by the element's children, and Validate runs once afterwards. The last test wraps an
 * envelope in YEnvelopeSubObject and checks that it is saved and loaded with the plugin state.
 */
#include "plugin/interface/YEnvelopeStorage.h"

#include "YPluginTestSupport.h"
#include "foundation/containers/YArray.h"
#include "plugin/interface/YPlugin.h"

#include <gtest/gtest.h>

namespace
{

// A small envelope of the shape the storage expects: points with x, y and a type name.
struct TestPoint
{
    double X = 0;
    double Y = 0;
    int Type = 1;
    // A single method serves both directions, and context.Storing picks which. On load, a missing
    // Type becomes "", which PointTypeFromName maps to 0.
    void Store(YXMLStoreContext& context)
    {
        YXmlItem& e = *context.Element;
        if (context.Storing)
        {
            StoreDouble(e, "X", X);
            StoreDouble(e, "Y", Y);
            // Type indexes the storage's name table, so it must lie within that table.
            e.SetAttribute("Type", YEnvelopeStorage::PointTypeNames[Type]);
            return;
        }
        X = e.GetAttributeWithDefault("X", "0").ToDouble();
        Y = e.GetAttributeWithDefault("Y", "0").ToDouble();
        Type = YEnvelopeStorage::PointTypeFromName(e.GetAttributeWithDefault("Type", ""));
    }
};

struct TestEnvelope
{
    ~TestEnvelope()
    {
        // Points holds raw pointers, so the envelope deletes them itself.
        for (TestPoint* point : Points)
            delete point;
    }
    void Add(double x, double y, int type)
    {
        auto* point = new TestPoint{x, y, type};
        Points.Append(point);
    }
    // Keeps points inside the range, as the envelope model does.
    void Validate()
    {
        // Counted so that the tests can check Validate runs exactly once per load.
        Validated++;
        // Clamps each X into [MinX, MaxX]; Y is left as it is.
        for (TestPoint* point : Points)
            point->X = std::max(MinX, std::min(MaxX, point->X));
    }

    YPointerList<TestPoint> Points;
    double MinX = 0, MaxX = 1, MinY = 0, MaxY = 1;
    unsigned char DrawingMode = 0, SnapToGridX = 0, SnapToGridY = 0;
    int32_t OverrideUnitsX = 0, OverrideUnitsY = 0;
    unsigned char StoreRange = 0;
    int Validated = 0;
};

void Store(TestEnvelope& envelope, YXmlItem& element, bool storing)
{
    // Builds the context that the storage reads: the direction and the element.
    YXMLStoreContext context{storing, &element};
    YEnvelopeStorage::Store(envelope, context);
}

} // namespace

TEST(YEnvelopeStorage, DefaultEnvelopeStoresAnEmptyElement)
{
    TestEnvelope envelope;
    envelope.StoreRange = 1;
    YXmlItem element("Envelope");
    // A stale attribute must disappear, because storing rewrites the element. All the envelope's
    // values are at their defaults here, so nothing is written even with StoreRange set.
    element.SetAttribute("DrawingMode", "3"); // an old value is removed
    Store(envelope, element, true);
    EXPECT_EQ(element.GetAttributeCount(), 0);
    EXPECT_EQ(element.GetSubItemCount(), 0);
}

TEST(YEnvelopeStorage, SettingsAndPointsRoundTrip)
{
    TestEnvelope source;
    source.StoreRange = 1;
    source.MinX = -2;
    source.MaxX = 8;
    source.MaxY = 0.5;
    source.DrawingMode = 2;
    source.SnapToGridY = 1;
    source.OverrideUnitsX = 7;
    source.Add(-2, 0.1, 6);
    // At X = 3.5 the point lies inside the stored range of -2 to 8, so Validate leaves it where it
    // is.
    source.Add(3.5, 0.25, 11);
    YXmlItem element("Envelope");
    Store(source, element, true);
    EXPECT_EQ(element.GetAttributeWithDefault("DrawingMode", ""), YString("2"));
    // Zero snap and a zero MinY are defaults, so no attribute is written for them.
    EXPECT_TRUE(element.FindAttribute("SnapToGridX") == nullptr);
    EXPECT_TRUE(element.FindAttribute("MinY") == nullptr);
    EXPECT_EQ(element.GetSubItemCount(), 2);

    TestEnvelope target;
    target.StoreRange = 1;
    // This pre-existing point must be replaced on load, not kept: the count below is 2, not 3.
    target.Add(0.5, 0.5, 0);
    Store(target, element, false);
    EXPECT_EQ(target.DrawingMode, 2);
    EXPECT_EQ(target.SnapToGridY, 1);
    EXPECT_EQ(target.OverrideUnitsX, 7);
    EXPECT_EQ(target.MinX, -2);
    EXPECT_EQ(target.MaxX, 8);
    EXPECT_EQ(target.MaxY, 0.5);
    ASSERT_EQ(target.Points.GetCount(), 2);
    EXPECT_EQ(target.Points[1]->X, 3.5);
    EXPECT_EQ(target.Points[0]->Type, 6);
    EXPECT_EQ(target.Points[1]->Type, 11);
    EXPECT_EQ(target.Validated, 1);
}

TEST(YEnvelopeStorage, MissingRangeAttributesGiveDefaultsNotOldValues)
{
    TestEnvelope envelope;
    envelope.StoreRange = 1;
    envelope.MaxX = 5;
    envelope.MinY = -1;
    envelope.Add(0.2, 0.2, 1);
    YXmlItem element("Envelope");
    Store(envelope, element, false);
    // The element has no range attributes, so MaxX and MinY fall back to 1 and 0.
    EXPECT_EQ(envelope.MaxX, 1);
    EXPECT_EQ(envelope.MinY, 0);
    EXPECT_EQ(envelope.Points.GetCount(), 0) << "no \"Point\" children: no points";
    EXPECT_EQ(envelope.Validated, 1);
}

TEST(YEnvelopeStorage, RangeIsLeftAloneWhenNotStored)
{
    TestEnvelope envelope;
    envelope.MaxX = 5;
    YXmlItem element("Envelope");
    Store(envelope, element, true);
    EXPECT_TRUE(element.FindAttribute("MaxX") == nullptr);
    // An attribute added by hand is ignored, because StoreRange is 0 here.
    element.SetAttribute("MaxX", "9");
    Store(envelope, element, false);
    EXPECT_EQ(envelope.MaxX, 5);
}

TEST(YEnvelopeStorage, PointAndSmoothingNamesIgnoreCase)
{
    EXPECT_EQ(YEnvelopeStorage::PointTypeFromName("sMOOTH 2"), 6);
    EXPECT_EQ(YEnvelopeStorage::PointTypeFromName("Sines"), 11);
    EXPECT_EQ(YEnvelopeStorage::PointTypeFromName("Curvy"), 0);
    EXPECT_EQ(YEnvelopeStorage::PointTypeFromName(""), 0);
    // "mode 2" maps to 1; "Mode 3" is unknown and falls back to 0, as does any unknown point name.
    EXPECT_EQ(YEnvelopeStorage::SmoothingTypeFromName("mode 2"), 1);
    EXPECT_EQ(YEnvelopeStorage::SmoothingTypeFromName("Mode 3"), 0);
}

TEST(YEnvelopeStorage, EnvelopeSubObjectIsStoredWithThePluginState)
{
    TestEnvelope envelope;
    envelope.DrawingMode = 1;
    envelope.Add(0.5, 0.75, 3);
    YEnvelopeSubObject<TestEnvelope> wrapper(&envelope);
    YTestEffect effect;
    // Marking the entry as an envelope makes the plugin store the wrapper in that entry's
    // sub-element, here named "Generator".
    effect.Entries[0].Kind = YPluginSubObjectEntry::Envelope;
    effect.Entries[0].Object = &wrapper;
    YXmlItem element("Settings");
    effect.SaveToXML(&element);
    YXmlItem* stored = element.FindSubItem("Generator");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetAttributeWithDefault("DrawingMode", ""), YString("1"));
    EXPECT_EQ(stored->GetSubItemCount(), 1);

    // DrawingMode is reset before loading to prove that the load restores it; the single stored
    // point replaces the existing one rather than being appended.
    envelope.DrawingMode = 0;
    effect.LoadFromXML(&element);
    EXPECT_EQ(envelope.DrawingMode, 1);
    ASSERT_EQ(envelope.Points.GetCount(), 1);
    EXPECT_EQ(envelope.Points[0]->Y, 0.75);
}
