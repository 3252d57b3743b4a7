// The tessellated shapes of YDrawerOpenGL: rounded rectangles, circles, discs, triangles,
// polylines, polygons and graphs become vertex lists in the drawer's work arrays, drawn with one
// call each: line loops for outlines, polygons for fills, triangle strips with per-vertex
// colours for the one-pixel soft edges.
#include "graphics/opengl/YOpenGLFunctions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/core/YGuarded.h"
#include "graphics/opengl/YDrawerOpenGL.h"

namespace
{

// The colour as the colour array holds it: bytes R, G, B, A in memory order.
uint32_t Packed(const YColor& color, uint8_t alpha)
{
    // Copying the four bytes into the word keeps the memory order R, G, B, A on any byte order of
    // the machine, so the colour array reads as one unsigned byte per component.
    const uint8_t bytes[4] = {color.R, color.G, color.B, alpha};
    uint32_t packed = 0;
    std::copy(bytes, bytes + 4, reinterpret_cast<uint8_t*>(&packed));
    return packed;
}

YDrawerOpenGL::Vertex At(double x, double y)
{
    // Coordinates are narrowed from double to the vertex's float components here.
    return YDrawerOpenGL::Vertex{float(x), float(y)};
}

} // namespace

// Fills ArcX and ArcY with radius points strictly inside a quarter turn, at angles (i + 1) * pi /
// 2 / (radius + 1), so the points at 0 and 90 degrees are left to the callers. In circle form each
// point is (sin, cos) times scale; in corner form it is the offset (scale - cos, scale - sin) from
// the corner of the bounding square. For radius 2 the angles are 30 and 60 degrees; with scale 2
// the corner form gives (0.268, 1) and (1, 0.268), and the circle form gives (1, 1.732) and
// (1.732, 1).
void YDrawerOpenGL::ComputeQuarterArc(int radius, bool cornerForm, double scale)
{
    ArcX.SetCount(radius);
    ArcY.SetCount(radius);
    const double step = std::numbers::pi / 2 / (radius + 1);
    for (int i = 0; i < radius; ++i)
    {
        const double angle = (i + 1) * step;
        const double sine = scale * std::sin(angle);
        const double cosine = scale * std::cos(angle);
        ArcX[i] = cornerForm ? scale - cosine : sine;
        ArcY[i] = cornerForm ? scale - sine : cosine;
    }
}

// Gives each point a normal of the given length. The normal is based on the unit perpendicular
// (-dy, dx) of a segment: for the segment (0, 0) to (2, 0) it is (0, 1). Averaged normals are
// brought back to unit length before the scaling, so at a corner they are not lengthened to keep
// the offset width. Fewer than two points leave the array sized but unset.
void YDrawerOpenGL::ComputePolylineNormals(YArray<YPointF>& normals, const YPointFArray& points, double length)
{
    const int count = points.GetCount();
    normals.SetCount(count);
    if (count < 2)
        return;
    // The unit direction of each point's incoming segment (the first point takes the first
    // segment's), turned into its normal.
    for (int k = 1; k < count; ++k)
    {
        const YPointF d = points[k] - points[k - 1];
        // The floor of 1e-10 keeps a repeated point, a zero-length segment, from dividing by zero;
        // its normal then comes out as (0, 0).
        const double magnitude = std::max(std::hypot(d.x, d.y), 1e-10);
        normals[k] = YPointF(-d.y / magnitude, d.x / magnitude);
    }
    normals[0] = normals[1];
    // Inner points take the mean of both segments' normals, unless the segments nearly turn
    // back on each other; the incoming normal of the next point is read before it changes.
    YPointF incoming = normals[1];
    // The loop stops before the last point, which keeps the normal of its own incoming segment.
    for (int k = 1; k + 1 < count; ++k)
    {
        const YPointF outgoing = normals[k + 1];
        const YPointF sum = incoming + outgoing;
        // The sum of two unit normals has an L1 size near 0 only when the segments point nearly
        // opposite ways. Exactly reversed segments sum to (0, 0), which has no direction, so the
        // incoming normal is kept instead.
        if (std::fabs(sum.x) + std::fabs(sum.y) > 0.5)
        {
            const double magnitude = std::max(std::hypot(sum.x, sum.y), 1e-10);
            normals[k] = YPointF(sum.x / magnitude, sum.y / magnitude);
        }
        else
        {
            normals[k] = incoming;
        }
        incoming = outgoing;
    }
    // A length of 1 skips the scaling pass.
    if (std::fabs(length - 1) > 1e-20)
        for (int k = 0; k < count; ++k)
            normals[k] = normals[k] * length;
}

// Walks the outline clockwise from the top edge. Each side gives its two end points, inset by
// radius from the corners, and each corner then gives its radius arc points from the corner-form
// table: 4 * radius + 8 vertices in all. ArcX and ArcY must already hold the corner form for this
// radius. The same list serves as a line loop or as a convex polygon, depending on mode.
void YDrawerOpenGL::DrawRoundRectangle(double l, double t, double r, double b, int radius, uint32_t mode)
{
    Vertex* v = VertexSpace(Vertices, 4 * radius + 8);
    int n = 0;
    v[n++] = At(l + radius, t);
    v[n++] = At(r - radius, t);
    // At the top-right corner ArcY measures in from the right edge and ArcX down from the top.
    // With radius 2 the points (r - 1, t + 0.268) and (r - 0.268, t + 1) bend the outline from (r
    // - 2, t) to (r, t + 2).
    for (int i = 0; i < radius; ++i)
        v[n++] = At(r - ArcY[i], t + ArcX[i]);
    v[n++] = At(r, t + radius);
    v[n++] = At(r, b - radius);
    for (int i = 0; i < radius; ++i)
        v[n++] = At(r - ArcX[i], b - ArcY[i]);
    v[n++] = At(r - radius, b);
    v[n++] = At(l + radius, b);
    for (int i = 0; i < radius; ++i)
        v[n++] = At(l + ArcY[i], b - ArcX[i]);
    v[n++] = At(l, b - radius);
    v[n++] = At(l, t + radius);
    for (int i = 0; i < radius; ++i)
        v[n++] = At(l + ArcX[i], t + ArcY[i]);
    DrawArrays(mode, v, 1, nullptr, n);
}

// A radius of zero or less draws the plain rectangle instead. The arc table is rebuilt on each
// call because the other shapes overwrite ArcX and ArcY.
void YDrawerOpenGL::RoundRectangle(YRectT<int> rect, int radius, const YColor& color, YColorOp op)
{
    if (radius <= 0)
    {
        Rectangle(rect, color, op);
        return;
    }
    const YColor local = color;
    YGuarded("YDrawerOpenGL::RoundRectangle",
             [&]
             {
                 Prepare(local, op);
                 // The line width is set back to one pixel, since PolyLine leaves the pen's width
                 // set.
                 YOpenGL().glLineWidth(1);
                 ComputeQuarterArc(radius, true, radius);
                 DrawRoundRectangle(rect.x1, rect.y1, rect.x2, rect.y2, radius, GL_LINE_LOOP);
             });
}

// The outline is moved half a pixel outwards on every side, so the fill reaches half a pixel
// beyond the coordinates the outline of RoundRectangle passes through; the corner arcs keep the
// plain radius.
void YDrawerOpenGL::FillRoundRectangle(YRectT<int> rect, int radius, const YColor& color, YColorOp op)
{
    if (radius <= 0)
    {
        FillRectangle(rect, color, op);
        return;
    }
    const YColor local = color;
    YGuarded("YDrawerOpenGL::FillRoundRectangle",
             [&]
             {
                 Prepare(local, op);
                 ComputeQuarterArc(radius, true, radius);
                 DrawRoundRectangle(rect.x1 - 0.5, rect.y1 - 0.5, rect.x2 + 0.5, rect.y2 + 0.5, radius, GL_POLYGON);
             });
}

namespace
{

// The 4n + 4 points of a circle, clockwise from the top, from the circle-form arc table of n
// points (scaled by factor); every step-th vertex from the first.
void CirclePoints(YDrawerOpenGL::Vertex* v, int step, double cx, double cy, double radius, const YArray<double>& x,
                  const YArray<double>& y, double factor)
{
    const int n = x.GetCount();
    int k = 0;
    // put writes at slot k and then advances by step. A step of 2 fills every other slot and
    // leaves the slots between for a second ring.
    const auto put = [&](double px, double py)
    {
        v[k] = At(px, py);
        k += step;
    };
    // The quarters run from the top to the right, from the right to the bottom, from the bottom to
    // the left and from the left to the top, each starting with its axis point. The arc entries
    // swap places and change sign from quarter to quarter.
    put(cx, cy - radius);
    for (int i = 0; i < n; ++i)
        put(cx + x[i] * factor, cy - y[i] * factor);
    put(cx + radius, cy);
    for (int i = 0; i < n; ++i)
        put(cx + y[i] * factor, cy + x[i] * factor);
    put(cx, cy + radius);
    for (int i = 0; i < n; ++i)
        put(cx - x[i] * factor, cy + y[i] * factor);
    put(cx - radius, cy);
    for (int i = 0; i < n; ++i)
        put(cx - y[i] * factor, cy - x[i] * factor);
}

} // namespace

// A radius of zero or less sets only the centre pixel, in the given colour and without op.
// Otherwise the circle-form table of radius points per quarter gives 4 * radius + 4 vertices;
// radius 1 gives the four axis points and the four points at 45 degrees.
void YDrawerOpenGL::Circle(YPoint centre, int radius, const YColor& color, YColorOp op)
{
    if (radius <= 0)
    {
        SetPixel(centre, color);
        return;
    }
    const YColor local = color;
    YGuarded("YDrawerOpenGL::Circle",
             [&]
             {
                 Prepare(local, op);
                 YOpenGL().glLineWidth(1);
                 ComputeQuarterArc(radius, false, radius);
                 Vertex* v = VertexSpace(Vertices, 4 * radius + 4);
                 CirclePoints(v, 1, centre.x, centre.y, radius, ArcX, ArcY, 1);
                 DrawArrays(GL_LINE_LOOP, v, 1, nullptr, 4 * radius + 4);
             });
}

// Fills the disc out to half a pixel inside the radius. It then draws a one-pixel ring from there
// to half a pixel outside the radius, fading from the colour's alpha to zero. A radius of zero or
// less sets only the centre pixel.
void YDrawerOpenGL::FillCircle(YPoint centre, int radius, const YColor& color, YColorOp op)
{
    if (radius <= 0)
    {
        SetPixel(centre, color);
        return;
    }
    const YColor local = color;
    YGuarded("YDrawerOpenGL::FillCircle",
             [&]
             {
                 Prepare(local, op);
                 const double inner = radius - 0.5;
                 const double outer = radius + 0.5;
                 const int ring = 4 * radius + 4;
                 // For radius 4 the rings lie at 3.5 and 4.5 and each has 20 points. The strip
                 // then takes 42 vertices: the two rings interleaved, plus the first pair again.
                 const int count = 2 * ring + 2;
                 ComputeQuarterArc(radius, false, inner);
                 Vertex* v = VertexSpace(Vertices, count);
                 CirclePoints(v, 2, centre.x, centre.y, inner, ArcX, ArcY, 1);
                 // The outer ring reuses the table built for the inner radius, scaled by outer /
                 // inner. Both rings therefore have their points at the same angles, and each quad
                 // of the strip spans one angle step. The radius is at least 1 here, so inner is
                 // never zero.
                 CirclePoints(v + 1, 2, centre.x, centre.y, outer, ArcX, ArcY, outer / inner);
                 // Repeating the first inner and the first outer vertex closes the strip round the
                 // circle.
                 v[count - 2] = v[0];
                 v[count - 1] = v[1];
                 // The 2 and the size of one ring take the inner ring out of the even slots for
                 // the solid fill.
                 DrawArrays(GL_POLYGON, v, 2, nullptr, ring);
                 // The soft edge: opaque on the inner ring, transparent on the outer one.
                 uint32_t* colors = ColorSpace(count);
                 for (int i = 0; i < count; ++i)
                     colors[i] = Packed(local, i % 2 == 0 ? local.A : 0);
                 DrawArrays(GL_TRIANGLE_STRIP, v, 1, colors, count);
             });
}

// For a at (0, 0), b at (4, 0) and c at (0, 4), ab is (1, 0) and ca is (0, -1), so a moves to
// (-0.5, -0.5). A zero-length edge gives a zero direction, so a corner that coincides with its
// neighbour is not moved along that edge.
void YDrawerOpenGL::FillTriangle(YPoint a, YPoint b, YPoint c, const YColor& color, YColorOp op)
{
    const YColor local = color;
    YGuarded("YDrawerOpenGL::FillTriangle",
             [&]
             {
                 Prepare(local, op);
                 const auto unit = [](const YPoint& from, const YPoint& to)
                 {
                     const double dx = to.x - from.x;
                     const double dy = to.y - from.y;
                     const double length = std::hypot(dx, dy);
                     return length > 0 ? YPointF(dx / length, dy / length) : YPointF(0, 0);
                 };
                 // Each corner pushed half a pixel outwards along its two edges.
                 const YPointF ab = unit(a, b), bc = unit(b, c), ca = unit(c, a);
                 Vertex* v = VertexSpace(Vertices, 3);
                 v[0] = At(a.x + (ca.x - ab.x) / 2, a.y + (ca.y - ab.y) / 2);
                 v[1] = At(b.x + (ab.x - bc.x) / 2, b.y + (ab.y - bc.y) / 2);
                 v[2] = At(c.x + (bc.x - ca.x) / 2, c.y + (bc.y - ca.y) / 2);
                 DrawArrays(GL_TRIANGLES, v, 1, nullptr, 3);
             });
}

// Copies the points, shifted by offset, into the work vertex array and draws them with one call of
// mode. Integer and floating-point point arrays both work, since only GetCount, operator[] and the
// x and y members are used.
template <class Points>
void YDrawerOpenGL::DrawPoints(const Points& points, const YPoint& offset, uint32_t mode)
{
    const int count = points.GetCount();
    Vertex* v = VertexSpace(Vertices, count);
    for (int i = 0; i < count; ++i)
        v[i] = At(points[i].x + offset.x, points[i].y + offset.y);
    DrawArrays(mode, v, 1, nullptr, count);
}

// Fewer than two points draw nothing. Integer points are drawn as a plain GL line strip at the
// pen's width, with no soft edges at any width.
void YDrawerOpenGL::PolyLine(const YPointArray& points, const YPen& pen, const YPoint& offset)
{
    if (points.GetCount() < 2)
        return;
    YGuarded("YDrawerOpenGL::PolyLine",
             [&]
             {
                 Prepare(pen.Color, pen.Operation);
                 YOpenGL().glLineWidth(float(pen.Width));
                 DrawPoints(points, offset, GL_LINE_STRIP);
             });
}

// Widths above 1 go to DrawWidePolyLine, which sets its own scissor, blend and colour state; that
// is why Prepare is skipped on that path.
void YDrawerOpenGL::PolyLineF(const YPointFArray& points, const YPen& pen, const YPoint& offset)
{
    if (points.GetCount() < 2)
        return;
    YGuarded("YDrawerOpenGL::PolyLineF",
             [&]
             {
                 if (pen.Width > 1)
                 {
                     DrawWidePolyLine(points, pen, offset);
                     return;
                 }
                 Prepare(pen.Color, pen.Operation);
                 YOpenGL().glLineWidth(float(pen.Width));
                 DrawPoints(points, offset, GL_LINE_STRIP);
             });
}

// Builds the line from three triangle strips over the same points: one soft edge on each side and
// then the solid core. The core reaches half = width / 2 - 0.5 to each side, and the fade runs out
// to fringe times that, one pixel further. For width 3, half is 1 and fringe is 2; for width 2,
// half is 0.5 and fringe is 3, so the fade ends at 1.5. PolyLineF sends only widths above 1 here,
// which keeps half above zero.
void YDrawerOpenGL::DrawWidePolyLine(const YPointFArray& points, const YPen& pen, const YPoint& offset)
{
    const int count = points.GetCount();
    const double half = pen.Width * 0.5 - 0.5;
    const double fringe = (1 + half) / half;
    ComputePolylineNormals(Normals, points, half);
    ApplyScissor();
    SetBlend(pen.Operation);
    Vertex* v = VertexSpace(Vertices, 2 * count);
    // The colour array is filled once and used for both sides. The even slots, at the outer
    // fringe, are transparent; the odd slots, at the normal, are opaque.
    uint32_t* colors = ColorSpace(2 * count);
    for (int i = 0; i < count; ++i)
    {
        colors[2 * i] = Packed(pen.Color, 0);
        colors[2 * i + 1] = Packed(pen.Color, pen.Color.A);
    }
    // The soft edges on either side: transparent at fringe x the normal, opaque at the normal.
    for (const double side : {1.0, -1.0})
    {
        for (int i = 0; i < count; ++i)
        {
            const double x = points[i].x + offset.x;
            const double y = points[i].y + offset.y;
            // A side of -1 mirrors the normals, so the second strip lies on the other side of the
            // line.
            const YPointF n = Normals[i] * side;
            v[2 * i] = At(x + fringe * n.x, y + fringe * n.y);
            v[2 * i + 1] = At(x + n.x, y + n.y);
        }
        DrawArrays(GL_TRIANGLE_STRIP, v, 1, colors, 2 * count);
    }
    // The core between them in the pen's colour.
    for (int i = 0; i < count; ++i)
    {
        const double x = points[i].x + offset.x;
        const double y = points[i].y + offset.y;
        // The core spans from +normal to -normal and is drawn in the single colour set just below,
        // with no colour array.
        v[2 * i] = At(x + Normals[i].x, y + Normals[i].y);
        v[2 * i + 1] = At(x - Normals[i].x, y - Normals[i].y);
    }
    SetColor(pen.Color);
    DrawArrays(GL_TRIANGLE_STRIP, v, 1, nullptr, 2 * count);
}

void YDrawerOpenGL::FillPolygon(const YPointArray& points, const YColor& color, YColorOp op, const YPoint& offset)
{
    if (points.GetCount() < 3)
        return;
    const YColor local = color;
    YGuarded("YDrawerOpenGL::FillPolygon",
             [&]
             {
                 Prepare(local, op);
                 DrawPoints(points, offset, GL_POLYGON);
             });
}

void YDrawerOpenGL::FillPolygon(const YPointFArray& points, const YColor& color, YColorOp op, const YPoint& offset)
{
    if (points.GetCount() < 3)
        return;
    const YColor local = color;
    YGuarded("YDrawerOpenGL::FillPolygon",
             [&]
             {
                 Prepare(local, op);
                 DrawPoints(points, offset, GL_POLYGON);
             });
}

// Draws a thick graph line whose points run left to right. Each point gets a vertical span at its
// own x instead of offsets along its normal. Widths of 1 or less fall back to PolyLineF.
void YDrawerOpenGL::PaintHorizontalPolyLine(const YPointFArray& points, const YPen& pen, const YPoint& offset)
{
    const int count = points.GetCount();
    if (count < 2)
        return;
    if (pen.Width <= 1)
    {
        PolyLineF(points, pen, offset);
        return;
    }
    YGuarded("YDrawerOpenGL::PaintHorizontalPolyLine",
             [&]
             {
                 const double half = pen.Width * 0.5 - 0.5;
                 // Vertical spans around the points, in the second vertex array: top, bottom.
                 Vertex* spans = VertexSpace(SecondVertices, count);
                 // A Vertex is used as a pair here: x holds the span's top and y its bottom. For
                 // width 3, a point at y = 10 spans 9 to 11.
                 for (int i = 0; i < count; ++i)
                     spans[i] = At(points[i].y + offset.y - half, points[i].y + offset.y + half);
                 // Each pass lets every span take in its neighbour, alternately from the right and from
                 // the left, so that steep parts of the graph stay as thick as flat ones.
                 const auto takeIn = [](Vertex& span, const Vertex& other)
                 {
                     span.x = std::min(span.x, other.x);
                     span.y = std::max(span.y, other.y);
                 };
                 // Each pass widens a span by one neighbour only, because each loop reads the
                 // neighbour before changing it. The width - 1 passes alternate between the sides.
                 // For width 3, points at y 0, 5 and 5 start as (-1, 1), (4, 6) and (4, 6); the
                 // first pass makes the middle span (-1, 6), and the second spreads that to the
                 // first span.
                 for (int pass = 0; pass < pen.Width - 1; ++pass)
                 {
                     if (pass % 2 == 0)
                         for (int k = count - 2; k >= 0; --k)
                             takeIn(spans[k + 1], spans[k]);
                     else
                         for (int k = 1; k < count; ++k)
                             takeIn(spans[k - 1], spans[k]);
                 }
                 // Unit normals make the soft edges one pixel wide.
                 ComputePolylineNormals(Normals, points, 1);
                 ApplyScissor();
                 SetBlend(pen.Operation);
                 Vertex* v = VertexSpace(Vertices, 2 * count);
                 uint32_t* colors = ColorSpace(2 * count);
                 for (int i = 0; i < count; ++i)
                 {
                     // Here the even slots sit on the span's edge and are opaque, while the odd
                     // slots lie one normal further out and are transparent. This is the reverse
                     // of the order used in DrawWidePolyLine.
                     colors[2 * i] = Packed(pen.Color, pen.Color.A);
                     colors[2 * i + 1] = Packed(pen.Color, 0);
                 }
                 for (const bool above : {true, false})
                 {
                     for (int i = 0; i < count; ++i)
                     {
                         const double x = points[i].x + offset.x;
                         const double edge = above ? spans[i].x : spans[i].y;
                         // The top edge, at the smaller y, steps out by the negated normal, which
                         // for a left-to-right segment points to smaller y. The bottom edge steps
                         // out by the normal itself.
                         const double sign = above ? -1 : 1;
                         v[2 * i] = At(x, edge);
                         v[2 * i + 1] = At(x + sign * Normals[i].x, edge + sign * Normals[i].y);
                     }
                     DrawArrays(GL_TRIANGLE_STRIP, v, 1, colors, 2 * count);
                 }
                 for (int i = 0; i < count; ++i)
                 {
                     const double x = points[i].x + offset.x;
                     // The core strip joins each span's top to its bottom, straight up and down at
                     // the point's x.
                     v[2 * i] = At(x, spans[i].x);
                     v[2 * i + 1] = At(x, spans[i].y);
                 }
                 SetColor(pen.Color);
                 DrawArrays(GL_TRIANGLE_STRIP, v, 1, nullptr, 2 * count);
             });
}

// Fills the area between the curve and the horizontal line at baseline by pairing each point with
// its foot on that line. The baseline is shifted by offset.y just as the points are.
void YDrawerOpenGL::PaintHorizontalGraph(const YPointFArray& points, int baseline, const YColor& color, YColorOp op,
                                         const YPoint& offset)
{
    const int count = points.GetCount();
    if (count < 2)
        return;
    const YColor local = color;
    YGuarded("YDrawerOpenGL::PaintHorizontalGraph",
             [&]
             {
                 Prepare(local, op);
                 Vertex* v = VertexSpace(Vertices, 2 * count);
                 for (int i = 0; i < count; ++i)
                 {
                     v[2 * i] = At(points[i].x + offset.x, points[i].y + offset.y);
                     v[2 * i + 1] = At(points[i].x + offset.x, baseline + offset.y);
                 }
                 DrawArrays(GL_TRIANGLE_STRIP, v, 1, nullptr, 2 * count);
             });
}

// Fills the band between two curves by pairing the i-th upper point with the i-th lower point; the
// two points of a pair need not share their x.
void YDrawerOpenGL::PaintHorizontalIntervalGraph(const YPointFArray& upper, const YPointFArray& lower,
                                                 const YColor& color, YColorOp op, const YPoint& offset)
{
    // A shorter lower line ends the band where it ends.
    const int count = std::min(upper.GetCount(), lower.GetCount());
    if (count < 2)
        return;
    const YColor local = color;
    YGuarded("YDrawerOpenGL::PaintHorizontalIntervalGraph",
             [&]
             {
                 Prepare(local, op);
                 Vertex* v = VertexSpace(Vertices, 2 * count);
                 for (int i = 0; i < count; ++i)
                 {
                     v[2 * i] = At(upper[i].x + offset.x, upper[i].y + offset.y);
                     v[2 * i + 1] = At(lower[i].x + offset.x, lower[i].y + offset.y);
                 }
                 DrawArrays(GL_TRIANGLE_STRIP, v, 1, nullptr, 2 * count);
             });
}
