/*
 * Checks how a one-paragraph document is broken into lines and placed. ParagraphLayout builds the
 * document and a context holding the recording drawer and a text colour. It then drains a line
 * iterator started on a run cursor over the paragraph, turning each handed-out item into its
 * cell's left edge, top and width. The tests compare those cells, the iterator's line count, total
 * height and widest line, and the paragraph's own measures against traced numbers; three tests
 * instead paint a whole document and read the drawer's recorded glyph and fill calls. Rectangles
 * include both edges, so Rect(0, 0, 84, 99) is 85 pixels wide.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/stml/YSTML.h"
#include "graphics/stml/YSTMLLineIterator.h"
#include "graphics/stml/YSTMLParagraph.h"
#include "tests/graphics/StyledRecordingDrawer.h"

namespace
{

using Call = StyledRecordingDrawer::Call;
using Rect = YRectT<int>;

// One handed-out item: its cell's left edge, top and width.
struct Placed
{
    int X;
    int Y;
    int Width;
    bool operator==(const Placed&) const = default;
};

// Lets gtest print a mismatched cell as (x, y, w width) instead of raw bytes.
void PrintTo(const Placed& placed, std::ostream* stream)
{
    *stream << "(" << placed.X << ", " << placed.Y << ", w " << placed.Width << ")";
}

// A document of one paragraph laid out by the iterator in a box; the test font is 10 pixels a
// character and 12 a line unless the drawer says otherwise.
class ParagraphLayout
{
public:
    ParagraphLayout(const char* markup, StyledRecordingDrawer& drawer, bool singleLine = false)
        : Document(YString::InitCopy(markup), singleLine), Drawer(drawer)
    {
        // The context points at this object's own members, so a ParagraphLayout must stay where it
        // was built; none is copied or moved here.
        Context.Document = &Document;
        Context.Drawer = &Drawer;
        Context.Color = YColor(10, 20, 30, 255);
    }

    // The document's first item is taken to be the paragraph; the dynamic_cast gives null if it is
    // not, and the dereference then fails.
    YSTMLParagraph& Paragraph() const { return *dynamic_cast<YSTMLParagraph*>(Document.GetItem(0)); }

    // Pass a started iterator to read its line count, height and widest line after the items are
    // drained; otherwise a local one is used and thrown away.
    std::vector<Placed> Items(const Rect& box, YSTMLLineIterator* started = nullptr)
    {
        YSTMLRunCursor cursor(Context, Paragraph());
        YSTMLLineIterator local;
        YSTMLLineIterator& lines = started != nullptr ? *started : local;
        // Start takes the paragraph's own flags, so alignment tags such as <left> or <center> in
        // the markup decide how lines are placed.
        lines.Start(box, cursor, Paragraph().Flags);
        std::vector<Placed> placed;
        YSTMLLineItem item;
        // NextItem fills item and returns false after the last line; blanks ending a line and line
        // feeds yield no item, as the expected lists below show.
        while (lines.NextItem(item))
            placed.push_back({item.Cell.x1, item.Cell.y1, item.Cell.GetWidth()});
        return placed;
    }

    YSTML Document;
    StyledRecordingDrawer& Drawer;
    YSTMLContext Context;
};

TEST(YSTMLParagraphTest, JustifiedLinesSpreadTheMissingWidth)
{
    StyledRecordingDrawer drawer;
    ParagraphLayout layout("aaa bbb ccc ddd", drawer);
    // Two words (70 pixels) a line in 85: 15 missing over 8 characters, the ending blank
    // included: a gap of 2 after each character, the remainder 1 to the inner blank.
    const std::vector<Placed> items = layout.Items(Rect(0, 0, 84, 99));
    // First line: aaa at 0, 12 and 24 (10 wide plus a gap of 2), the blank widened to 11 so bbb
    // begins at 36 + 11 + 2 = 49, and the last b ends at 73 + 10 - 1 = 82, inside the right edge
    // 84.
    const std::vector<Placed> expected = {{0, 0, 10},
                                          {12, 0, 10},
                                          {24, 0, 10},
                                          {36, 0, 11},
                                          {49, 0, 10},
                                          {61, 0, 10},
                                          {73, 0, 10},
                                          // The last line keeps its natural spacing.
                                          {0, 12, 10},
                                          {10, 12, 10},
                                          {20, 12, 10},
                                          {30, 12, 10},
                                          {40, 12, 10},
                                          {50, 12, 10},
                                          {60, 12, 10}};
    EXPECT_EQ(items, expected);
}

TEST(YSTMLParagraphTest, LineBreaks)
{
    struct Case
    {
        const char* Markup;
        int Width;
        int Lines;
        int TotalHeight;
        int Widest;
        std::vector<int> LineTops;
    };
    // Tops are listed per handed-out item. First case: 35 pixels hold three 10-pixel characters,
    // so eight make lines of 3, 3 and 2 at 0, 12 and 24, total 36, widest 30. Second: the empty
    // middle line at 12 gets no item, so cd sits at 24. Third: abc fills 30 exactly and the blank
    // after it is dropped.
    const Case cases[] = {
        // A word wider than the box is cut where it overflows.
        {"<left>abcdefgh", 35, 3, 36, 30, {0, 0, 0, 12, 12, 12, 24, 24}},
        // Line feeds end lines; two in a row leave an empty line.
        {"<left>ab&#10;&#10;cd", 100, 3, 36, 20, {0, 0, 24, 24}},
        // Exactly the width still fits.
        {"<left>abc def", 30, 2, 24, 30, {0, 0, 0, 12, 12, 12}},
        // A box narrower than the first character: nothing.
        {"<left>abc", 5, 0, 0, 0, {}},
    };
    for (const Case& c : cases)
    {
        StyledRecordingDrawer drawer;
        ParagraphLayout layout(c.Markup, drawer);
        YSTMLLineIterator lines;
        // Right edge Width - 1 because rectangles include both edges.
        const std::vector<Placed> items = layout.Items(Rect(0, 0, c.Width - 1, 999), &lines);
        EXPECT_EQ(lines.GetLineCount(), c.Lines) << c.Markup;
        EXPECT_EQ(lines.GetTotalHeight(), c.TotalHeight) << c.Markup;
        EXPECT_EQ(lines.GetWidestLine(), c.Widest) << c.Markup;
        std::vector<int> tops;
        for (const Placed& item : items)
            tops.push_back(item.Y);
        EXPECT_EQ(tops, c.LineTops) << c.Markup;
    }
}

TEST(YSTMLParagraphTest, SingleLineParagraphsStopAtALineFeed)
{
    StyledRecordingDrawer drawer;
    {
        // Single-line layout does not wrap: a box 5 pixels wide still gets a and b, and nothing
        // after the line feed is laid out.
        ParagraphLayout layout("ab&#10;cd", drawer, true);
        YSTMLLineIterator lines;
        EXPECT_EQ(layout.Items(Rect(0, 0, 4, 99), &lines), std::vector<Placed>({{0, 0, 10}, {10, 0, 10}}));
        EXPECT_EQ(lines.GetWidestLine(), 20);
        // The minimal width equals the one line ab, two characters at 10.
        EXPECT_EQ(layout.Paragraph().GetMinimalWidth(layout.Context), 20);
        EXPECT_FALSE(layout.Paragraph().IsMultiLine());
    }
    {
        // An ending blank (a tab) is not drawn but counts in the width.
        ParagraphLayout layout("ab&#9;", drawer, true);
        YSTMLLineIterator lines;
        // Two items, a and b, but the widest line is 30: the tab takes 10 pixels without a cell.
        EXPECT_EQ(layout.Items(Rect(0, 0, 99, 99), &lines).size(), 2u);
        EXPECT_EQ(lines.GetWidestLine(), 30);
    }
}

TEST(YSTMLParagraphTest, CentredAndRightAlignedLines)
{
    StyledRecordingDrawer drawer;
    // Font 0 gets ascent 9 and a 'w' 41 pixels wide.
    drawer.SetFont(0, std::make_unique<YSizedTestFont>(12, 9, std::map<uint32_t, int32_t>{{'w', 41}}));
    ParagraphLayout centred("<center>w", drawer);
    // The box runs from 5 to 104, 100 pixels, leaving 59 beside the 41-pixel w: centred it starts
    // at 35 (30 to its left), right-aligned at 5 + 100 - 41 = 64.
    EXPECT_EQ(centred.Items(Rect(5, 0, 104, 99)), std::vector<Placed>({{35, 0, 41}}));
    ParagraphLayout right("<right>w", drawer);
    EXPECT_EQ(right.Items(Rect(5, 0, 104, 99)), std::vector<Placed>({{64, 0, 41}}));
}

TEST(YSTMLParagraphTest, AnInlinePictureRaisesItsLine)
{
    StyledRecordingDrawer drawer;
    // The 20-pixel-tall picture is taller than this font's 14-pixel line, so it sets the line
    // height to 20.
    drawer.SetFont(0, std::make_unique<YSizedTestFont>(14, 11));
    YBitmap picture(YVector2DT<int>(8, 20));
    {
        ParagraphLayout layout("<left>ab<img number=1>c", drawer);
        layout.Document.AddImage(1, &picture);
        YSTMLLineIterator lines;
        const std::vector<Placed> items = layout.Items(Rect(0, 0, 99, 99), &lines);
        // The picture's cell is its own width of 8, and c follows at 28; all share top 0 of the
        // single line.
        EXPECT_EQ(items, std::vector<Placed>({{0, 0, 10}, {10, 0, 10}, {20, 0, 8}, {28, 0, 10}}));
        EXPECT_EQ(lines.GetTotalHeight(), 20);
    }
    {
        ParagraphLayout layout("<img number=1>", drawer);
        layout.Document.AddImage(1, &picture);
        YSTMLRunCursor cursor(layout.Context, layout.Paragraph());
        YSTMLLineIterator lines;
        // Flags 0 here, where Items passes the paragraph's flags.
        lines.Start(Rect(0, 0, 99, 99), cursor, 0);
        EXPECT_EQ(lines.GetLine().Height, 20);
        // For a line holding only the picture the ascent comes out one less than its height.
        EXPECT_EQ(lines.GetLine().Ascent, 19);
    }
    {
        // A picture that cannot be found takes no room.
        ParagraphLayout layout("<left>a<img number=2>b", drawer);
        // The missing picture still yields an item, 0 wide, so b starts right after a at 10.
        EXPECT_EQ(layout.Items(Rect(0, 0, 99, 99)), std::vector<Placed>({{0, 0, 10}, {10, 0, 0}, {10, 0, 10}}));
    }
}

TEST(YSTMLParagraphTest, GlyphsGoBelowTheLineAscent)
{
    StyledRecordingDrawer drawer;
    drawer.SetFont(0, std::make_unique<YSizedTestFont>(12, 9));
    // Font 4, picked by <l1>, has ascent 15 against 9 for font 0, so the line's ascent is 15.
    drawer.SetFont(4, std::make_unique<YSizedTestFont>(20, 15));
    YSTML document("<left>a<l1>b");
    // The document is painted directly, in a 200 by 100 box whose top is at 100.
    document.Paint(drawer, Rect(10, 100, 209, 199), false, 0, YColor());
    const std::vector<Call> glyphs = drawer.CallsNamed("AlphaMask");
    ASSERT_EQ(glyphs.size(), 2u);
    // Both glyphs stand on the line's ascent of 15: y = top + 15 + 2 - the font's ascent.
    EXPECT_EQ(glyphs[0].Rect, Rect(11, 108, 12, 110));
    // b: 100 + 15 + 2 - 15 = 102, one pixel right of its cell at 20.
    EXPECT_EQ(glyphs[1].Rect, Rect(21, 102, 22, 104));
    EXPECT_EQ(glyphs[0].Color, YColor(10, 20, 30, 255));
}

TEST(YSTMLParagraphTest, InvertedRunsPaintACellBehindEveryCharacter)
{
    StyledRecordingDrawer drawer;
    YSTML document("<left><ci>a b</ci>c");
    document.Paint(drawer, Rect(0, 0, 99, 49), false, 0, YColor());
    // The inverted run a b has three characters, blank included, so three cells are filled though
    // only a and b get glyphs.
    EXPECT_EQ(drawer.CallsNamed("FillRectangle").size(), 3u);
    for (const Call& call : drawer.CallsNamed("FillRectangle"))
        EXPECT_EQ(call.Color, YColor(10, 20, 30, 255));
    const std::vector<Call> glyphs = drawer.CallsNamed("AlphaMask");
    ASSERT_EQ(glyphs.size(), 3u);
    YColor contrasting(10, 20, 30, 255);
    contrasting.MakeContrasting();
    // Glyphs inside the inverted run take the contrasting colour over the text-coloured fill; c
    // after </ci> keeps the text colour.
    EXPECT_EQ(glyphs[0].Color, contrasting);
    EXPECT_EQ(glyphs[2].Color, YColor(10, 20, 30, 255));
}

TEST(YSTMLParagraphTest, TheNextLineIsNotPaintedBelowTheBox)
{
    StyledRecordingDrawer drawer;
    ParagraphLayout layout("<left>aaa bbb ccc", drawer);
    // Lines at 0, 12 and 24 in a box down to 12: the second starts inside and is painted whole
    // (three characters a line; the blank ending a line is not drawn).
    EXPECT_EQ(layout.Items(Rect(0, 0, 34, 12)).size(), 6u);
    // One pixel shorter and the second line's top 12 lies below the box, so only the first line's
    // three characters come out.
    EXPECT_EQ(layout.Items(Rect(0, 0, 34, 11)).size(), 3u);
}

TEST(YSTMLParagraphTest, MeasuresOfAParagraph)
{
    StyledRecordingDrawer drawer;
    drawer.SetFont(1, std::make_unique<YSizedTestFont>(16, 12));
    ParagraphLayout layout("aa <b>bbbb</b> c", drawer);
    YSTMLParagraph& paragraph = layout.Paragraph();
    // The widest word sets the minimal width: bbbb in bold font 1, four characters at 10.
    EXPECT_EQ(paragraph.GetMinimalWidth(layout.Context), 40);
    // Font 1's 16-pixel line is the tallest.
    EXPECT_EQ(paragraph.GetMinimalHeight(layout.Context), 16);
    int used = 0;
    // At 70 pixels, aa, the blank and bbbb fill the first line exactly (30 + 40) under the bold
    // height 16, and c goes to a second line of 12; used reports the 70 taken.
    EXPECT_EQ(paragraph.GetHeightForWidth(layout.Context, 70, used), 16 + 12);
    EXPECT_EQ(used, 70);
    // With room to spare all fits on one line of height 16.
    EXPECT_EQ(paragraph.Arrange(layout.Context, 1000, 1000), 16);
    EXPECT_TRUE(paragraph.IsMultiLine());

    ParagraphLayout empty("<p></p>", drawer);
    // An empty paragraph still takes one line of the default 12 pixels.
    EXPECT_EQ(empty.Paragraph().Arrange(empty.Context, 100, 100), 12);
}

TEST(YSTMLParagraphTest, ClonesShareNothingButTheText)
{
    StyledRecordingDrawer drawer;
    ParagraphLayout layout("<left>a<img icon=bullet1>b", drawer);
    // Clone hands back a new item that the caller owns, held here in a unique_ptr.
    std::unique_ptr<YSTMLItem> clone(layout.Paragraph().Clone());
    auto* copy = dynamic_cast<YSTMLParagraph*>(clone.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetRunCount(), layout.Paragraph().GetRunCount());
    EXPECT_EQ(copy->Flags, layout.Paragraph().Flags);
    for (int i = 0; i < copy->GetRunCount(); i++)
    {
        EXPECT_EQ(copy->GetRun(i).Text, layout.Paragraph().GetRun(i).Text);
        // Only runs holding an object, such as the bullet icon, are compared by address: the copy
        // must have its own object.
        if (copy->GetRun(i).Object != nullptr)
        {
            EXPECT_NE(copy->GetRun(i).Object.get(), layout.Paragraph().GetRun(i).Object.get());
        }
    }
}

} // namespace
