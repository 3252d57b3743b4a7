// Rectangle outline kernels of the bitmap drawer: the two edge rows drawn along the row, the
// side columns through the vertical span family. No anti-aliasing: every pixel has weight 255.
#pragma once

#include "foundation/containers/YRectT.h"
#include "graphics/kernels/YPixelOperation.h"

// The pixels (x, y) for y from min(ya, yb) to max(ya, yb), cut to the clip rectangle.
template <class Operation>
void DrawVerticalLineWith(YKernelTarget& t, int x, int ya, int yb, const Operation& op)
{
    if (x < t.Clip.x1 || x > t.Clip.x2)
        return;
    const int first = std::max(std::min(ya, yb), t.Clip.y1);
    const int last = std::min(std::max(ya, yb), t.Clip.y2);
    for (int y = first; y <= last; ++y)
        op.PaintFull(t.At(x, y));
}

// Rows y1 and y2 from min(x1, x2) to max(x1, x2), then columns x1 and x2 over the rows strictly
// between the two rows (none when they are fewer than two rows apart). A rectangle one row high
// draws its row twice, one column wide its column twice.
template <class Operation>
void RectangleKernelWith(YKernelTarget& t, const YRectT<int>& rect, const Operation& op)
{
    const int left = std::min(rect.x1, rect.x2), right = std::max(rect.x1, rect.x2);
    t.Span(op, rect.y1, left, right);
    t.Span(op, rect.y2, left, right);
    const int top = std::min(rect.y1, rect.y2), bottom = std::max(rect.y1, rect.y2);
    if (bottom - top < 2)
        return;
    DrawVerticalLineWith(t, rect.x1, top + 1, bottom - 1, op);
    DrawVerticalLineWith(t, rect.x2, top + 1, bottom - 1, op);
}

// The instances by colour operation (Copy and AddAndOverflow included, with the same geometry).
template <YColorOp Op>
void DrawVerticalLine(YBitmap& target, int x, int ya, int yb, const YColor& color);
template <YColorOp Op>
void RectangleKernel(YBitmap& target, const YRectT<int>& rect, const YColor& color);

inline void DrawVerticalLineCopy(YBitmap& target, int x, int ya, int yb, const YColor& color)
{
    DrawVerticalLine<YColorOp::Copy>(target, x, ya, yb, color);
}

inline void DrawVerticalLineOverlay(YBitmap& target, int x, int ya, int yb, const YColor& color)
{
    DrawVerticalLine<YColorOp::Overlay>(target, x, ya, yb, color);
}

inline void DrawVerticalLineAddAndOverflow(YBitmap& target, int x, int ya, int yb, const YColor& color)
{
    DrawVerticalLine<YColorOp::AddAndOverflow>(target, x, ya, yb, color);
}

using YDrawVerticalLineFunction = void (*)(YBitmap&, int, int, int, const YColor&);
using YRectangleKernelFunction = void (*)(YBitmap&, const YRectT<int>&, const YColor&);

// The instance for an operation; null for None and values above 16.
YDrawVerticalLineFunction GetDrawVerticalLine(YColorOp op);
YRectangleKernelFunction GetRectangleKernel(YColorOp op);
