/*
 * Draws laid-out text by advancing a shared YGlyphPen glyph by glyph and painting each inked glyph
 * through AlphaMaskKernel at its offset from the pen. GlyphLineKernel only loops over GlyphKernel,
 * so the pen's position and justification state carry from one character to the next and across
 * calls.
 */
#include "graphics/kernels/YGlyphLineKernel.h"

#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/kernels/YBlitKernels.h"

template <YColorOp Op>
void GlyphKernel(YBitmap& target, const YColor& color, YGlyphPen& pen, uint16_t code, const YGlyphImage& glyph)
{
    if (code < 32 && code != 9)
        return;
    // The glyphs of every font meet on the line's common baseline.
    const int x = pen.X + glyph.XOffset;
    // Example: pen.Y 100, YOffset 2, FontAscent 15, LineAscent 20 gives y 107; a font 5 pixels
    // shorter than the line's tallest drops by 5.
    const int y = pen.Y + glyph.YOffset - pen.FontAscent + pen.LineAscent;
    int advance = glyph.AdvanceX;
    // Only tab and space reach this test. Example: remainder 7 over 3 blanks gives shares 2, 2 and
    // 3.
    if (code <= 32 && pen.GapCount > 0)
    {
        // The last blank of the line takes what is left of the remainder.
        const int share = pen.GapRemainder / pen.GapCount;
        advance += share;
        pen.GapRemainder -= share;
        --pen.GapCount;
    }
    // The pen moves for glyphs without ink too.
    pen.X += advance + pen.CharacterExtra;
    pen.Y += glyph.AdvanceY;
    if (glyph.Mask && !glyph.Mask->IsEmpty())
    {
        const YRectT<int> rect(x, y, x + glyph.Mask->GetWidth() - 1, y + glyph.Mask->GetHeight() - 1);
        // The rectangle covers the whole mask; AlphaMaskKernel clips it to the target.
        AlphaMaskKernel<Op>(target, rect, *glyph.Mask, YVector2DT<int>(0, 0), color, false);
    }
}

template <YColorOp Op>
void GlyphLineKernel(YBitmap& target, const YColor& color, YGlyphPen& pen, const YLineGlyph* glyphs, int count)
{
    for (int i = 0; i < count; ++i)
        GlyphKernel<Op>(target, color, pen, glyphs[i].Code, glyphs[i].Glyph);
}

#define Y_INSTANTIATE(Op)                                                                                              \
    template void GlyphKernel<YColorOp::Op>(YBitmap&, const YColor&, YGlyphPen&, uint16_t, const YGlyphImage&);        \
    template void GlyphLineKernel<YColorOp::Op>(YBitmap&, const YColor&, YGlyphPen&, const YLineGlyph*, int);
Y_FOR_EVERY_DRAWING_COLOR_OP(Y_INSTANTIATE)
#undef Y_INSTANTIATE

namespace
{

constexpr auto GlyphKernels = YMakeKernelTable<YGlyphKernelFunction>([]<YColorOp Op>() { return &GlyphKernel<Op>; });
constexpr auto GlyphLineKernels =
    YMakeKernelTable<YGlyphLineKernelFunction>([]<YColorOp Op>() { return &GlyphLineKernel<Op>; });

} // namespace

YGlyphKernelFunction GetGlyphKernel(YColorOp op)
{
    return YSelectKernel(GlyphKernels, op);
}

YGlyphLineKernelFunction GetGlyphLineKernel(YColorOp op)
{
    return YSelectKernel(GlyphLineKernels, op);
}
