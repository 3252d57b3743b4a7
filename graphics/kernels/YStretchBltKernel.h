// The Copy instance of the stretched blit: maps a source rectangle of floating-point corners
// onto an inclusive destination rectangle of the target, sampling the source bilinearly.
#pragma once

#include "foundation/containers/YVector2DT.h"
#include "graphics/colors/YColor.h"

class YBitmap;

// Writes each sample with its alpha scaled by the colour's alpha g as ((alpha + 1) * g) >> 8,
// within the target's clip rectangle and the source's size.
void StretchBltKernelCopy(YBitmap& target, const YVector2DT<int>& topLeft, const YVector2DT<int>& bottomRight,
                          const YBitmap& source, const YColor* color, float sourceLeft, float sourceTop,
                          float sourceRight, float sourceBottom);
