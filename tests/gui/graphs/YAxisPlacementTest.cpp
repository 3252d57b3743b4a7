/*
 * Tests how axis renderers make and place their labels. The first test places three 30-pixel
 * captions along horizontal and upright spans of different lengths and spacings, checking which
 * labels survive and where, then shows a dropped label turning into a minor tick. The second sets
 * decibel ranges on YAxisRendererVolumedBValues and compares texts and the last label's position.
 * The third reads the texts and positions that the volume renderer and the integer and percent
 * helpers of YAxisRendererList generate.
 */
#include "../YGuiTestSupport.h"

#include "graphics/bitmaps/YBitmap.h"
#include "graphics/content/YContentData.h"
#include "graphics/drawing/YDrawerToYBitmap.h"
#include "gui/graphs/YAxisRenderer.h"

#include <cmath>

namespace
{

// A caption of an exact size: an empty picture content.
YContent SizedCaption(YBitmap& picture)
{
    // A content holding a 30 by 30 bitmap measures exactly 30 pixels each way, which makes the
    // expected spans exact.
    YContent content;
    content.Edit().SetBitmap(&picture);
    return content;
}

struct YPlacedSpan
{
    int Start, End;
    friend bool operator==(const YPlacedSpan&, const YPlacedSpan&) = default;
};

std::vector<YPlacedSpan> Spans(const YAxisLabelsOutput& output, bool horizontal)
{
    // Each placed label is reduced to its extent along the axis: x for a horizontal axis, y for an
    // upright one.
    std::vector<YPlacedSpan> spans;
    for (const YAxisPlacedLabel& label : output.Labels)
        spans.push_back(horizontal ? YPlacedSpan{label.Rect.x1, label.Rect.x2}
                                   : YPlacedSpan{label.Rect.y1, label.Rect.y2});
    return spans;
}

} // namespace

TEST(YAxisPlacement, TheEndsWinAndInnerLabelsKeepTheirSpacing)
{
    YBitmap picture;
    picture.SetSize({30, 30});
    YBitmap surface;
    surface.SetSize({200, 200});
    YDrawerToYBitmap drawer(&surface);
    YAxisRendererList list;
    for (double value : {0.0, 0.5, 1.0})
        list.AddItem(SizedCaption(picture), value);
    struct Case
    {
        int Direction, Spacing, X2;
        std::vector<YPlacedSpan> Expected;
    };
    // In a 100-pixel span (0..99) the 0 label takes 0..29, the 1 label ends at 99 (70..99) and the
    // 0.5 label lands at 34..63, leaving gaps of 4 and 6 pixels; those pass with spacing 0 but not
    // with spacing 10, so only the ends remain.
    const Case cases[] = {
        {1, 0, 99, {{0, 29}, {34, 63}, {70, 99}}},
        {1, 10, 99, {{0, 29}, {70, 99}}},
        // Too short for both ends: both stay and overlap, the inner one goes.
        {1, 0, 39, {{0, 29}, {10, 39}}},
        // Upright: 0 at the bottom, ending at y2.
        {2, 0, 99, {{70, 99}, {36, 65}, {0, 29}}},
    };
    for (const Case& c : cases)
    {
        YAxisLabelsOutput output;
        // The axis runs along X2 and is 20 pixels across: 0..X2 wide for a horizontal axis, 0..X2
        // high for an upright one.
        const YRectT<int> rect = c.Direction == 1 ? YRectT<int>{0, 0, c.X2, 19} : YRectT<int>{0, 0, 19, c.X2};
        list.ComputeLabels(drawer, rect, c.Direction, output, c.Spacing, 0, 1);
        EXPECT_EQ(Spans(output, c.Direction == 1), c.Expected) << c.Direction << "/" << c.Spacing << "/" << c.X2;
    }
    // Dropped labels become minor ticks when the renderer shows them.
    list.ShowMinorTicks = true;
    YAxisLabelsOutput output;
    // This repeats the spacing-10 case, where 0.5 is dropped; it now shows as a minor tick at
    // pixel 49.5, that is 0.5 of the 0..99 span.
    list.ComputeLabels(drawer, {0, 0, 99, 19}, 1, output, 10, 0, 1);
    ASSERT_EQ(output.MinorTicks.size(), 1u);
    EXPECT_DOUBLE_EQ(output.MinorTicks[0].Value, 0.5);
    EXPECT_DOUBLE_EQ(output.MinorTicks[0].Pixel, 49.5);
    EXPECT_TRUE(output.ShowMinorTicks);
}

TEST(YAxisPlacement, DecibelRangesLabelZeroAndEndAtTheMaximum)
{
    YAxisRendererVolumedBValues labels(10, "dB", -80, 0);
    struct Case
    {
        int Step;
        double Minimum, Maximum;
        std::vector<std::string> Texts;
        double LastValue;
    };
    // Labels are multiples of the 6 dB step inside the range: from -50 to 10 the last one is 6 dB
    // at (6 + 50) / 60, from -50 to 12 it is 12 dB at exactly 1, and an empty range from 10 to 10
    // yields none.
    const Case cases[] = {
        {6,
         -50,
         10,
         {"-48 dB", "-42 dB", "-36 dB", "-30 dB", "-24 dB", "-18 dB", "-12 dB", "-6 dB", "0 dB", "6 dB"},
         (6 + 50) / 60.0},
        {6,
         -50,
         12,
         {"-48 dB", "-42 dB", "-36 dB", "-30 dB", "-24 dB", "-18 dB", "-12 dB", "-6 dB", "0 dB", "6 dB", "12 dB"},
         1.0},
        {6, 10, 10, {}, 0},
    };
    for (const Case& c : cases)
    {
        // Each case replaces the range given to the constructor, so nothing from the previous case
        // carries over.
        labels.SetRange(c.Step, "dB", c.Minimum, c.Maximum);
        std::vector<std::string> texts;
        for (int i = 0; i < labels.GetCount(); i++)
            texts.push_back(labels.GetText(i).ToStdString());
        EXPECT_EQ(texts, c.Texts) << c.Maximum;
        if (!texts.empty())
        {
            // Positions are fractions of the range, (value - minimum) / (maximum - minimum), as
            // the expected values show.
            EXPECT_DOUBLE_EQ(labels.GetPosition(labels.GetCount() - 1), c.LastValue) << c.Maximum;
        }
    }
}

TEST(YAxisPlacement, GeneratedLabelsSitAtTheirValues)
{
    // Square-root amplitude: "silence" at 0, the maximum at 1, -6 dB at the root of half.
    YAxisRendererVolumedB decibels(0);
    ASSERT_EQ(decibels.GetCount(), 22);
    EXPECT_EQ(decibels.GetText(0).ToStdString(), "silence");
    EXPECT_DOUBLE_EQ(decibels.GetPosition(0), 0);
    EXPECT_EQ(decibels.GetText(21).ToStdString(), "0 dB");
    EXPECT_DOUBLE_EQ(decibels.GetPosition(21), 1);
    EXPECT_EQ(decibels.GetText(20).ToStdString(), "-6 dB");
    // The position is the square root of the linear amplitude: -6 dB gives 10^(-0.3) ≈ 0.501,
    // whose root is about 0.708.
    EXPECT_NEAR(decibels.GetPosition(20), std::sqrt(std::pow(10.0, -6 / 20.0)), 1e-12);
    EXPECT_TRUE(decibels.ShowMinorTicks);
    // Integers and percentages from a to b by c.
    YAxisRendererList list;
    // -10, 0, 10 and 20 give four items placed at (value + 10) / 30, so index 1 (0) sits at 1/3
    // and index 3 (20) at 1.
    list.AddIntegerItems(-10, 20, 10);
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.GetText(0).ToStdString(), "-10");
    EXPECT_DOUBLE_EQ(list.GetPosition(1), 1.0 / 3);
    EXPECT_DOUBLE_EQ(list.GetPosition(3), 1.0);
    list.AddPercentItems(0, 100, 25);
    // Five items, not nine, so AddPercentItems replaced the integer items: 0, 25, 50, 75 and 100
    // %, with index 2 at 0.5.
    ASSERT_EQ(list.GetCount(), 5);
    EXPECT_EQ(list.GetText(2).ToStdString(), "50%");
    EXPECT_DOUBLE_EQ(list.GetPosition(2), 0.5);
}
