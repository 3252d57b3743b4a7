// Shape kernels of the bitmap drawer: the anti-aliased circle outline and filled disc, the
// rounded-rectangle outline and fill. Each is a template over a pixel operation (normally
// YPixelOperation<Op>); the YColorOp instances make the target ready and call it. Edge coverage
// is worked out in single precision, as the pixel values depend on it.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "foundation/containers/YVector2DT.h"
#include "graphics/kernels/YPixelOperation.h"

namespace YShapeDetail
{

// One step along a quarter circle of squared radius rr at the offset q: the first whole offset
// beyond the circle and the coverage of the pixel there (the pixel before it gets the rest).
struct YArcStep
{
    int Outer;
    int Coverage;
};

inline YArcStep ArcStep(int32_t rr, int q)
{
    const float s = std::sqrt(static_cast<float>(rr - q * q));
    const int outer = static_cast<int>(s + 1.0f);
    const float f = std::fabs(static_cast<float>(outer) - s);
    return {outer, static_cast<int>(255.0f - f * 255.0f)};
}

// Half width of a filled rounded-rectangle row n rows from its corner's centre row.
inline int ArcHalfWidth(int32_t rr, int n)
{
    const float d = static_cast<float>(n) - 0.5f;
    return static_cast<int>(std::sqrt(static_cast<float>(rr) - d * d) + 0.99f);
}

// Coverage of a pixel at the squared distance q from the centre of a corner of radius r.
inline uint32_t CornerCoverage(int r, int32_t q)
{
    const float v = (static_cast<float>(r) - std::sqrt(static_cast<float>(q))) + 1.0f;
    if (v > 1.0f)
        return 255;
    if (v < 0.0f)
        return 0;
    return static_cast<uint32_t>(v * 255.0f);
}

// Coverage of the filled-disc pixel (dx, dy) for the radius r.
inline uint32_t DiscCoverage(int r, int dx, int dy)
{
    const float c = static_cast<float>(r) - std::sqrt(static_cast<float>(dx * dx + dy * dy)) + 1.0f;
    if (c > 1.0f)
        return 255;
    if (c < 0.0f)
        return 0;
    return static_cast<uint32_t>(c * 255.0f);
}

// Half width of the disc row dy of the radius r.
inline int DiscHalfWidth(int r, int dy)
{
    const double d = std::abs(dy) - 0.5;
    const float f = static_cast<float>(static_cast<double>(r * r) - d * d);
    return static_cast<int>(std::sqrt(f) + 0.5f);
}

} // namespace YShapeDetail

// The anti-aliased one-pixel ring of the radius around the centre, built from one octant.
template <class Operation>
void CircleKernelWith(YKernelTarget& t, const YVector2DT<int>& centre, int r, const Operation& op)
{
    const int cx = centre.x, cy = centre.y;
    if (int64_t(cx) - r > t.Clip.x2 || int64_t(cx) + r < t.Clip.x1 || int64_t(cy) - r > t.Clip.y2 ||
        int64_t(cy) + r < t.Clip.y1)
        return;
    // The four axis pixels.
    t.Plot(op, cx, cy + r, 255);
    t.Plot(op, cx, cy - r, 255);
    t.Plot(op, cx + r, cy, 255);
    t.Plot(op, cx - r, cy, 255);
    if (r == 0)
        return;
    const int32_t rr = r * r;
    int v = 1;
    YShapeDetail::YArcStep step = YShapeDetail::ArcStep(rr, v);
    const auto eight = [&](int u, uint32_t c)
    {
        t.Plot(op, cx + v, cy + u, c);
        t.Plot(op, cx + v, cy - u, c);
        t.Plot(op, cx - v, cy + u, c);
        t.Plot(op, cx - v, cy - u, c);
        t.Plot(op, cx + u, cy + v, c);
        t.Plot(op, cx + u, cy - v, c);
        t.Plot(op, cx - u, cy + v, c);
        t.Plot(op, cx - u, cy - v, c);
    };
    // Each column: the pixel beyond the circle and the one inside share the coverage.
    while (step.Outer > v + 1)
    {
        eight(step.Outer, step.Coverage);
        eight(step.Outer - 1, 255 - step.Coverage);
        ++v;
        step = YShapeDetail::ArcStep(rr, v);
    }
    // The last column reaches the diagonals.
    const int u = step.Outer;
    if (v < u)
    {
        eight(u, step.Coverage);
        const uint32_t inner = 255 - step.Coverage;
        t.Plot(op, cx + v, cy + u - 1, inner);
        t.Plot(op, cx + v, cy - u + 1, inner);
        t.Plot(op, cx - v, cy + u - 1, inner);
        t.Plot(op, cx - v, cy - u + 1, inner);
    }
    else
    {
        t.Plot(op, cx + v, cy + u, step.Coverage);
        t.Plot(op, cx + v, cy - u, step.Coverage);
        t.Plot(op, cx - v, cy + u, step.Coverage);
        t.Plot(op, cx - v, cy - u, step.Coverage);
    }
}

// The filled disc of the radius around the centre with an anti-aliased edge, row by row.
template <class Operation>
void FillCircleKernelWith(YKernelTarget& t, const YVector2DT<int>& centre, int r, const Operation& op)
{
    const int cx = centre.x, cy = centre.y;
    if (r <= 0 || int64_t(cx) - r > t.Clip.x2 || int64_t(cx) + r < t.Clip.x1 || int64_t(cy) - r > t.Clip.y2 ||
        int64_t(cy) + r < t.Clip.y1)
        return;
    const int first = std::max(t.Clip.y1 - cy, -r);
    const int last = std::min(t.Clip.y2 - cy, r);
    // A row weighted pixel by pixel, or at its two ends only.
    const auto row = [&](int dy, bool everyPixel)
    {
        const int w = YShapeDetail::DiscHalfWidth(r, dy);
        const int xs = std::max(t.Clip.x1 - cx, -w);
        const int xe = std::min(t.Clip.x2 - cx, w);
        if (xs > xe)
            return;
        // Pixel cx + dx of the row is pixels[dx - xs].
        YColor* pixels = t.Row(cy + dy) + (cx + xs);
        if (!Operation::UsesWeight)
        {
            op.PaintSpan(pixels, xe - xs + 1);
        }
        else if (everyPixel)
        {
            for (int dx = xs; dx <= xe; ++dx)
                op.Paint(pixels[dx - xs], YShapeDetail::DiscCoverage(r, dx, dy));
        }
        else
        {
            op.Paint(pixels[0], YShapeDetail::DiscCoverage(r, xs, dy));
            if (xe - xs > 1)
                op.PaintSpan(pixels + 1, xe - xs - 1);
            if (xe > xs)
                op.Paint(pixels[xe - xs], YShapeDetail::DiscCoverage(r, xe, dy));
        }
    };
    int dy = first;
    if (first < 0)
        row(dy++, true);
    for (; dy < last; ++dy)
        row(dy, false);
    if (dy == last)
        row(dy, true);
}

// The one-pixel outline of the inclusive rectangle p1 to p2 with anti-aliased quarter-circle
// corners; the radius is limited to half the width and height. Reversed points draw nothing.
template <class Operation>
void RoundRectangleKernelWith(YKernelTarget& t, YVector2DT<int> p1, YVector2DT<int> p2, int radius, const Operation& op)
{
    const int x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
    if (x2 < x1 || y2 < y1)
        return;
    const int r = std::min({(x2 - x1) / 2, (y2 - y1) / 2, radius});
    const YRectT<int>& clip = t.Clip;
    if (r <= 0)
    {
        // Square corners: rows y1 and y2, then the columns between them.
        t.Span(op, y1, x1, x2);
        if (y2 != y1)
            t.Span(op, y2, x1, x2);
        for (int y = std::max(y1 + 1, clip.y1); y <= std::min(y2 - 1, clip.y2); ++y)
        {
            if (x1 >= clip.x1 && x1 <= clip.x2)
                op.PaintFull(t.At(x1, y));
            if (x2 != x1 && x2 >= clip.x1 && x2 <= clip.x2)
                op.PaintFull(t.At(x2, y));
        }
        return;
    }
    const int xL = x1 + r, xR = x2 - r, yT = y1 + r, yB = y2 - r;
    // The four sides, each one short of its far corner centre.
    t.Span(op, y1, xL, xR - 1);
    t.Span(op, y2, xL, xR - 1);
    for (const int x : {x1, x2})
        if (x >= clip.x1 && x <= clip.x2)
            for (int y = std::max(yT, clip.y1); y <= std::min(yB - 1, clip.y2); ++y)
                op.PaintFull(t.At(x, y));
    t.Plot(op, xR, y2, 255);
    t.Plot(op, xR, y1, 255);
    t.Plot(op, x2, yB, 255);
    t.Plot(op, x1, yB, 255);
    // The corners: offsets (u, v) counted outward from each corner's centre.
    const auto four = [&](int u, int v, uint32_t c)
    {
        t.Plot(op, xR + u, yB + v, c);
        t.Plot(op, xR + u, yT - v, c);
        t.Plot(op, xL - u, yB + v, c);
        t.Plot(op, xL - u, yT - v, c);
    };
    const int32_t rr = r * r;
    int q = 1;
    YShapeDetail::YArcStep step = YShapeDetail::ArcStep(rr, q);
    while (q + 1 < step.Outer)
    {
        const int p = step.Outer;
        const uint32_t c = step.Coverage;
        four(q, p, c);
        four(p, q, c);
        four(q, p - 1, 255 - c);
        four(p - 1, q, 255 - c);
        ++q;
        step = YShapeDetail::ArcStep(rr, q);
    }
    if (step.Outer == q + 1)
    {
        four(q, q + 1, step.Coverage);
        four(q + 1, q, step.Coverage);
        four(q, q, 255 - step.Coverage);
    }
    else
    {
        four(q, step.Outer, step.Coverage);
    }
}

// Fills the inclusive rectangle p1 to p2 with anti-aliased rounded corners; the radius is
// limited to half the width and height, and 0 or less gives square corners.
template <class Operation>
void FillRoundRectangleKernelWith(YKernelTarget& t, YVector2DT<int> p1, YVector2DT<int> p2, int radius,
                                  const Operation& op)
{
    const int x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
    const int r = std::min({(x2 - x1) / 2, (y2 - y1) / 2, radius});
    const YRectT<int>& clip = t.Clip;
    if (r <= 0)
    {
        for (int y = std::max(y1, clip.y1); y <= std::min(y2, clip.y2); ++y)
            t.Span(op, y, x1, x2);
        return;
    }
    const int xL = x1 + r, xR = x2 - r, yT = y1 + r, yB = y2 - r;
    const int32_t rr = r * r;
    // Top and bottom bands between the corner centres, then the middle rows.
    for (int y = std::max(y1, clip.y1); y <= std::min(yT - 1, clip.y2); ++y)
        t.Span(op, y, xL, xR - 1);
    for (int y = std::max(yB, clip.y1); y <= std::min(y2, clip.y2); ++y)
        t.Span(op, y, xL, xR - 1);
    for (int y = std::max(yT, clip.y1); y <= std::min(yB - 1, clip.y2); ++y)
        t.Span(op, y, x1, x2);
    // The first and the last row: every end pixel with its own coverage.
    const auto edgeRow = [&](int y)
    {
        if (y < clip.y1 || y > clip.y2)
            return;
        const int e = YShapeDetail::ArcHalfWidth(rr, r);
        for (int x = xL - e; x <= xL - 1; ++x)
            t.Plot(op, x, y, YShapeDetail::CornerCoverage(r, rr + (xL - x) * (xL - x)));
        for (int x = xR; x <= xR + e; ++x)
            t.Plot(op, x, y, YShapeDetail::CornerCoverage(r, rr + (x - xR) * (x - xR)));
    };
    // An arc row n rows from the centre row: weighted end pixels, full pixels inside.
    const auto arcRow = [&](int y, int n)
    {
        if (y < clip.y1 || y > clip.y2)
            return;
        const int k = YShapeDetail::ArcHalfWidth(rr, n);
        const uint32_t c = YShapeDetail::CornerCoverage(r, k * k + n * n);
        t.Plot(op, xL - k, y, c);
        t.Span(op, y, xL - k + 1, xL - 1);
        t.Span(op, y, xR, xR + k - 1);
        t.Plot(op, xR + k, y, c);
    };
    edgeRow(y1);
    for (int y = y1 + 1; y <= yT - 1; ++y)
        arcRow(y, yT - y);
    for (int y = yB; y <= y2 - 1; ++y)
        arcRow(y, y - yB);
    edgeRow(y2);
}

// The instances by colour operation; each makes the target ready (32-bit pixels, modified flag).
template <YColorOp Op>
void CircleKernel(YBitmap& target, const YVector2DT<int>& centre, int radius, const YColor& color);
template <YColorOp Op>
void FillCircleKernel(YBitmap& target, const YVector2DT<int>& centre, int radius, const YColor& color);
template <YColorOp Op>
void RoundRectangleKernel(YBitmap& target, YVector2DT<int> p1, YVector2DT<int> p2, int radius, const YColor& color);
template <YColorOp Op>
void FillRoundRectangleKernel(YBitmap& target, YVector2DT<int> p1, YVector2DT<int> p2, int radius, const YColor& color);

using YCircleKernelFunction = void (*)(YBitmap&, const YVector2DT<int>&, int, const YColor&);
using YRoundRectangleKernelFunction = void (*)(YBitmap&, YVector2DT<int>, YVector2DT<int>, int, const YColor&);

// The instance for an operation; null for None and values above 16.
YCircleKernelFunction GetCircleKernel(YColorOp op);
YCircleKernelFunction GetFillCircleKernel(YColorOp op);
YRoundRectangleKernelFunction GetRoundRectangleKernel(YColorOp op);
YRoundRectangleKernelFunction GetFillRoundRectangleKernel(YColorOp op);
