/*
 * Draws small alpha masks into a bitmap through the glyph kernels and checks where pixels land and
 * how YGlyphPen moves. The first test traces justification through CharacterExtra, GapCount and
 * GapRemainder. The second checks placement against the line and font ascents, and that control
 * characters draw nothing and do not advance, except tab.
 */
#include <gtest/gtest.h>

#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/kernels/YGlyphLineKernel.h"
#include "tests/graphics/KernelTestTools.h"

namespace
{

const YColor Black(0, 0, 0, 255);

TEST(YGlyphLineKernelTest, JustifiedLineSharesTheRemainderOverItsBlanks)
{
    // "abc def" with 40-pixel words and a 5-pixel blank, justified in a box 100 wide: 15 pixels
    // spare over 8 consumed characters give 2 per character and a remainder of 1 for the blank.
    YAlphaMask ink;
    ink.SetSize(YVector2DT<int>(1, 1));
    ink.Fill(255);
    const int advances[] = {13, 13, 14, 5, 13, 13, 14};
    const char* text = "abc def";
    std::vector<YLineGlyph> line;
    for (int i = 0; i < 7; ++i)
        line.push_back({uint16_t(text[i]), {advances[i], 0, 0, 0, text[i] == ' ' ? nullptr : &ink}});
    YBitmap bitmap = FilledBitmap(120, 10, Black);
    YGlyphPen pen;
    pen.X = 10;
    // 15 spare pixels over 7 glyphs give 2 each, and 15 − 14 leaves 1 for the single gap.
    pen.CharacterExtra = 15 / 7;
    pen.GapCount = 1;
    pen.GapRemainder = 15 - 7 * pen.CharacterExtra;
    EXPECT_EQ(pen.CharacterExtra, 2);
    EXPECT_EQ(pen.GapRemainder, 1);
    // 85 pixels of advances plus 7 × 2 plus the 1 of remainder take the pen from 10 to 110; the
    // gap count and remainder are used up.
    GlyphLineKernel<YColorOp::Copy>(bitmap, YColor(255, 255, 255, 255), pen, line.data(), int(line.size()));
    EXPECT_EQ(pen.X, 10 + 100);
    EXPECT_EQ(pen.GapCount, 0);
    EXPECT_EQ(pen.GapRemainder, 0);
    // Glyphs at 10, 25, 40; the blank takes 5 + 1 + 2; then 64, 79, 94.
    for (int x : {10, 25, 40, 64, 79, 94})
        EXPECT_EQ(bitmap.GetPixel(x, 0), YColor(255, 255, 255, 255)) << x;
    // The blank starts at 56 and has no mask, so the pixel stays black.
    EXPECT_EQ(bitmap.GetPixel(56, 0), Black);
}

TEST(YGlyphLineKernelTest, GlyphsMeetOnTheLinesBaselineAndControlCharactersTakeNoRoom)
{
    YAlphaMask mask;
    mask.SetSize(YVector2DT<int>(2, 2));
    // Row 0 is {255, 0} and row 1 is {0, 128}; the run list is built after the bytes are written.
    const uint8_t bytes[] = {255, 0, 0, 128};
    std::copy(std::begin(bytes), std::end(bytes), mask.GetData());
    mask.BuildRunList();
    YBitmap bitmap = FilledBitmap(20, 20, Black);
    YGlyphPen pen;
    pen.X = 3;
    pen.Y = 4;
    pen.LineAscent = 9;
    pen.FontAscent = 7;
    const YGlyphImage glyph{6, 1, 1, 2, &mask};
    // Code 7 is a control character: nothing is drawn and the pen stays put.
    GlyphKernel<YColorOp::Copy>(bitmap, YColor(9, 8, 7, 255), pen, 7, glyph);
    EXPECT_EQ(pen.X, 3);
    GlyphKernel<YColorOp::Copy>(bitmap, YColor(9, 8, 7, 255), pen, 'x', glyph);
    // x = 3 + 1, y = 4 + 2 - 7 + 9.
    EXPECT_EQ(bitmap.GetPixel(4, 8), YColor(9, 8, 7, 255));
    // The mask's lower-right byte becomes the pixel's alpha under Copy.
    EXPECT_EQ(bitmap.GetPixel(5, 9), YColor(9, 8, 7, 128));
    EXPECT_EQ(bitmap.GetPixel(5, 8), Black);
    // The glyph moved the pen 6 across and 1 down.
    EXPECT_EQ(pen.X, 9);
    EXPECT_EQ(pen.Y, 5);
    // A tab is drawn and takes its advance.
    GlyphKernel<YColorOp::Copy>(bitmap, YColor(9, 8, 7, 255), pen, 9, YGlyphImage{4, 0, 0, 0, nullptr});
    // 9 plus the tab's advance of 4.
    EXPECT_EQ(pen.X, 13);
}

} // namespace
