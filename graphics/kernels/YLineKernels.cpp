/*
 * Clips segments to a rectangle with outcode tests and provides the line kernels for each colour
 * operation. LineKernel and LineFKernel prepare the target and wrap it in a YKernelTarget. They
 * pass it with a YPixelOperation to LineKernelWith or LineFKernelWith, which clip against the
 * bitmap's clip rectangle. The LineTo forms keep the bitmap's Pen or PenF as state shared between
 * calls, and a polyline is a pen placement followed by a chain of LineTo calls; constexpr tables
 * map each YColorOp to its instance.
 */
#include "graphics/kernels/YLineKernels.h"

#include <utility>

#include "graphics/bitmaps/YBitmap.h"

namespace
{

// Outcode bits: left of, right of, above and below the rectangle. NaN sets none.
template <class T>
int OutCode(const YRectT<T>& r, const YVector2DT<T>& p)
{
    return (p.x < r.x1 ? 1 : 0) | (p.x > r.x2 ? 2 : 0) | (p.y < r.y1 ? 4 : 0) | (p.y > r.y2 ? 8 : 0);
}

// a + b * c / d with the product and the truncating quotient taken wide.
int Interpolate(int a, int b, int c, int d)
{
    // Example: Interpolate(10, 7, 3, 4) is 10 + 21 / 4 = 15; a negative product truncates toward
    // zero, so Interpolate(10, -7, 3, 4) gives 5.
    return static_cast<int>(a + int64_t(b) * c / d);
}

double Interpolate(double a, double b, double c, double d)
{
    return a + b * c / d;
}

// The cuts of both clippers: horizontal first, then vertical.
template <class T>
bool ClipSegment(const YRectT<T>& r, YVector2DT<T>& p, YVector2DT<T>& q)
{
    // Ordering by x lets the left cut move only p and the right cut only q, and yields the p1.x <=
    // p2.x the callers get.
    if (q.x < p.x)
        std::swap(p, q);
    int cp = OutCode(r, p), cq = OutCode(r, q);
    // Both ends lie beyond the same edge, so no part of the segment can be inside.
    if (cp & cq)
        return false;
    int c = cp | cq;
    if (c & 1)
    {
        // Example: p (-2, 0), q (6, 8), left edge 0: y = 0 + 8 * 2 / 8 = 2, so p becomes (0, 2).
        p.y = Interpolate(p.y, q.y - p.y, r.x1 - p.x, q.x - p.x);
        p.x = r.x1;
    }
    if (c & 2)
    {
        // Mirror of the left cut measured back from q: the y at x = r.x2, using p as already cut.
        q.y = Interpolate(q.y, -(q.y - p.y), q.x - r.x2, q.x - p.x);
        q.x = r.x2;
    }
    // The horizontal cuts can leave ends outside vertically, so the codes are taken again.
    cp = OutCode(r, p);
    cq = OutCode(r, q);
    if (cp & cq)
        return false;
    c = cp | cq;
    // Ends are ordered by x, not y, so either may lie above; q.y - p.y is not 0 because the other
    // end is not above.
    if (c & 4)
    {
        if (p.y < r.y1)
        {
            p.x = Interpolate(p.x, q.x - p.x, r.y1 - p.y, q.y - p.y);
            p.y = r.y1;
        }
        else
        {
            q.x = Interpolate(q.x, q.x - p.x, r.y1 - q.y, q.y - p.y);
            q.y = r.y1;
        }
    }
    if (c & 8)
    {
        if (p.y > r.y2)
        {
            p.x = Interpolate(p.x, -(q.x - p.x), p.y - r.y2, q.y - p.y);
            p.y = r.y2;
        }
        else
        {
            q.x = Interpolate(q.x, -(q.x - p.x), q.y - r.y2, q.y - p.y);
            q.y = r.y2;
        }
    }
    return true;
}

} // namespace

bool ClipLine(const YRectT<int>& rect, YVector2DT<int>& p1, YVector2DT<int>& p2)
{
    // An inverted rectangle rejects every segment.
    if (rect.x2 < rect.x1 || rect.y2 < rect.y1)
        return false;
    return ClipSegment(rect, p1, p2);
}

bool ClipLineF(const YRectT<double>& rect, YVector2DT<double>& p1, YVector2DT<double>& p2)
{
    // Negated comparisons make a NaN bound reject as well.
    if (!(rect.x2 > rect.x1 + 1e-20) || !(rect.y2 > rect.y1 + 1e-20))
        return false;
    return ClipSegment(rect, p1, p2);
}

template <YColorOp Op>
void LineKernel(YBitmap& target, YVector2DT<int> p1, YVector2DT<int> p2, const YColor& color)
{
    if (!PrepareKernelTarget(target))
        return;
    // t is built after PrepareKernelTarget, so it takes the pixels and clip of the prepared
    // bitmap.
    YKernelTarget t(target);
    LineKernelWith(t, p1, p2, YPixelOperation<Op>(color));
}

template <YColorOp Op>
void LineToKernel(YBitmap& target, YVector2DT<int> p, const YColor& color)
{
    if (p == target.Pen)
        return;
    // LineKernel plots both ends, so in a chain of LineTo calls each inner vertex is painted
    // twice; the pen moves even when the target is empty and nothing is drawn.
    LineKernel<Op>(target, target.Pen, p, color);
    target.Pen = p;
}

template <YColorOp Op>
void LineFKernel(YBitmap& target, YVector2DT<double> p1, YVector2DT<double> p2, const YColor& color)
{
    if (!PrepareKernelTarget(target))
        return;
    YKernelTarget t(target);
    LineFKernelWith(t, p1, p2, YPixelOperation<Op>(color));
}

template <YColorOp Op>
void LineToFKernel(YBitmap& target, YVector2DT<double> p, const YColor& color)
{
    if (std::fabs(target.PenF.x - p.x) < 1e-20 && std::fabs(target.PenF.y - p.y) < 1e-20)
        return;
    LineFKernel<Op>(target, target.PenF, p, color);
    target.PenF = p;
}

template <YColorOp Op>
void PolyLineKernel(YBitmap& target, const YArray<YVector2DT<int>>& points, YVector2DT<int> offset, const YColor& color)
{
    if (points.IsEmpty())
        return;
    // Sets the pen without drawing, so a single point draws nothing.
    target.Pen = points[0] + offset;
    for (int i = 1; i < points.GetCount(); ++i)
        LineToKernel<Op>(target, points[i] + offset, color);
}

template <YColorOp Op>
void PolyLineFKernel(YBitmap& target, const YArray<YVector2DT<double>>& points, YVector2DT<int> offset,
                     const YColor& color)
{
    if (points.IsEmpty())
        return;
    const YVector2DT<double> shift(offset.x, offset.y);
    target.PenF = points[0] + shift;
    for (int i = 1; i < points.GetCount(); ++i)
        LineToFKernel<Op>(target, points[i] + shift, color);
}

// Explicit instantiations for every drawing operation back the header's declarations and the
// tables below.
#define Y_INSTANTIATE(Op)                                                                                              \
    template void LineKernel<YColorOp::Op>(YBitmap&, YVector2DT<int>, YVector2DT<int>, const YColor&);                 \
    template void LineToKernel<YColorOp::Op>(YBitmap&, YVector2DT<int>, const YColor&);                                \
    template void LineFKernel<YColorOp::Op>(YBitmap&, YVector2DT<double>, YVector2DT<double>, const YColor&);          \
    template void LineToFKernel<YColorOp::Op>(YBitmap&, YVector2DT<double>, const YColor&);                            \
    template void PolyLineKernel<YColorOp::Op>(YBitmap&, const YArray<YVector2DT<int>>&, YVector2DT<int>,              \
                                               const YColor&);                                                         \
    template void PolyLineFKernel<YColorOp::Op>(YBitmap&, const YArray<YVector2DT<double>>&, YVector2DT<int>,          \
                                                const YColor&);
Y_FOR_EVERY_DRAWING_COLOR_OP(Y_INSTANTIATE)
#undef Y_INSTANTIATE

namespace
{

constexpr auto LineKernels = YMakeKernelTable<YLineKernelFunction>([]<YColorOp Op>() { return &LineKernel<Op>; });
constexpr auto LineToKernels = YMakeKernelTable<YLineToKernelFunction>([]<YColorOp Op>() { return &LineToKernel<Op>; });
constexpr auto LineFKernels = YMakeKernelTable<YLineFKernelFunction>([]<YColorOp Op>() { return &LineFKernel<Op>; });
constexpr auto LineToFKernels =
    YMakeKernelTable<YLineToFKernelFunction>([]<YColorOp Op>() { return &LineToFKernel<Op>; });
constexpr auto PolyLineKernels =
    YMakeKernelTable<YPolyLineKernelFunction>([]<YColorOp Op>() { return &PolyLineKernel<Op>; });
constexpr auto PolyLineFKernels =
    YMakeKernelTable<YPolyLineFKernelFunction>([]<YColorOp Op>() { return &PolyLineFKernel<Op>; });

} // namespace

YLineKernelFunction GetLineKernel(YColorOp op)
{
    return YSelectKernel(LineKernels, op);
}

YLineToKernelFunction GetLineToKernel(YColorOp op)
{
    return YSelectKernel(LineToKernels, op);
}

YLineFKernelFunction GetLineFKernel(YColorOp op)
{
    return YSelectKernel(LineFKernels, op);
}

YLineToFKernelFunction GetLineToFKernel(YColorOp op)
{
    return YSelectKernel(LineToFKernels, op);
}

YPolyLineKernelFunction GetPolyLineKernel(YColorOp op)
{
    return YSelectKernel(PolyLineKernels, op);
}

YPolyLineFKernelFunction GetPolyLineFKernel(YColorOp op)
{
    return YSelectKernel(PolyLineFKernels, op);
}
