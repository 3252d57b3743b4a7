/*
 * Checks the line kernels by logging each paint instead of writing colours. Record runs a draw
 * call against a 32 by 32 bitmap with a chosen clip and returns the log of positions and
 * coverages. Flatten turns that log into a list the expected values can be compared with. The
 * tests pin down how integer lines split their coverage, the clip rules of ClipLine and ClipLineF,
 * how floating samples spread over 2 by 2 pixels, and how the LineTo and PolyLine kernels move the
 * bitmap's pen.
 */
#include <gtest/gtest.h>

#include "graphics/kernels/YLineKernels.h"
#include "tests/graphics/KernelTestTools.h"

namespace
{

// Draw is any callable taking the kernel target and a recording operation, so one helper serves
// both the integer and the floating kernels. The default clip 0..31 is inclusive and covers the
// whole 32 by 32 bitmap.
template <class Draw>
PaintLog Record(Draw draw, YRectT<int> clip = YRectT<int>(0, 0, 31, 31))
{
    YBitmap bitmap(YVector2DT<int>(32, 32));
    // The kernels clip against the clip set on the bitmap, which the one-column clip test below
    // relies on.
    bitmap.SetClip(clip);
    YKernelTarget t(bitmap);
    PaintLog log;
    // The recorder files each coverage under its (x, y) key, so a pixel hit twice keeps both
    // values, as in log.at((1,0)) == {64, 64} below.
    draw(t, RecordingOperation<>(t, log));
    return log;
}

using Paints = std::vector<std::pair<std::pair<int, int>, int>>;

// The paints in order of position, each with its coverage.
Paints Flatten(const PaintLog& log)
{
    // The expected lists show entries coming out by x and then by y. That is why a line drawn in
    // either direction flattens to the same list. Pixel (1,1) logged as {63, 63} becomes two
    // entries, each with coverage 63.
    Paints paints;
    for (const auto& entry : log)
        for (int c : entry.second)
            paints.push_back({entry.first, c});
    return paints;
}

TEST(YLineKernelsTest, IntegerLinesShareEachStepWithOneNeighbour)
{
    struct LineCase
    {
        YVector2DT<int> p1, p2;
        Paints paints;
    };
    // Each inner column is split between two rows with coverages that sum to 255. For (0,0) to
    // (4,1), column 1 gives 191 + 64 and column 2 gives 128 + 127; for (0,0) to (3,1) the split is
    // 170 + 85. Axis-aligned, diagonal and zero-length lines paint each pixel once at 255. The
    // reversed third case must match the first exactly.
    const LineCase cases[] = {
        {{0, 0},
         {4, 1},
         {{{0, 0}, 255},
          {{1, 0}, 191},
          {{1, 1}, 64},
          {{2, 0}, 128},
          {{2, 1}, 127},
          {{3, 0}, 64},
          {{3, 1}, 191},
          {{4, 1}, 255}}},
        {{0, 0}, {3, 1}, {{{0, 0}, 255}, {{1, 0}, 170}, {{1, 1}, 85}, {{2, 0}, 85}, {{2, 1}, 170}, {{3, 1}, 255}}},
        {{4, 1},
         {0, 0},
         {{{0, 0}, 255},
          {{1, 0}, 191},
          {{1, 1}, 64},
          {{2, 0}, 128},
          {{2, 1}, 127},
          {{3, 0}, 64},
          {{3, 1}, 191},
          {{4, 1}, 255}}},
        {{2, 5}, {6, 5}, {{{2, 5}, 255}, {{3, 5}, 255}, {{4, 5}, 255}, {{5, 5}, 255}, {{6, 5}, 255}}},
        {{3, 7}, {3, 9}, {{{3, 7}, 255}, {{3, 8}, 255}, {{3, 9}, 255}}},
        {{0, 0}, {2, 2}, {{{0, 0}, 255}, {{1, 1}, 255}, {{2, 2}, 255}}},
        {{5, 5}, {5, 5}, {{{5, 5}, 255}}},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(Flatten(Record([&](YKernelTarget& t, const auto& op) { LineKernelWith(t, c.p1, c.p2, op); })),
                  c.paints)
            << c.p1.x << "," << c.p1.y << " " << c.p2.x << "," << c.p2.y;
}

TEST(YLineKernelsTest, ClipLineCutsHorizontallyThenVertically)
{
    struct ClipCase
    {
        YRectT<int> rect;
        YVector2DT<int> p1, p2;
        bool kept;
        YVector2DT<int> q1, q2;
    };
    // The first case shows the order of cuts. The horizontal cut moves p1 from x = -5 to x = 0,
    // where y = 8 + 5 × 12 / 10 = 14 lies below the rectangle, so the line is rejected with that
    // moved end left in place. Kept lines come back with p1 as the left or upper end, as cases
    // three and five show by swapping them. Cut coordinates drop their fraction, so 1.5 becomes 1
    // at x = 5. A one-column rectangle leaves a single point. A negative width, or a line wholly
    // to one side, returns false with the points untouched.
    const ClipCase cases[] = {
        {{0, 0, 10, 10}, {-5, 8}, {5, 20}, false, {0, 14}, {5, 20}},
        {{5, 0, 20, 20}, {0, 0}, {10, 3}, true, {5, 1}, {10, 3}},
        {{0, 0, 10, 10}, {5, 15}, {2, -5}, true, {2, 0}, {4, 10}},
        {{0, 0, 10, 10}, {7, -3}, {7, 30}, true, {7, 0}, {7, 10}},
        {{0, 0, 10, 10}, {20, 4}, {-3, 4}, true, {0, 4}, {10, 4}},
        {{4, 0, 4, 10}, {0, 2}, {8, 6}, true, {4, 4}, {4, 4}},
        {{0, 0, -1, 10}, {0, 2}, {8, 6}, false, {0, 2}, {8, 6}},
        {{0, 0, 10, 10}, {11, 0}, {20, 5}, false, {11, 0}, {20, 5}},
    };
    for (const ClipCase& c : cases)
    {
        // Copies are needed because ClipLine rewrites its arguments even when it returns false.
        YVector2DT<int> p1 = c.p1, p2 = c.p2;
        EXPECT_EQ(ClipLine(c.rect, p1, p2), c.kept) << c.p1.x << "," << c.p1.y;
        EXPECT_EQ(p1, c.q1) << c.p1.x << "," << c.p1.y;
        EXPECT_EQ(p2, c.q2) << c.p1.x << "," << c.p1.y;
    }
}

TEST(YLineKernelsTest, ClipLineFRejectsRectanglesWithoutWidthOrHeight)
{
    YVector2DT<double> p1(0, 2), p2(8, 6);
    // With x1 equal to x2 the floating rectangle has zero width and rejects the line, unlike
    // ClipLine's one-column rectangle. The next case shows ClipLineF also reordering a
    // right-to-left line, so that p1 ends at x = 0.
    EXPECT_FALSE(ClipLineF(YRectT<double>(4, 0, 4, 10), p1, p2));
    p1 = {10.5, 1};
    p2 = {-1, 1};
    EXPECT_TRUE(ClipLineF(YRectT<double>(0, 0, 10, 10), p1, p2));
    EXPECT_EQ(p1, YVector2DT<double>(0, 1));
    EXPECT_EQ(p2, YVector2DT<double>(10, 1));
    // A one-pixel-wide clip passes integer lines but no floating ones.
    EXPECT_EQ(PaintCount(Record(
                  [](YKernelTarget& t, const auto& op) {
                      // Of the diagonal from (0,0) to (9,9), only pixel (4,4) lies in column 4.
                      LineKernelWith(t, {0, 0}, {9, 9}, op);
                  },
                  YRectT<int>(4, 0, 4, 31))),
              1u);
    EXPECT_TRUE(Record(
                    [](YKernelTarget& t, const auto& op) {
                        LineFKernelWith(t, {0.0, 0.0}, {9.0, 9.0}, op);
                    },
                    YRectT<int>(4, 0, 4, 31))
                    .empty());
}

TEST(YLineKernelsTest, FloatingLinesSpreadUnitSamplesOverTwoByTwoPixels)
{
    // Samples at x = 0.5 ... 10.5 on y = 0.5: each splits into four quarters of 255.
    PaintLog log = Record([](YKernelTarget& t, const auto& op) { LineFKernelWith(t, {0.5, 0.5}, {10.5, 0.5}, op); });
    // Eleven samples of four pixels each give 44 paints. Inner pixels of a row take two samples,
    // so (1,0) logs 64 twice, while the end pixels (0,0) and (11,1) log once. The lower row gets
    // 63 where the upper row gets 64.
    EXPECT_EQ(PaintCount(log), 44u);
    EXPECT_EQ(log.at(std::make_pair(0, 0)), std::vector<int>({64}));
    EXPECT_EQ(log.at(std::make_pair(1, 0)), std::vector<int>({64, 64}));
    EXPECT_EQ(log.at(std::make_pair(1, 1)), std::vector<int>({63, 63}));
    EXPECT_EQ(log.at(std::make_pair(11, 1)), std::vector<int>({63}));
    // Exact integer samples plot only their own pixel at full coverage.
    log = Record([](YKernelTarget& t, const auto& op) { LineFKernelWith(t, {2.0, 3.0}, {5.0, 3.0}, op); });
    EXPECT_EQ(Flatten(log), (Paints{{{2, 3}, 255}, {{3, 3}, 255}, {{4, 3}, 255}, {{5, 3}, 255}}));
    // A near-vertical line given bottom to top is walked downwards from its upper end.
    log = Record([](YKernelTarget& t, const auto& op) { LineFKernelWith(t, {4.0, 9.0}, {4.0, 6.0}, op); });
    // Both ends, y = 6 and y = 9, are included at full coverage.
    EXPECT_EQ(Flatten(log), (Paints{{{4, 6}, 255}, {{4, 7}, 255}, {{4, 8}, 255}, {{4, 9}, 255}}));
}

TEST(YLineKernelsTest, LineToMovesThePenAndSkipsZeroLengthSegments)
{
    YBitmap bitmap = FilledBitmap(16, 16, YColor(0, 0, 0, 255));
    bitmap.Pen = {2, 2};
    // The modified flag is cleared first so that the zero-length call below can prove it painted
    // nothing.
    bitmap.SetModified(false);
    LineToKernel<YColorOp::Copy>(bitmap, {2, 2}, YColor(255, 0, 0, 255));
    EXPECT_FALSE(bitmap.IsModified());
    // Pixel (4,2) lies in the middle of the segment from the pen (2,2) to (6,2).
    LineToKernel<YColorOp::Copy>(bitmap, {6, 2}, YColor(255, 0, 0, 255));
    EXPECT_EQ(bitmap.Pen, YVector2DT<int>(6, 2));
    EXPECT_TRUE(bitmap.IsModified());
    EXPECT_EQ(bitmap.GetPixel(4, 2), YColor(255, 0, 0, 255));
    // A segment wholly outside still moves the pen.
    LineToKernel<YColorOp::Copy>(bitmap, {40, -9}, YColor(255, 0, 0, 255));
    EXPECT_EQ(bitmap.Pen, YVector2DT<int>(40, -9));

    bitmap.PenF = {1.0, 1.0};
    // The floating pen already equals the target, so nothing is painted and (1,1) stays black.
    LineToFKernel<YColorOp::Copy>(bitmap, {1.0, 1.0}, YColor(0, 255, 0, 255));
    EXPECT_EQ(bitmap.GetPixel(1, 1), YColor(0, 0, 0, 255));
    LineToFKernel<YColorOp::Copy>(bitmap, {1.0, 4.0}, YColor(0, 255, 0, 255));
    // With exact integer ends the segment from y = 1 to y = 4 paints whole pixels, so (1,3) takes
    // the full colour under Copy.
    EXPECT_EQ(bitmap.GetPixel(1, 3), YColor(0, 255, 0, 255));
    EXPECT_EQ(bitmap.PenF, YVector2DT<double>(1.0, 4.0));
}

TEST(YLineKernelsTest, PolylinesAreOpenChainsFromTheFirstPoint)
{
    YBitmap bitmap = FilledBitmap(16, 16, YColor(0, 0, 0, 255));
    YArray<YVector2DT<int>> points;
    for (const YVector2DT<int>& p :
         {YVector2DT<int>(0, 0), YVector2DT<int>(4, 0), YVector2DT<int>(4, 0), YVector2DT<int>(4, 4)})
        points.Append(p);
    // Add shows how often each pixel is painted: the joint twice.
    PolyLineKernel<YColorOp::Add>(bitmap, points, {1, 1}, YColor(10, 10, 10, 255));
    EXPECT_EQ(bitmap.Pen, YVector2DT<int>(5, 5));
    EXPECT_EQ(bitmap.GetPixel(3, 1).R, 10);
    EXPECT_EQ(bitmap.GetPixel(5, 1).R, 20);
    EXPECT_EQ(bitmap.GetPixel(5, 3).R, 10);
    EXPECT_EQ(bitmap.GetPixel(1, 3).R, 0); // not closed

    YArray<YVector2DT<int>> none;
    bitmap.Pen = {9, 9};
    // An empty point list draws nothing and leaves the pen where it was.
    PolyLineKernel<YColorOp::Add>(bitmap, none, {1, 1}, YColor(10, 10, 10, 255));
    EXPECT_EQ(bitmap.Pen, YVector2DT<int>(9, 9));

    YArray<YVector2DT<double>> floating;
    floating.Append(YVector2DT<double>(0.0, 8.0));
    floating.Append(YVector2DT<double>(3.0, 8.0));
    // After the offset (1,0) the chain runs from (1,8) to (4,8), and PenF is left at its last
    // point.
    PolyLineFKernel<YColorOp::Add>(bitmap, floating, {1, 0}, YColor(10, 10, 10, 255));
    EXPECT_EQ(bitmap.PenF, YVector2DT<double>(4.0, 8.0));
    EXPECT_EQ(bitmap.GetPixel(2, 8).R, 10);
}

} // namespace
