#include <gtest/gtest.h>

#include "graphics/bitmaps/YBitmap.h"
#include "graphics/kernels/YStretchBltKernel.h"

namespace {

const YColor Opaque = YColor::FromUInt32(0xFFFFFFFF);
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
    c.A = uint8_t(((c.A + 1) * globalAlpha) >> 8);
    return c;
}

TEST(YStretchBltKernelTest, OnePixelWideDestinationSamplesTheSourceLeft)
{
    const YBitmap source = Source(4, 4);
    YBitmap target(YVector2DT<int>(3, 4));
    target.Fill(Marker);
    StretchBltKernel<YColorOp::Copy>(target, { 1, 0 }, { 1, 3 }, source, Opaque, 2.0f, 0.0f, 3.0f, 3.0f);
    for (int y = 0; y < 4; ++y) {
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
    StretchBltKernel<YColorOp::Copy>(target, { 0, 0 }, { 8, 8 }, source, half, 0.0f, 0.0f, 4.0f, 4.0f);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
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
    StretchBltKernel<YColorOp::Copy>(target, { 0, 0 }, { 9, 0 }, source, Opaque, 0.0f, 0.0f, 9.0f, 0.0f);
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
    StretchBltKernel<YColorOp::Copy>(target, { 0, 0 }, { 5, 0 }, source, Opaque, -2.0f, 0.0f, 3.0f, 0.0f);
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
    StretchBltKernel<YColorOp::Copy>(target, { 3, 0 }, { 2, 3 }, source, Opaque, 0, 0, 3, 3);
    StretchBltKernel<YColorOp::Copy>(target, { 0, 0 }, { 3, 3 }, source, Opaque, 3, 0, 0, 3);
    StretchBltKernel<YColorOp::Copy>(target, { 0, 0 }, { 3, 3 }, YBitmap(), Opaque, 0, 0, 3, 3);
    StretchBltKernel<YColorOp::Copy>(target, { 10, 10 }, { 20, 20 }, source, Opaque, 0, 0, 3, 3);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target.GetPixel(x, y), Marker);
}

} // namespace
