/*
 * Checks how YSTML documents are measured and painted, using StyledRecordingDrawer, which records
 * each drawing call with its name, rectangle, colours and picture. Some tests build a YSTMLContext
 * and call layout methods on a row or object directly, such as ComputeColumnWidths,
 * GetHeightForWidth and GetNaturalSize. Others go through the document's Paint, GetWidthForHeight
 * and GetHeightForWidth and then inspect the recorded calls. The expected pixel values follow from
 * the recording drawer's metrics, with ten pixels per character and twelve per line.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/stml/YSTML.h"
#include "graphics/stml/YSTMLObjects.h"
#include "graphics/stml/YSTMLParagraph.h"
#include "graphics/stml/YSTMLTable.h"
#include "tests/graphics/StyledRecordingDrawer.h"

namespace
{

using Call = StyledRecordingDrawer::Call;
using Rect = YRectT<int>;

// The context that row and object layout methods read: the document, for picture lookup, the
// drawer, for metrics, and the starting font and colour.
YSTMLContext ContextOf(YSTML& document, YDrawer& drawer)
{
    YSTMLContext context;
    context.Document = &document;
    context.Drawer = &drawer;
    context.Font = 0;
    context.Color = drawer.GetStdColor(YStdColor::Text);
    return context;
}

std::vector<Rect> RectsOf(const std::vector<Call>& calls)
{
    std::vector<Rect> rects;
    for (const Call& call : calls)
        rects.push_back(call.Rect);
    return rects;
}

// The first rectangle of each double gradient (its upper half starts at the fill's top).
std::vector<Rect> FilledCells(const StyledRecordingDrawer& drawer)
{
    // Red is the fill the tests give their cells, so any other gradients are left out.
    std::vector<Rect> cells;
    for (const Call& call : drawer.CallsNamed("Gradient"))
        if (call.Color == YColor(255, 0, 0, 255))
            cells.push_back(call.Rect);
    return cells;
}

TEST(YSTMLLayoutTest, OpenCellsShareThePercentageTheOthersLeave)
{
    YSTML document("<tr padding=0><td>a</td><td>b</td><td>c</td></tr>");
    StyledRecordingDrawer drawer;
    YSTMLContext context = ContextOf(document, drawer);
    auto* row = dynamic_cast<YSTMLTableRow*>(document.GetItem(0));
    ASSERT_NE(row, nullptr);
    // Cells without a width share what remains of 100 percent, and the last cell takes the
    // rounding remainder: 33, 33 and 34. At 300 pixels that gives 99, 99 and 102.
    row->ComputeColumnWidths(context, 300);
    std::vector<int> percents;
    std::vector<int> widths;
    for (int i = 0; i < row->GetCellCount(); i++)
    {
        percents.push_back(row->GetCell(i)->Width.Value);
        widths.push_back(row->GetCell(i)->LaidOutWidth);
    }
    EXPECT_EQ(percents, std::vector<int>({33, 33, 34}));
    EXPECT_EQ(widths, std::vector<int>({99, 99, 102}));
}

TEST(YSTMLLayoutTest, PercentagesOverAHundredGiveOpenCellsNegativeShares)
{
    // 80 + 70 = 150 percent leaves -50 percent for the open cell, and at 100 pixels that is -50
    // pixels; the negative width is kept as computed.
    YSTML document("<tr><td width=80%>a</td><td width=70%>b</td><td>c</td></tr>");
    StyledRecordingDrawer drawer;
    YSTMLContext context = ContextOf(document, drawer);
    auto* row = dynamic_cast<YSTMLTableRow*>(document.GetItem(0));
    row->ComputeColumnWidths(context, 100);
    EXPECT_EQ(row->GetCell(2)->Width.Value, -50);
    EXPECT_EQ(row->GetCell(2)->LaidOutWidth, -50);
}

TEST(YSTMLLayoutTest, AnAutosizeCellCountsItsPaddingTwice)
{
    // "abcd" is 40 pixels wide.
    YSTML document("<tr><td width=20% fill=FF0000>x</td><td autosize=1 fill=FF0000>abcd</td></tr>");
    StyledRecordingDrawer drawer;
    YSTMLContext context = ContextOf(document, drawer);
    auto* row = dynamic_cast<YSTMLTableRow*>(document.GetItem(0));
    row->ComputeColumnWidths(context, 248);
    // The autosize cell takes the 40-pixel text plus 8 of padding, 48 in all. The 20 percent cell
    // gets 20 percent of the 200 pixels left from 248, which is 40.
    EXPECT_EQ(row->GetCell(1)->LaidOutWidth, 48);
    EXPECT_EQ(row->GetCell(0)->LaidOutWidth, 40);
    int used = 0;
    row->GetHeightForWidth(context, 248, used);
    // The 20 % cell needs a row of 14 x 100 / 20 = 70 for its content with padding.
    EXPECT_EQ(used, 48 + 70);
}

TEST(YSTMLLayoutTest, CellSpacesSeparateTheColumnsWhenArrangedAndPainted)
{
    YSTML document("<tr padding=0 cellspaces=4><td width=50% fill=FF0000>a</td><td width=50% fill=FF0000>b</td></tr>");
    StyledRecordingDrawer drawer;
    // The paint rectangle is 104 pixels wide: minus 4 of cell spacing that leaves 100, split 50
    // and 50.
    document.Paint(drawer, Rect(0, 0, 103, 49), false, 0, YColor());
    auto* row = dynamic_cast<YSTMLTableRow*>(document.GetItem(0));
    EXPECT_EQ(row->GetCell(0)->LaidOutWidth, 50);
    EXPECT_EQ(row->GetCell(1)->LaidOutWidth, 50);
    const std::vector<Rect> cells = FilledCells(drawer);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].x1, 0);
    EXPECT_EQ(cells[0].x2, 49);
    // The second cell starts after the first cell's 50 pixels plus the 4-pixel gap, at x 54, and
    // ends at the right edge, 103.
    EXPECT_EQ(cells[1].x1, 54);
    EXPECT_EQ(cells[1].x2, 103);
}

TEST(YSTMLLayoutTest, CellsPlaceTheirContentVertically)
{
    struct Case
    {
        const char* Placement;
        int Top;
        int Bottom;
    };
    // In a 30-pixel row with padding 2, a 10-pixel rectangle sits at 2 to 11 at the top, 30 - 2 -
    // 10 = 18 to 27 at the bottom, and (30 - 10) / 2 = 10 to 19 in the centre.
    const Case cases[] = {{"bottom", 18, 27}, {"center", 10, 19}, {"top", 2, 11}};
    for (const Case& c : cases)
    {
        YSTML document(
            YString::Printf("<tr height=30><td valign=%s padding=2><rectangle height=10></td></tr>", c.Placement));
        StyledRecordingDrawer drawer;
        document.Paint(drawer, Rect(0, 0, 99, 29), false, 0, YColor());
        const std::vector<Call> fills = drawer.CallsNamed("FillRectangle");
        ASSERT_EQ(fills.size(), 1u) << c.Placement;
        EXPECT_EQ(fills[0].Rect.y1, c.Top) << c.Placement;
        EXPECT_EQ(fills[0].Rect.y2, c.Bottom) << c.Placement;
    }
}

TEST(YSTMLLayoutTest, TheIndicatorBarRunsFromTheMiddleToTheValue)
{
    YSTML document("<indicator value=0.75 width=100% height=10>");
    StyledRecordingDrawer drawer;
    document.Paint(drawer, Rect(0, 0, 100, 9), false, 0, YColor());
    const std::vector<Call> bar = drawer.CallsNamed("Gradient");
    ASSERT_EQ(bar.size(), 2u);
    // With no min, max or middle given, the bar runs from x 0 to 0.75 of the 100-pixel span. It is
    // drawn as two stacked gradients filling the rows inside the one-pixel outline, 1 to 4 and 5
    // to 8.
    EXPECT_EQ(bar[0].Rect, Rect(0, 1, 75, 4));
    EXPECT_EQ(bar[1].Rect, Rect(0, 5, 75, 8));
    EXPECT_EQ(bar[0].Color, YColor(255, 0, 0, 255));
    // The outline inside the box and the mark at the middle.
    EXPECT_EQ(RectsOf(drawer.CallsNamed("Rectangle")), std::vector<Rect>({Rect(1, 1, 99, 8)}));
    // The middle mark is three pixels wide and centred on x 0, so it extends past the box's left
    // edge.
    EXPECT_EQ(RectsOf(drawer.CallsNamed("FillRectangle")), std::vector<Rect>({Rect(-1, 2, 1, 7)}));
}

TEST(YSTMLLayoutTest, AnIndicatorWithoutAScaleDrawsNoBar)
{
    for (const char* markup :
         {"<indicator value=0.5 min=1 max=1 width=100% height=10>", "<indicator value=nan width=100% height=10>",
          "<indicator value=1 middle=inf width=100% height=10>"})
    {
        YSTML document(markup);
        StyledRecordingDrawer drawer;
        document.Paint(drawer, Rect(0, 0, 100, 9), false, 0, YColor());
        EXPECT_TRUE(drawer.CallsNamed("Gradient").empty()) << markup;
        EXPECT_TRUE(drawer.CallsNamed("FillRectangle").empty()) << markup;
        EXPECT_EQ(drawer.CallsNamed("Rectangle").size(), 1u) << markup;
    }
}

TEST(YSTMLLayoutTest, AnIndicatorValueOffTheScaleIsHeldAtItsEnds)
{
    YSTML document("<indicator value=-3 min=-1 max=1 width=100% height=10>");
    StyledRecordingDrawer drawer;
    document.Paint(drawer, Rect(0, 0, 100, 9), false, 0, YColor());
    const std::vector<Call> bar = drawer.CallsNamed("Gradient");
    ASSERT_FALSE(bar.empty());
    // The value -3 is held at the minimum -1, at x 0, and the bar reaches x 50, the position of 0
    // on the -1 to 1 scale.
    EXPECT_EQ(bar[0].Rect.x1, 0);
    EXPECT_EQ(bar[0].Rect.x2, 50);
}

TEST(YSTMLLayoutTest, ALineAtItsDefaults)
{
    YSTML document("<hline>");
    StyledRecordingDrawer drawer;
    YSTMLContext context = ContextOf(document, drawer);
    auto* line = dynamic_cast<YSTMLLine*>(document.GetItem(0));
    ASSERT_NE(line, nullptr);
    // The line's natural size is 13 by 13, with the one-pixel stroke drawn on the middle row, 6,
    // inset 6 pixels from each side of the 100-pixel width.
    EXPECT_EQ(line->GetNaturalSize(context), YVector2DT<int>(13, 13));
    document.Paint(drawer, Rect(0, 0, 99, 49), false, 0, YColor());
    EXPECT_EQ(line->LaidOutHeight, 13);
    const std::vector<Call> fills = drawer.CallsNamed("FillRectangle");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].Rect, Rect(6, 6, 93, 6));
    EXPECT_EQ(fills[0].Color, YColor(40, 50, 60, ((200 + 1) * 200) >> 8));
}

TEST(YSTMLLayoutTest, WidthForHeightFindsTheNarrowestFittingWidth)
{
    // Ten pixels a character, twelve a line.
    YSTML document("aaa bbb ccc");
    StyledRecordingDrawer drawer;
    // At 24 pixels, two lines, "aaa bbb" is the widest line, 7 characters or 70 pixels.
    EXPECT_EQ(document.GetWidthForHeight(drawer, 24, 0), 70);
    // To one pixel: the search stops one above the minimal width, which is never tried.
    EXPECT_EQ(document.GetWidthForHeight(drawer, 36, 0), 31);
    // A single line must hold all 11 characters, 110 pixels.
    EXPECT_EQ(document.GetWidthForHeight(drawer, 12, 0), 110);
    // Lower than one line: the natural width.
    EXPECT_EQ(document.GetWidthForHeight(drawer, 5, 0), 110);
    int used = 0;
    // At width 75 the text wraps into two lines, 24 pixels high, and used reports the widest line
    // laid out, 70.
    EXPECT_EQ(document.GetHeightForWidth(drawer, 75, &used, 0), 24);
    EXPECT_EQ(used, 70);
    EXPECT_EQ(document.GetNaturalHeight(drawer, 0), 12);
}

TEST(YSTMLLayoutTest, RegisteredPicturesAreFoundByNumberAndByCode)
{
    YSTML document("<img number=0><img id=\"\"><img number=5>");
    YBitmap picture(YVector2DT<int>(5, 7));
    // Only picture 0 is registered. The first two tags both resolve to it, and number=5 finds
    // nothing, so two blits are recorded.
    ASSERT_TRUE(document.AddImage(0, &picture));
    StyledRecordingDrawer drawer;
    document.Paint(drawer, Rect(0, 0, 99, 49), false, 0, YColor());
    const std::vector<Call> blits = drawer.CallsNamed("StretchBlt");
    ASSERT_EQ(blits.size(), 2u);
    EXPECT_EQ(blits[0].Picture, &picture);
    EXPECT_EQ(blits[1].Picture, &picture);
    // The bitmap is drawn at its own 5 by 7 size, from x 0 to 4 and y 0 to 6.
    EXPECT_EQ(blits[0].Rect, Rect(0, 0, 4, 6));
    // Blanks are picture positions too: no room for the unregistered one.
    EXPECT_EQ(blits[1].Rect, Rect(5, 0, 9, 6));
    EXPECT_EQ(blits[0].Color.A, 200);
}

TEST(YSTMLLayoutTest, ThePictureTableHoldsSixtyFourPictures)
{
    YSTML document;
    std::vector<YBitmap> pictures(65);
    // Identifiers that all share one home slot, and some elsewhere.
    for (int i = 0; i < 64; i++)
        ASSERT_TRUE(document.AddImage(i * 0x01010100 + (i % 2) * 7, &pictures[static_cast<size_t>(i)])) << i;
    // The table is full after 64 pictures, so a 65th identifier is refused, and none of the stored
    // entries are lost.
    EXPECT_FALSE(document.AddImage(999, &pictures[64]));
    for (int i = 0; i < 64; i++)
        EXPECT_EQ(document.FindImage(i * 0x01010100 + (i % 2) * 7), &pictures[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(document.FindImage(999), nullptr);
    // An identifier of -1 is refused as well.
    EXPECT_FALSE(document.AddImage(-1, &pictures[0]));
}

TEST(YSTMLLayoutTest, BackgroundsInvertBorderAndFill)
{
    StyledRecordingDrawer drawer;
    YSTML document("<tr border=2 borderalpha=80><td invert=1>a</td></tr>");
    document.Paint(drawer, Rect(0, 0, 99, 49), false, 0, YColor());
    // Two border lines, each one pixel further in, at the text colour with the border opacity.
    const std::vector<Call> outlines = drawer.CallsNamed("Rectangle");
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_EQ(outlines[1].Rect.x1, outlines[0].Rect.x1 + 1);
    // The border alpha 0x80 scales full opacity: (256 * 0x80) >> 8 = 128.
    EXPECT_EQ(outlines[0].Color, YColor(10, 20, 30, (256 * 0x80) >> 8));
    // The inverted cell: a text-coloured double gradient, the glyph in a contrasting colour.
    const std::vector<Call> fills = drawer.CallsNamed("Gradient");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].Color, YColor(10, 20, 30, 255));
    // The shade of a dark colour: each channel x (30 + 16) / 30.
    EXPECT_EQ(fills[0].Color2, YColor(15, 30, 46, 255));
    const std::vector<Call> glyphs = drawer.CallsNamed("AlphaMask");
    ASSERT_EQ(glyphs.size(), 1u);
    YColor contrasting(10, 20, 30, 255);
    contrasting.MakeContrasting();
    EXPECT_EQ(glyphs[0].Color, contrasting);
}

// Numbers at the ends of their types measure and paint without overflowing anything.
TEST(YSTMLLayoutTest, ExtremeNumbersAreMeasuredAndPainted)
{
    // Values at and beyond the int and int16 limits, for paddings, spacings, percentages, sizes
    // and doubles, as well as nested rows with extreme spacing.
    const char* markups[] = {
        "<tr padding=-32768 cellspaces=32767 height=2147483647><td width=2147483647% padding=-32768 autosize=1>"
        "<hline hspace=2147483647 vspace=-2147483648 size=2147483647></td>"
        "<td width=99999999999 border=32767>x</td><td width=-2147483648%>y</td></tr>",
        "<indicator width=2147483647 height=2147483647 value=1e308 max=1e-308 middle=-1e308>"
        "<img number=0 width=2147483647% height=-2147483648>text<rectangle width=-5 height=2147483647%>",
        "<tr cellspaces=-32768><td autosize=1><tr cellspaces=32767><td autosize=1 padding=32767>"
        "<hline hspace=-2147483648 size=-2147483648></td><td>a</td></tr></td><td width=2147483647>b</td></tr>",
        "<justify>a b c d e f g h<img number=0 width=2147483647 height=2147483647>i j",
        // Percentages that add up beyond the integer range.
        "<tr><td width=5%>a</td><td width=2000000000%>b</td><td width=2000000000%>c</td><td>d</td></tr>",
        // Found by the fuzzer: a list row inside a row, measured at the unbounded width.
        "<tagset name=\"name\"><b><cred>F/tagset><name><img ~con=presu\377\377\3776ts /> x<name><li"
        " size=<tr><td width=5%>a<\321\213\233\301\303\213\233\301gset name=\"name\"><b><-->ame\" n"
        "b><cred></tagset><ncme><<se&><name><igse&><name><imnci>A",
    };
    // Each markup is measured at the largest and the most negative widths and painted into an
    // ordinary rectangle, a huge one, and a reversed one whose x2 and y2 lie before x1 and y1. The
    // test passes if none of this faults and something is drawn.
    for (const char* markup : markups)
    {
        YSTML document(markup);
        YBitmap picture(YVector2DT<int>(3, 3));
        document.AddImage(0, &picture);
        StyledRecordingDrawer drawer;
        int used = 0;
        document.GetHeightForWidth(drawer, 0x7FFFFFFF, &used, 0);
        document.GetHeightForWidth(drawer, -0x7FFFFFFF, &used, 0);
        document.GetWidthForHeight(drawer, 0x7FFFFFFF, 0);
        document.GetWidthForHeight(drawer, 10, 0);
        document.GetNaturalHeight(drawer, 0);
        document.GetMinimalWidth(drawer, 0);
        document.Paint(drawer, Rect(0, 0, 299, 199), false, 0, YColor());
        document.Paint(drawer, Rect(-1000000000, -1000000000, 1000000000, 1000000000), true, 0, YColor());
        document.Paint(drawer, Rect(5, 5, 4, 4), false, 0, YColor());
        EXPECT_FALSE(drawer.Calls.empty()) << markup;
    }
}

} // namespace
