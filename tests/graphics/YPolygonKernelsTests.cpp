/*
 * Checks the scan-line polygon fill by drawing each outline into a 16 by 12 log and printing the
 * rows as text. Fill builds the edge table from the vertices with BuildScanEdges, then hands it to
 * ScanFillKernelWith with a recording operation. The tests read shapes from the rows: inclusive
 * edges, degenerate outlines, nonzero winding and clipping. They also cover the per-op kernel
 * instances, which add an offset and truncate floating vertices.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/kernels/YPolygonKernels.h"
#include "tests/graphics/KernelTestTools.h"

namespace
{

// The rows of the fill as text: '#' painted once, '2' twice, '.' untouched.
std::vector<std::string> Fill(const std::vector<YVector2DT<int>>& vertices,
                              YRectT<int> clip = YRectT<int>(0, 0, 15, 11))
{
    YBitmap bitmap(YVector2DT<int>(16, 12));
    bitmap.SetClip(clip);
    YKernelTarget t(bitmap);
    PaintLog log;
    std::vector<ScanEdge> table;
    BuildScanEdges(vertices.data(), int(vertices.size()), table);
    ScanFillKernelWith(t, table, RecordingOperation<>(t, log));
    // The log key is (x, y), hence rows[y][x].
    std::vector<std::string> rows(12, std::string(16, '.'));
    for (const auto& entry : log)
        rows[entry.first.second][entry.first.first] = entry.second.size() == 1 ? '#' : '2';
    return rows;
}

TEST(YPolygonKernelsTest, TriangleHasItsApexAloneOnTheFirstRow)
{
    const std::vector<std::string> rows = Fill({{5, 0}, {10, 8}, {0, 8}});
    // The apex (5,0) is alone on row 0, and the bottom edge at y = 8 is filled from x = 0 to x =
    // 10 inclusive. Row 9 stays empty.
    EXPECT_EQ(rows[0], ".....#..........");
    EXPECT_EQ(rows[4], "...#####........");
    EXPECT_EQ(rows[8], "###########.....");
    EXPECT_EQ(rows[9], "................");
}

TEST(YPolygonKernelsTest, SquareOutlineFillsItsBorderRowsAndColumns)
{
    // Both the right column 10 and the bottom row 10 are painted, giving 11 pixels each way for
    // vertex coordinates 0 and 10.
    const std::vector<std::string> rows = Fill({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    for (int y = 0; y <= 10; ++y)
        EXPECT_EQ(rows[y], "###########.....") << y;
    EXPECT_EQ(rows[11], "................");
}

TEST(YPolygonKernelsTest, DegenerateOutlinesPaintATraceOrNothing)
{
    // Two vertices: one pixel per row along the line.
    std::vector<std::string> rows = Fill({{2, 0}, {2, 3}});
    for (int y = 0; y <= 3; ++y)
        EXPECT_EQ(rows[y], "..#.............");
    // Collinear points.
    rows = Fill({{0, 0}, {3, 3}, {6, 6}});
    // Collinear vertices enclose nothing but still paint their trace, here at (2,2).
    EXPECT_EQ(rows[2], "..#.............");
    // All on one row, or too few vertices: nothing.
    EXPECT_EQ(Fill({{0, 4}, {9, 4}, {5, 4}}), std::vector<std::string>(12, std::string(16, '.')));
    EXPECT_EQ(Fill({{3, 3}}), std::vector<std::string>(12, std::string(16, '.')));
}

TEST(YPolygonKernelsTest, NonzeroWindingFillsAPentagramsCentreAndLeavesCounterLoopsOpen)
{
    // A pentagram drawn with one line (every second corner of a pentagon).
    std::vector<YVector2DT<int>> star;
    for (int i = 0; i < 5; ++i)
    {
        const double angle = -M_PI / 2 + i * 4 * M_PI / 5;
        // Vertices are rounded to whole pixels on a circle of radius 6 around (7.5, 6), stepping
        // 144 degrees each time.
        star.push_back({int(std::lround(7.5 + 6 * std::cos(angle))), int(std::lround(6 + 6 * std::sin(angle)))});
    }
    std::vector<std::string> rows = Fill(star);
    // The inner pentagon has winding number 2, so nonzero filling paints it.
    EXPECT_EQ(rows[6][7], '#');
    EXPECT_EQ(rows[6][8], '#');
    // An outer square with an inner square the other way round: a frame that keeps the inner outline.
    rows = Fill({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {3, 3}, {3, 7}, {7, 7}, {7, 3}, {3, 3}});
    // On row 5, columns 0 to 3 and 7 to 10 are painted: the inner outline columns 3 and 7 are kept
    // and columns 4 to 6 are left empty. Row 3, the inner square's top edge, is painted all the
    // way across.
    EXPECT_EQ(rows[5], "####...####.....");
    EXPECT_EQ(rows[3], "###########.....");
    // No pixel may be painted twice, even where the two loops share their vertices.
    for (const std::string& row : rows)
        EXPECT_EQ(row.find('2'), std::string::npos);
}

TEST(YPolygonKernelsTest, ClippedOutlinesPaintOnlyInside)
{
    // The outline covers the whole bitmap, so the inclusive clip from (2,3) to (5,4) alone decides
    // what is painted: columns 2 to 5 on rows 3 and 4.
    const std::vector<std::string> rows = Fill({{-5, -5}, {20, -5}, {20, 20}, {-5, 20}}, YRectT<int>(2, 3, 5, 4));
    EXPECT_EQ(rows[2], "................");
    EXPECT_EQ(rows[3], "..####..........");
    EXPECT_EQ(rows[4], "..####..........");
    EXPECT_EQ(rows[5], "................");
}

TEST(YPolygonKernelsTest, InstancesAddTheOffsetAndTruncateFloatingVertices)
{
    YBitmap bitmap = FilledBitmap(8, 8, YColor(0, 0, 0, 255));
    YArray<YVector2DT<int>> points;
    for (const YVector2DT<int>& p :
         {YVector2DT<int>(0, 0), YVector2DT<int>(2, 0), YVector2DT<int>(2, 2), YVector2DT<int>(0, 2)})
        points.Append(p);
    // The Add instance adds the offset (1,1), which moves the square to (1,1) through (3,3)
    // inclusive; (4,4) stays black.
    GetFillPolygonKernel(YColorOp::Add)(bitmap, points, {1, 1}, YColor(5, 5, 5, 255));
    EXPECT_EQ(bitmap.GetPixel(1, 1), YColor(5, 5, 5, 255));
    EXPECT_EQ(bitmap.GetPixel(3, 3), YColor(5, 5, 5, 255));
    EXPECT_EQ(bitmap.GetPixel(4, 4), YColor(0, 0, 0, 255));

    YBitmap floating = FilledBitmap(8, 8, YColor(0, 0, 0, 255));
    YArray<YVector2DT<double>> fpoints;
    for (const YVector2DT<double>& p : {YVector2DT<double>(-0.7, -0.5), YVector2DT<double>(2.99, 0.2),
                                        YVector2DT<double>(2.99, 2.9), YVector2DT<double>(0.0, 2.5)})
        fpoints.Append(p);
    // Truncation toward zero maps -0.7 and -0.5 to 0 and maps 2.99 and 2.9 to 2. The fill
    // therefore covers (0,0) through (2,2), and (3,2) is untouched.
    GetFillPolygonFKernel(YColorOp::Copy)(floating, fpoints, {0, 0}, YColor(9, 9, 9, 255));
    EXPECT_EQ(floating.GetPixel(0, 0), YColor(9, 9, 9, 255));
    EXPECT_EQ(floating.GetPixel(2, 2), YColor(9, 9, 9, 255));
    EXPECT_EQ(floating.GetPixel(3, 2), YColor(0, 0, 0, 255));
    // A vertex that is not a number draws nothing.
    fpoints[1].x = NAN;
    GetFillPolygonFKernel(YColorOp::Copy)(floating, fpoints, {4, 4}, YColor(1, 1, 1, 255));
    EXPECT_EQ(floating.GetPixel(5, 5), YColor(0, 0, 0, 255));

    const YVector2DT<int> triangle[] = {{5, 0}, {7, 4}, {3, 4}};
    YBitmap t = FilledBitmap(8, 8, YColor(100, 100, 100, 255));
    GetFillTriangleKernel(YColorOp::Alphablend)(t, triangle, YColor(255, 255, 255, 255));
    // Alphablend of opaque white over 100 gives 254, matching the blend values in the pixel
    // operation tests. The pixel (4,0) beside the apex is left alone.
    EXPECT_EQ(t.GetPixel(5, 0), YColor(254, 254, 254, 255));
    EXPECT_EQ(t.GetPixel(4, 0), YColor(100, 100, 100, 255));
}

} // namespace
