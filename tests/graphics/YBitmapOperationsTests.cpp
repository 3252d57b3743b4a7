/*
 * Checks YBitmap's pixel operations through small images whose expected values are worked out by
 * hand. Channel edits, blur, colourising, saturation, rotation, flipping, stretching and resizing
 * are each run on a fresh bitmap, and the tests read back single pixels and the modified flag.
 * Most cases start from Pattern, which gives every pixel a distinct colour, so a moved or changed
 * pixel is easy to tell apart. Blur and colour changes lose a level through a multiply by 255 and
 * a shift by 8, and the expected values repeat that step.
 */
#include <gtest/gtest.h>

#include <array>

#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/bitmaps/YBitmap.h"

namespace
{

// A bitmap whose pixel (x, y) is (x * 16 + 1, y * 16 + 2, x + y, 200).
YBitmap Pattern(int width, int height)
{
    // The constructor with a size gives opaque white pixels, which the loops then overwrite row by
    // row through GetRow.
    YBitmap b(YVector2DT<int>(width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.GetRow(y)[x] = YColor(uint8_t(x * 16 + 1), uint8_t(y * 16 + 2), uint8_t(x + y), 200);
    return b;
}

TEST(YBitmapOperationsTest, SimpleChannelOperationsSetTheModifiedFlag)
{
    // In Pattern(3, 2), pixel (2, 1) starts as (33, 18, 3, 200).
    YBitmap b = Pattern(3, 2);
    b.SetAlpha(7);
    EXPECT_TRUE(b.IsModified());
    EXPECT_EQ(b.GetPixel(2, 1), YColor(33, 18, 3, 7));
    // InvertRGB subtracts each colour channel from 255 and keeps alpha: 255 - 33 = 222, 255 - 18 =
    // 237 and 255 - 3 = 252.
    b.InvertRGB();
    EXPECT_EQ(b.GetPixel(2, 1), YColor(222, 237, 252, 7));
    // The flag is cleared first so that the next check proves InvertBrightness sets it again on
    // its own.
    b.SetModified(false);
    b.InvertBrightness();
    EXPECT_TRUE(b.IsModified());
    YColor expected(222, 237, 252, 7);
    expected.InvertBrightness();
    EXPECT_EQ(b.GetPixel(2, 1), expected);
}

TEST(YBitmapOperationsTest, PaletteImagesChangeTheirPalette)
{
    // Every entry is the same, so the check below holds for all 256 entries, not just for the four
    // indices in use.
    std::array<YColor, 256> palette;
    palette.fill(YColor(10, 20, 30, 40));
    YBitmap b;
    b.SetSizePalette(YVector2DT<int>(2, 2), palette.data());
    for (int i = 0; i < 4; ++i)
        b.GetIndices()[i] = uint8_t(i);
    // On a palette image, the inversion changes the palette entries and keeps the indices and
    // palette mode: (10, 20, 30) becomes (245, 235, 225) and alpha 40 stays.
    b.InvertRGB();
    EXPECT_TRUE(b.IsPaletteMode());
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(b.GetPalette()[i], YColor(245, 235, 225, 40));
}

TEST(YBitmapOperationsTest, BlurChangesOnlyInnerPixels)
{
    // A 2 x 2 image has only border pixels, so blurring leaves every pixel as it was but still
    // sets the modified flag.
    YBitmap small = Pattern(2, 2);
    const YBitmap smallCopy(small);
    small.Blur(1.0f);
    EXPECT_TRUE(small.IsModified());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(small.GetPixel(x, y), smallCopy.GetPixel(x, y));

    // White 3 x 3 image with one transparent black centre: only the centre is inner, so it is the
    // only pixel that may change.
    YBitmap b(YVector2DT<int>(3, 3));
    b.GetRow(1)[1] = YColor(0, 0, 0, 0);
    b.Blur(1.0f);
    // e = 255: (0 * 0 + 255 * 255) >> 8 = 254 for every channel of the centre.
    EXPECT_EQ(b.GetPixel(1, 1), YColor(254, 254, 254, 254));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
        {
            if (x != 1 || y != 1)
            {
                EXPECT_EQ(b.GetPixel(x, y), YColor::FromUInt32(0xFFFFFFFF));
            }
        }
}

TEST(YBitmapOperationsTest, BlurWorksInPlaceFromTopLeft)
{
    // In a 4 x 3 image, only (1, 1) and (2, 1) are inner pixels, and the white pixel sits on the
    // left border next to (1, 1).
    YBitmap b(YVector2DT<int>(4, 3));
    b.Fill(YColor(0, 0, 0, 0));
    b.GetRow(1)[0] = YColor(255, 255, 255, 255);
    b.Blur(1.0f);
    // (1, 1): avg of 255, 0, 0, 0 = 63 -> (0 * 0 + 63 * 255) >> 8 = 62.
    EXPECT_EQ(b.GetPixel(1, 1).R, 62);
    // (2, 1) sees the already blurred left neighbour: avg (62 + 0 + 0 + 0) >> 2 = 15 -> 14.
    EXPECT_EQ(b.GetPixel(2, 1).R, 14);
}

TEST(YBitmapOperationsTest, ColorizeEdgeCases)
{
    YBitmap white(YVector2DT<int>(1, 1));
    // A white pixel has no hue, so with both flags off it only loses one level per colour channel
    // (255 * 255 >> 8 = 254) and keeps its alpha.
    white.Colorize(YColor(255, 0, 0, 255), false, false);
    EXPECT_EQ(white.GetPixel(0, 0), YColor(254, 254, 254, 255));
    EXPECT_TRUE(white.IsModified());

    YBitmap b = Pattern(2, 2);
    const YBitmap original(b);
    // With both flags on and this transparent green, each pixel only goes through the 255 >> 8
    // scaling on its colour channels, and its own alpha is kept.
    b.Colorize(YColor(0, 255, 0, 0), true, true);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
        {
            const YColor p = original.GetPixel(x, y);
            EXPECT_EQ(b.GetPixel(x, y),
                      YColor(uint8_t(p.R * 255 >> 8), uint8_t(p.G * 255 >> 8), uint8_t(p.B * 255 >> 8), p.A));
        }
}

TEST(YBitmapOperationsTest, ColorizeTakesTheHueOfTheColour)
{
    YBitmap b(YVector2DT<int>(1, 1));
    b.GetRow(0)[0] = YColor(200, 100, 50, 99);
    b.Colorize(YColor(0, 0, 255, 255), true, false);
    // Hue 170, saturation 255 (replaced), value 200 kept: SetHSV(170, 255, 200).
    YColor t(0, 0, 0, 255);
    t.SetHSV(170, 255, 200);
    const YColor p = b.GetPixel(0, 0);
    // The pixel's alpha 99 is kept; the colour's alpha 255 plays no part.
    EXPECT_EQ(p, YColor(uint8_t(t.R * 255 >> 8), uint8_t(t.G * 255 >> 8), uint8_t(t.B * 255 >> 8), 99));
}

TEST(YBitmapOperationsTest, AdjustSaturation)
{
    YBitmap b(YVector2DT<int>(1, 1));
    b.GetRow(0)[0] = YColor(200, 100, 50, 9);
    // A change of 0 with factor 1 still costs one level in the middle channel: 100 becomes 99.
    b.AdjustSaturation(0, 1.0f);
    EXPECT_EQ(b.GetPixel(0, 0), YColor(200, 99, 50, 9));
    // A change of -300 pushes saturation below zero, which leaves grey at the value 200, the
    // largest channel.
    b.AdjustSaturation(-300, 1.0f);
    EXPECT_EQ(b.GetPixel(0, 0), YColor(200, 200, 200, 9));
    b.GetRow(0)[0] = YColor(200, 100, 50, 9);
    // A huge factor clamps the saturation at its top, 255, instead of wrapping round.
    b.AdjustSaturation(0, 1e30f);
    uint8_t h, s, v;
    b.GetPixel(0, 0).GetHSV(h, s, v);
    EXPECT_EQ(s, 255);
}

TEST(YBitmapOperationsTest, RotationsAndFlip)
{
    const YBitmap b = Pattern(3, 2);
    YBitmap clockwise;
    // Turning a 3 x 2 image clockwise gives 2 x 3: the top-left source pixel goes to the top-right
    // (1, 0), and the bottom-right source pixel goes to the bottom-left (0, 2).
    b.RotateClockwise(clockwise);
    EXPECT_EQ(clockwise.GetSize(), YVector2DT<int>(2, 3));
    EXPECT_EQ(clockwise.GetPixel(1, 0), b.GetPixel(0, 0));
    EXPECT_EQ(clockwise.GetPixel(0, 2), b.GetPixel(2, 1));
    // The rotated target is not marked as modified.
    EXPECT_FALSE(clockwise.IsModified());
    YBitmap counter;
    // Counter-clockwise, the top-left source pixel ends at the bottom-left (0, 2).
    b.RotateCounterClockwise(counter);
    EXPECT_EQ(counter.GetSize(), YVector2DT<int>(2, 3));
    EXPECT_EQ(counter.GetPixel(0, 2), b.GetPixel(0, 0));
    EXPECT_EQ(counter.GetPixel(1, 0), b.GetPixel(2, 1));

    YBitmap back;
    // Turning the counter-clockwise result clockwise again must give back every source pixel.
    counter.RotateClockwise(back);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(back.GetPixel(x, y), b.GetPixel(x, y));

    YBitmap self = Pattern(3, 2);
    // The source and the target may be the same bitmap.
    self.RotateClockwise(self);
    EXPECT_EQ(self.GetPixel(1, 0), b.GetPixel(0, 0));

    YBitmap flipped = Pattern(3, 3);
    // In a 3 x 3 flip, rows 0 and 2 swap and the middle row stays where it is.
    flipped.FlipVertical();
    EXPECT_EQ(flipped.GetPixel(2, 0), Pattern(3, 3).GetPixel(2, 2));
    EXPECT_EQ(flipped.GetPixel(2, 1), Pattern(3, 3).GetPixel(2, 1));
    // A single row flips onto itself, so its pixels stay the same, but the image is still marked
    // modified.
    YBitmap row = Pattern(4, 1);
    row.FlipVertical();
    EXPECT_TRUE(row.IsModified());
    EXPECT_EQ(row.GetPixel(3, 0), Pattern(4, 1).GetPixel(3, 0));
}

TEST(YBitmapOperationsTest, MaskRotation)
{
    YAlphaMask mask;
    // The mask is stored row by row: row 0 holds 1, 2, 3 and row 1 holds 4, 5, 6.
    mask.SetSize(YVector2DT<int>(3, 2));
    for (int i = 0; i < 6; ++i)
        mask.GetData()[i] = uint8_t(i + 1);
    YAlphaMask rotated;
    // Clockwise, rotated row 0 becomes (4, 1) and row 2 becomes (6, 3): the old bottom row turns
    // into the left column.
    mask.RotateClockwise(rotated);
    EXPECT_EQ(rotated.GetSize(), YVector2DT<int>(2, 3));
    EXPECT_EQ(rotated.GetRow(0)[1], 1);
    EXPECT_EQ(rotated.GetRow(0)[0], 4);
    EXPECT_EQ(rotated.GetRow(2)[0], 6);
}

TEST(YBitmapOperationsTest, StretchFromTheSameSizeCopiesExactly)
{
    const YBitmap b = Pattern(5, 4);
    YBitmap copy;
    // At equal size, no sampling happens, every pixel is copied as it is, and the target is still
    // marked modified.
    copy.StretchFrom(b, YVector2DT<int>(5, 4));
    EXPECT_TRUE(copy.IsModified());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(copy.GetPixel(x, y), b.GetPixel(x, y));
}

TEST(YBitmapOperationsTest, StretchFromAnotherSizeSamplesBilinearly)
{
    const YBitmap b = Pattern(5, 4);
    YBitmap stretched;
    stretched.StretchFrom(b, YVector2DT<int>(9, 7));
    ASSERT_EQ(stretched.GetSize(), YVector2DT<int>(9, 7));
    // Steps map the first and last target pixels onto the first and last source pixels: (5 - 1) /
    // (9 - 1) and (4 - 1) / (7 - 1).
    const float stepX = 4.0f / 8.0f, stepY = 3.0f / 6.0f;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
        {
            YColor expected;
            b.GetPixelBilinear(expected, float(x) * stepX, float(y) * stepY);
            // The stretched alpha goes through one more scaling than the bilinear sample, ((A + 1)
            // * 255) >> 8, so the expected value repeats that step.
            expected.A = uint8_t(((expected.A + 1) * 255) >> 8);
            EXPECT_EQ(stretched.GetPixel(x, y), expected) << x << "," << y;
        }
}

TEST(YBitmapOperationsTest, ResizeToTheCurrentSizeChangesNothing)
{
    YBitmap b = Pattern(3, 3);
    // A resize to the current size is a no-op and leaves the modified flag cleared.
    b.Resize(YVector2DT<int>(3, 3));
    EXPECT_FALSE(b.IsModified());
    b.Resize(YVector2DT<int>(6, 2));
    EXPECT_TRUE(b.IsModified());
    EXPECT_EQ(b.GetSize(), YVector2DT<int>(6, 2));
    // The clip holds inclusive bounds, so a 6 x 2 image clips to (0, 0, 5, 1).
    EXPECT_EQ(b.GetClip(), YRectT<int>(0, 0, 5, 1));
    // A zero width empties the image in both dimensions, even though the height is 2.
    b.Resize(YVector2DT<int>(0, 2));
    EXPECT_EQ(b.GetSize(), YVector2DT<int>(0, 0));
}

} // namespace
