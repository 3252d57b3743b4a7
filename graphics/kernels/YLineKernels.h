// Line kernels of the bitmap drawer: the anti-aliased integer line (a Bresenham walk that
// shares each step between the walk pixel and one neighbour), the floating-point line (unit
// steps spread bilinearly over 2 x 2 pixels), their pen-continuing forms, polylines, and the
// two segment clippers they use.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "foundation/containers/YArray.h"
#include "foundation/containers/YVector2DT.h"
#include "graphics/kernels/YPixelOperation.h"

// Clips the segment p1-p2 to the inclusive rectangle, horizontal cuts first, with truncating
// integer interpolation. True when a part remains; p1 and p2 then hold it with p1.x <= p2.x.
bool ClipLine(const YRectT<int>& rect, YVector2DT<int>& p1, YVector2DT<int>& p2);
// The same on doubles; a rectangle of no width or height (right <= left + 1e-20) rejects all.
bool ClipLineF(const YRectT<double>& rect, YVector2DT<double>& p1, YVector2DT<double>& p2);

// The integer line from p1 to p2, both ends included, clipped to the target's clip rectangle.
template <class Operation>
void LineKernelWith(YKernelTarget& t, YVector2DT<int> p1, YVector2DT<int> p2, const Operation& op)
{
    if (!ClipLine(t.Clip, p1, p2))
        return;
    const int dx = p2.x - p1.x, dy = p2.y - p1.y;
    const int ax = std::abs(dx), ay = std::abs(dy);
    const int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
    const int nx = sx != 0 ? sx : 1, ny = sy != 0 ? sy : 1;
    int x = p1.x, y = p1.y;
    if (ay < ax)
    {
        // x-major: the neighbour lies in the next or the previous row.
        int e = -ax;
        while (x != p2.x)
        {
            const int b = ((ax + e) * 256) / (2 * ax);
            const int c = std::abs(b);
            t.Plot(op, x, y, 255 - c);
            if (c > 0)
                t.Plot(op, x, b > 0 ? y + ny : y - ny, c);
            e += 2 * ay;
            x += sx;
            if (e >= 0)
            {
                y += ny;
                e -= 2 * ax;
            }
        }
    }
    else
    {
        // y-major, diagonal or a single point: the neighbour lies in the next or previous column.
        int e = -ay;
        while (y != p2.y)
        {
            const int b = ((ay + e) * 256) / (2 * ay);
            const int c = std::abs(b);
            t.Plot(op, x, y, 255 - c);
            if (c > 0)
                t.Plot(op, b > 0 ? x + nx : x - nx, y, c);
            e += 2 * ax;
            y += sy;
            if (e >= 0)
            {
                x += nx;
                e -= 2 * ay;
            }
        }
    }
    t.Plot(op, x, y, 255);
}

// The floating-point line: samples one unit apart, each spread over the 2 x 2 pixels below
// and right of it; pixels of coverage 0 are skipped.
template <class Operation>
void LineFKernelWith(YKernelTarget& t, YVector2DT<double> p1, YVector2DT<double> p2, const Operation& op)
{
    const YRectT<double> clip(t.Clip.x1, t.Clip.y1, t.Clip.x2, t.Clip.y2);
    if (!ClipLineF(clip, p1, p2))
        return;
    double gx = p2.x - p1.x, gy = p2.y - p1.y;
    const double length = std::sqrt(gx * gx + gy * gy);
    if (length != 0)
    {
        gx /= length;
        gy /= length;
    }
    else
    {
        gx = 1;
        gy = 0;
    }
    const auto sample = [&](double x, double y)
    {
        const int ix = static_cast<int>(x), iy = static_cast<int>(y);
        const int fx = static_cast<int>((x - ix) * 255), fy = static_cast<int>((y - iy) * 255);
        const uint32_t c11 = uint32_t((fx + 1) * fy) >> 8;
        const uint32_t c10 = uint32_t((fx + 1) * (255 - fy)) >> 8;
        const uint32_t c01 = uint32_t(fy * (256 - fx)) >> 8;
        const uint32_t c00 = uint32_t((255 - fy) * (256 - fx)) >> 8;
        if (c11 > 0)
            t.Plot(op, ix + 1, iy + 1, c11);
        if (c10 > 0)
            t.Plot(op, ix + 1, iy, c10);
        if (c01 > 0)
            t.Plot(op, ix, iy + 1, c01);
        if (c00 > 0)
            t.Plot(op, ix, iy, c00);
    };
    const double tolerance = 1.2e-38;
    if (std::fabs(gx) < 0.001)
    {
        // Near-vertical: walk from the upper end downwards.
        double x = p1.x, y = p1.y, endY = p2.y;
        if (p1.y > p2.y)
        {
            x = p2.x;
            y = p2.y;
            endY = p1.y;
            gx = -gx;
            gy = -gy;
        }
        for (; y <= endY + tolerance; x += gx, y += gy)
            sample(x, y);
    }
    else
    {
        for (double x = p1.x, y = p1.y; x <= p2.x + tolerance; x += gx, y += gy)
            sample(x, y);
    }
}

// The instances by colour operation. LineTo forms draw from the bitmap's pen (integer or
// floating) to the point and move the pen there; a point equal to the pen draws nothing.
// Polylines set the pen to the first point plus the offset and continue it to every further
// point plus the offset.
template <YColorOp Op>
void LineKernel(YBitmap& target, YVector2DT<int> p1, YVector2DT<int> p2, const YColor& color);
template <YColorOp Op>
void LineToKernel(YBitmap& target, YVector2DT<int> p, const YColor& color);
template <YColorOp Op>
void LineFKernel(YBitmap& target, YVector2DT<double> p1, YVector2DT<double> p2, const YColor& color);
template <YColorOp Op>
void LineToFKernel(YBitmap& target, YVector2DT<double> p, const YColor& color);
template <YColorOp Op>
void PolyLineKernel(YBitmap& target, const YArray<YVector2DT<int>>& points, YVector2DT<int> offset,
                    const YColor& color);
template <YColorOp Op>
void PolyLineFKernel(YBitmap& target, const YArray<YVector2DT<double>>& points, YVector2DT<int> offset,
                     const YColor& color);

using YLineKernelFunction = void (*)(YBitmap&, YVector2DT<int>, YVector2DT<int>, const YColor&);
using YLineToKernelFunction = void (*)(YBitmap&, YVector2DT<int>, const YColor&);
using YLineFKernelFunction = void (*)(YBitmap&, YVector2DT<double>, YVector2DT<double>, const YColor&);
using YLineToFKernelFunction = void (*)(YBitmap&, YVector2DT<double>, const YColor&);
using YPolyLineKernelFunction = void (*)(YBitmap&, const YArray<YVector2DT<int>>&, YVector2DT<int>, const YColor&);
using YPolyLineFKernelFunction = void (*)(YBitmap&, const YArray<YVector2DT<double>>&, YVector2DT<int>, const YColor&);

// The instance for an operation; null for None and values above 16.
YLineKernelFunction GetLineKernel(YColorOp op);
YLineToKernelFunction GetLineToKernel(YColorOp op);
YLineFKernelFunction GetLineFKernel(YColorOp op);
YLineToFKernelFunction GetLineToFKernel(YColorOp op);
YPolyLineKernelFunction GetPolyLineKernel(YColorOp op);
YPolyLineFKernelFunction GetPolyLineFKernel(YColorOp op);
