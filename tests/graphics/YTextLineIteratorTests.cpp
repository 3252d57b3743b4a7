/*
 * Tests YTextLineIterator: Start measures the whole text once, yielding the line count, total
 * height and widest line, and makes the first line current, with its origin, width, characters
 * used, glyphs, blanks and justification spacing. Most cases use a fixed-advance font, so every
 * position can be worked out by hand; WalkLines then steps through each line and returns the
 * placed characters with their positions and line index. GetLongestWordWidth is tested separately,
 * and two tests render DejaVu faces into bitmaps saved as PNG files and check where the ink fell.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/fonts/YTextLineIterator.h"
#include "tests/graphics/FontTestTools.h"
#include "tests/graphics/PictureTestTools.h"

namespace
{

// Words "abc", "def", "ghi" of 40 pixels each, a blank of 5; every other character 10.
YFixedAdvanceFont WordFont()
{
    // Widths 13, 13 and 14 make each three-letter word exactly 40; the blank and the tab both
    // count 5, so two words with a blank come to 85.
    return YFixedAdvanceFont({{'a', 13},
                              {'b', 13},
                              {'c', 14},
                              {'d', 13},
                              {'e', 13},
                              {'f', 14},
                              {'g', 13},
                              {'h', 13},
                              {'i', 14},
                              {' ', 5},
                              {'\t', 5}});
}

// One Start call and what it must report: the totals for the whole text, then the first line's
// fields.
struct LayoutCase
{
    const char* Label;
    const char* Text;
    YRectT<int> Box;
    uint8_t Flags;
    int LineCount;
    int TotalHeight;
    int WidestLine;
    // The first line once Start has made it current.
    int X;
    int Y;
    int Width;
    // Characters the first line uses up, including the blank or line feed that ends it: abc def
    // and its blank make 8, of which 7 are glyphs.
    int Consumed;
    int GlyphCount;
    int Spaces;
    // Extra pixels added after each character of a justified line, with Remainder the leftover
    // pixels given to the blank.
    int Extra;
    int Remainder;
};

class YTextLineIteratorLayoutTest : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(YTextLineIteratorLayoutTest, StartMeasuresTheTextAndTheFirstLine)
{
    const LayoutCase& c = GetParam();
    const YFixedAdvanceFont font = WordFont();
    // The fixed font's lines are 12 high here: two lines give a total height of 24.
    YStringCursor cursor(c.Text, &font);
    YTextLineIterator iterator;
    iterator.Start(c.Box, cursor, c.Flags);
    EXPECT_EQ(iterator.GetLineCount(), c.LineCount);
    EXPECT_EQ(iterator.GetTotalHeight(), c.TotalHeight);
    EXPECT_EQ(iterator.GetWidestLine(), c.WidestLine);
    if (c.LineCount == 0)
        return;
    EXPECT_EQ(iterator.X, c.X);
    EXPECT_EQ(iterator.Y, c.Y);
    EXPECT_EQ(iterator.LineWidth, c.Width);
    EXPECT_EQ(iterator.Consumed, c.Consumed);
    EXPECT_EQ(iterator.GlyphCount, c.GlyphCount);
    EXPECT_EQ(iterator.SpaceCount, c.Spaces);
    EXPECT_EQ(iterator.ExtraPerCharacter, c.Extra);
    EXPECT_EQ(iterator.JustificationRemainder, c.Remainder);
    // Start measures without moving the cursor, so drawing can begin at the first character.
    EXPECT_EQ(cursor.Position, 0);
}

// Coordinates are inclusive: 0 to 99 is 100 pixels wide and 0 to 199 is 200 high.
constexpr YRectT<int> Box100(0, 0, 99, 199);

// Right alignment traces as 100 - 85 = 15 for X; CentreShifted adds the box's left of 10 to the
// centred 26, and takes Y from its top of 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, YTextLineIteratorLayoutTest,
    ::testing::Values(
        // Three words of 40 with blanks of 5 in a box 100 wide: two words, then one.
        LayoutCase{"Wrap", "abc def ghi", Box100, 0, 2, 24, 85, 0, 0, 85, 8, 7, 1, 0, 0},
        // Justified: 15 pixels over 7 gaps, 2 each and 1 for the blank.
        LayoutCase{"Justify", "abc def ghi", Box100, YTextJustify, 2, 24, 85, 0, 0, 85, 8, 7, 1, 2, 1},
        LayoutCase{"Right", "abc def ghi", Box100, YTextRight, 2, 24, 85, 15, 0, 85, 8, 7, 1, 0, 0},
        // A line of 50 centred in 101 pixels: (101 + 1 - 50) >> 1.
        LayoutCase{"Centre", "xxxxx", YRectT<int>(0, 0, 100, 20), YTextCenter, 1, 12, 50, 26, 0, 50, 5, 5, 0, 0, 0},
        LayoutCase{"CentreShifted", "xxxxx", YRectT<int>(10, 5, 110, 20), YTextCenter, 1, 12, 50, 36, 5, 50, 5, 5, 0, 0,
                   0},
        // A word wider than the box is cut where the next character does not fit.
        LayoutCase{"LongWord", "xxxxxxxxxx", YRectT<int>(0, 0, 34, 99), 0, 4, 48, 30, 0, 0, 30, 3, 3, 0, 0, 0},
        // A box narrower than the first character gives no lines.
        LayoutCase{"TooNarrow", "abc", YRectT<int>(0, 0, 4, 99), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        LayoutCase{"Empty", "", Box100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        LayoutCase{"LineFeed", "xx\nyy", Box100, 0, 2, 24, 20, 0, 0, 20, 3, 2, 0, 0, 0},
        LayoutCase{"SingleLine", "xx\nyy", Box100, YTextSingleLine, 1, 12, 20, 0, 0, 20, 2, 2, 0, 0, 0},
        // Single line: a last blank is not drawn but measured.
        LayoutCase{"SingleLineTrailingBlank", "xx ", YRectT<int>(0, 0, 9, 9), YTextSingleLine, 1, 12, 25, 0, 0, 25, 2,
                   2, 1, 0, 0},
        LayoutCase{"SingleLineEmpty", "", Box100, YTextSingleLine, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        // A block taller than the box starts at the box's top, also when centred.
        LayoutCase{"VCentreTall", "abc def ghi", YRectT<int>(0, 3, 99, 22), YTextVCenter, 2, 24, 85, 0, 3, 85, 8, 7, 1,
                   0, 0},
        LayoutCase{"VCentre", "abc def ghi", YRectT<int>(0, 0, 99, 99), YTextVCenter, 2, 24, 85, 0, 38, 85, 8, 7, 1, 0,
                   0},
        LayoutCase{"Bottom", "abc def ghi", YRectT<int>(0, 0, 99, 99), YTextBottom, 2, 24, 85, 0, 76, 85, 8, 7, 1, 0,
                   0},
        // Control characters take no room; a trailing line feed adds no line.
        LayoutCase{"Control",
                   "ab\x01"
                   "c\n",
                   Box100, 0, 1, 12, 40, 0, 0, 40, 5, 4, 0, 0, 0},
        LayoutCase{"Tab", "abc\tdef", Box100, 0, 1, 12, 85, 0, 0, 85, 7, 7, 1, 0, 0}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.Label); });

TEST(YTextLineIteratorTest, JustifiedLinesFillTheBoxAndTheLastLineStaysLeft)
{
    // Justified line: each glyph gets 2 more pixels, and the blank also the remaining 1.
    const YFixedAdvanceFont font = WordFont();
    YStringCursor cursor("abc def ghi", &font);
    YTextLineIterator iterator;
    iterator.Start(Box100, cursor, YTextJustify);
    // The blank starts at 30 + 14 + 2 = 46 and d at 46 + 5 + 2 + 1 = 54; the second line, g h i,
    // keeps plain advances because the last line is not justified; the fourth field is the line
    // index.
    const std::vector<PlacedCharacter> expected = {
        {'a', 0, 0, 0},  {'b', 15, 0, 0}, {'c', 30, 0, 0}, {' ', 46, 0, 0},  {'d', 54, 0, 0},
        {'e', 69, 0, 0}, {'f', 84, 0, 0}, {'g', 0, 12, 1}, {'h', 13, 12, 1}, {'i', 26, 12, 1},
    };
    EXPECT_EQ(WalkLines(iterator), expected);
    // The first line ended at 84 + 14 + 2 = 100, the box's width.
}

TEST(YTextLineIteratorTest, EveryLineIsPlacedOnItsOwn)
{
    const YFixedAdvanceFont font = WordFont();
    YStringCursor cursor("abc\nxxxxx", &font);
    YTextLineIterator iterator;
    // The box is 101 wide: abc of 40 starts at (102 - 40) >> 1 = 31, and xxxxx of 50 at 26 on the
    // line at y 12.
    iterator.Start(YRectT<int>(0, 0, 100, 99), cursor, YTextCenter);
    const std::vector<PlacedCharacter> placed = WalkLines(iterator);
    // Three letters plus five x; the line feed places nothing.
    ASSERT_EQ(placed.size(), 8u);
    EXPECT_EQ(placed[0], (PlacedCharacter{'a', 31, 0, 0}));
    EXPECT_EQ(placed[3], (PlacedCharacter{'x', 26, 12, 1}));
}

TEST(YTextLineIteratorTest, DrawingStopsBelowTheBox)
{
    const YFixedAdvanceFont font = WordFont();
    YStringCursor cursor("a\nb\nc\nd", &font);
    YTextLineIterator iterator;
    // A box 24 high holds two lines of 12, so lines three and four are counted but not drawn.
    iterator.Start(YRectT<int>(0, 0, 99, 23), cursor, 0);
    EXPECT_EQ(iterator.GetLineCount(), 4);
    const std::vector<PlacedCharacter> placed = WalkLines(iterator);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[1].Code, static_cast<uint32_t>('b'));
}

TEST(YTextLineIteratorTest, LongestWordIgnoresBlanksAndLineFeeds)
{
    // The default font gives every character 10 pixels.
    const YFixedAdvanceFont font;
    struct Case
    {
        const char* Text;
        int Width;
    } cases[] = {{"a bb  ccc", 30}, {"", 0}, {"   ", 0}, {"abcd\nab", 40}, {"x\x01yz", 20}};
    for (const Case& c : cases)
    {
        YStringCursor cursor(c.Text, &font);
        EXPECT_EQ(YTextLineIterator::GetLongestWordWidth(cursor), c.Width) << c.Text;
        // The measurement reads the cursor through to the end of the text.
        EXPECT_EQ(cursor.Position, YString(c.Text).GetLength());
    }
}

TEST(YTextLineIteratorTest, WideCharactersAreReadAsCodeUnits)
{
    // The euro sign, code point 0x20AC, is 30 wide; the blank and x take the default widths.
    const YFixedAdvanceFont font(std::map<uint32_t, int32_t>{{0x20AC, 30}});
    YString text;
    // Two euro signs, a blank and x: 30 + 30 + 5 + 10 = 75 does not fit in 70, so x moves to a
    // second line and the first is 60 wide.
    text.SetUTF8("\xe2\x82\xac\xe2\x82\xac x");
    YStringCursor cursor(text, &font);
    YTextLineIterator iterator;
    iterator.Start(YRectT<int>(0, 0, 69, 99), cursor, 0);
    EXPECT_EQ(iterator.GetLineCount(), 2);
    EXPECT_EQ(iterator.LineWidth, 60);
}

// DejaVu Sans through the layout and the drawing protocol into a picture (written as
// fonts-text.png in the build folder to be looked at): the ink stays inside the laid-out lines.
TEST(YTextLineIteratorTest, RendersDejaVuTextIntoABitmap)
{
    YFont font;
    YFontDescriptor descriptor;
    descriptor.Path.SetUTF8(DejaVuPath("DejaVuSans.ttf").c_str());
    font.LoadFromFile(descriptor);
    // The size is passed negative; the test only relies on the text then taking two lines in this
    // box.
    font.SetSize(-16, 0);
    YBitmap bitmap(YVector2DT<int>(420, 90));
    bitmap.Fill(YColor(255, 255, 255, 255));
    const YString text("The quick brown fox jumps over the lazy dog. 0123456789 (YKestrane)");
    const YRectT<int> box(10, 5, 409, 84);
    DrawTextInto(bitmap, font, box, text, YTextCenter, YColor(20, 30, 120, 255));
    bitmap.SavePNG(YString(YK_BINARY_DIR "/fonts-text.png"));

    YStringCursor cursor(text, &font);
    YTextLineIterator iterator;
    // A second layout of the same text gives the line count and height the drawing used.
    iterator.Start(box, cursor, YTextCenter);
    ASSERT_EQ(iterator.GetLineCount(), 2);
    // Start values past the far edges, so the first non-white pixel sets each bound.
    int inkTop = bitmap.GetHeight(), inkBottom = -1, inkLeft = bitmap.GetWidth(), inkRight = -1;
    for (int y = 0; y < bitmap.GetHeight(); ++y)
    {
        for (int x = 0; x < bitmap.GetWidth(); ++x)
        {
            if (bitmap.GetPixel(x, y) == YColor(255, 255, 255, 255))
                continue;
            inkTop = std::min(inkTop, y);
            inkBottom = std::max(inkBottom, y);
            inkLeft = std::min(inkLeft, x);
            inkRight = std::max(inkRight, x);
        }
    }
    EXPECT_GE(inkTop, box.y1);
    // All ink lies within the laid-out lines, below the box's top by less than the total height.
    EXPECT_LT(inkBottom, box.y1 + iterator.GetTotalHeight());
    EXPECT_GE(inkLeft, box.x1);
    EXPECT_LE(inkRight, box.x2);
    // A wide spread of ink shows the text was really drawn across the box, not a few stray pixels.
    EXPECT_GT(inkRight - inkLeft, 300);
}

// The faces and synthetic styles one under the other (fonts-styles.png in the build folder).
TEST(YTextLineIteratorTest, RendersTheStylesIntoABitmap)
{
    struct Style
    {
        const char* File;
        bool Bold;
        bool Italic;
    } styles[] = {{"DejaVuSans.ttf", false, false}, {"DejaVuSans-Bold.ttf", false, false},
                  {"DejaVuSans.ttf", false, true},  {"DejaVuSans.ttf", true, false},
                  {"DejaVuSans.ttf", true, true},   {"DejaVuSansMono.ttf", false, false},
                  {"DejaVuSerif.ttf", false, false}};
    // Seven rows of 22 pixels plus margins of 4 above and 4 below.
    YBitmap bitmap(YVector2DT<int>(480, 7 * 22 + 8));
    bitmap.Fill(YColor(255, 255, 255, 255));
    int top = 4;
    for (const Style& style : styles)
    {
        YFont font;
        YFontDescriptor descriptor;
        descriptor.Path.SetUTF8(DejaVuPath(style.File).c_str());
        font.LoadFromFile(descriptor);
        // The synthetic styles are applied on top of the face; the bold file is drawn without them
        // for comparison.
        font.SetSyntheticStyle(style.Bold, style.Italic);
        font.SetSize(13, 0);
        const std::string text = std::string(style.File) + (style.Bold ? " +bold" : "") +
                                 (style.Italic ? " +italic" : "") + " Hamburgefonts 0123";
        DrawTextInto(bitmap, font, YRectT<int>(6, top, 473, top + 21), YString(text.c_str()), 0, YColor(0, 0, 0, 255));
        top += 22;
    }
    bitmap.SavePNG(YString(YK_BINARY_DIR "/fonts-styles.png"));
    // Each style fits on one line of its own.
    for (int row = 0; row < 7; ++row)
    {
        bool ink = false;
        for (int x = 0; x < bitmap.GetWidth() && !ink; ++x)
            ink = bitmap.GetPixel(x, 4 + row * 22 + 10) != YColor(255, 255, 255, 255);
        EXPECT_TRUE(ink) << row;
    }
}

} // namespace
