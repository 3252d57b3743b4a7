/*
 * Checks that YDrawerToYBitmap draws into a YBitmap exactly as the stand-alone kernels would,
 * clipped to its clip rectangle and the bitmap bounds. Most tests build two bitmaps from
 * FilledBitmap, draw into one through the drawer and into the other through the matching kernel,
 * and compare them byte for byte with BitmapBytes. Other tests cover the drawer's own rules:
 * palette targets turn into 32-bit bitmaps, the modified flag is set, and line sequences restart
 * after EndLineTo. Unknown operations, empty sources, a missing bitmap and fonts that throw all
 * leave the pixels untouched. A fixture loads a real font so glyph placement can be traced against
 * the text line iterator.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/core/YException.h"
#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/drawing/YDrawerToYBitmap.h"
#include "graphics/kernels/YBlitKernels.h"
#include "graphics/kernels/YLineKernels.h"
#include "graphics/kernels/YPolygonKernels.h"
#include "graphics/kernels/YRectangleKernels.h"
#include "graphics/kernels/YShapeKernels.h"
#include "graphics/kernels/YStretchBltKernel.h"
#include "tests/graphics/FontTestTools.h"
#include "tests/graphics/KernelTestTools.h"

namespace
{

// Opaque white background for tests whose drawing is black or coloured.
const YColor White(255, 255, 255, 255);
// Opaque black background, so added or blended channels can be read straight off the result.
const YColor Black(0, 0, 0, 255);

// A palette image of the size whose every pixel shows the colour.
YBitmap PaletteBitmap(int width, int height, YColor color)
{
    // Only entry 7 is set, and the fill below points every pixel at it, so no other entry is ever
    // read.
    YColor palette[256];
    palette[7] = color;
    YBitmap bitmap;
    bitmap.SetSizePalette(YVector2DT<int>(width, height), palette);
    // Indices are one byte per pixel, packed row after row: width * height bytes in all.
    std::fill(bitmap.GetIndices(), bitmap.GetIndices() + width * height, uint8_t(7));
    return bitmap;
}

// A 6 x 5 picture of distinct colours.
YBitmap Picture()
{
    // Per pixel R = 40x, G = 50y, B = 200 - 30x, A = 255 - 20y, so R and G alone tell the position
    // and every pixel differs; for example (5, 4) is (200, 200, 50, 175).
    YBitmap picture(YVector2DT<int>(6, 5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            picture.GetRow(y)[x] =
                YColor(uint8_t(40 * x), uint8_t(50 * y), uint8_t(200 - 30 * x), uint8_t(255 - 20 * y));
    return picture;
}

// Every case fills the inclusive rectangle 2..4 by 1..3 on black and checks both corners, one
// pixel just right of it and one just below it.
TEST(YDrawerToYBitmapTest, OpaqueFillsSetThePixelsAndEveryFillMarksTheBitmap)
{
    // Each case pairs an operation and a colour with the pixel expected on black.
    struct Case
    {
        YColorOp Op;
        YColor Color;
        YColor Expected;
    } cases[] = {
        {YColorOp::Alphablend, YColor(255, 10, 20, 255), YColor(255, 10, 20, 255)},
        {YColorOp::Copy, YColor(255, 10, 20, 7), YColor(255, 10, 20, 7)},
        // Blended: 255 over 0 at 254 gives 253; the alpha byte stays.
        {YColorOp::Alphablend, YColor(255, 255, 255, 254), YColor(253, 253, 253, 255)},
        {YColorOp::Add, YColor(100, 0, 0, 255), YColor(100, 0, 0, 255)},
        {YColorOp::AddAndOverflow, YColor(10, 20, 30, 0), YColor(10, 20, 30, 255)},
    };
    // The modified flag is cleared first, so IsModified afterwards proves the fill itself set it,
    // even for the low-alpha Copy case.
    for (const Case& c : cases)
    {
        YBitmap bitmap = FilledBitmap(8, 6, Black);
        bitmap.SetModified(false);
        YDrawerToYBitmap drawer(&bitmap);
        drawer.FillRectangle({2, 1, 4, 3}, c.Color, c.Op);
        EXPECT_EQ(bitmap.GetPixel(2, 1), c.Expected) << int(c.Op);
        EXPECT_EQ(bitmap.GetPixel(4, 3), c.Expected) << int(c.Op);
        EXPECT_EQ(bitmap.GetPixel(5, 3), Black) << int(c.Op);
        EXPECT_EQ(bitmap.GetPixel(2, 4), Black) << int(c.Op);
        EXPECT_TRUE(bitmap.IsModified()) << int(c.Op);
    }
}

// Each write starts from a fresh 4 x 4 palette bitmap, and each leaves pixel (2, 2) alone; the
// outline Rectangle case does too, since (2, 2) lies inside its border.
TEST(YDrawerToYBitmapTest, PaletteTargetsBecome32BitBeforeTheDrawersOwnWrites)
{
    const std::vector<std::function<void(YDrawerToYBitmap&)>> writes = {
        [](YDrawerToYBitmap& d) {
            d.FillRectangle({0, 0, 1, 1}, YColor(255, 0, 0, 128), YColorOp::Alphablend);
        },
        [](YDrawerToYBitmap& d) {
            d.FillRectangle({0, 0, 1, 1}, YColor(255, 0, 0, 255), YColorOp::Copy);
        },
        [](YDrawerToYBitmap& d) {
            d.SetPixel({1, 1}, YColor(255, 0, 0, 255));
        },
        [](YDrawerToYBitmap& d) {
            d.Rectangle({0, 0, 3, 3}, YColor(255, 0, 0, 255), YColorOp::Copy);
        },
        [](YDrawerToYBitmap& d) {
            d.FillRectangleGradient({0, 0, 1, 1}, YColor(255, 0, 0), YColor(0, 0, 255), 1, YColorOp::Alphablend);
        },
    };
    for (size_t i = 0; i < writes.size(); ++i)
    {
        YBitmap bitmap = PaletteBitmap(4, 4, YColor(0, 200, 0, 255));
        YDrawerToYBitmap drawer(&bitmap);
        writes[i](drawer);
        // Leaving palette mode keeps the colours already shown, so pixels not written still read
        // as the palette colour.
        EXPECT_FALSE(bitmap.IsPaletteMode()) << i;
        EXPECT_TRUE(bitmap.IsModified()) << i;
        // Untouched pixels show the palette colour.
        EXPECT_EQ(bitmap.GetPixel(2, 2), YColor(0, 200, 0, 255)) << i;
    }
}

// Clip rectangles are inclusive (left, top, right, bottom) in bitmap coordinates.
TEST(YDrawerToYBitmapTest, TheClipIsLimitedToTheBitmap)
{
    YBitmap bitmap = FilledBitmap(100, 50, White);
    YDrawerToYBitmap drawer(&bitmap);
    // An oversized clip is cut down to the bitmap: 100 x 50 gives 0..99 by 0..49.
    drawer.SetClipRectangle({-5, -5, 1000, 1000});
    EXPECT_EQ(drawer.GetClipRectangle(), YRectT<int>(0, 0, 99, 49));
    // Left 60 is past right 40, so this clip is empty and every later primitive must draw nothing.
    drawer.SetClipRectangle({60, 0, 40, 10});
    EXPECT_TRUE(drawer.GetClipRectangle().IsEmpty());
    const std::vector<uint8_t> before = BitmapBytes(bitmap);
    drawer.FillRectangle({0, 0, 99, 49}, Black, YColorOp::Copy);
    drawer.FillCircle({50, 25}, 10, Black, YColorOp::Alphablend);
    drawer.SetPixel({50, 5}, Black);
    EXPECT_EQ(BitmapBytes(bitmap), before);
    // Width and height report the bitmap's size whatever the clip.
    EXPECT_EQ(drawer.GetWidth(), 100);
    EXPECT_EQ(drawer.GetHeight(), 50);
}

// Gradient lines are seen one by one through Copy, which writes each line colour as it is.
TEST(YDrawerToYBitmapTest, GradientLinesInterpolateOverTheUnclippedRectangle)
{
    // A horizontal gradient from black to white over columns 10..20; its ends are 0 and 254, since
    // (255 x 255) >> 8 = 254.
    YBitmap bitmap = FilledBitmap(30, 4, White);
    YDrawerToYBitmap drawer(&bitmap);
    drawer.FillRectangleGradient({10, 0, 20, 3}, Black, White, 1, YColorOp::Copy);
    EXPECT_EQ(bitmap.GetPixel(10, 2), YColor(0, 0, 0, 254));
    EXPECT_EQ(bitmap.GetPixel(15, 2), YColor(126, 126, 126, 254));
    EXPECT_EQ(bitmap.GetPixel(20, 2), YColor(254, 254, 254, 254));
    EXPECT_EQ(bitmap.GetPixel(21, 2), White);
    const std::vector<uint8_t> whole = BitmapBytes(bitmap);

    // Clipping to 15..29 must not restart the gradient at column 15: columns 15..20 match the
    // unclipped run because the colour follows the position in the full rectangle.
    YBitmap clipped = FilledBitmap(30, 4, White);
    YDrawerToYBitmap clippedDrawer(&clipped);
    clippedDrawer.SetClipRectangle({15, 0, 29, 3});
    clippedDrawer.FillRectangleGradient({10, 0, 20, 3}, Black, White, 1, YColorOp::Copy);
    for (int x = 15; x <= 20; ++x)
        EXPECT_EQ(clipped.GetPixel(x, 1), bitmap.GetPixel(x, 1)) << x;
    // Column 14 lies left of the clip and stays white.
    EXPECT_EQ(clipped.GetPixel(14, 1), White);

    // One column: span 1 and v = 0, so (c1 x 255) >> 8.
    YBitmap column = FilledBitmap(3, 3, White);
    YDrawerToYBitmap columnDrawer(&column);
    columnDrawer.FillRectangleGradient({1, 0, 1, 2}, YColor(100, 200, 255, 255), Black, 1, YColorOp::Copy);
    EXPECT_EQ(column.GetPixel(1, 1), YColor(99, 199, 254, 254));

    // Vertical: rows from the first colour to the second.
    YBitmap rows = FilledBitmap(2, 11, White);
    YDrawerToYBitmap rowsDrawer(&rows);
    rowsDrawer.FillRectangleGradient({0, 0, 1, 10}, Black, White, 2, YColorOp::Copy);
    EXPECT_EQ(rows.GetPixel(1, 0), YColor(0, 0, 0, 254));
    EXPECT_EQ(rows.GetPixel(1, 10), YColor(254, 254, 254, 254));
}

// The colours come from the gradient line values (alpha 254, as in the Copy case) blended over
// black; each result is the grey level of that column, and the alpha byte stays 255 from the
// background.
TEST(YDrawerToYBitmapTest, ABlendedGradientOverBlackLeavesTheWorkedChannelValues)
{
    YBitmap bitmap = FilledBitmap(11, 2, Black);
    YDrawerToYBitmap drawer(&bitmap);
    drawer.FillRectangleGradient({0, 0, 10, 1}, Black, White, 1, YColorOp::Alphablend);
    const int expected[] = {0, 23, 49, 74, 100, 125, 150, 175, 201, 226, 252};
    for (int x = 0; x <= 10; ++x)
        EXPECT_EQ(bitmap.GetPixel(x, 1), YColor(uint8_t(expected[x]), uint8_t(expected[x]), uint8_t(expected[x]), 255))
            << x;
}

// Three LineTo calls give two joined segments: (0,0)-(10,0) and (10,0)-(10,10).
TEST(YDrawerToYBitmapTest, LineSequencesStartAgainAfterEndLineTo)
{
    YBitmap bitmap = FilledBitmap(40, 20, White);
    YDrawerToYBitmap drawer(&bitmap);
    YPen pen;
    pen.Color = Black;
    pen.Operation = YColorOp::Copy;
    drawer.LineTo({0, 0}, pen);
    drawer.LineTo({10, 0}, pen);
    drawer.LineTo({10, 10}, pen);
    EXPECT_EQ(drawer.GetLinePointCount(), 3);
    // EndLineTo resets the count, so the next LineTo only sets a new starting point.
    drawer.EndLineTo();
    EXPECT_EQ(drawer.GetLinePointCount(), 0);
    drawer.LineTo({20, 0}, pen);
    drawer.LineTo({30, 0}, pen);
    EXPECT_EQ(bitmap.GetPixel(5, 0), Black);
    EXPECT_EQ(bitmap.GetPixel(10, 5), Black);
    EXPECT_EQ(bitmap.GetPixel(25, 0), Black);
    // No segment joins the two sequences.
    EXPECT_EQ(bitmap.GetPixel(15, 5), White);
    EXPECT_EQ(bitmap.GetPixel(15, 4), White);

    // The floating sequence counts the same way; an operation that draws nothing counts too.
    drawer.EndLineTo();
    pen.Operation = YColorOp::None;
    drawer.LineToF({0.0, 15.0}, pen);
    pen.Operation = YColorOp::Copy;
    drawer.LineToF({30.0, 15.0}, pen);
    EXPECT_EQ(drawer.GetLinePointCount(), 2);
    EXPECT_EQ(bitmap.GetPixel(15, 15), Black);
}

// A one-row rectangle must not touch the rows above or below it, and a two-row one only its own
// two rows; column 4 lies inside the top and bottom edges of both.
TEST(YDrawerToYBitmapTest, OneRowRectanglesStayOnTheirRows)
{
    for (YColorOp op : {YColorOp::Copy, YColorOp::AddAndOverflow, YColorOp::Alphablend})
    {
        YBitmap bitmap = FilledBitmap(10, 10, Black);
        YDrawerToYBitmap drawer(&bitmap);
        drawer.Rectangle({2, 5, 7, 5}, YColor(50, 50, 50, 255), op);
        drawer.Rectangle({2, 7, 7, 8}, YColor(50, 50, 50, 255), op);
        for (int y = 0; y < 10; ++y)
        {
            // Rows 5, 7 and 8 are the rectangles' rows; every other row must keep red 0.
            const bool drawn = y == 5 || y == 7 || y == 8;
            EXPECT_EQ(bitmap.GetPixel(4, y).R != 0, drawn) << int(op) << " row " << y;
        }
    }
}

// SetPixel replaces the pixel with no blending, so even alpha 0 is stored as given.
TEST(YDrawerToYBitmapTest, SetPixelWritesAllFourBytesInsideTheClipOnly)
{
    YBitmap bitmap = FilledBitmap(10, 10, White);
    YDrawerToYBitmap drawer(&bitmap);
    drawer.SetClipRectangle({0, 0, 4, 4});
    drawer.SetPixel({2, 2}, YColor(1, 2, 3, 0));
    // (6,2) lies outside the clip 0..4 and (-1,2) outside the bitmap; both calls are dropped.
    drawer.SetPixel({6, 2}, YColor(1, 2, 3, 0));
    drawer.SetPixel({-1, 2}, YColor(1, 2, 3, 0));
    EXPECT_EQ(bitmap.GetPixel(2, 2), YColor(1, 2, 3, 0));
    EXPECT_EQ(bitmap.GetPixel(6, 2), White);
}

// With placement 0 the 16 x 16 source comes out unscaled and centred: (100 - 16) / 2 = 42 gives
// columns 42..57, and (50 - 16) / 2 = 17 gives rows 17..32.
TEST(YDrawerToYBitmapTest, FittedBitmapsLandWhereThePlacementSays)
{
    YBitmap bitmap = FilledBitmap(100, 50, White);
    const YBitmap red = FilledBitmap(16, 16, YColor(255, 0, 0, 255));
    YDrawerToYBitmap drawer(&bitmap);
    drawer.BitBltFitted({0, 0, 99, 49}, &red, {0, 0, 15, 15}, 0, 255, YColorOp::Copy);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
        {
            const bool inside = x >= 42 && x <= 57 && y >= 17 && y <= 32;
            ASSERT_EQ(bitmap.GetPixel(x, y), inside ? YColor(255, 0, 0, 255) : White) << x << "," << y;
        }
}

// Copy ignores the alpha argument 10 and writes the source pixels as they are.
TEST(YDrawerToYBitmapTest, CopyBlitsCopyTheSourceAndOtherOperationsWeightItByTheAlpha)
{
    const YBitmap picture = Picture();
    YBitmap copied = FilledBitmap(10, 10, White);
    YDrawerToYBitmap drawer(&copied);
    // From source point (1, 1) the 6 x 5 picture has 5 columns and 4 rows left, so the copy covers
    // 3..7 by 3..6 although the target reaches 9.
    drawer.BitBlt({3, 3, 9, 9}, &picture, {1, 1}, 10, YColorOp::Copy);
    EXPECT_EQ(copied.GetPixel(3, 3), picture.GetPixel(1, 1));
    EXPECT_EQ(copied.GetPixel(7, 6), picture.GetPixel(5, 4));
    EXPECT_EQ(copied.GetPixel(8, 6), White); // the source ends there
    EXPECT_EQ(copied.GetPixel(7, 7), White);

    YBitmap blended = FilledBitmap(10, 10, White);
    YBitmap expected = FilledBitmap(10, 10, White);
    YDrawerToYBitmap(&blended).BitBlt({3, 3, 9, 9}, &picture, {1, 1}, 100, YColorOp::Alphablend);
    // The drawer turns alpha 100 into the colour (255, 255, 255, 100) that the kernel weights each
    // source pixel by.
    BitBltKernel<YColorOp::Alphablend>(expected, {3, 3, 9, 9}, picture, {1, 1}, YColor(255, 255, 255, 100));
    EXPECT_EQ(BitmapBytes(blended), BitmapBytes(expected));
}

// Each primitive hands its arguments to the kernel of its operation.
TEST(YDrawerToYBitmapTest, PrimitivesDrawWhatTheirKernelsDraw)
{
    const YBitmap picture = Picture();
    // A 5 x 5 mask with coverage 0, 10, ..., 240 in row order, so each mask byte weights the
    // colour differently.
    YAlphaMask mask;
    mask.SetSize(YVector2DT<int>(5, 5));
    for (int i = 0; i < 25; ++i)
        mask.GetData()[i] = uint8_t(i * 10);
    YPointArray zigzag;
    YPointFArray star;
    // The zigzag runs (0,0), (7,9), (14,0), ... (35,9); the star takes six points on a circle of
    // radius 9 around (10, 10), stepping 2.5 radians each time, so its edges cross.
    for (int i = 0; i < 6; ++i)
    {
        zigzag.Append(YPoint(i * 7, i % 2 == 0 ? 0 : 9));
        star.Append(YPointF(10 + 9 * std::cos(i * 2.5), 10 + 9 * std::sin(i * 2.5)));
    }
    const YColor color(200, 90, 30, 180);
    YPen pen;
    pen.Color = color;
    // Line primitives take their colour and operation from the pen, so their kernels get
    // Difference and the pen colour.
    pen.Operation = YColorOp::Difference;
    using Draw = std::function<void(YDrawerToYBitmap&)>;
    using Kernel = std::function<void(YBitmap&)>;
    const std::vector<std::pair<Draw, Kernel>> cases = {
        {[&](YDrawerToYBitmap& d) {
             d.FillCircle({20, 15}, 9, color, YColorOp::Add);
         },
         [&](YBitmap& b) {
             FillCircleKernel<YColorOp::Add>(b, {20, 15}, 9, color);
         }},
        {[&](YDrawerToYBitmap& d) {
             d.Circle({20, 15}, 9, color, YColorOp::Invert);
         },
         [&](YBitmap& b) {
             CircleKernel<YColorOp::Invert>(b, {20, 15}, 9, color);
         }},
        {[&](YDrawerToYBitmap& d) {
             // Rectangle-shaped shapes hand the kernel the top-left and bottom-right corners as
             // two points.
             d.RoundRectangle({3, 2, 30, 25}, 6, color, YColorOp::Alphablend);
         },
         [&](YBitmap& b) {
             RoundRectangleKernel<YColorOp::Alphablend>(b, {3, 2}, {30, 25}, 6, color);
         }},
        {[&](YDrawerToYBitmap& d) {
             d.FillRoundRectangle({3, 2, 30, 25}, 6, color, YColorOp::Darken);
         },
         [&](YBitmap& b) {
             FillRoundRectangleKernel<YColorOp::Darken>(b, {3, 2}, {30, 25}, 6, color);
         }},
        {[&](YDrawerToYBitmap& d) {
             d.FillTriangle({5, 0}, {30, 20}, {0, 25}, color, YColorOp::Modulate);
         },
         [&](YBitmap& b)
         {
             const YVector2DT<int> v[] = {{5, 0}, {30, 20}, {0, 25}};
             FillTriangleKernel<YColorOp::Modulate>(b, v, color);
         }},
        {[&](YDrawerToYBitmap& d) {
             // The drawer takes the offset after the operation; the kernel takes it before the
             // colour.
             d.FillPolygon(star, color, YColorOp::Overlay, {3, 2});
         },
         [&](YBitmap& b) {
             FillPolygonKernel<YColorOp::Overlay>(b, star, {3, 2}, color);
         }},
        {[&](YDrawerToYBitmap& d) {
             d.FillPolygon(zigzag, color, YColorOp::Subtract, {1, 4});
         },
         [&](YBitmap& b) {
             FillPolygonKernel<YColorOp::Subtract>(b, zigzag, {1, 4}, color);
         }},
        {[&](YDrawerToYBitmap& d) {
             d.PolyLine(zigzag, pen, {1, 4});
         },
         [&](YBitmap& b) {
             PolyLineKernel<YColorOp::Difference>(b, zigzag, {1, 4}, color);
         }},
        {[&](YDrawerToYBitmap& d) {
             d.PolyLineF(star, pen, {1, 4});
         },
         [&](YBitmap& b) {
             PolyLineFKernel<YColorOp::Difference>(b, star, {1, 4}, color);
         }},
        {[&](YDrawerToYBitmap& d) {
             // A horizontal polyline draws what PolyLineF draws with the same points, pen and
             // offset.
             d.PaintHorizontalPolyLine(star, pen, {1, 4});
         },
         [&](YBitmap& b) {
             PolyLineFKernel<YColorOp::Difference>(b, star, {1, 4}, color);
         }},
        {[&](YDrawerToYBitmap& d) {
             d.Line({0, 3}, {33, 20}, pen);
         },
         [&](YBitmap& b) {
             LineKernel<YColorOp::Difference>(b, {0, 3}, {33, 20}, color);
         }},
        {[&](YDrawerToYBitmap& d) {
             d.LineF({0.5, 3.25}, {33.0, 20.5}, pen);
         },
         [&](YBitmap& b) {
             LineFKernel<YColorOp::Difference>(b, {0.5, 3.25}, {33.0, 20.5}, color);
         }},
        {[&](YDrawerToYBitmap& d) {
             d.Rectangle({2, 3, 20, 14}, color, YColorOp::Lighten);
         },
         [&](YBitmap& b) {
             RectangleKernel<YColorOp::Lighten>(b, {2, 3, 20, 14}, color);
         }},
        {[&](YDrawerToYBitmap& d) {
             d.AlphaMask({4, 4, 20, 20}, &mask, {1, 1}, color, YColorOp::Alphablend);
         },
         [&](YBitmap& b) {
             AlphaMaskKernel<YColorOp::Alphablend>(b, {4, 4, 20, 20}, mask, {1, 1}, color, false);
         }},
        {[&](YDrawerToYBitmap& d) {
             d.PatBlt({2, 2, 30, 20}, &picture, {1, 1, 3, 3}, 200, YColorOp::Alphablend);
         },
         [&](YBitmap& b) {
             // Alpha 200 reaches the kernel as the colour (255, 255, 255, 200), with the source
             // rectangle spelled out as its corner point and the two trailing arguments.
             PatBltKernel<YColorOp::Alphablend>(b, {2, 2, 30, 20}, picture, {1, 1, 3, 3}, YColor(255, 255, 255, 200), 2,
                                                2);
         }},
        {[&](YDrawerToYBitmap& d) {
             d.StretchBlt({2, 2, 30, 20}, &picture, {0, 0, 5, 4}, 255, YColorOp::Copy);
         },
         [&](YBitmap& b) {
             StretchBltKernel<YColorOp::Copy>(b, {2, 2}, {30, 20}, picture, YColor(255, 255, 255, 255), 0, 0, 5, 4);
         }},
        {[&](YDrawerToYBitmap& d) {
             d.StretchBltH({2, 2, 30, 20}, &picture, {1, 1, 4, 3}, 90, YColorOp::Alphablend);
         },
         [&](YBitmap& b)
         {
             // The horizontal stretch passes the source rectangle's top and bottom (1 and 3) as
             // integers and its left and right (1 and 4) as floats.
             StretchBltHKernel<YColorOp::Alphablend>(b, {2, 2}, {30, 20}, picture, 1, 3, 1.0f, 4.0f,
                                                     YColor(255, 255, 255, 90));
         }},
        {[&](YDrawerToYBitmap& d) {
             d.StretchBltV({2, 2, 30, 20}, &picture, {1, 1, 4, 3}, 90, YColorOp::Alphablend);
         },
         [&](YBitmap& b)
         {
             // The vertical stretch is the other way round: left and right (1 and 4) as integers,
             // top and bottom (1 and 3) as floats.
             StretchBltVKernel<YColorOp::Alphablend>(b, {2, 2}, {30, 20}, picture, 1, 4, 1.0f, 3.0f,
                                                     YColor(255, 255, 255, 90));
         }},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        // Both bitmaps start from the same opaque colour, so any byte difference comes from the
        // drawing path.
        YBitmap drawn = FilledBitmap(36, 28, YColor(30, 120, 220, 255));
        YBitmap expected = FilledBitmap(36, 28, YColor(30, 120, 220, 255));
        YDrawerToYBitmap drawer(&drawn);
        cases[i].first(drawer);
        cases[i].second(expected);
        EXPECT_EQ(BitmapBytes(drawn), BitmapBytes(expected)) << "case " << i;
        // The drawing must change something, or matching bytes would prove nothing.
        EXPECT_NE(BitmapBytes(drawn), BitmapBytes(FilledBitmap(36, 28, YColor(30, 120, 220, 255)))) << "case " << i;
    }
}

TEST(YDrawerToYBitmapTest, OperationsOutsideTheDrawingRangeAndEmptySourcesDrawNothing)
{
    const YBitmap picture = Picture();
    const YBitmap empty;
    YAlphaMask mask;
    mask.SetSize(YVector2DT<int>(4, 4));
    mask.Fill(255);
    YFixedAdvanceFont font;
    YPointArray points;
    points.Append(YPoint(0, 0));
    points.Append(YPoint(20, 5));
    points.Append(YPoint(5, 20));
    YPointFArray pointsF;
    pointsF.Append(YPointF(0, 0));
    pointsF.Append(YPointF(20, 5));
    pointsF.Append(YPointF(5, 20));
    // None and two values outside the enumeration's range must all be refused by every primitive,
    // including text and the graphs.
    for (const YColorOp op : {YColorOp::None, static_cast<YColorOp>(17), static_cast<YColorOp>(-3)})
    {
        YBitmap bitmap = FilledBitmap(30, 30, White);
        // Cleared first so that IsModified still false at the end shows no primitive even marked
        // the bitmap.
        bitmap.SetModified(false);
        YDrawerToYBitmap d(&bitmap);
        YPen pen;
        pen.Color = Black;
        pen.Operation = op;
        d.PatBlt({0, 0, 29, 29}, &picture, {0, 0, 5, 4}, 255, op);
        d.BitBlt({0, 0, 29, 29}, &picture, {0, 0}, 255, op);
        d.AlphaMask({0, 0, 29, 29}, &mask, {0, 0}, Black, op);
        d.StretchBlt({0, 0, 29, 29}, &picture, {0, 0, 5, 4}, 255, op);
        d.StretchBltH({0, 0, 29, 29}, &picture, {0, 0, 5, 4}, 255, op);
        d.StretchBltV({0, 0, 29, 29}, &picture, {0, 0, 5, 4}, 255, op);
        d.AlignedTextOut(&font, {0, 0, 29, 29}, "Text", 0, Black, op);
        d.LineTo({0, 0}, pen);
        d.LineTo({29, 29}, pen);
        d.Line({0, 29}, {29, 0}, pen);
        d.LineF({0, 29}, {29, 0}, pen);
        d.Rectangle({0, 0, 29, 29}, Black, op);
        d.FillRectangle({0, 0, 29, 29}, Black, op);
        d.FillRectangleGradient({0, 0, 29, 29}, Black, Black, 1, op);
        d.RoundRectangle({0, 0, 29, 29}, 5, Black, op);
        d.FillRoundRectangle({0, 0, 29, 29}, 5, Black, op);
        d.Circle({15, 15}, 8, Black, op);
        d.FillCircle({15, 15}, 8, Black, op);
        d.FillTriangle({0, 0}, {29, 0}, {0, 29}, Black, op);
        d.PolyLine(points, pen, {0, 0});
        d.PolyLineF(pointsF, pen, {0, 0});
        d.FillPolygon(points, Black, op, {0, 0});
        d.FillPolygon(pointsF, Black, op, {0, 0});
        d.PaintHorizontalGraph(pointsF, 25, Black, op, {0, 0});
        d.PaintHorizontalIntervalGraph(pointsF, pointsF, Black, op, {0, 0});
        EXPECT_EQ(BitmapBytes(bitmap), BitmapBytes(FilledBitmap(30, 30, White))) << int(op);
        EXPECT_FALSE(bitmap.IsModified()) << int(op);
    }
    // A default-constructed source bitmap has nothing to copy, so these blits leave the target as
    // it was even with operations that would draw.
    YBitmap bitmap = FilledBitmap(30, 30, White);
    YDrawerToYBitmap d(&bitmap);
    d.PatBlt({0, 0, 29, 29}, &empty, {0, 0, 5, 4}, 255, YColorOp::Alphablend);
    d.StretchBltH({0, 0, 29, 29}, &empty, {0, 0, 5, 4}, 255, YColorOp::Alphablend);
    d.StretchBltV({0, 0, 29, 29}, &empty, {0, 0, 5, 4}, 255, YColorOp::Alphablend);
    d.BitBlt({0, 0, 29, 29}, &empty, {0, 0}, 255, YColorOp::Copy);
    EXPECT_EQ(BitmapBytes(bitmap), BitmapBytes(FilledBitmap(30, 30, White)));

    // Without a bitmap nothing happens at all.
    YDrawerToYBitmap lonely;
    lonely.FillRectangle({0, 0, 9, 9}, Black, YColorOp::Copy);
    lonely.SetPixel({0, 0}, Black);
    lonely.AlignedTextOut(&font, {0, 0, 29, 29}, "Text", 0, Black, YColorOp::Copy);
    EXPECT_EQ(lonely.GetWidth(), 0);
    EXPECT_TRUE(lonely.GetClipRectangle().IsEmpty());
}

// PaintHorizontalGraph fills down from the curve to the given baseline y: the same as a polygon
// closed by the points (last x, 10) and (first x, 10).
TEST(YDrawerToYBitmapTest, GraphsFillTheAreaUnderOrBetweenCurvesAndKeepTheCallersLists)
{
    YPointFArray curve;
    for (const YPointF& p : {YPointF(0, 5), YPointF(10, 7), YPointF(20, 3)})
        curve.Append(p);
    YBitmap graph = FilledBitmap(30, 20, White);
    YDrawerToYBitmap(&graph).PaintHorizontalGraph(curve, 10, Black, YColorOp::Copy, {2, 1});
    // The caller's curve keeps its three points after the drawer closes the shape.
    EXPECT_EQ(curve.GetCount(), 3);
    YPointFArray closed;
    for (const YPointF& p : {YPointF(0, 5), YPointF(10, 7), YPointF(20, 3), YPointF(20, 10), YPointF(0, 10)})
        closed.Append(p);
    YBitmap expected = FilledBitmap(30, 20, White);
    FillPolygonKernel<YColorOp::Copy>(expected, closed, {2, 1}, Black);
    EXPECT_EQ(BitmapBytes(graph), BitmapBytes(expected));

    YPointFArray upper, lower;
    for (int i = 0; i < 5; ++i)
        upper.Append(YPointF(i * 5, 2 + i));
    for (int i = 0; i < 3; ++i)
        lower.Append(YPointF(i * 10, 15 - i));
    YBitmap band = FilledBitmap(30, 20, White);
    // The band between two curves fills the polygon made of the upper points followed by the lower
    // points in reverse order, even though the curves have different point counts.
    YDrawerToYBitmap(&band).PaintHorizontalIntervalGraph(upper, lower, Black, YColorOp::Copy, {0, 0});
    EXPECT_EQ(upper.GetCount(), 5);
    EXPECT_EQ(lower.GetCount(), 3);
    YPointFArray outline = upper;
    // Reversing the lower curve walks back from x = 20 to x = 0 so the outline does not cross
    // itself.
    for (int i = 2; i >= 0; --i)
        outline.Append(lower[i]);
    YBitmap expectedBand = FilledBitmap(30, 20, White);
    FillPolygonKernel<YColorOp::Copy>(expectedBand, outline, {0, 0}, Black);
    EXPECT_EQ(BitmapBytes(band), BitmapBytes(expectedBand));

    // A single point is no graph.
    YPointFArray one;
    one.Append(YPointF(3, 3));
    YBitmap nothing = FilledBitmap(30, 20, White);
    YDrawerToYBitmap(&nothing).PaintHorizontalGraph(one, 10, Black, YColorOp::Copy, {0, 0});
    EXPECT_EQ(BitmapBytes(nothing), BitmapBytes(FilledBitmap(30, 20, White)));
}

// A font whose glyphs fail with the given exception.
template <class Failure>
class FailingFont : public YFixedAdvanceFont
{
public:
    // Throws on the first glyph lookup, before anything can be drawn.
    const YGlyph* GetGlyph(uint32_t) const override { throw Failure("The glyph cannot be rendered."); }
};

// Both YException and a standard exception thrown from a glyph lookup stay inside AlignedTextOut,
// and the bitmap is left unchanged.
TEST(YDrawerToYBitmapTest, ExceptionsEndAPrimitiveWithoutLeavingIt)
{
    YBitmap bitmap = FilledBitmap(40, 20, White);
    YDrawerToYBitmap drawer(&bitmap);
    const FailingFont<YException> failing;
    const FailingFont<std::runtime_error> foreign;
    EXPECT_NO_THROW(drawer.AlignedTextOut(&failing, {0, 0, 39, 19}, "Text", 0, Black, YColorOp::Alphablend));
    EXPECT_NO_THROW(drawer.AlignedTextOut(&foreign, {0, 0, 39, 19}, "Text", 0, Black, YColorOp::Alphablend));
    EXPECT_EQ(BitmapBytes(bitmap), BitmapBytes(FilledBitmap(40, 20, White)));
    // The drawer goes on drawing afterwards.
    drawer.FillRectangle({0, 0, 0, 0}, Black, YColorOp::Copy);
    EXPECT_EQ(bitmap.GetPixel(0, 0), Black);
}

// Text output through the drawer with Copy writes each glyph's mask bytes as the alpha of the
// pixels under it, so the picture's alpha channel shows where every mask landed.
class YDrawerTextTest : public ::testing::Test
{
protected:
    // Every test in the fixture uses DejaVu Sans at size 13, so glyph masks and line metrics are
    // stable.
    void SetUp() override
    {
        YFontDescriptor descriptor;
        descriptor.Path.SetUTF8(DejaVuPath("DejaVuSans.ttf").c_str());
        Font.LoadFromFile(descriptor);
        Font.SetSize(13, 0);
    }

    // The alpha channel that the masks give when placed where the line iterator puts the pens.
    std::vector<uint8_t> ExpectedAlpha(int width, int height, const YRectT<int>& box, const YString& text,
                                       uint8_t flags)
    {
        // One byte per pixel in row order, zero where no mask byte lands.
        std::vector<uint8_t> alpha(size_t(width) * height, 0);
        YStringCursor cursor(text, &Font);
        YTextLineIterator iterator;
        iterator.Start(box, cursor, flags);
        // Line ascents by line index, as the walk leaves the iterator on the last line.
        std::vector<int> ascents;
        YStringCursor measureCursor(text, &Font);
        YTextLineIterator measure;
        measure.Start(box, measureCursor, flags);
        for (int line = 0; line < measure.GetLineCount(); ++line)
        {
            ascents.push_back(measure.LineAscent);
            measure.NextLine();
        }
        for (const PlacedCharacter& c : WalkLines(iterator))
        {
            const YGlyph* glyph = Font.GetGlyph(c.Code);
            if (!glyph->Mask)
                continue;
            const int left = c.X + glyph->LeftBearing;
            // The glyph's top is the pen y moved by the glyph's offset, less the font ascent, plus
            // the ascent of the line it sits on.
            const int top = c.Y + glyph->TopOffset - Font.GetAscent() + ascents[c.Line];
            for (int y = 0; y < glyph->Mask->GetHeight(); ++y)
                for (int x = 0; x < glyph->Mask->GetWidth(); ++x)
                {
                    const uint8_t m = glyph->Mask->GetRow(y)[x];
                    const int px = left + x, py = top + y;
                    // Zero mask bytes are skipped so they never clear bytes set by an overlapping
                    // glyph, and pixels off the bitmap are dropped.
                    if (m != 0 && px >= 0 && py >= 0 && px < width && py < height)
                        alpha[size_t(py) * width + px] = m;
                }
        }
        return alpha;
    }

    // Reads the alpha channel in the same row order as ExpectedAlpha, so the two vectors compare
    // directly.
    static std::vector<uint8_t> Alpha(const YBitmap& bitmap)
    {
        std::vector<uint8_t> alpha;
        for (int y = 0; y < bitmap.GetHeight(); ++y)
            for (int x = 0; x < bitmap.GetWidth(); ++x)
                alpha.push_back(bitmap.GetPixel(x, y).A);
        return alpha;
    }

    YFont Font;
};

TEST_F(YDrawerTextTest, GlyphMasksLandWhereTheLineIteratorPutsThem)
{
    // The text mixes a line break, a tab and two-byte UTF-8 letters, so the iterator's line
    // breaking, tab stops and multibyte decoding all affect placement.
    const YString text = "Rotary speakers spin a horn and a drum.\nJustified lines share their gaps; "
                         "tabs\tand Umlaute \xc3\xa4\xc3\xb6\xc3\xbc take room too. The end";
    struct Case
    {
        YRectT<int> Box;
        uint8_t Flags;
    } cases[] = {
        {{4, 3, 180, 120}, 0},
        {{4, 3, 180, 120}, YTextCenter},
        {{4, 3, 180, 120}, YTextRight | YTextBottom},
        {{4, 3, 180, 120}, YTextJustify | YTextVCenter},
        {{-10, 3, 150, 120}, YTextSingleLine},
        {{4, 3, 180, 20}, 0}, // only as many lines as start inside the box
    };
    for (const Case& c : cases)
    {
        // The background alpha is 0, so any nonzero alpha comes from a glyph mask.
        YBitmap bitmap = FilledBitmap(200, 130, YColor(0, 0, 0, 0));
        YDrawerToYBitmap drawer(&bitmap);
        drawer.AlignedTextOut(&Font, c.Box, text, c.Flags, YColor(10, 20, 30, 255), YColorOp::Copy);
        const std::vector<uint8_t> expected = ExpectedAlpha(200, 130, c.Box, text, c.Flags);
        EXPECT_EQ(Alpha(bitmap), expected) << int(c.Flags);
        // At least one mask byte must land, or an empty result would match an empty expectation.
        EXPECT_NE(std::count(expected.begin(), expected.end(), 0), long(expected.size())) << int(c.Flags);
    }
}

TEST_F(YDrawerTextTest, CopyWritesOnlyUnderCoveredMaskBytes)
{
    // An unusual background colour marks every pixel the text leaves alone.
    YBitmap bitmap = FilledBitmap(60, 30, YColor(1, 2, 3, 4));
    YDrawerToYBitmap drawer(&bitmap);
    drawer.AlignedTextOut(&Font, {2, 2, 59, 29}, "Wo", 0, YColor(200, 100, 50, 255), YColorOp::Copy);
    int written = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
        {
            const YColor p = bitmap.GetPixel(x, y);
            // Pixels still showing the background were not written; every other pixel must hold
            // the text colour with a nonzero mask alpha.
            if (p == YColor(1, 2, 3, 4))
                continue;
            ++written;
            EXPECT_EQ(YColor(p.R, p.G, p.B, 0), YColor(200, 100, 50, 0));
            EXPECT_NE(p.A, 0);
        }
    // Two glyphs at size 13 cover well over 20 pixels, so a nearly empty result fails.
    EXPECT_GT(written, 20);
}

TEST_F(YDrawerTextTest, ControlCharactersAndBoxesOfOneLineDrawOnlyWhatFits)
{
    YBitmap bitmap = FilledBitmap(80, 60, White);
    YDrawerToYBitmap drawer(&bitmap);
    // Control characters below 0x20 and an empty string produce no marks.
    drawer.AlignedTextOut(&Font, {0, 0, 79, 59}, "\x01\x02\x1f", 0, Black, YColorOp::Alphablend);
    drawer.AlignedTextOut(&Font, {0, 0, 79, 59}, "", 0, Black, YColorOp::Alphablend);
    EXPECT_EQ(BitmapBytes(bitmap), BitmapBytes(FilledBitmap(80, 60, White)));

    // A box one line high shows the first of two lines.
    drawer.AlignedTextOut(&Font, {0, 0, 79, Font.GetLineHeight() - 1}, "Ab\nCd", 0, Black, YColorOp::Alphablend);
    YBitmap first = FilledBitmap(80, 60, White);
    YDrawerToYBitmap(&first).AlignedTextOut(&Font, {0, 0, 79, 59}, "Ab", 0, Black, YColorOp::Alphablend);
    EXPECT_EQ(BitmapBytes(bitmap), BitmapBytes(first));
}

} // namespace
