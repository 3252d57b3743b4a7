// Blit kernels of the bitmap drawer: a repeating tile of a source bitmap (pattern), a one-to-one
// copy of a source bitmap, and one colour painted through an 8-bit alpha mask. For the bitmap
// sources each pixel's alpha is weighted by the global alpha G, handed over as the alpha byte of
// a colour; for the mask the mask byte weights the colour's alpha.
#pragma once

#include <cstdint>

#include "foundation/containers/YRectT.h"
#include "foundation/containers/YVector2DT.h"
#include "graphics/kernels/YPixelOperation.h"

class YAlphaMask;

// Fills the rectangle with the tile (inclusive, inside the source) repeated from the origin, the
// destination point on which the tile's corner lies.
template <YColorOp Op>
void PatBltKernel(YBitmap& target, YRectT<int> rect, const YBitmap& source, const YRectT<int>& tile,
                  const YColor& globalAlpha, int originX, int originY);
// Copies the source from the source point into the rectangle. The drawer's Copy goes through
// YBitmap::CopyRectangle, which ignores G; the Copy instance here writes the weighted alpha.
template <YColorOp Op>
void BitBltKernel(YBitmap& target, YRectT<int> rect, const YBitmap& source, YVector2DT<int> sourcePoint,
                  const YColor& globalAlpha);
// Paints the colour through the mask from the mask point; a mask with a run list is visited only
// where its bytes are not 0. Inverted weights each pixel by 255 - mask byte and visits every pixel.
template <YColorOp Op>
void AlphaMaskKernel(YBitmap& target, YRectT<int> rect, const YAlphaMask& mask, YVector2DT<int> maskPoint,
                     const YColor& color, bool inverted = false);

using YPatBltKernelFunction = void (*)(YBitmap&, YRectT<int>, const YBitmap&, const YRectT<int>&, const YColor&, int,
                                       int);
using YBitBltKernelFunction = void (*)(YBitmap&, YRectT<int>, const YBitmap&, YVector2DT<int>, const YColor&);
using YAlphaMaskKernelFunction = void (*)(YBitmap&, YRectT<int>, const YAlphaMask&, YVector2DT<int>, const YColor&,
                                          bool);

// Packs a row of colours into 32-bit pixels, each channel moved to its shift and alpha left out
// (a window system's TrueColor visual).
void PackPixelsKernel(const YColor* source, uint32_t* target, int count, int redShift, int greenShift, int blueShift);

// The instance for an operation; null for None and values above 16.
YPatBltKernelFunction GetPatBltKernel(YColorOp op);
YBitBltKernelFunction GetBitBltKernel(YColorOp op);
YAlphaMaskKernelFunction GetAlphaMaskKernel(YColorOp op);
