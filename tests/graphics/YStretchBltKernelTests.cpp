/*
 * Tests the stretching blit kernels against the source bitmap's own bilinear sampler.
 * StretchBltKernel maps a destination rectangle onto a float source rectangle, and
 * StretchBltHKernel and StretchBltVKernel stretch one axis while repeating a range of rows or
 * columns. Each test fills the target with a marker colour so untouched pixels show. The tests
 * then check sampled pixels, clipping that keeps the unclipped mapping, spans cut where the source
 * ends, empty cases, colour-operation arithmetic and palette sources.
 */
#include <gtest/gtest.h>

#include <random>

#include "graphics/bitmaps/YBitmap.h"
#include "graphics/kernels/YStretchBltKernel.h"

namespace
{

const YColor Opaque = YColor::FromUInt32(0xFFFFFFFF);
// A colour no sample in these tests produces, marking target pixels left alone.
const YColor Marker(1, 2, 3, 4);

// A source whose pixel (x, y) is (x * 20, y * 20, 100, 255).
YBitmap Source(int width, int height)
{
    YBitmap b(YVector2DT<int>(width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.GetRow(y)[x] = YColor(uint8_t(x * 20), uint8_t(y * 20), 100, 255);
    return b;
}

YColor Sample(const YBitmap& source, float x, float y, uint8_t globalAlpha = 255)
{
    YColor c;
    source.GetPixelBilinear(c, x, y);
    // The global alpha scales the sampled alpha as ((A + 1) × g) >> 8: A 255 with g 128 gives 256
    // × 128 >> 8 = 128; with g 255 alpha stays 255.
    c.A = uint8_t(((c.A + 1) * globalAlpha) >> 8);
    return c;
}

TEST(YStretchBltKernelTest, OnePixelWideDestinationSamplesTheSourceLeft)
{
    const YBitmap source = Source(4, 4);
    YBitmap target(YVector2DT<int>(3, 4));
    target.Fill(Marker);
    // A one-column destination at x 1 against source x 2 to 3 takes the left side, x 2; rows 0 to
    // 3 map to source rows 0 to 3, step 1.
    StretchBltKernel<YColorOp::Copy>(target, {1, 0}, {1, 3}, source, Opaque, 2.0f, 0.0f, 3.0f, 3.0f);
    for (int y = 0; y < 4; ++y)
    {
        EXPECT_EQ(target.GetPixel(1, y), Sample(source, 2.0f, float(y)));
        EXPECT_EQ(target.GetPixel(0, y), Marker);
        EXPECT_EQ(target.GetPixel(2, y), Marker);
    }
}

TEST(YStretchBltKernelTest, ClippedPixelsKeepTheUnclippedMapping)
{
    const YBitmap source = Source(5, 5);
    YBitmap target(YVector2DT<int>(9, 9));
    target.Fill(Marker);
    target.SetClip(YRectT<int>(3, 2, 7, 8));
    const YColor half(255, 255, 255, 128);
    // Nine destination pixels span source 0 to 4, a step of 0.5; the global alpha comes from the
    // colour's alpha of 128.
    StretchBltKernel<YColorOp::Copy>(target, {0, 0}, {8, 8}, source, half, 0.0f, 0.0f, 4.0f, 4.0f);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
        {
            // Pixel (x, y) samples (x / 2, y / 2) counted from the destination's unclipped corner,
            // not from the clip's corner at (3, 2).
            const bool inside = x >= 3 && x <= 7 && y >= 2;
            const YColor expected = inside ? Sample(source, x * 0.5f, y * 0.5f, 128) : Marker;
            EXPECT_EQ(target.GetPixel(x, y), expected) << x << "," << y;
        }
}

TEST(YStretchBltKernelTest, SourceBeyondItsRightEdgeShortensTheSpan)
{
    const YBitmap source = Source(3, 1);
    YBitmap target(YVector2DT<int>(10, 1));
    target.Fill(Marker);
    // Source columns 0 to 9 over ten pixels: only the first three lie in the source.
    StretchBltKernel<YColorOp::Copy>(target, {0, 0}, {9, 0}, source, Opaque, 0.0f, 0.0f, 9.0f, 0.0f);
    // Source columns 0, 1 and 2 land one to one on pixels 0 to 2.
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(target.GetPixel(x, 0), Sample(source, float(x), 0.0f));
    for (int x = 3; x < 10; ++x)
        EXPECT_EQ(target.GetPixel(x, 0), Marker);
}

TEST(YStretchBltKernelTest, NegativeSourceStartMovesTheDestinationStart)
{
    const YBitmap source = Source(4, 1);
    YBitmap target(YVector2DT<int>(6, 1));
    target.Fill(Marker);
    // Source -2 to 3 over six pixels, step 1: pixels 0 and 1 would sample -2 and -1, so drawing
    // starts at pixel 2, which samples source 0.
    StretchBltKernel<YColorOp::Copy>(target, {0, 0}, {5, 0}, source, Opaque, -2.0f, 0.0f, 3.0f, 0.0f);
    EXPECT_EQ(target.GetPixel(0, 0), Marker);
    EXPECT_EQ(target.GetPixel(1, 0), Marker);
    for (int x = 2; x < 6; ++x)
        EXPECT_EQ(target.GetPixel(x, 0), Sample(source, float(x - 2), 0.0f));
}

TEST(YStretchBltKernelTest, EmptyRectanglesDrawNothing)
{
    const YBitmap source = Source(4, 4);
    YBitmap target(YVector2DT<int>(4, 4));
    target.Fill(Marker);
    // In order: destination x corners swapped, source x corners swapped, an empty source, and a
    // destination wholly outside the 4 by 4 target.
    StretchBltKernel<YColorOp::Copy>(target, {3, 0}, {2, 3}, source, Opaque, 0, 0, 3, 3);
    StretchBltKernel<YColorOp::Copy>(target, {0, 0}, {3, 3}, source, Opaque, 3, 0, 0, 3);
    StretchBltKernel<YColorOp::Copy>(target, {0, 0}, {3, 3}, YBitmap(), Opaque, 0, 0, 3, 3);
    StretchBltKernel<YColorOp::Copy>(target, {10, 10}, {20, 20}, source, Opaque, 0, 0, 3, 3);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target.GetPixel(x, y), Marker);
}

TEST(YStretchBltKernelTest, SamplesEqualTheBitmapsBilinearSampler)
{
    // A fixed seed keeps the random source pixels the same on every run.
    std::mt19937 random(7);
    const YVector2DT<int> sizes[] = {{1, 1}, {1, 3}, {3, 1}, {5, 4}, {2, 7}};
    for (const YVector2DT<int>& size : sizes)
    {
        YBitmap source(size);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                source.GetRow(y)[x] = YColor::FromUInt32(random());
        YBitmap target(YVector2DT<int>(17, 13));
        const float right = float(size.x - 1) + 0.75f, bottom = float(size.y - 1) + 0.5f;
        StretchBltKernel<YColorOp::Copy>(target, {0, 0}, {16, 12}, source, Opaque, 0.25f, 0.0f, right, bottom);
        // Example for 5 by 4: right 4.75 gives stepX = 4.5 / 16 = 0.28125, and bottom 3.5 gives
        // stepY = 3.5 / 12.
        const float stepX = (right - 0.25f) / 16.0f, stepY = bottom / 12.0f;
        // Pixels sampled beyond the source's last column or row are left out.
        const int lastX = size.x > 1 ? int((float(size.x - 1) - 0.25f) / stepX) : 16;
        const int lastY = size.y > 1 ? int(float(size.y - 1) / stepY) : 12;
        for (int y = 0; y <= std::min(lastY, 12); ++y)
            for (int x = 0; x <= std::min(lastX, 16); ++x)
                ASSERT_EQ(target.GetPixel(x, y), Sample(source, float(x) * stepX + 0.25f, float(y) * stepY))
                    << size.x << "x" << size.y << " at " << x << "," << y;
    }
}

TEST(YStretchBltKernelTest, OpaqueWhiteSampledExactlyLosesTwoLevels)
{
    const YBitmap white(YVector2DT<int>(4, 4));
    YBitmap copy(YVector2DT<int>(4, 4));
    StretchBltKernel<YColorOp::Copy>(copy, {0, 0}, {3, 3}, white, Opaque, 0, 0, 3, 3);
    // Sampled exactly on source pixels at step 1, Copy still gives 253 in every channel, alpha
    // included.
    EXPECT_EQ(copy.GetPixel(1, 2), YColor(253, 253, 253, 253));
    YBitmap blended(YVector2DT<int>(4, 4));
    blended.Fill(YColor(0, 0, 0, 255));
    StretchBltKernel<YColorOp::Alphablend>(blended, {0, 0}, {3, 3}, white, Opaque, 0, 0, 3, 3);
    // Alphablend over opaque black keeps the target's alpha at 255.
    EXPECT_EQ(blended.GetPixel(1, 2), YColor(250, 250, 250, 255)); // a = 253
}

TEST(YStretchBltKernelTest, AddAndOverflowWrapsAndIgnoresTheAlphas)
{
    YBitmap source(YVector2DT<int>(1, 1));
    source.Fill(YColor(101, 0, 0, 0));
    YBitmap target(YVector2DT<int>(3, 1));
    target.Fill(YColor(200, 7, 7, 9));
    // Source alpha 0 and global alpha 0 still add: red 200 plus the source red wraps past 255 to
    // 44, while green, blue and the target alpha 9 are unchanged.
    StretchBltKernel<YColorOp::AddAndOverflow>(target, {0, 0}, {2, 0}, source, YColor(255, 255, 255, 0), 0, 0, 0, 0);
    EXPECT_EQ(target.GetPixel(2, 0), YColor(44, 7, 7, 9));
}

TEST(YStretchBltKernelTest, StretchBltHRepeatsRowsFromTheUnclippedTopEdge)
{
    const YBitmap source = Source(4, 5);
    YBitmap target(YVector2DT<int>(8, 12));
    target.Fill(Marker);
    target.SetClip(YRectT<int>(0, 4, 7, 11));
    // Source rows 1 to 3 repeated down from destination row 2, columns stretched.
    StretchBltHKernel<YColorOp::Copy>(target, {1, 2}, {6, 10}, source, 1, 3, 0.0f, 3.0f, Opaque);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const bool inside = x >= 1 && x <= 6 && y >= 4 && y <= 10;
            const YColor expected = inside ? Sample(source, float(x - 1) * 0.6f, float(1 + (y - 2) % 3)) : Marker;
            ASSERT_EQ(target.GetPixel(x, y), expected) << x << "," << y;
        }
    // Rows beyond the source are limited to its last row.
    YBitmap limited(YVector2DT<int>(2, 4));
    // Rows 3 to 99 are cut to 3 to 4, so the destination repeats two rows: row 2 samples 3 + 2 % 2
    // = 3, and row 3 samples 4.
    StretchBltHKernel<YColorOp::Copy>(limited, {0, 0}, {1, 3}, source, 3, 99, 0.0f, 1.0f, Opaque);
    EXPECT_EQ(limited.GetPixel(0, 2), Sample(source, 0.0f, 3.0f));
    EXPECT_EQ(limited.GetPixel(0, 3), Sample(source, 0.0f, 4.0f));
}

TEST(YStretchBltKernelTest, StretchBltVRepeatsColumnsFromTheUnclippedLeftEdge)
{
    const YBitmap source = Source(5, 4);
    YBitmap target(YVector2DT<int>(12, 8));
    target.Fill(Marker);
    target.SetClip(YRectT<int>(3, 0, 11, 7));
    // Columns alternate between source columns 0 and 1 counted from destination x 1, so x 3, the
    // clip's first, samples column 0; rows 1 to 6 span source y 0 to 2.5 in steps of 0.5.
    StretchBltVKernel<YColorOp::Copy>(target, {1, 1}, {9, 6}, source, 0, 1, 0.0f, 2.5f, Opaque);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
        {
            const bool inside = x >= 3 && x <= 9 && y >= 1 && y <= 6;
            const YColor expected = inside ? Sample(source, float((x - 1) % 2), float(y - 1) * 0.5f) : Marker;
            ASSERT_EQ(target.GetPixel(x, y), expected) << x << "," << y;
        }
}

TEST(YStretchBltKernelTest, PaletteSourcesAreSampledThroughTheirColours)
{
    std::vector<YColor> palette(256, YColor(0, 0, 0, 255));
    // Only palette entry 1 matters, since every index is set to 1.
    palette[1] = YColor(255, 255, 255, 255);
    YBitmap source;
    source.SetSizePalette(YVector2DT<int>(3, 3), palette.data());
    std::fill(source.GetIndices(), source.GetIndices() + 9, uint8_t(1));
    YBitmap target(YVector2DT<int>(3, 3));
    StretchBltKernel<YColorOp::Copy>(target, {0, 0}, {2, 2}, source, Opaque, 0, 0, 2, 2);
    // Sampling through the palette gives the same 253 as the direct-colour case.
    EXPECT_EQ(target.GetPixel(1, 1), YColor(253, 253, 253, 253));
    // Reading from the palette source leaves it in palette mode, unlike the shape kernels drawing
    // into a palette target.
    EXPECT_TRUE(source.IsPaletteMode());
}

} // namespace
