// YGlyph: one rendered character of a YFont: its metrics and its coverage mask. The font owns
// its glyphs; a record stays where it is until the font's glyph cache is cleared.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/bitmaps/YAlphaMask.h"

struct YGlyph
{
    // Set once the glyph has been rendered, also when rendering failed.
    bool Valid = false;
    // Pixels the pen moves right (down) after the glyph.
    int32_t AdvanceX = 0;
    int32_t AdvanceY = 0;
    // Pixels from the pen to the mask's left column.
    int32_t LeftBearing = 0;
    // Pixels from the top of a line laid out with the font's ascent to the mask's top row.
    int32_t TopOffset = 0;
    // The coverage with its run list; null for a glyph without pixels (a blank) or a failed one.
    std::unique_ptr<YAlphaMask> Mask;
};
