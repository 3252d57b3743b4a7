/*
 * Exercises the pattern, bit-block and alpha-mask blit kernels, the rectangle outline kernel and
 * the vertical line helpers on small bitmaps. Most tests fill a bitmap with a known colour, run
 * one kernel and compare single pixels or whole byte images from BitmapBytes. The rectangle test
 * instead records every painted point with RecordingOperation and checks counts and repeats. Each
 * test drives a kernel first unclipped and then with a clip, an odd origin or a different colour
 * operation, to pin down how that kernel treats edges.
 */
#include <gtest/gtest.h>

#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/kernels/YBlitKernels.h"
#include "graphics/kernels/YRectangleKernels.h"
#include "tests/graphics/KernelTestTools.h"

namespace
{

const YColor Black(0, 0, 0, 255);
// All four channels 255, passed as the global colour wherever the kernel should apply the source
// unchanged.
const YColor Opaque = YColor::FromUInt32(0xFFFFFFFF);

// A 3 x 2 tile whose pixel (x, y) is (x, y, 0, 255).
YBitmap Tile()
{
    // Each pixel encodes its own tile coordinates, so a target pixel's red and green tell which
    // tile column and row landed there.
    YBitmap tile(YVector2DT<int>(3, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            tile.GetRow(y)[x] = YColor(uint8_t(x), uint8_t(y), 0, 255);
    return tile;
}

TEST(YBlitKernelsTest, PatternRepeatsTheTileFromTheOrigin)
{
    YBitmap target = FilledBitmap(12, 8, Black);
    // The target rectangle is inclusive, 7 x 5 pixels, and the origin (1, 1) anchors tile column 0
    // at x = 1, so tile column = (x - 1) mod 3.
    PatBltKernel<YColorOp::Copy>(target, YRectT<int>(1, 1, 7, 5), Tile(), YRectT<int>(0, 0, 2, 1), Opaque, 1, 1);
    // For x = 1 … 7 this is (x - 1) mod 3; rows likewise alternate (y - 1) mod 2.
    const int columns[] = {0, 1, 2, 0, 1, 2, 0};
    const int rows[] = {0, 1, 0, 1, 0};
    for (int y = 1; y <= 5; ++y)
        for (int x = 1; x <= 7; ++x)
            EXPECT_EQ(target.GetPixel(x, y), YColor(uint8_t(columns[x - 1]), uint8_t(rows[y - 1]), 0, 255));
    // With four columns clipped away the first visible column shows tile column 1.
    YBitmap clipped = FilledBitmap(12, 8, Black);
    clipped.SetClip(YRectT<int>(5, 0, 11, 7));
    // With the clip starting at x = 5, the first drawn pixel still shows (5 - 1) mod 3 = 1, so
    // clipping must not restart the tile.
    PatBltKernel<YColorOp::Copy>(clipped, YRectT<int>(1, 1, 7, 5), Tile(), YRectT<int>(0, 0, 2, 1), Opaque, 1, 1);
    EXPECT_EQ(clipped.GetPixel(5, 1).R, 1);
    EXPECT_EQ(clipped.GetPixel(4, 1), Black);
    // An origin far to the right still gives the same repetition.
    YBitmap far = FilledBitmap(12, 8, Black);
    // 1 + 15000 differs from 1 by a multiple of the tile width 3, so the phase, and every byte,
    // must match the first drawing.
    PatBltKernel<YColorOp::Copy>(far, YRectT<int>(1, 1, 7, 5), Tile(), YRectT<int>(0, 0, 2, 1), Opaque, 1 + 3 * 5000,
                                 1);
    EXPECT_EQ(BitmapBytes(far), BitmapBytes(target));
}

TEST(YBlitKernelsTest, PatternWithGlobalAlphaZero)
{
    YBitmap target = FilledBitmap(4, 4, YColor(100, 0, 255, 90));
    PatBltKernel<YColorOp::Alphablend>(target, YRectT<int>(0, 0, 3, 3), Tile(), YRectT<int>(0, 0, 2, 1),
                                       YColor(255, 255, 255, 0), 0, 0);
    // With global alpha 0 the blend still lowers each colour channel by one and leaves the
    // target's alpha 90 untouched.
    EXPECT_EQ(target.GetPixel(2, 2), YColor(99, 0, 254, 90));
    PatBltKernel<YColorOp::Copy>(target, YRectT<int>(0, 0, 3, 3), Tile(), YRectT<int>(0, 0, 2, 1),
                                 YColor(255, 255, 255, 0), 0, 0);
    // Copy writes the tile colour at (2, 1) but takes alpha 0 from the global colour.
    EXPECT_EQ(target.GetPixel(2, 1), YColor(2, 1, 0, 0));
}

TEST(YBlitKernelsTest, BitBltWithANegativeSourcePointMovesTheCorner)
{
    YBitmap source(YVector2DT<int>(4, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            source.GetRow(y)[x] = YColor(uint8_t(10 * x), uint8_t(10 * y), 255, 255);
    YBitmap target = FilledBitmap(10, 10, Black);
    // Source point (-2, -1) puts source pixel (0, 0) at target (2, 1); target pixels left of or
    // above it have no source and stay black.
    BitBltKernel<YColorOp::Alphablend>(target, YRectT<int>(0, 0, 9, 9), source, YVector2DT<int>(-2, -1), Opaque);
    EXPECT_EQ(target.GetPixel(1, 1), Black);
    EXPECT_EQ(target.GetPixel(2, 1), YColor(0, 0, 254, 255));
    // Target (5, 4) reads source (3, 3) = (30, 30, 255, 255); blending it fully opaque yields 29,
    // 29, 254.
    EXPECT_EQ(target.GetPixel(5, 4), YColor(29, 29, 254, 255));
    // Target (6, 4) would read source column 4 of a 4-wide source.
    EXPECT_EQ(target.GetPixel(6, 4), Black); // cut at the source's right edge
    EXPECT_EQ(target.GetPixel(5, 5), Black);
    // AddAndOverflow ignores the global alpha.
    YBitmap added = FilledBitmap(4, 4, YColor(200, 0, 10, 7));
    BitBltKernel<YColorOp::AddAndOverflow>(added, YRectT<int>(0, 0, 3, 3), source, YVector2DT<int>(0, 0),
                                           YColor(255, 255, 255, 0));
    // Source (1, 0) is (10, 0, 255, 255): red 200 + 10 = 210, blue 10 + 255 = 265 wraps to 9, and
    // the target alpha 7 is kept.
    EXPECT_EQ(added.GetPixel(1, 0), YColor(210, 0, 9, 7));
}

TEST(YBlitKernelsTest, BitBltReadsPaletteSourcesAndConvertsPaletteTargets)
{
    std::vector<YColor> palette(256, YColor(0, 0, 0, 255));
    palette[3] = YColor(30, 60, 90, 255);
    YBitmap source;
    source.SetSizePalette(YVector2DT<int>(2, 2), palette.data());
    std::fill(source.GetIndices(), source.GetIndices() + 4, uint8_t(3));
    YBitmap target;
    target.SetSizePalette(YVector2DT<int>(3, 3), palette.data());
    std::fill(target.GetIndices(), target.GetIndices() + 9, uint8_t(0));
    // Both bitmaps start in palette mode; the kernel reads the source through its palette and
    // turns the target into a direct-colour bitmap.
    BitBltKernel<YColorOp::Add>(target, YRectT<int>(1, 1, 2, 2), source, YVector2DT<int>(0, 0), Opaque);
    EXPECT_FALSE(target.IsPaletteMode());
    EXPECT_TRUE(source.IsPaletteMode());
    EXPECT_EQ(target.GetPixel(2, 2), YColor(30, 60, 90, 255));
    // Pixel (0, 0) lies outside the blit rectangle yet keeps its palette colour after the
    // conversion.
    EXPECT_EQ(target.GetPixel(0, 0), YColor(0, 0, 0, 255));
}

// A 4 x 3 mask with a gap of zeros in its middle row.
void FillMask(YAlphaMask& mask)
{
    mask.SetSize(YVector2DT<int>(4, 3));
    const uint8_t bytes[] = {255, 128, 0, 0, 64, 0, 0, 200, 0, 0, 0, 0};
    std::copy(std::begin(bytes), std::end(bytes), mask.GetData());
}

TEST(YBlitKernelsTest, AlphaMaskVisitsOnlyTheRunsWhenItHasARunList)
{
    YAlphaMask mask;
    FillMask(mask);
    const YColor color(10, 20, 30, 255);
    YBitmap everyPixel = FilledBitmap(6, 5, Black);
    // Without a run list every pixel of the rectangle is visited, so zero mask bytes still write
    // the colour with alpha 0.
    AlphaMaskKernel<YColorOp::Copy>(everyPixel, YRectT<int>(1, 1, 4, 3), mask, YVector2DT<int>(0, 0), color);
    EXPECT_EQ(everyPixel.GetPixel(1, 1), YColor(10, 20, 30, 255));
    EXPECT_EQ(everyPixel.GetPixel(2, 1), YColor(10, 20, 30, 128));
    EXPECT_EQ(everyPixel.GetPixel(3, 1), YColor(10, 20, 30, 0));
    EXPECT_EQ(everyPixel.GetPixel(0, 0), Black);

    // Once the run list is built, only non-zero mask bytes are visited: (3, 1) maps to a zero byte
    // and stays black.
    mask.BuildRunList();
    YBitmap runs = FilledBitmap(6, 5, Black);
    AlphaMaskKernel<YColorOp::Copy>(runs, YRectT<int>(1, 1, 4, 3), mask, YVector2DT<int>(0, 0), color);
    EXPECT_EQ(runs.GetPixel(2, 1), YColor(10, 20, 30, 128));
    EXPECT_EQ(runs.GetPixel(3, 1), Black);
    EXPECT_EQ(runs.GetPixel(4, 2), YColor(10, 20, 30, 200));
    // A mask point past the runs' columns or rows draws nothing.
    YBitmap none = FilledBitmap(6, 5, Black);
    // Starting at mask row 2, which is all zeros, and below it leaves no run to draw, so every
    // byte must equal a fresh black bitmap.
    AlphaMaskKernel<YColorOp::Copy>(none, YRectT<int>(0, 0, 5, 4), mask, YVector2DT<int>(0, 2), color);
    EXPECT_EQ(BitmapBytes(none), BitmapBytes(FilledBitmap(6, 5, Black)));
    // AddAndOverflow adds the full colour wherever it visits.
    YBitmap added = FilledBitmap(6, 5, Black);
    AlphaMaskKernel<YColorOp::AddAndOverflow>(added, YRectT<int>(0, 0, 3, 2), mask, YVector2DT<int>(0, 0),
                                              YColor(1, 1, 1, 0));
    // Mask byte 128 at (1, 0) still adds the colour at full weight; the zero byte at (2, 0) is not
    // visited.
    EXPECT_EQ(added.GetPixel(1, 0), YColor(1, 1, 1, 255));
    EXPECT_EQ(added.GetPixel(2, 0), Black);
    // Inverted masks weigh by 255 - mask byte over every pixel.
    YBitmap inverted = FilledBitmap(6, 5, Black);
    // Mask byte 255 becomes weight 0 and byte 0 becomes 255, so zeros are drawn here despite the
    // run list.
    AlphaMaskKernel<YColorOp::Copy>(inverted, YRectT<int>(0, 0, 3, 2), mask, YVector2DT<int>(0, 0), color, true);
    EXPECT_EQ(inverted.GetPixel(0, 0), YColor(10, 20, 30, 0));
    EXPECT_EQ(inverted.GetPixel(2, 0), YColor(10, 20, 30, 255));
}

TEST(YBlitKernelsTest, RectangleOutlinesDrawEdgesAndSides)
{
    YBitmap bitmap(YVector2DT<int>(12, 12));
    YKernelTarget t(bitmap);
    PaintLog log;
    // A 5 x 6 outline is 5 + 5 top and bottom pixels plus 2 × 4 side pixels between them, 18 in
    // all, none painted twice.
    RectangleKernelWith(t, YRectT<int>(2, 3, 6, 8), RecordingOperation<>(t, log));
    EXPECT_EQ(PaintCount(log), 18u);
    EXPECT_TRUE(EachPaintedOnce(log));
    PaintLog reversed;
    // Swapped left and right corners must be normalised to the same outline.
    RectangleKernelWith(t, YRectT<int>(6, 3, 2, 8), RecordingOperation<>(t, reversed));
    EXPECT_EQ(reversed, log);
    // One column wide: the column is drawn twice; two rows high: no sides.
    PaintLog column;
    RectangleKernelWith(t, YRectT<int>(4, 1, 4, 5), RecordingOperation<>(t, column));
    // Left and right sides coincide in a one-column rectangle, so each side pixel such as (4, 3)
    // is painted by both.
    EXPECT_EQ(column.at(std::make_pair(4, 3)).size(), 2u);
    PaintLog low;
    RectangleKernelWith(t, YRectT<int>(1, 1, 5, 2), RecordingOperation<>(t, low));
    // Two rows 5 wide are just top and bottom, 10 pixels, with no side rows left between them.
    EXPECT_EQ(PaintCount(low), 10u);
    // Cut by the clip: the sides and the bottom row inside remain.
    bitmap.SetClip(YRectT<int>(0, 5, 11, 11));
    YKernelTarget clipped(bitmap);
    PaintLog cut;
    RectangleKernelWith(clipped, YRectT<int>(2, 3, 6, 8), RecordingOperation<>(clipped, cut));
    // The clip drops rows 3 and 4: left are the sides on rows 5 to 7 (2 × 3) and the bottom row 8
    // (5).
    EXPECT_EQ(PaintCount(cut), 5u + 2 * 3);
}

TEST(YBlitKernelsTest, VerticalLinesOrderTheirEndsAndClip)
{
    YBitmap bitmap = FilledBitmap(4, 10, YColor(0, 0, 0, 0));
    bitmap.SetClip(YRectT<int>(0, 2, 3, 7));
    // The ends 9 and 0 come reversed and the line spans the whole height, so only clip rows 2 to 7
    // are written.
    DrawVerticalLineCopy(bitmap, 1, 9, 0, YColor(5, 6, 7, 0));
    // Column 4 lies outside the clip's columns 0 to 3.
    DrawVerticalLineCopy(bitmap, 4, 0, 9, YColor(5, 6, 7, 255));
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(bitmap.GetPixel(1, y), y >= 2 && y <= 7 ? YColor(5, 6, 7, 0) : YColor(0, 0, 0, 0));
    DrawVerticalLineOverlay(bitmap, 2, 3, 3, YColor(9, 9, 9, 100));
    EXPECT_EQ(bitmap.GetPixel(2, 3), YColor(9, 9, 9, 100));
    DrawVerticalLineAddAndOverflow(bitmap, 2, 3, 3, YColor(250, 0, 0, 0));
    // Red 9 + 250 = 259 wraps to 3; the added zeros leave the other channels and alpha 100 as they
    // were.
    EXPECT_EQ(bitmap.GetPixel(2, 3), YColor(3, 9, 9, 100));
}

} // namespace
