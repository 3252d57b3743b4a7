/*
 * Checks the vertex arrays the OpenGL drawer sends to OpenGL for circles, rounded rectangles,
 * triangles, wide polylines, graphs and small polygons. RecordingDrawer copies each array before
 * passing it on, so the shapes are still drawn and some tests also read the pixels back through
 * Finish. Each test runs against the OpenGL test context. Other tests cover the polyline normals
 * and the quarter-arc tables. One test repaints a whole scene to show that steady-state drawing
 * allocates nothing.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/bitmaps/YBitmap.h"
#include "graphics/drawing/YDrawerToYBitmap.h"
#include "tests/support/YAllocationCounter.h"
#include "tests/opengl/OpenGLDrawerTest.h"

namespace
{

// An OpenGL drawer that records every vertex array it hands to OpenGL, and still draws it.
class RecordingDrawer : public YDrawerOpenGL
{
public:
    // One recorded draw call. Colors stays empty when the drawer passed no per-vertex colour
    // array.
    struct Call
    {
        uint32_t Mode = 0;
        std::vector<YPointF> Vertices;
        std::vector<YColor> Colors;
    };
    std::vector<Call> Calls;

protected:
    // Element i's position sits at vertices[i * stride], so stride counts whole Vertex entries.
    // Colours are packed with one uint32_t per element and are not strided.
    void DrawArrays(uint32_t mode, const Vertex* vertices, int stride, const uint32_t* colors, int count) override
    {
        Call call;
        call.Mode = mode;
        for (int i = 0; i < count; ++i)
        {
            call.Vertices.emplace_back(vertices[i * stride].x, vertices[i * stride].y);
            if (colors != nullptr)
            {
                // The four bytes are read in memory order as R, G, B and A.
                const auto* bytes = reinterpret_cast<const uint8_t*>(colors + i);
                call.Colors.emplace_back(bytes[0], bytes[1], bytes[2], bytes[3]);
            }
        }
        Calls.push_back(call);
        // Forwarding to the base class keeps the real drawing, which the pixel checks after Finish
        // depend on.
        YDrawerOpenGL::DrawArrays(mode, vertices, stride, colors, count);
    }
};

class OpenGLShapeTest : public OpenGLDrawerTest
{
protected:
    // The fixture's drawing and read-back go through Recorder, so every shape the tests draw is
    // recorded.
    YDrawerOpenGL& Drawer() override { return Recorder; }
    RecordingDrawer Recorder;
};

constexpr YColor Red{220, 30, 40, 255};

// Allows 1e-5 per coordinate for floating-point rounding in the drawer's trigonometry.
void ExpectNear(const YPointF& actual, double x, double y)
{
    EXPECT_NEAR(actual.x, x, 1e-5);
    EXPECT_NEAR(actual.y, y, 1e-5);
}

// A radius of 1 gives eight points 45 degrees apart, starting at the top and turning clockwise on
// screen (y grows down). With d = 0.7071, the second point is (50.7071, 39.2929).
TEST_F(OpenGLShapeTest, CircleOfRadiusOneIsALoopOfEightPoints)
{
    Recorder.Circle(YPoint(50, 40), 1, Red, YColorOp::Alphablend);
    ASSERT_EQ(Recorder.Calls.size(), 1u);
    const auto& loop = Recorder.Calls[0];
    EXPECT_EQ(loop.Mode, uint32_t(GL_LINE_LOOP));
    ASSERT_EQ(loop.Vertices.size(), 8u);
    // Top, 45 degrees, right, 135, bottom, 225, left, 315.
    const double d = std::sqrt(0.5);
    const double expected[8][2] = {{50, 39}, {50 + d, 40 - d}, {51, 40}, {50 + d, 40 + d},
                                   {50, 41}, {50 - d, 40 + d}, {49, 40}, {50 - d, 40 - d}};
    for (int i = 0; i < 8; ++i)
        ExpectNear(loop.Vertices[i], expected[i][0], expected[i][1]);
}

// The inner polygon is drawn in one colour, with no colour array. The strip alternates inner
// points (opaque) and outer points (transparent), giving a one-pixel fade. It has 8 pairs plus a
// closing pair, 18 vertices in all.
TEST_F(OpenGLShapeTest, FilledCircleOfRadiusOneIsAnInnerRingAndAStripOfEighteen)
{
    Recorder.FillCircle(YPoint(20, 20), 1, Red, YColorOp::Alphablend);
    ASSERT_EQ(Recorder.Calls.size(), 2u);
    const auto& inner = Recorder.Calls[0];
    const auto& strip = Recorder.Calls[1];
    EXPECT_EQ(inner.Mode, uint32_t(GL_POLYGON));
    ASSERT_EQ(inner.Vertices.size(), 8u);
    EXPECT_TRUE(inner.Colors.empty());
    ExpectNear(inner.Vertices[0], 20, 19.5);
    ExpectNear(inner.Vertices[2], 20.5, 20);
    EXPECT_EQ(strip.Mode, uint32_t(GL_TRIANGLE_STRIP));
    ASSERT_EQ(strip.Vertices.size(), 18u);
    ASSERT_EQ(strip.Colors.size(), 18u);
    // Inner points at radius 0.5 in the colour, outer ones at 1.5 transparent; the last two
    // close the ring.
    for (size_t i = 0; i < 18; ++i)
    {
        const double radius = std::hypot(strip.Vertices[i].x - 20, strip.Vertices[i].y - 20);
        EXPECT_NEAR(radius, i % 2 == 0 ? 0.5 : 1.5, 1e-5) << i;
        EXPECT_EQ(strip.Colors[i], i % 2 == 0 ? Red : YColor(220, 30, 40, 0)) << i;
    }
    // The closing pair repeats the first pair: the top point at radius 0.5, (20, 19.5), and at
    // radius 1.5, (20, 18.5).
    ExpectNear(strip.Vertices[16], 20, 19.5);
    ExpectNear(strip.Vertices[17], 20, 18.5);
}

// Rectangle 0..9 with radius 2: the outline has four points per corner, 16 in all. The top edge
// runs from x = 2 to x = 7, and the right edge from y = 2 to y = 7.
TEST_F(OpenGLShapeTest, RoundedRectanglesFollowTheirCorners)
{
    Recorder.RoundRectangle(YRectT<int>(0, 0, 9, 9), 2, Red, YColorOp::Alphablend);
    ASSERT_EQ(Recorder.Calls.size(), 1u);
    const auto& outline = Recorder.Calls[0].Vertices;
    ASSERT_EQ(outline.size(), 16u);
    ExpectNear(outline[0], 2, 0);
    ExpectNear(outline[1], 7, 0);
    ExpectNear(outline[4], 9, 2);
    ExpectNear(outline[5], 9, 7);

    // The fill covers the pixel edges.
    Recorder.Calls.clear();
    Recorder.FillRoundRectangle(YRectT<int>(0, 0, 9, 9), 2, Red, YColorOp::Alphablend);
    ASSERT_EQ(Recorder.Calls.size(), 1u);
    EXPECT_EQ(Recorder.Calls[0].Mode, uint32_t(GL_POLYGON));
    // The fill is offset by half a pixel: the top edge starts at (1.5, -0.5) instead of (2, 0).
    ExpectNear(Recorder.Calls[0].Vertices[0], 1.5, -0.5);
    ExpectNear(Recorder.Calls[0].Vertices[1], 7.5, -0.5);
}

// With radius 0 none of the three calls reaches DrawArrays, yet pixels still appear. The rectangle
// 10..14 x 10..13 shows up only as its outline: (12, 10) and (14, 12) are red, while (12, 11)
// inside and (12, 8) outside stay background. Each circle becomes its single centre pixel.
TEST_F(OpenGLShapeTest, RadiusZeroDrawsTheRectangleOrOnePixel)
{
    Recorder.RoundRectangle(YRectT<int>(10, 10, 14, 13), 0, Red, YColorOp::Alphablend);
    Recorder.FillCircle(YPoint(30, 30), 0, Red, YColorOp::Copy);
    Recorder.Circle(YPoint(40, 30), 0, Red, YColorOp::Copy);
    EXPECT_TRUE(Recorder.Calls.empty());
    const YBitmap window = Finish();
    EXPECT_LE(ChannelDifference(window.GetPixel(12, 10), Red), 8);
    EXPECT_LE(ChannelDifference(window.GetPixel(14, 12), Red), 8);
    EXPECT_LE(ChannelDifference(window.GetPixel(12, 11), Background), 8);
    EXPECT_LE(ChannelDifference(window.GetPixel(12, 8), Background), 8);
    EXPECT_EQ(window.GetPixel(30, 30), Red);
    EXPECT_EQ(window.GetPixel(31, 30), Background);
    EXPECT_EQ(window.GetPixel(40, 30), Red);
}

// Each vertex moves outwards by half of the difference of the unit vectors along its two edges.
// Worked through for a = (0, 0): (0, 0) - ((1, 0) + (0, 1)) / 2 = (-0.5, -0.5). For b it gives
// about (10.854, -0.354).
TEST_F(OpenGLShapeTest, TrianglesArePushedHalfAPixelOutwards)
{
    Recorder.FillTriangle(YPoint(0, 0), YPoint(10, 0), YPoint(0, 10), Red, YColorOp::Alphablend);
    ASSERT_EQ(Recorder.Calls.size(), 1u);
    EXPECT_EQ(Recorder.Calls[0].Mode, uint32_t(GL_TRIANGLES));
    ExpectNear(Recorder.Calls[0].Vertices[0], -0.5, -0.5);
    // b' = b + (unit ab - unit bc) / 2, unit bc = (-d, d).
    const double d = std::sqrt(0.5);
    ExpectNear(Recorder.Calls[0].Vertices[1], 10 + (1 + d) / 2, -d / 2);
    ExpectNear(Recorder.Calls[0].Vertices[2], -d / 2, 10 + (1 + d) / 2);
}

// Three calls come back: the lower fringe strip, the upper fringe strip, then the core, which has
// no colour array. Each fringe strip pairs an outer vertex (alpha 0) with an inner vertex (alpha
// 255) at each of the three points, giving 6 vertices.
TEST_F(OpenGLShapeTest, WidePensDrawACoreAndSoftEdges)
{
    YPointFArray points;
    points.Append(YPointF(10, 20));
    points.Append(YPointF(30, 20));
    points.Append(YPointF(50, 20));
    const YPen pen{Red, YColorOp::Alphablend, 2};
    Recorder.PolyLineF(points, pen, YPoint(0, 0));
    ASSERT_EQ(Recorder.Calls.size(), 3u);
    // Width 2: the core spans 0.5 on each side, the soft edge reaches 1.5 (fringe factor 3).
    const auto& below = Recorder.Calls[0];
    const auto& above = Recorder.Calls[1];
    const auto& core = Recorder.Calls[2];
    ASSERT_EQ(below.Vertices.size(), 6u);
    ExpectNear(below.Vertices[0], 10, 21.5);
    ExpectNear(below.Vertices[1], 10, 20.5);
    EXPECT_EQ(below.Colors[0].A, 0);
    EXPECT_EQ(below.Colors[1].A, 255);
    ExpectNear(above.Vertices[2], 30, 18.5);
    ExpectNear(above.Vertices[3], 30, 19.5);
    EXPECT_TRUE(core.Colors.empty());
    ExpectNear(core.Vertices[4], 50, 20.5);
    ExpectNear(core.Vertices[5], 50, 19.5);
}

// Pen width 3 and offset (100, 100). Only the third call, the core strip, is checked: one top and
// one bottom vertex per point. Point 0's bottom grows from 11 to 21, and point 1's top from 19 to
// 9.
TEST_F(OpenGLShapeTest, GraphLinesAreThickenedVertically)
{
    YPointFArray points;
    points.Append(YPointF(0, 10));
    points.Append(YPointF(1, 20));
    points.Append(YPointF(2, 20));
    points.Append(YPointF(3, 20));
    const YPen pen{Red, YColorOp::Alphablend, 3};
    Recorder.PaintHorizontalPolyLine(points, pen, YPoint(100, 100));
    ASSERT_EQ(Recorder.Calls.size(), 3u);
    // Spans of half-height 1: (9, 11), (19, 21), (19, 21), (19, 21). The first pass (right to
    // left) lets span 1 take in span 0, the second (left to right) span 0 take in span 1: the
    // steep step stays as thick as the pen on both of its points.
    const auto& core = Recorder.Calls[2].Vertices;
    ASSERT_EQ(core.size(), 8u);
    const double tops[4] = {9, 9, 19, 19};
    const double bottoms[4] = {21, 21, 21, 21};
    for (int i = 0; i < 4; ++i)
    {
        ExpectNear(core[2 * i], 100 + i, 100 + tops[i]);
        ExpectNear(core[2 * i + 1], 100 + i, 100 + bottoms[i]);
    }
}

// The bitmap drawer draws a two-point polyline and a three-point polygon; the OpenGL drawer
// drew nothing for them. Both now draw, and graphs of two points too.
TEST_F(OpenGLShapeTest, TwoPointLinesAndThreePointPolygonsAreDrawn)
{
    YPointArray line;
    line.Append(YPoint(10, 50));
    line.Append(YPoint(60, 50));
    Recorder.PolyLine(line, YPen{YColor(255, 255, 255, 255), YColorOp::Copy, 1}, YPoint(0, 0));
    YPointArray triangle;
    triangle.Append(YPoint(100, 10));
    triangle.Append(YPoint(140, 10));
    triangle.Append(YPoint(100, 50));
    Recorder.FillPolygon(triangle, Red, YColorOp::Copy, YPoint(0, 0));
    YPointFArray fractional;
    fractional.Append(YPointF(200.5, 10));
    fractional.Append(YPointF(240.5, 10));
    fractional.Append(YPointF(200.5, 50));
    Recorder.FillPolygon(fractional, Red, YColorOp::Copy, YPoint(0, 0));
    YPointFArray graph;
    graph.Append(YPointF(300, 10));
    graph.Append(YPointF(340, 10));
    Recorder.PaintHorizontalGraph(graph, 40, Red, YColorOp::Copy, YPoint(0, 0));
    // One call per shape. Only the line strip and the integer polygon have their mode and size
    // checked.
    ASSERT_EQ(Recorder.Calls.size(), 4u);
    EXPECT_EQ(Recorder.Calls[0].Mode, uint32_t(GL_LINE_STRIP));
    EXPECT_EQ(Recorder.Calls[0].Vertices.size(), 2u);
    EXPECT_EQ(Recorder.Calls[1].Mode, uint32_t(GL_POLYGON));
    EXPECT_EQ(Recorder.Calls[1].Vertices.size(), 3u);

    const YBitmap window = Finish();
    // The one-pixel line is only required to differ from the background, since its exact colour
    // may vary.
    EXPECT_NE(window.GetPixel(35, 50), Background);
    EXPECT_EQ(window.GetPixel(110, 20), Red);
    EXPECT_EQ(window.GetPixel(210, 20), Red);
    EXPECT_EQ(window.GetPixel(320, 30), Red);

    // The bitmap drawer's pictures of the same calls agree inside the shapes.
    YBitmap bitmap(YVector2DT<int>(TestWindowWidth, TestWindowHeight));
    YDrawerToYBitmap software(&bitmap);
    software.PolyLine(line, YPen{YColor(255, 255, 255, 255), YColorOp::Copy, 1}, YPoint(0, 0));
    software.FillPolygon(triangle, Red, YColorOp::Copy, YPoint(0, 0));
    EXPECT_EQ(bitmap.GetPixel(35, 50), YColor(255, 255, 255, 255));
    EXPECT_EQ(bitmap.GetPixel(110, 20), Red);
}

// The third argument scales each normal to length 2. For segment (0,0)-(10,0), point 0 gets (0,
// 2). At the corner, the mean of (0, 1) and (-1, 0) is normalised to length 2, giving (-1.414,
// 1.414). The last point follows the downward segment and gets (2, 0).
TEST_F(OpenGLShapeTest, NormalsFollowTheMeanOfTheirSegments)
{
    YPointFArray points;
    points.Append(YPointF(0, 0));
    points.Append(YPointF(10, 0));
    points.Append(YPointF(10, 10));
    points.Append(YPointF(10, 0));
    YArray<YPointF> normals;
    YDrawerOpenGL::ComputePolylineNormals(normals, points, 2);
    ASSERT_EQ(normals.GetCount(), 4);
    ExpectNear(normals[0], 0, 2);
    // A right angle: the mean of (0, 1) and (-1, 0).
    ExpectNear(normals[1], -std::sqrt(2.0), std::sqrt(2.0));
    // A segment that turns back keeps its incoming normal.
    ExpectNear(normals[2], -2, 0);
    ExpectNear(normals[3], 2, 0);
}

// The work arrays grow to the largest shape and are reused; an uploaded picture costs a bind.
TEST(OpenGLDrawerSteadyState, DrawingAgainAllocatesNothing)
{
    std::string error;
    // This test has no fixture, so it binds the shared context itself and sets up its own drawer.
    ASSERT_TRUE(MakeTestContextCurrent(error)) << error;
    YDrawerOpenGL drawer;
    ASSERT_TRUE(drawer.Setup(false));
    YDrawerOpenGL::SetNonPowerOfTwoTextures(true);
    YBitmap picture(YVector2DT<int>(40, 30));
    YPointFArray curve;
    for (int i = 0; i < 50; ++i)
        curve.Append(YPointF(i * 4, 100 + 20 * std::sin(i * 0.3)));
    const YPen wide{Red, YColorOp::Alphablend, 3};
    const auto paint = [&]
    {
        drawer.BeginPaint(YPoint(TestWindowWidth, TestWindowHeight));
        drawer.FillCircle(YPoint(100, 100), 40, Red, YColorOp::Alphablend);
        drawer.FillRoundRectangle(YRectT<int>(10, 10, 90, 60), 9, Red, YColorOp::Alphablend);
        drawer.PolyLineF(curve, wide, YPoint(0, 0));
        drawer.PaintHorizontalPolyLine(curve, wide, YPoint(0, 50));
        drawer.BitBlt(YRectT<int>(300, 10, 339, 39), &picture, YPoint(0, 0), 255, YColorOp::Alphablend);
        drawer.EndPaint();
    };
    // The first paint grows the work arrays and uploads the picture.
    paint();
    // The counter is created after the warm-up paint, so only allocations made by the second,
    // identical paint should be counted.
    YAllocationCounter counter;
    paint();
    EXPECT_EQ(counter.GetCount(), 0);
}

// With radius 2 the table holds 2 points, at 30 and 60 degrees: the first is (2 sin 30, 2 cos 30)
// = (1, 1.732). With the flag set, the points become 2 minus the cosine and sine terms, so the
// second is (1, 0.268).
TEST_F(OpenGLShapeTest, ArcTablesHoldOnePointPerPixelOfRadius)
{
    Recorder.ComputeQuarterArc(2, false, 2);
    ASSERT_EQ(Recorder.GetArcX().GetCount(), 2);
    EXPECT_NEAR(Recorder.GetArcX()[0], 2 * std::sin(M_PI / 6), 1e-12);
    EXPECT_NEAR(Recorder.GetArcY()[0], 2 * std::cos(M_PI / 6), 1e-12);
    Recorder.ComputeQuarterArc(2, true, 2);
    EXPECT_NEAR(Recorder.GetArcX()[1], 2 - 2 * std::cos(M_PI / 3), 1e-12);
    EXPECT_NEAR(Recorder.GetArcY()[1], 2 - 2 * std::sin(M_PI / 3), 1e-12);
}

} // namespace
