// The pictures of the twelve envelope point types that the envelope graph menu offers: one 48 x 48
// coverage mask per type with a sketch of the type's segment from the lower left to the upper
// right, drawn through the type's own segment evaluator, and a dot on the control point of the
// types that have one placed by hand.
#pragma once

#include "graphics/bitmaps/YAlphaMask.h"

#include <cstdint>

class YPointTypeIcons
{
public:
    static constexpr int TypeCount = 12;
    static constexpr int Size = 48;

    // Draws the icon of a point type (0 .. 11) into the mask.
    static void Draw(YAlphaMask& mask, int type);
    // Adds an anti-aliased line to the mask (coverage scaled by intensity + 1, saturating).
    static void DrawLine(YAlphaMask& mask, uint8_t intensity, double x0, double y0, double x1, double y1);
};
