// Glyph lines of text output: each character of a laid-out line moves the pen by its glyph's
// advance, the line's extra per character and, on blanks of a justified line, a share of the
// justification remainder; glyphs with ink are painted through AlphaMaskKernel. The kernel sees
// glyphs only as masks with metrics, so it does not depend on the fonts.
#pragma once

#include <cstdint>

#include "graphics/kernels/YPixelOperation.h"

class YAlphaMask;

// A rendered glyph as the glyph line uses it.
struct YGlyphImage
{
    int AdvanceX = 0;
    int AdvanceY = 0;
    int XOffset = 0;                  // from the pen to the mask's left column
    int YOffset = 0;                  // from the line top to the mask's top row
    const YAlphaMask* Mask = nullptr; // none for a glyph without ink
};

// One character of a line: its code and its glyph.
struct YLineGlyph
{
    uint16_t Code = 0;
    YGlyphImage Glyph;
};

// The pen of the current line and the justification still to share out.
struct YGlyphPen
{
    int X = 0;              // moved right by every character
    int Y = 0;              // the line's top, moved by the glyphs' vertical advance
    int LineAscent = 0;     // the largest font ascent of the line
    int FontAscent = 0;     // the ascent of the glyphs' font
    int CharacterExtra = 0; // added after every character of a justified line
    int GapCount = 0;       // blanks that still take a share of the remainder
    int GapRemainder = 0;   // pixels still to share out over those blanks
};

// Draws one character at the pen and moves the pen. Control characters (below 32, except tab)
// are skipped without moving the pen.
template <YColorOp Op>
void GlyphKernel(YBitmap& target, const YColor& color, YGlyphPen& pen, uint16_t code, const YGlyphImage& glyph);
// Draws the characters one after the other.
template <YColorOp Op>
void GlyphLineKernel(YBitmap& target, const YColor& color, YGlyphPen& pen, const YLineGlyph* glyphs, int count);

using YGlyphKernelFunction = void (*)(YBitmap&, const YColor&, YGlyphPen&, uint16_t, const YGlyphImage&);
using YGlyphLineKernelFunction = void (*)(YBitmap&, const YColor&, YGlyphPen&, const YLineGlyph*, int);

// The instance for an operation; null for None and values above 16.
YGlyphKernelFunction GetGlyphKernel(YColorOp op);
YGlyphLineKernelFunction GetGlyphLineKernel(YColorOp op);
