/*
 * Checks YBitmap's basic state and pixel access: construction, sizing, palette images, copying and
 * moving, clipping, rectangle copies and fills, bilinear sampling and the alpha mask. The bitmap's
 * clip always holds inclusive bounds, so an empty image reports (0, 0, -1, -1), and several tests
 * check that it follows every size change. Palette images store 8-bit indices into a 256-entry
 * palette. Writing a rectangle, or calling ConvertToDirectColor, turns them into 32-bit images
 * with the same colours. GreyPalette gives each entry its own colour and alpha, so a read through
 * the palette shows which index was used.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/bitmaps/YBitmap.h"

namespace
{

const YColor White = YColor::FromUInt32(0xFFFFFFFF);

std::array<YColor, 256> GreyPalette()
{
    // Entry i is grey i with alpha 255 - i, so index 0 is opaque black and index 200 has alpha 55.
    std::array<YColor, 256> palette;
    for (int i = 0; i < 256; ++i)
        palette[i] = YColor(uint8_t(i), uint8_t(i), uint8_t(i), uint8_t(255 - i));
    return palette;
}

void ExpectEmpty(const YBitmap& b)
{
    EXPECT_EQ(b.GetWidth(), 0);
    EXPECT_EQ(b.GetHeight(), 0);
    // With no pixels, the inclusive clip ends one before its start.
    EXPECT_EQ(b.GetClip(), YRectT<int>(0, 0, -1, -1));
    EXPECT_EQ(b.GetPixels(), nullptr);
    EXPECT_FALSE(b.IsPaletteMode());
}

TEST(YBitmapTest, ConstructionGivesEmptyOrOpaqueWhiteImages)
{
    ExpectEmpty(YBitmap());
    const YBitmap b(YVector2DT<int>(3, 2));
    EXPECT_EQ(b.GetSize(), YVector2DT<int>(3, 2));
    EXPECT_EQ(b.GetClip(), YRectT<int>(0, 0, 2, 1));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(b.GetPixel(x, y), White);
}

TEST(YBitmapTest, SetSizeKeepsPixelsOnlyForTheSameSize)
{
    YBitmap b(YVector2DT<int>(4, 4));
    b.Fill(YColor(1, 2, 3, 4));
    // SetSize to the same size keeps the pixels; any other size gives fresh opaque white pixels.
    b.SetSize(YVector2DT<int>(4, 4));
    EXPECT_EQ(b.GetPixel(3, 3), YColor(1, 2, 3, 4));
    b.SetSize(YVector2DT<int>(5, 4));
    EXPECT_EQ(b.GetPixel(3, 3), White);
    // A zero or negative dimension empties the whole image, not just that dimension.
    const YVector2DT<int> emptySizes[] = {{0, 4}, {4, 0}, {-1, 5}, {5, -3}};
    for (const auto& size : emptySizes)
    {
        YBitmap e(YVector2DT<int>(2, 2));
        e.SetSize(size);
        ExpectEmpty(e);
    }
}

TEST(YBitmapTest, PaletteCopyOwnsItsPaletteAndIndices)
{
    const auto palette = GreyPalette();
    auto original = std::make_unique<YBitmap>();
    original->SetSizePalette(YVector2DT<int>(3, 2), palette.data());
    for (int i = 0; i < 6; ++i)
        original->GetIndices()[i] = uint8_t(i * 40);
    const YBitmap copy(*original);
    // Deleting the original proves the copy has its own palette and indices; index 5 holds 200.
    original.reset();
    ASSERT_TRUE(copy.IsPaletteMode());
    EXPECT_EQ(copy.GetClip(), YRectT<int>(0, 0, 2, 1));
    EXPECT_EQ(copy.GetPixel(2, 1), palette[200]);
    EXPECT_EQ(copy.GetPixel(0, 0), palette[0]);
}

TEST(YBitmapTest, SetSizePaletteKeepsAnExistingPaletteImageOfThatSize)
{
    auto palette = GreyPalette();
    YBitmap b;
    b.SetSizePalette(YVector2DT<int>(2, 2), palette.data());
    palette[0] = YColor(9, 9, 9, 9);
    // At the same size, the existing palette image is kept, so the changed entry 0 is not copied
    // in.
    b.SetSizePalette(YVector2DT<int>(2, 2), palette.data());
    EXPECT_EQ(b.GetPalette()[0], YColor(0, 0, 0, 255));
    // SetSize ends palette mode and gives white pixels, even at an unchanged size.
    b.SetSize(YVector2DT<int>(2, 2));
    EXPECT_FALSE(b.IsPaletteMode());
    EXPECT_EQ(b.GetPixel(1, 1), White);
}

TEST(YBitmapTest, FillOfAPaletteImageSetsEveryEntry)
{
    const auto palette = GreyPalette();
    YBitmap b;
    b.SetSizePalette(YVector2DT<int>(2, 2), palette.data());
    for (int i = 0; i < 4; ++i)
        b.GetIndices()[i] = uint8_t(i * 77);
    // Fill on a palette image writes the colour into all 256 entries instead of changing the
    // indices.
    b.Fill(YColor(10, 20, 30, 40));
    EXPECT_TRUE(b.IsModified());
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(b.GetPalette()[i], YColor(10, 20, 30, 40));
}

TEST(YBitmapTest, TakeOverMovesPixelsAndEmptiesTheOther)
{
    YBitmap a(YVector2DT<int>(2, 3));
    a.Fill(YColor(5, 6, 7, 8));
    YBitmap b(YVector2DT<int>(9, 9));
    // The target drops its own 9 x 9 pixels, takes the other's pixels, size and clip, and leaves
    // the other empty.
    b.TakeOver(a);
    ExpectEmpty(a);
    EXPECT_EQ(b.GetSize(), YVector2DT<int>(2, 3));
    EXPECT_EQ(b.GetClip(), YRectT<int>(0, 0, 1, 2));
    EXPECT_EQ(b.GetPixel(1, 2), YColor(5, 6, 7, 8));
}

TEST(YBitmapTest, ClipRectangleIntersectsWithTheClip)
{
    const YBitmap b(YVector2DT<int>(10, 10));
    YRectT<int> r(-5, -5, 3, 3);
    // ClipRectangle returns true only when nothing is left; here the part below zero is cut away.
    EXPECT_FALSE(b.ClipRectangle(r));
    EXPECT_EQ(r, YRectT<int>(0, 0, 3, 3));
    YRectT<int> outside(12, 0, 20, 5);
    EXPECT_TRUE(b.ClipRectangle(outside));
}

TEST(YBitmapTest, ClipBlitAdjustsDestinationAndSourcePoint)
{
    const YBitmap destination(YVector2DT<int>(10, 10));
    const YBitmap source(YVector2DT<int>(10, 10));
    struct Case
    {
        YRectT<int> rect;
        YVector2DT<int> point;
        YRectT<int> expectedRect;
        YVector2DT<int> expectedPoint;
        bool empty;
    };
    // Cut at the destination's left moves the source point right by as much; a negative source
    // point moves the rectangle instead; point (4, 6) leaves 6 columns and 4 rows of source; point
    // x 10 leaves none; a rectangle with its right before its left is empty.
    const Case cases[] = {
        {{-2, 0, 9, 9}, {0, 0}, {0, 0, 7, 9}, {2, 0}, false}, {{0, 0, 9, 9}, {-3, 0}, {3, 0, 9, 9}, {0, 0}, false},
        {{0, 0, 9, 9}, {4, 6}, {0, 0, 5, 3}, {4, 6}, false},  {{0, 0, 9, 9}, {10, 0}, {0, 0, -1, 9}, {10, 0}, true},
        {{5, 5, 4, 9}, {0, 0}, {5, 5, 4, 9}, {0, 0}, true},
    };
    for (const Case& c : cases)
    {
        YRectT<int> rect = c.rect;
        YVector2DT<int> point = c.point;
        EXPECT_EQ(destination.ClipBlit(rect, source, point), c.empty);
        if (!c.empty)
        {
            EXPECT_EQ(rect, c.expectedRect);
            EXPECT_EQ(point, c.expectedPoint);
        }
    }
}

TEST(YBitmapTest, CopyRectangleCopiesPixelsWithAlphaInsideTheClip)
{
    YBitmap source(YVector2DT<int>(4, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            source.GetRow(y)[x] = YColor(uint8_t(x), uint8_t(y), 0, uint8_t(x * 10 + y));
    YBitmap target(YVector2DT<int>(4, 4));
    // Only pixels inside the target's clip, (1, 1) to (3, 3), are written, so (0, 0) stays white.
    target.SetClip(YRectT<int>(1, 1, 3, 3));
    target.CopyRectangle(YRectT<int>(0, 0, 3, 3), source, YVector2DT<int>(0, 0));
    EXPECT_TRUE(target.IsModified());
    EXPECT_EQ(target.GetPixel(0, 0), White);
    EXPECT_EQ(target.GetPixel(1, 1), source.GetPixel(1, 1));
    EXPECT_EQ(target.GetPixel(3, 2), source.GetPixel(3, 2));
}

TEST(YBitmapTest, CopyRectangleReadsPaletteSourcesThroughThePalette)
{
    const auto palette = GreyPalette();
    YBitmap source;
    source.SetSizePalette(YVector2DT<int>(2, 1), palette.data());
    source.GetIndices()[0] = 3;
    source.GetIndices()[1] = 250;
    YBitmap target(YVector2DT<int>(2, 1));
    // The rectangle's bounds are inclusive, so (0, 0, 1, 0) copies both pixels, each read through
    // the palette.
    target.CopyRectangle(YRectT<int>(0, 0, 1, 0), source, YVector2DT<int>(0, 0));
    EXPECT_EQ(target.GetPixel(0, 0), palette[3]);
    EXPECT_EQ(target.GetPixel(1, 0), palette[250]);
}

TEST(YBitmapTest, SetRectangleFillsTheClippedPart)
{
    YBitmap b(YVector2DT<int>(3, 3));
    // The fill is cut to the 3 x 3 image, so only (1, 1) to (2, 2) change.
    b.SetRectangle(YRectT<int>(1, 1, 7, 7), YColor(1, 1, 1, 1));
    EXPECT_EQ(b.GetPixel(0, 0), White);
    EXPECT_EQ(b.GetPixel(2, 2), YColor(1, 1, 1, 1));
    EXPECT_TRUE(b.IsModified());
}

TEST(YBitmapTest, PaletteImagesBecome32BitWhereRectanglesAreWritten)
{
    const auto palette = GreyPalette();
    YBitmap b;
    b.SetSizePalette(YVector2DT<int>(3, 2), palette.data());
    for (int i = 0; i < 6; ++i)
        b.GetIndices()[i] = uint8_t(40 * i);
    YBitmap converted(b);
    converted.ConvertToDirectColor();
    EXPECT_FALSE(converted.IsPaletteMode());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(converted.GetPixel(x, y), palette[40 * (y * 3 + x)]);
    // Setting a rectangle keeps the other pixels' colours.
    b.SetRectangle(YRectT<int>(1, 1, 1, 1), YColor(9, 9, 9, 9));
    EXPECT_FALSE(b.IsPaletteMode());
    EXPECT_EQ(b.GetPixel(1, 1), YColor(9, 9, 9, 9));
    EXPECT_EQ(b.GetPixel(2, 1), palette[200]);
    // A 32-bit or empty image stays as it is.
    YBitmap empty;
    empty.ConvertToDirectColor();
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(YBitmapTest, BilinearSamplingLosesOneLevelPerStep)
{
    YBitmap white(YVector2DT<int>(10, 10));
    YColor c;
    white.GetPixelBilinear(c, 0, 0);
    // A large all-white image samples to 253, while a 1 x 1 image samples to 254.
    EXPECT_EQ(c, YColor(253, 253, 253, 253));
    const YBitmap single(YVector2DT<int>(1, 1));
    single.GetPixelBilinear(c, 0, 0);
    EXPECT_EQ(c, YColor(254, 254, 254, 254));

    YBitmap stripes(YVector2DT<int>(10, 10));
    for (int y = 0; y < 10; ++y)
    {
        stripes.GetRow(y)[0] = YColor(0, 0, 0, 0);
        stripes.GetRow(y)[9] = YColor(0, 0, 0, 0);
    }
    // Halfway between the transparent black column 0 and white column 1, all channels come out at
    // 125.
    stripes.GetPixelBilinear(c, 0.5f, 0);
    EXPECT_EQ(c, YColor(125, 125, 125, 125));
    // At the last column the weight 255 goes to the last column.
    stripes.GetPixelBilinear(c, 9, 0);
    EXPECT_EQ(c, YColor(0, 0, 0, 0));
    stripes.GetPixelBilinear(c, 8, 0);
    EXPECT_EQ(c, YColor(253, 253, 253, 253));
}

TEST(YBitmapTest, BilinearSamplingStaysInsideNarrowImagesAndOutsideCoordinates)
{
    YBitmap column(YVector2DT<int>(1, 3));
    column.GetRow(0)[0] = YColor(0, 0, 0, 255);
    YColor c;
    // One column: the bottom value comes from the same column.
    column.GetPixelBilinear(c, 0, 2);
    EXPECT_EQ(c, YColor(254, 254, 254, 254));
    // The x coordinate is clamped to the only column, so row 0 gives black, with alpha 255
    // dropping to 254.
    column.GetPixelBilinear(c, 40, 0);
    EXPECT_EQ(c, YColor(0, 0, 0, 254));
    YBitmap white(YVector2DT<int>(4, 4));
    // Coordinates far outside the image, infinite-like values and NaN all sample like a white
    // inner pixel.
    const float far[][2] = {{-100, -100}, {100, 100}, {1e30f, -1e30f}, {NAN, NAN}};
    for (const auto& p : far)
    {
        white.GetPixelBilinear(c, p[0], p[1]);
        EXPECT_EQ(c, YColor(253, 253, 253, 253));
    }
}

TEST(YBitmapTest, AlphaMaskTakesThePixelsAlpha)
{
    const auto palette = GreyPalette();
    YBitmap b;
    b.SetSizePalette(YVector2DT<int>(2, 1), palette.data());
    b.GetIndices()[0] = 0;
    b.GetIndices()[1] = 200;
    YAlphaMask mask;
    // The mask takes each pixel's alpha through the palette: index 0 has alpha 255 and index 200
    // has alpha 55.
    b.GetAlphaMask(mask);
    EXPECT_EQ(mask.GetSize(), YVector2DT<int>(2, 1));
    EXPECT_EQ(mask.GetData()[0], 255);
    EXPECT_EQ(mask.GetData()[1], 55);
}

} // namespace
