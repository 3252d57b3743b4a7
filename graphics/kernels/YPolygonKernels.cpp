/*
 * Fills triangles and polygons with a solid colour for each colour operation. Each entry point
 * turns its vertices into integer points, and BuildScanEdges turns the closed outline into a table
 * of non-horizontal edges. ScanFillKernel then readies the bitmap and hands the table to the scan
 * converter with the pixel operation for the colour. Per-operation tables of the instances back
 * the Get functions.
 */
#include "graphics/kernels/YPolygonKernels.h"

#include <cmath>

#include "graphics/bitmaps/YBitmap.h"

void BuildScanEdges(const YVector2DT<int>* vertices, int count, std::vector<ScanEdge>& edges)
{
    for (int i = 0; i < count; ++i)
    {
        // Edge i runs from the previous vertex to vertex i, so i == 0 closes the outline from the
        // last vertex. With a count of 0 nothing is appended, and with a count of 1 the only edge
        // is horizontal and is skipped.
        const YVector2DT<int>& p = vertices[i == 0 ? count - 1 : i - 1];
        const YVector2DT<int>& q = vertices[i];
        if (p.y == q.y)
            continue;
        const YVector2DT<int>& top = p.y < q.y ? p : q;
        const YVector2DT<int>& bottom = p.y < q.y ? q : p;
        // The start x goes through uint32_t before the shift so a negative x still becomes its
        // 16.16 value: -3 becomes 0xFFFD0000, which is -196608, or -3 * 65536. Edges are appended,
        // so anything already in the caller's table stays.
        edges.push_back(
            {static_cast<int32_t>(uint32_t(top.x) << 16), top.x, top.y, bottom.x, bottom.y, q.y < p.y ? -1 : 1});
    }
}

template <YColorOp Op>
void ScanFillKernel(YBitmap& target, std::vector<ScanEdge>& table, const YColor& color)
{
    if (!PrepareKernelTarget(target))
        return;
    YKernelTarget t(target);
    // The scan converter sorts the caller's table in place.
    ScanFillKernelWith(t, table, YPixelOperation<Op>(color));
}

template <YColorOp Op>
void FillTriangleKernel(YBitmap& target, const YVector2DT<int>* vertices, const YColor& color)
{
    std::vector<ScanEdge> table;
    table.reserve(3);
    // The vertices pointer must reach three points, which give at most three edges, hence the
    // reserve.
    BuildScanEdges(vertices, 3, table);
    ScanFillKernel<Op>(target, table, color);
}

template <YColorOp Op>
void FillPolygonKernel(YBitmap& target, const YArray<YVector2DT<int>>& points, YVector2DT<int> offset,
                       const YColor& color)
{
    std::vector<YVector2DT<int>> vertices;
    vertices.reserve(points.GetCount());
    for (const YVector2DT<int>& p : points)
        vertices.push_back(p + offset);
    std::vector<ScanEdge> table;
    table.reserve(vertices.size());
    BuildScanEdges(vertices.data(), static_cast<int>(vertices.size()), table);
    ScanFillKernel<Op>(target, table, color);
}

template <YColorOp Op>
void FillPolygonKernel(YBitmap& target, const YArray<YVector2DT<double>>& points, YVector2DT<int> offset,
                       const YColor& color)
{
    // A polygon with a coordinate that is not finite or beyond the int32 range draws nothing.
    const auto coordinate = [](double value, int shift, int& out)
    {
        // The offset is added before truncation toward zero: a value of -2.7 with a shift of 1
        // gives trunc(-1.7) = -1. A NaN fails the negated comparison, so it is rejected along with
        // the infinities.
        const double v = std::trunc(double(shift) + value);
        if (!(std::fabs(v) <= 2147483647.0))
            return false;
        out = static_cast<int>(v);
        return true;
    };
    std::vector<YVector2DT<int>> vertices(points.GetCount());
    for (int i = 0; i < points.GetCount(); ++i)
        if (!coordinate(points[i].x, offset.x, vertices[i].x) || !coordinate(points[i].y, offset.y, vertices[i].y))
            return;
    std::vector<ScanEdge> table;
    table.reserve(vertices.size());
    BuildScanEdges(vertices.data(), static_cast<int>(vertices.size()), table);
    ScanFillKernel<Op>(target, table, color);
}

#define Y_INSTANTIATE(Op)                                                                                              \
    template void ScanFillKernel<YColorOp::Op>(YBitmap&, std::vector<ScanEdge>&, const YColor&);                       \
    template void FillTriangleKernel<YColorOp::Op>(YBitmap&, const YVector2DT<int>*, const YColor&);                   \
    template void FillPolygonKernel<YColorOp::Op>(YBitmap&, const YArray<YVector2DT<int>>&, YVector2DT<int>,           \
                                                  const YColor&);                                                      \
    template void FillPolygonKernel<YColorOp::Op>(YBitmap&, const YArray<YVector2DT<double>>&, YVector2DT<int>,        \
                                                  const YColor&);
Y_FOR_EVERY_DRAWING_COLOR_OP(Y_INSTANTIATE)
#undef Y_INSTANTIATE

namespace
{

constexpr auto FillTriangleKernels =
    YMakeKernelTable<YFillTriangleKernelFunction>([]<YColorOp Op>() { return &FillTriangleKernel<Op>; });
// The cast picks the int or double overload of FillPolygonKernel to match each table's function
// type.
constexpr auto FillPolygonKernels = YMakeKernelTable<YFillPolygonKernelFunction>(
    []<YColorOp Op>() { return static_cast<YFillPolygonKernelFunction>(&FillPolygonKernel<Op>); });
constexpr auto FillPolygonFKernels = YMakeKernelTable<YFillPolygonFKernelFunction>(
    []<YColorOp Op>() { return static_cast<YFillPolygonFKernelFunction>(&FillPolygonKernel<Op>); });

} // namespace

YFillTriangleKernelFunction GetFillTriangleKernel(YColorOp op)
{
    return YSelectKernel(FillTriangleKernels, op);
}

YFillPolygonKernelFunction GetFillPolygonKernel(YColorOp op)
{
    return YSelectKernel(FillPolygonKernels, op);
}

YFillPolygonFKernelFunction GetFillPolygonFKernel(YColorOp op)
{
    return YSelectKernel(FillPolygonFKernels, op);
}
