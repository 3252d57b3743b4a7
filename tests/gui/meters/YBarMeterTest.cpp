/*
 * Tests YBarMeter through a YRecordingDrawer that records every fill, so rectangles and colours
 * can be compared directly. The tests cover orientation chosen from the client size, ShadeOf,
 * segmented painting of one span by PaintRange, and Paint drawing the faint unlit bar before each
 * range in its colours. They also cover enabled and source-bound ranges, and the text button
 * forwarding its click as the bar's Event.
 */
#include "YMeterTestSupport.h"

#include "gui/meters/YBarMeter.h"
#include "gui/standard/YButton.h"

namespace
{
using YBarFixture = YSizedControl<YBarMeter>;

const YColor ShapeColor = YRecordingDrawer::Standard(YStdColor::Shape);
const YColor RedColor = YRecordingDrawer::Standard(YStdColor::Red);

// The lit span along a horizontal bar: the smallest and largest column of the fills of a colour.
std::pair<int, int> SpanOf(const YRecordingDrawer& drawer, const YColor& color)
{
    // Starting low very large and high at -1 lets the first fill set both; with no fills of the
    // colour the pair stays (1 << 30, -1).
    int low = 1 << 30, high = -1;
    for (const auto& fill : drawer.FillsOf(color))
    {
        low = std::min(low, fill.Rect.x1);
        high = std::max(high, fill.Rect.x2);
    }
    return {low, high};
}
} // namespace

TEST_F(YGuiTest, BarMeterOrientationFollowsTheShapeOfItsClientArea)
{
    struct Case
    {
        int Width, Height;
        bool Horizontal;
    };
    // The 40 x 40 case shows that a square area gives a vertical bar; only a width greater than
    // the height is horizontal.
    for (const Case& c : {Case{100, 10, true}, Case{10, 100, false}, Case{40, 40, false}})
    {
        YBarFixture bar(c.Width, c.Height);
        EXPECT_EQ(bar.Control->IsHorizontal(), c.Horizontal) << c.Width << "x" << c.Height;
    }
}

TEST_F(YGuiTest, BarMeterShadesBrightColoursDarkerAndDarkColoursLighter)
{
    // Mid grey becomes darker, while dark colours and black become lighter; in every case the
    // alpha is kept.
    EXPECT_EQ(YBarMeter::ShadeOf(YColor(128, 128, 128, 255)), YColor(96, 96, 96, 255));
    EXPECT_EQ(YBarMeter::ShadeOf(YColor(20, 40, 60, 200)), YColor(30, 61, 92, 200));
    EXPECT_EQ(YBarMeter::ShadeOf(YColor(0, 0, 0, 255)), YColor(32, 32, 32, 255));
}

// A horizontal bar 101 pixels wide at pitch 3: 33 segments of two pixels with a gap, a gradient
// from the colour to its shade each.
TEST_F(YGuiTest, BarMeterPaintsSegmentsBetweenTheValuesEnds)
{
    YBarFixture bar(101, 10);
    YRecordingDrawer drawer;
    bar.Control->PaintRange(drawer, RedColor, 0, 0.5);
    ASSERT_FALSE(drawer.Fills.empty());
    // 0.5 of 33 segments is 16.5, 17 taken half up: segments at 0, 3, ..., 51.
    EXPECT_EQ(drawer.Fills.size(), 18u);
    // Each segment is two columns wide, inclusive x1 to x2 (0 and 1), and covers the full height,
    // rows 0 to 9.
    EXPECT_EQ(drawer.Fills.front().Rect, YRectT<int>(0, 0, 1, 9));
    // The last segment starts at 51 = 17 × 3, so segments 0 to 17 give the 18 fills above.
    EXPECT_EQ(drawer.Fills.back().Rect, YRectT<int>(51, 0, 52, 9));
    EXPECT_TRUE(drawer.Fills.front().Gradient);
    EXPECT_EQ(drawer.Fills.front().Mode, 1);
    EXPECT_EQ(drawer.Fills.front().Second, YBarMeter::ShadeOf(RedColor));

    struct Case
    {
        double From, To;
        size_t Segments;
    };
    // An empty span, a reversed span and a span wholly above 1 paint nothing. A span past 1 is
    // clamped to the whole bar, with starts 0, 3, ..., 99 giving 34 segments. A span ending at
    // 1e-21 stays below half a segment and paints nothing.
    for (const Case& c : {Case{0, 0, 0}, Case{0.6, 0.5, 0}, Case{1.2, 2, 0}, Case{0, 3, 34}, Case{-1, 1e-21, 0}})
    {
        YRecordingDrawer other;
        bar.Control->PaintRange(other, RedColor, c.From, c.To);
        EXPECT_EQ(other.Fills.size(), c.Segments) << c.From << " .. " << c.To;
    }
}

TEST_F(YGuiTest, VerticalBarMeterGrowsUpwardsAndDrawsThreeLinesAtPitchFour)
{
    YBarFixture bar(10, 101);
    bar.Control->SegmentPitch = 4;
    YRecordingDrawer drawer;
    bar.Control->PaintRange(drawer, ShapeColor, 0, 1);
    // 25 segments of three lines; the lowest has its base on the bottom row.
    ASSERT_EQ(drawer.Fills.size(), 26u * 3);
    EXPECT_EQ(drawer.Fills[0].Rect, YRectT<int>(0, 98, 9, 98));
    EXPECT_EQ(drawer.Fills[0].Color, YBarMeter::ShadeOf(ShapeColor));
    EXPECT_EQ(drawer.Fills[1].Rect, YRectT<int>(0, 99, 9, 99));
    EXPECT_EQ(drawer.Fills[1].Color, ShapeColor);
    EXPECT_EQ(drawer.Fills[2].Rect, YRectT<int>(0, 100, 9, 100));
    // The next segment's lines start four rows higher, matching SegmentPitch 4.
    EXPECT_EQ(drawer.Fills[3].Rect.y2, 94);
}

TEST_F(YGuiTest, BarMeterPaintsTheUnlitBarFaintlyThenItsRangesInTheirColours)
{
    YBarFixture bar(101, 10);
    YBarMeter::Range2Colors range;
    range.From = 0;
    range.To = 0.9;
    range.Threshold = 0.8;
    bar.Control->AddRange(&range);
    YRecordingDrawer drawer;
    bar.Control->Paint(drawer);

    YColor unlit = ShapeColor;
    // The unlit bar is the shape colour with alpha (255 + 1) × 32 / 256 = 32, painted across every
    // column.
    unlit.A = (255 + 1) * 32 / 256;
    EXPECT_EQ(SpanOf(drawer, unlit), std::make_pair(0, 100));
    // Colour 1 (the shape) from 0 to 0.8, colour 2 (red) from 0.8 to 0.9.
    EXPECT_EQ(SpanOf(drawer, ShapeColor), std::make_pair(0, 79));
    // The red span starts at 78, inside the shape span that ends at 79, and ends near 0.9 of the
    // 101 columns.
    EXPECT_EQ(SpanOf(drawer, RedColor), std::make_pair(78, 91));

    // A disabled range is neither updated nor painted.
    double source = 0.2;
    // When the range is enabled, Paint copies *ToSource into To before painting, so a disabled
    // range keeps To at 0.9.
    range.ToSource = &source;
    range.Enabled = false;
    YRecordingDrawer disabled;
    bar.Control->Paint(disabled);
    EXPECT_TRUE(disabled.FillsOf(ShapeColor).empty());
    EXPECT_EQ(range.To, 0.9);
    range.Enabled = true;
    YRecordingDrawer updated;
    bar.Control->Paint(updated);
    EXPECT_EQ(range.To, 0.2);
    // The new To of 0.2 is below the 0.8 threshold, so no red is painted.
    EXPECT_TRUE(updated.FillsOf(RedColor).empty());
}

TEST_F(YGuiTest, BarMeterThreeColourRangeSplitsAtBothThresholds)
{
    YBarFixture bar(101, 10);
    YBarMeter::Range3Colors range;
    range.To = 1;
    // Colour indices 1, 3 and 2 paint as shape, green and red; the spans meet near columns 34 and
    // 67, where the range's thresholds fall.
    range.ColorIndex[0] = 1;
    range.ColorIndex[1] = 3;
    range.ColorIndex[2] = 2;
    bar.Control->AddRange(&range);
    YRecordingDrawer drawer;
    bar.Control->Paint(drawer);
    EXPECT_EQ(SpanOf(drawer, ShapeColor).second, 34);
    EXPECT_EQ(SpanOf(drawer, YRecordingDrawer::Standard(YStdColor::Green)), std::make_pair(33, 67));
    EXPECT_EQ(SpanOf(drawer, RedColor), std::make_pair(66, 100));
}

TEST_F(YGuiTest, BarMeterTextButtonFiresTheBarsEvent)
{
    YWindow window(nullptr, "window", "Window");
    window.SetFlag(YFlagAutoSaveState, false);
    auto* bar = new YBarMeter(&window, "bar", true, true, 0, 40, 16);
    ASSERT_NE(bar->GetTextButton(), nullptr);
    EXPECT_EQ(bar->GetTextButton()->GetName(), YString("text"));
    EXPECT_EQ(bar->GetTextButton()->GetMinimalClientSize().x, 40);
    struct Log : YEventTarget
    {
        void OnEvent(YOnNotifyParams* params) { Senders.push_back(params->sender); }
        std::vector<void*> Senders;
    } log;
    bar->Event.AddHandler(&log, &Log::OnEvent);
    bar->GetTextButton()->Click(1, 1);
    // Click only queues the notification; processing the global queue delivers it, and the sender
    // is the bar, not its button.
    YEventProcessor::GetGlobal().ProcessEvents();
    ASSERT_EQ(log.Senders.size(), 1u);
    EXPECT_EQ(log.Senders[0], bar);
}
