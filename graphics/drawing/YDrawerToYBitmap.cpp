/*
 * Paints straight into one target bitmap, Bitmap. Most primitives look up the kernel for their
 * colour operation, return without drawing when the target, the source picture or the kernel is
 * missing, and run the kernel inside YGuarded labelled with the method's name. Bitmaps reach the
 * kernels with a white colour whose alpha carries the requested opacity. LineTo, LineToF and
 * EndLineTo share LinePointCount, so a sequence has to be closed with EndLineTo before the next
 * one starts. The gradient and graph methods are composed from this class's own FillRectangle and
 * FillPolygon.
 */
#include "graphics/drawing/YDrawerToYBitmap.h"

#include <algorithm>

#include "foundation/core/YGuarded.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/fonts/YFont.h"
#include "graphics/fonts/YTextLineIterator.h"
#include "graphics/kernels/YBlitKernels.h"
#include "graphics/kernels/YGlyphLineKernel.h"
#include "graphics/kernels/YLineKernels.h"
#include "graphics/kernels/YPolygonKernels.h"
#include "graphics/kernels/YRectangleKernels.h"
#include "graphics/kernels/YShapeKernels.h"
#include "graphics/kernels/YStretchBltKernel.h"

namespace
{

// The filled rectangle, already clipped, with the colour as the source at full weight.
template <YColorOp Op>
void FillRows(YBitmap& bitmap, const YRectT<int>& rect, const YColor& color)
{
    // Expects a rectangle already inside the bitmap and a target prepared for kernels; it paints
    // one span of x2 - x1 + 1 pixels per row, so {2,5,6,7} gives spans of 5 at rows 5, 6 and 7.
    const YPixelOperation<Op> op(color);
    const int count = rect.x2 - rect.x1 + 1;
    for (int y = rect.y1; y <= rect.y2; ++y)
        op.PaintSpan(bitmap.GetRow(y) + rect.x1, count);
}

using YFillRowsFunction = void (*)(YBitmap&, const YRectT<int>&, const YColor&);
// One FillRows instantiation per colour operation; FillRectangle picks from it with YSelectKernel
// and draws nothing when it gets null.
constexpr auto FillRowsKernels = YMakeKernelTable<YFillRowsFunction>([]<YColorOp Op>() { return &FillRows<Op>; });

// Kernels that take two corner points get the inclusive rectangle's corners through these.
YVector2DT<int> TopLeft(const YRectT<int>& rect)
{
    return YVector2DT<int>(rect.x1, rect.y1);
}

YVector2DT<int> BottomRight(const YRectT<int>& rect)
{
    return YVector2DT<int>(rect.x2, rect.y2);
}

} // namespace

int YDrawerToYBitmap::GetWidth()
{
    return Bitmap != nullptr ? Bitmap->GetWidth() : 0;
}

int YDrawerToYBitmap::GetHeight()
{
    return Bitmap != nullptr ? Bitmap->GetHeight() : 0;
}

YRectT<int> YDrawerToYBitmap::GetClipRectangle()
{
    // Without a bitmap the clip is {0,0,-1,-1}, empty by the inclusive rule, so the gradient loops
    // below run no iterations.
    return Bitmap != nullptr ? Bitmap->GetClip() : YRectT<int>(0, 0, -1, -1);
}

void YDrawerToYBitmap::SetClipRectangle(const YRectT<int>& rect)
{
    if (Bitmap != nullptr)
        Bitmap->SetClip(rect);
}

// The alpha rides on a white colour, and dest's top-left corner goes to the kernel as well, so the
// tiles are laid from dest.x1, dest.y1.
void YDrawerToYBitmap::PatBlt(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, uint8_t alpha, YColorOp op)
{
    const auto kernel = GetPatBltKernel(op);
    if (Bitmap == nullptr || bitmap == nullptr || bitmap->IsEmpty() || kernel == nullptr)
        return;
    YGuarded("YDrawerToYBitmap::PatBlt",
             [&] { kernel(*Bitmap, dest, *bitmap, source, YColor(255, 255, 255, alpha), dest.x1, dest.y1); });
}

void YDrawerToYBitmap::BitBlt(YRectT<int> dest, const YBitmap* bitmap, YPoint source, uint8_t alpha, YColorOp op)
{
    if (Bitmap == nullptr || bitmap == nullptr)
        return;
    // Copy goes to the bitmap's CopyRectangle, which is given no alpha, so the opacity plays no
    // part for that operation.
    if (op == YColorOp::Copy)
    {
        YGuarded("YDrawerToYBitmap::BitBlt", [&] { Bitmap->CopyRectangle(dest, *bitmap, source); });
        return;
    }
    const auto kernel = GetBitBltKernel(op);
    if (kernel != nullptr)
        YGuarded("YDrawerToYBitmap::BitBlt",
                 [&] { kernel(*Bitmap, dest, *bitmap, source, YColor(255, 255, 255, alpha)); });
}

void YDrawerToYBitmap::AlphaMask(YRectT<int> dest, const YAlphaMask* mask, YPoint source, const YColor& color,
                                 YColorOp op)
{
    const auto kernel = GetAlphaMaskKernel(op);
    if (Bitmap == nullptr || mask == nullptr || kernel == nullptr)
        return;
    const YColor local = color;
    YGuarded("YDrawerToYBitmap::AlphaMask", [&] { kernel(*Bitmap, dest, *mask, source, local, false); });
}

void YDrawerToYBitmap::StretchBlt(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, uint8_t alpha,
                                  YColorOp op)
{
    const auto kernel = GetStretchBltKernel(op);
    if (Bitmap == nullptr || bitmap == nullptr || kernel == nullptr)
        return;
    YGuarded("YDrawerToYBitmap::StretchBlt",
             [&]
             {
                 // Source edges go as floats, and dest as its two corner points.
                 kernel(*Bitmap, TopLeft(dest), BottomRight(dest), *bitmap, YColor(255, 255, 255, alpha),
                        float(source.x1), float(source.y1), float(source.x2), float(source.y2));
             });
}

void YDrawerToYBitmap::StretchBltH(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, uint8_t alpha,
                                   YColorOp op)
{
    const auto kernel = GetStretchBltHKernel(op);
    if (Bitmap == nullptr || bitmap == nullptr || bitmap->IsEmpty() || kernel == nullptr)
        return;
    YGuarded("YDrawerToYBitmap::StretchBltH",
             [&]
             {
                 // Source rows go as integers and source columns as floats, matching the split of
                 // scaled across and repeated down; StretchBltV below swaps the two.
                 kernel(*Bitmap, TopLeft(dest), BottomRight(dest), *bitmap, source.y1, source.y2, float(source.x1),
                        float(source.x2), YColor(255, 255, 255, alpha));
             });
}

void YDrawerToYBitmap::StretchBltV(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, uint8_t alpha,
                                   YColorOp op)
{
    const auto kernel = GetStretchBltVKernel(op);
    if (Bitmap == nullptr || bitmap == nullptr || bitmap->IsEmpty() || kernel == nullptr)
        return;
    YGuarded("YDrawerToYBitmap::StretchBltV",
             [&]
             {
                 kernel(*Bitmap, TopLeft(dest), BottomRight(dest), *bitmap, source.x1, source.x2, float(source.y1),
                        float(source.y2), YColor(255, 255, 255, alpha));
             });
}

// Lays the text out with YTextLineIterator and, for each line, loads a YGlyphPen from the
// iterator's position, ascent and justification figures; the kernel then draws each glyph and
// moves that pen. The font's ascent is read once for all lines.
void YDrawerToYBitmap::DrawAlignedText(const YFont* font, YRectT<int> box, const YString& text, uint8_t flags,
                                       const YColor& color, YColorOp op)
{
    const auto kernel = GetGlyphKernel(op);
    if (Bitmap == nullptr || font == nullptr || kernel == nullptr)
        return;
    const YColor local = color;
    YGuarded("YDrawerToYBitmap::AlignedTextOut",
             [&]
             {
                 YStringCursor cursor(text, font);
                 YTextLineIterator lines;
                 lines.Start(box, cursor, flags);
                 const int fontAscent = font->GetAscent();
                 while (lines.CurrentLine < lines.GetLineCount())
                 {
                     // The glyph kernel moves the pen along the line and shares out the justification.
                     YGlyphPen pen;
                     pen.X = lines.X;
                     pen.Y = lines.Y;
                     pen.LineAscent = lines.LineAscent;
                     pen.FontAscent = fontAscent;
                     pen.CharacterExtra = lines.ExtraPerCharacter;
                     pen.GapCount = lines.SpaceCount;
                     pen.GapRemainder = lines.JustificationRemainder;
                     while (lines.HasCharacters())
                     {
                         const uint32_t code = lines.NextCharacter();
                         // Codes below 32 are skipped, except tab (9), which reaches the kernel
                         // like any other character.
                         if (code < 32 && code != 9)
                             continue;
                         const YGlyph* glyph = font->GetGlyph(code);
                         YGlyphImage image;
                         image.AdvanceX = glyph->AdvanceX;
                         image.AdvanceY = glyph->AdvanceY;
                         image.XOffset = glyph->LeftBearing;
                         image.YOffset = glyph->TopOffset;
                         image.Mask = glyph->Mask.get();
                         kernel(*Bitmap, local, pen, static_cast<uint16_t>(code), image);
                     }
                     // The check follows the line's characters, so the line for which IsBelowBox
                     // holds is still painted and only the lines after it are dropped.
                     if (lines.IsBelowBox())
                         break;
                     lines.NextLine();
                     // The loop condition counts CurrentLine, which is advanced here by hand after
                     // NextLine.
                     ++lines.CurrentLine;
                 }
             });
}

void YDrawerToYBitmap::LineTo(const YPoint& point, const YPen& pen)
{
    // Without a bitmap the call returns before the counter moves, so it does not start a sequence.
    if (Bitmap == nullptr)
        return;
    // The count is read before it is incremented: the first call of a sequence only places
    // Bitmap->Pen, and later calls give the kernel only the end point, so it starts from the
    // bitmap's pen. The count grows even when no kernel exists for the operation.
    if (LinePointCount++ <= 0)
    {
        Bitmap->Pen = point;
        return;
    }
    if (const auto kernel = GetLineToKernel(pen.Operation))
        YGuarded("YDrawerToYBitmap::LineTo", [&] { kernel(*Bitmap, point, pen.Color); });
}

void YDrawerToYBitmap::Line(const YPoint& from, const YPoint& to, const YPen& pen)
{
    const auto kernel = GetLineKernel(pen.Operation);
    if (Bitmap != nullptr && kernel != nullptr)
        YGuarded("YDrawerToYBitmap::Line", [&] { kernel(*Bitmap, from, to, pen.Color); });
}

void YDrawerToYBitmap::LineToF(const YPointF& point, const YPen& pen)
{
    if (Bitmap == nullptr)
        return;
    // Shares LinePointCount with LineTo but places PenF, the floating-point pen.
    if (LinePointCount++ <= 0)
    {
        Bitmap->PenF = point;
        return;
    }
    if (const auto kernel = GetLineToFKernel(pen.Operation))
        YGuarded("YDrawerToYBitmap::LineToF", [&] { kernel(*Bitmap, point, pen.Color); });
}

void YDrawerToYBitmap::LineF(const YPointF& from, const YPointF& to, const YPen& pen)
{
    const auto kernel = GetLineFKernel(pen.Operation);
    if (Bitmap != nullptr && kernel != nullptr)
        YGuarded("YDrawerToYBitmap::LineF", [&] { kernel(*Bitmap, from, to, pen.Color); });
}

void YDrawerToYBitmap::EndLineTo()
{
    LinePointCount = 0;
}

void YDrawerToYBitmap::Rectangle(YRectT<int> rect, const YColor& color, YColorOp op)
{
    // Every operation takes the outline kernel's geometry: rows y1 and y2, then the sides
    // strictly between them, so that a rectangle of one or two rows never paints outside itself.
    const auto kernel = GetRectangleKernel(op);
    if (Bitmap != nullptr && kernel != nullptr)
    {
        const YColor local = color;
        YGuarded("YDrawerToYBitmap::Rectangle", [&] { kernel(*Bitmap, rect, local); });
    }
}

void YDrawerToYBitmap::FillRectangle(YRectT<int> rect, const YColor& color, YColorOp op)
{
    // Looked up before the guard, so an operation without a row kernel draws nothing, even for
    // Copy.
    const auto rows = YSelectKernel(FillRowsKernels, op);
    if (Bitmap == nullptr || rows == nullptr)
        return;
    const YColor local = color;
    YGuarded("YDrawerToYBitmap::FillRectangle",
             [&]
             {
                 // Opaque blending and copying write the colour itself, in bulk.
                 if (op == YColorOp::Copy || (op == YColorOp::Alphablend && local.A == 255))
                 {
                     Bitmap->SetRectangle(rect, local);
                     return;
                 }
                 // Every other case clips the rectangle first; a true result from ClipRectangle or
                 // a failed PrepareKernelTarget ends the fill, and FillRows then gets the clipped
                 // rectangle it expects.
                 if (Bitmap->ClipRectangle(rect) || !PrepareKernelTarget(*Bitmap))
                     return;
                 rows(*Bitmap, rect, local);
             });
}

// No bitmap check is needed here: without one, FillGradientLines finds an empty clip and paints
// nothing.
void YDrawerToYBitmap::FillRectangleGradient(YRectT<int> rect, const YColor& from, const YColor& to, int orientation,
                                             YColorOp op)
{
    const YColor first = from;
    const YColor last = to;
    YGuarded("YDrawerToYBitmap::FillRectangleGradient", [&] { FillGradientLines(rect, first, last, orientation, op); });
}

// Paints one FillRectangle per column (orientation 1) or per row (any other value), each in the
// colour for its place in the unclipped rectangle, and walks only the part inside the clip, so
// clipping does not shift the gradient.
void YDrawerToYBitmap::FillGradientLines(YRectT<int> rect, YColor from, YColor to, int orientation, YColorOp op)
{
    if (rect.x2 < rect.x1 || rect.y2 < rect.y1)
        return;
    const YRectT<int> clip = GetClipRectangle();
    // The line colour at v of 0 to 255 along the unclipped rectangle.
    const auto mix = [&](int v)
    {
        // The weights sum to 255 and the result is shifted by 8, so a channel going from 0 to 255
        // reaches (255 * 255) >> 8 = 254 at the far end.
        const auto channel = [v](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * (255 - v) + b * v) >> 8); };
        return YColor(channel(from.R, to.R), channel(from.G, to.G), channel(from.B, to.B), channel(from.A, to.A));
    };
    if (orientation == 1)
    {
        // A one-column rectangle gets span 1 and v = 0, the from colour. With x 0..10, column 5
        // gets v = 5 * 255 / 10 = 127; the 64-bit product keeps far coordinates from overflowing.
        const int64_t span = std::max(1, rect.x2 - rect.x1);
        for (int i = std::max(rect.x1, clip.x1); i <= std::min(rect.x2, clip.x2); ++i)
        {
            const int v = static_cast<int>((int64_t(i) - rect.x1) * 255 / span);
            FillRectangle(YRectT<int>(i, rect.y1, i, rect.y2), mix(v), op);
        }
    }
    else
    {
        const int64_t span = std::max(1, rect.y2 - rect.y1);
        for (int j = std::max(rect.y1, clip.y1); j <= std::min(rect.y2, clip.y2); ++j)
        {
            const int v = static_cast<int>((int64_t(j) - rect.y1) * 255 / span);
            FillRectangle(YRectT<int>(rect.x1, j, rect.x2, j), mix(v), op);
        }
    }
}

// The kernel gets the rectangle as its two inclusive corners and the radius unchanged.
void YDrawerToYBitmap::RoundRectangle(YRectT<int> rect, int radius, const YColor& color, YColorOp op)
{
    const auto kernel = GetRoundRectangleKernel(op);
    if (Bitmap != nullptr && kernel != nullptr)
    {
        const YColor local = color;
        YGuarded("YDrawerToYBitmap::RoundRectangle",
                 [&] { kernel(*Bitmap, TopLeft(rect), BottomRight(rect), radius, local); });
    }
}

void YDrawerToYBitmap::FillRoundRectangle(YRectT<int> rect, int radius, const YColor& color, YColorOp op)
{
    const auto kernel = GetFillRoundRectangleKernel(op);
    if (Bitmap != nullptr && kernel != nullptr)
    {
        const YColor local = color;
        YGuarded("YDrawerToYBitmap::FillRoundRectangle",
                 [&] { kernel(*Bitmap, TopLeft(rect), BottomRight(rect), radius, local); });
    }
}

void YDrawerToYBitmap::Circle(YPoint centre, int radius, const YColor& color, YColorOp op)
{
    const auto kernel = GetCircleKernel(op);
    if (Bitmap != nullptr && kernel != nullptr)
    {
        const YColor local = color;
        YGuarded("YDrawerToYBitmap::Circle", [&] { kernel(*Bitmap, centre, radius, local); });
    }
}

void YDrawerToYBitmap::FillCircle(YPoint centre, int radius, const YColor& color, YColorOp op)
{
    const auto kernel = GetFillCircleKernel(op);
    if (Bitmap != nullptr && kernel != nullptr)
    {
        const YColor local = color;
        YGuarded("YDrawerToYBitmap::FillCircle", [&] { kernel(*Bitmap, centre, radius, local); });
    }
}

// The three corners go to the kernel as one array.
void YDrawerToYBitmap::FillTriangle(YPoint a, YPoint b, YPoint c, const YColor& color, YColorOp op)
{
    const auto kernel = GetFillTriangleKernel(op);
    if (Bitmap == nullptr || kernel == nullptr)
        return;
    const YColor local = color;
    const YPoint vertices[3] = {a, b, c};
    YGuarded("YDrawerToYBitmap::FillTriangle", [&] { kernel(*Bitmap, vertices, local); });
}

// The points go to the kernel as they are, with the offset beside them.
void YDrawerToYBitmap::PolyLine(const YPointArray& points, const YPen& pen, const YPoint& offset)
{
    const auto kernel = GetPolyLineKernel(pen.Operation);
    if (Bitmap != nullptr && kernel != nullptr)
        YGuarded("YDrawerToYBitmap::PolyLine", [&] { kernel(*Bitmap, points, offset, pen.Color); });
}

void YDrawerToYBitmap::PolyLineF(const YPointFArray& points, const YPen& pen, const YPoint& offset)
{
    const auto kernel = GetPolyLineFKernel(pen.Operation);
    if (Bitmap != nullptr && kernel != nullptr)
        YGuarded("YDrawerToYBitmap::PolyLineF", [&] { kernel(*Bitmap, points, offset, pen.Color); });
}

void YDrawerToYBitmap::FillPolygon(const YPointArray& points, const YColor& color, YColorOp op, const YPoint& offset)
{
    const auto kernel = GetFillPolygonKernel(op);
    if (Bitmap == nullptr || kernel == nullptr)
        return;
    const YColor local = color;
    YGuarded("YDrawerToYBitmap::FillPolygon", [&] { kernel(*Bitmap, points, offset, local); });
}

void YDrawerToYBitmap::FillPolygon(const YPointFArray& points, const YColor& color, YColorOp op, const YPoint& offset)
{
    const auto kernel = GetFillPolygonFKernel(op);
    if (Bitmap == nullptr || kernel == nullptr)
        return;
    const YColor local = color;
    YGuarded("YDrawerToYBitmap::FillPolygon", [&] { kernel(*Bitmap, points, offset, local); });
}

// Here the graph line is an ordinary PolyLineF; the left-to-right order of the points is not
// relied on.
void YDrawerToYBitmap::PaintHorizontalPolyLine(const YPointFArray& points, const YPen& pen, const YPoint& offset)
{
    PolyLineF(points, pen, offset);
}

// The polygon closes along the baseline: points (0,5), (10,2), (20,8) with baseline 12 gain
// (20,12) and (0,12). FillPolygon applies the offset to every point, the two baseline points too,
// which puts the baseline at baseline + offset y. Fewer than two points draw nothing.
void YDrawerToYBitmap::PaintHorizontalGraph(const YPointFArray& points, int baseline, const YColor& color, YColorOp op,
                                            const YPoint& offset)
{
    const int count = points.GetCount();
    if (count < 2)
        return;
    const YColor local = color;
    YGuarded("YDrawerToYBitmap::PaintHorizontalGraph",
             [&]
             {
                 // The curve closed along the baseline, in a list of its own: the caller's stays as it is.
                 YPointFArray outline;
                 outline.SetCount(count + 2);
                 for (int i = 0; i < count; ++i)
                     outline[i] = points[i];
                 outline[count] = YPointF(points[count - 1].x, baseline);
                 outline[count + 1] = YPointF(points[0].x, baseline);
                 FillPolygon(outline, local, op, offset);
             });
}

// Only the upper curve's count is checked; the lower one may have any length. Upper (0,1), (10,2)
// and lower (0,5), (10,6) give the polygon (0,1), (10,2), (10,6), (0,5), the band between them.
void YDrawerToYBitmap::PaintHorizontalIntervalGraph(const YPointFArray& upper, const YPointFArray& lower,
                                                    const YColor& color, YColorOp op, const YPoint& offset)
{
    const int count = upper.GetCount();
    if (count < 2)
        return;
    const YColor local = color;
    YGuarded("YDrawerToYBitmap::PaintHorizontalGraph",
             [&]
             {
                 // The upper curve, then the lower one backwards.
                 const int below = lower.GetCount();
                 YPointFArray outline;
                 outline.SetCount(count + below);
                 for (int i = 0; i < count; ++i)
                     outline[i] = upper[i];
                 for (int i = 0; i < below; ++i)
                     outline[count + i] = lower[below - 1 - i];
                 FillPolygon(outline, local, op, offset);
             });
}

// Writes the colour over the pixel with no colour operation and no guard, and only at a point
// inside the clip once PrepareKernelTarget succeeds.
void YDrawerToYBitmap::SetPixel(const YPoint& point, const YColor& color)
{
    if (Bitmap == nullptr || !Bitmap->GetClip().Contains(point) || !PrepareKernelTarget(*Bitmap))
        return;
    Bitmap->GetRow(point.y)[point.x] = color;
}
