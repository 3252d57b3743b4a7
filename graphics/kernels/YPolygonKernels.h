// Filled triangles and polygons of the bitmap drawer: the outline's edges go into an edge
// table, and the scan converter paints every pixel inside the closed outline by the nonzero
// winding rule, row by row from the top, without anti-aliasing.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/containers/YArray.h"
#include "foundation/containers/YVector2DT.h"
#include "graphics/kernels/YPixelOperation.h"

// One non-horizontal edge of an outline.
struct ScanEdge
{
    int32_t x;    // crossing with the row being scanned, 16.16 fixed point
    int32_t topX; // the end with the smaller y
    int32_t topY;
    int32_t bottomX; // the end with the larger y
    int32_t bottomY;
    int32_t direction; // -1 when the edge runs upward from its start vertex, +1 downward
};

// Appends the edges of the closed outline through the vertices: from the last vertex to the
// first, then from each vertex to the next; horizontal edges are left out.
void BuildScanEdges(const YVector2DT<int>* vertices, int count, std::vector<ScanEdge>& edges);

// The crossings of the active edges in scan order, their spans painted with the operation.
template <class Operation>
void ScanFillKernelWith(YKernelTarget& t, std::vector<ScanEdge>& table, const Operation& op);

// The instances by colour operation.
template <YColorOp Op>
void ScanFillKernel(YBitmap& target, std::vector<ScanEdge>& table, const YColor& color);
template <YColorOp Op>
void FillTriangleKernel(YBitmap& target, const YVector2DT<int>* vertices, const YColor& color);
// Vertex i is point i + offset; floating points are truncated toward zero after the offset.
template <YColorOp Op>
void FillPolygonKernel(YBitmap& target, const YArray<YVector2DT<int>>& points, YVector2DT<int> offset,
                       const YColor& color);
template <YColorOp Op>
void FillPolygonKernel(YBitmap& target, const YArray<YVector2DT<double>>& points, YVector2DT<int> offset,
                       const YColor& color);

using YFillTriangleKernelFunction = void (*)(YBitmap&, const YVector2DT<int>*, const YColor&);
using YFillPolygonKernelFunction = void (*)(YBitmap&, const YArray<YVector2DT<int>>&, YVector2DT<int>, const YColor&);
using YFillPolygonFKernelFunction = void (*)(YBitmap&, const YArray<YVector2DT<double>>&, YVector2DT<int>,
                                             const YColor&);

// The instance for an operation; null for None and values above 16.
YFillTriangleKernelFunction GetFillTriangleKernel(YColorOp op);
YFillPolygonKernelFunction GetFillPolygonKernel(YColorOp op);
YFillPolygonFKernelFunction GetFillPolygonFKernel(YColorOp op);

template <class Operation>
void ScanFillKernelWith(YKernelTarget& t, std::vector<ScanEdge>& table, const Operation& op)
{
    if (table.empty())
        return;
    std::stable_sort(table.begin(), table.end(),
                     [](const ScanEdge& a, const ScanEdge& b)
                     {
                         if (a.topY != b.topY)
                             return a.topY < b.topY;
                         if (a.x != b.x)
                             return a.x < b.x;
                         if (a.bottomX != b.bottomX)
                             return a.bottomX < b.bottomX;
                         return a.topX < b.topX;
                     });
    std::vector<ScanEdge> active;
    active.reserve(table.size());
    size_t next = 0;
    int y = table[0].topY;
    while (next < table.size() && table[next].topY == y)
        active.push_back(table[next++]);
    const YRectT<int>& clip = t.Clip;
    // An edge counts once on a row through one of its ends, twice elsewhere.
    const auto contribution = [&y](const ScanEdge& e)
    { return e.topY == y || e.bottomY == y ? e.direction : 2 * e.direction; };
    while (!active.empty())
    {
        if (y > clip.y2)
            break;
        if (y >= clip.y1)
        {
            int start = clip.x1;
            size_t i = 0;
            while (i < active.size())
            {
                start = std::max(start, static_cast<int>((int64_t(active[i].x) + 65535) >> 16));
                if (start > clip.x2)
                    break;
                // The span closes at the edge that brings the winding count back to 0.
                int count = contribution(active[i]);
                size_t k = i;
                while (count != 0 && k + 1 < active.size())
                    count += contribution(active[++k]);
                int end = active[k].x >> 16;
                if (end >= clip.x1)
                {
                    end = std::max(std::min(end, clip.x2), start);
                    op.PaintSpan(t.Row(y) + start, end - start + 1);
                    start = end + 1;
                }
                i = k + 1;
            }
        }
        // The next row: finished edges leave, the others cross it anew, new edges join.
        const int nextY = y + 1;
        std::erase_if(active, [y](const ScanEdge& e) { return e.bottomY <= y; });
        for (ScanEdge& e : active)
            e.x = static_cast<int32_t>(int64_t(e.topX) * 65536 +
                                       int64_t(e.bottomX - e.topX) * (nextY - e.topY) * 65536 / (e.bottomY - e.topY));
        while (next < table.size() && table[next].topY == nextY)
            active.push_back(table[next++]);
        // Exchange passes forward and backward until the list is in order of x again.
        for (bool swapped = true, forward = true; swapped; forward = !forward)
        {
            swapped = false;
            if (forward)
            {
                for (size_t j = 1; j < active.size(); ++j)
                    if (active[j - 1].x > active[j].x)
                    {
                        std::swap(active[j - 1], active[j]);
                        swapped = true;
                    }
            }
            else
            {
                for (size_t j = active.size(); j-- > 1;)
                    if (active[j - 1].x > active[j].x)
                    {
                        std::swap(active[j - 1], active[j]);
                        swapped = true;
                    }
            }
        }
        y = nextY;
    }
}
