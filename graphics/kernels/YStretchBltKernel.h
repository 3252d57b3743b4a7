// Stretched blits of the bitmap drawer: a source rectangle mapped linearly onto a destination
// rectangle and sampled bilinearly (YBitmap::GetPixelBilinear), each sample's alpha weighted by
// the global alpha G (the alpha byte of the colour) and combined by the colour operation. The
// H and V forms stretch one axis and repeat the source rows (columns) along the other.
#pragma once

#include "foundation/containers/YVector2DT.h"
#include "graphics/kernels/YPixelOperation.h"

// The first destination column (row) samples the source left (top), the last one the source
// right (bottom); limited to the target's clip rectangle and to the source.
template <YColorOp Op>
void StretchBltKernel(YBitmap& target, const YVector2DT<int>& topLeft, const YVector2DT<int>& bottomRight,
                      const YBitmap& source, const YColor& globalAlpha, float sourceLeft, float sourceTop,
                      float sourceRight, float sourceBottom);
// Stretches the columns; destination row y shows source row top + ((y - destination top) mod rows),
// counted from the unclipped top edge.
template <YColorOp Op>
void StretchBltHKernel(YBitmap& target, const YVector2DT<int>& topLeft, const YVector2DT<int>& bottomRight,
                       const YBitmap& source, int sourceTopRow, int sourceBottomRow, float sourceLeft,
                       float sourceRight, const YColor& globalAlpha);
// Stretches the rows; destination column x shows source column left + ((x - destination left) mod
// columns), counted from the unclipped left edge.
template <YColorOp Op>
void StretchBltVKernel(YBitmap& target, const YVector2DT<int>& topLeft, const YVector2DT<int>& bottomRight,
                       const YBitmap& source, int sourceLeftColumn, int sourceRightColumn, float sourceTop,
                       float sourceBottom, const YColor& globalAlpha);

using YStretchBltKernelFunction = void (*)(YBitmap&, const YVector2DT<int>&, const YVector2DT<int>&, const YBitmap&,
                                           const YColor&, float, float, float, float);
using YStretchBltRepeatKernelFunction = void (*)(YBitmap&, const YVector2DT<int>&, const YVector2DT<int>&,
                                                 const YBitmap&, int, int, float, float, const YColor&);

// The instance for an operation; null for None and values above 16.
YStretchBltKernelFunction GetStretchBltKernel(YColorOp op);
YStretchBltRepeatKernelFunction GetStretchBltHKernel(YColorOp op);
YStretchBltRepeatKernelFunction GetStretchBltVKernel(YColorOp op);
