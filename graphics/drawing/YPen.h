// YPen: the line style of the drawers' pen primitives (LineTo, Line, PolyLine and their
// fractional forms): colour, colour operation and width in pixels (1 is a thin line).
#pragma once

#include <cstdint>

#include "graphics/colors/YColor.h"

struct YPen
{
    YColor Color;
    YColorOp Operation = YColorOp::Alphablend;
    int32_t Width = 1;
};
