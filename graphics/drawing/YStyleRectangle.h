// YStyleRectangle: one styled box as a textured style describes it: an optional fill (plain or a
// gradient), an outline of a given width and one of four corner shapes. A value; painted by
// YDrawer::PaintStyleRectangle.
#pragma once

#include <cstdint>

#include "foundation/containers/YRectT.h"
#include "graphics/colors/YColor.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"

struct YStyleRectangle
{
    // Inclusive, in the drawer's coordinates.
    YRectT<int> Rect;
    YColorOp OutlineOperation = YColorOp::Alphablend;
    YColorOp FillOperation = YColorOp::Alphablend;
    // An outline is drawn only when its alpha is not 0.
    YColor OutlineColor;
    int32_t LineWidth = 1;
    // The corner radius or cut in pixels.
    int32_t CornerSize = 0;
    // The box is filled only when its alpha is not 0.
    YColor FillColor;
    // When it differs from FillColor, rectangular fills become gradients of GradientType.
    YColor SecondFillColor;
    YGradientType GradientType = YGradientType::Vertical;
    YCornerType CornerType = YCornerType::Round;
};
