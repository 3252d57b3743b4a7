/*
 * Drawing calls for a target surface, plus placement of pictures fitted into a rectangle. Each
 * YDrawer method forwards to Target, passing coordinates through Shift first; with no target,
 * paint calls do nothing and queries return neutral values. The clip rectangle comes back offset
 * by minus Origin, and the width and height are the target's minus Origin. PlaceFitted works out a
 * fitted picture's size and position from the fit flags. AlphaMaskFitted and BitBltFitted use that
 * place, with a plain blit when the picture keeps its size and a stretch otherwise.
 */
#include "graphics/drawing/YDrawer.h"

#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/fonts/YFont.h"

namespace
{

// Where a fitted picture goes: (x, y) and the extents (w, h) as differences of inclusive corners.
struct YFittedPlace
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// False when the source or dest has no extent.
bool PlaceFitted(const YRectT<int>& dest, const YRectT<int>& source, uint8_t flags, YFittedPlace& place)
{
    // Extents are corner differences, so a rectangle whose x2 is not above x1 (or y2 above y1)
    // places nothing and the callers skip painting.
    const int sw = source.x2 - source.x1;
    const int sh = source.y2 - source.y1;
    const int dw = dest.x2 - dest.x1;
    const int dh = dest.y2 - dest.y1;
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return false;

    // The fitted size: never enlarged, the proportions kept.
    if (dw >= sw && dh >= sh)
    {
        place.w = sw;
        place.h = sh;
    }
    else if (static_cast<int64_t>(dh) * sw < static_cast<int64_t>(dw) * sh)
    {
        place.w = static_cast<int>(static_cast<int64_t>(dh) * sw / sh);
        place.h = dh;
    }
    else
    {
        place.w = dw;
        place.h = static_cast<int>(static_cast<int64_t>(dw) * sh / sw);
    }

    // Stretching replaces the fitted width by the whole dest width, so the proportions are then
    // lost on that axis. Stretch wins over left, and left wins over right.
    if ((flags & YFitStretchWidth) != 0)
    {
        place.x = dest.x1;
        place.w = dw;
    }
    else if ((flags & YFitLeft) != 0)
    {
        place.x = dest.x1;
    }
    else if ((flags & YFitRight) != 0)
    {
        place.x = dest.x2 - place.w;
    }
    else
    {
        // Centred, with the odd pixel on the leading side: dw 60 and w 55 give (5 + 1) / 2 = 3, so
        // 3 pixels on the left and 2 on the right.
        place.x = dest.x1 + (dw - place.w + 1) / 2;
    }

    // The same choice on the vertical axis: stretch wins over top, and top wins over bottom. Dest
    // 60 high and h 30 centred give y1 + 15.
    if ((flags & YFitStretchHeight) != 0)
    {
        place.y = dest.y1;
        place.h = dh;
    }
    else if ((flags & YFitTop) != 0)
    {
        place.y = dest.y1;
    }
    else if ((flags & YFitBottom) != 0)
    {
        place.y = dest.y2 - place.h;
    }
    else
    {
        place.y = dest.y1 + (dh - place.h + 1) / 2;
    }
    return true;
}

} // namespace

int YDrawer::GetWidth()
{
    // A non-zero override wins over the target. With no target the override is returned even when
    // it is 0.
    if (SizeOverride.x != 0 || Target == nullptr)
        return SizeOverride.x;
    // The target's width measured from the origin, so it is the room left to the right of Origin.
    return Target->GetWidth() - Origin.x;
}

int YDrawer::GetHeight()
{
    if (SizeOverride.y != 0 || Target == nullptr)
        return SizeOverride.y;
    return Target->GetHeight() - Origin.y;
}

YAlphaMask* YDrawer::GetStdIcon(YStdIcon icon)
{
    // Target lookups answer null (or a default colour, the colour unchanged, 0, or the size
    // unscaled) when there is no target.
    return Target != nullptr ? Target->GetStdIcon(icon) : nullptr;
}

YBitmap* YDrawer::GetStdBitmap(YStdBitmap bitmap)
{
    return Target != nullptr ? Target->GetStdBitmap(bitmap) : nullptr;
}

YFont* YDrawer::GetStdFont(YStdFont font)
{
    return Target != nullptr ? Target->GetStdFont(font) : nullptr;
}

YColor YDrawer::GetStdColor(YStdColor color)
{
    return Target != nullptr ? Target->GetStdColor(color) : YColor();
}

YColor YDrawer::AdaptColorToStyle(YColor color)
{
    return Target != nullptr ? Target->AdaptColorToStyle(color) : color;
}

int YDrawer::GetStdMetric(YStdMetric metric)
{
    return Target != nullptr ? Target->GetStdMetric(metric) : 0;
}

int YDrawer::ScaleX(int size)
{
    return Target != nullptr ? Target->ScaleX(size) : size;
}

int YDrawer::ScaleY(int size)
{
    return Target != nullptr ? Target->ScaleY(size) : size;
}

uint8_t YDrawer::GetVisualState()
{
    return Target != nullptr ? Target->GetVisualState() : 0;
}

void YDrawer::SetVisualState(uint8_t state)
{
    if (Target != nullptr)
        Target->SetVisualState(state);
}

YRectT<int> YDrawer::GetClipRectangle()
{
    // With no target the clip has negative extents, so anything measured against it by corner
    // differences has no area.
    if (Target == nullptr)
        return YRectT<int>(0, 0, -1, -1);
    return Target->GetClipRectangle().Offset(YPoint(-Origin.x, -Origin.y));
}

void YDrawer::SetClipRectangle(const YRectT<int>& rect)
{
    if (Target != nullptr)
        Target->SetClipRectangle(Shift(rect));
}

void YDrawer::PatBlt(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, uint8_t alpha, YColorOp op)
{
    if (Target != nullptr)
        Target->PatBlt(Shift(dest), bitmap, source, alpha, op);
}

void YDrawer::BitBlt(YRectT<int> dest, const YBitmap* bitmap, YPoint source, uint8_t alpha, YColorOp op)
{
    if (Target != nullptr)
        Target->BitBlt(Shift(dest), bitmap, source, alpha, op);
}

void YDrawer::AlphaMask(YRectT<int> dest, const YAlphaMask* mask, YPoint source, const YColor& color, YColorOp op)
{
    const YColor local = color;
    if (Target != nullptr)
        Target->AlphaMask(Shift(dest), mask, source, local, op);
}

void YDrawer::StretchBlt(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, uint8_t alpha, YColorOp op)
{
    if (Target != nullptr)
        Target->StretchBlt(Shift(dest), bitmap, source, alpha, op);
}

void YDrawer::StretchBltH(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, uint8_t alpha, YColorOp op)
{
    if (Target != nullptr)
        Target->StretchBltH(Shift(dest), bitmap, source, alpha, op);
}

void YDrawer::StretchBltV(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, uint8_t alpha, YColorOp op)
{
    if (Target != nullptr)
        Target->StretchBltV(Shift(dest), bitmap, source, alpha, op);
}

void YDrawer::AlignedTextOut(const YFont* font, YRectT<int> box, const YString& text, uint8_t flags,
                             const YColor& color, YColorOp op)
{
    const YColor local = color;
    // Shifted here because DrawAlignedText hands its box to the target unshifted. Both the shadow
    // and the text use this shifted box.
    box = Shift(box);
    if (font == nullptr || local.A == 0)
        return;
    // The shadow: inverted colour, one pixel right and down, under text of 11 pixels or more.
    const uint8_t shadow = static_cast<uint8_t>(((local.A + 1) * TextShadowAlpha) >> 8);
    // Small fonts (line height plus vertical space under 11) and a shadow alpha that rounds to 0
    // get no shadow.
    if (font->GetLineHeight() + font->VerticalSpace >= 11 && shadow != 0)
    {
        const YColor shadowColor(255 - local.R, 255 - local.G, 255 - local.B, shadow);
        DrawAlignedText(font, box.Offset(YPoint(1, 1)), text, flags, shadowColor, op);
    }
    DrawAlignedText(font, box, text, flags, local, op);
}

void YDrawer::DrawAlignedText(const YFont* font, YRectT<int> box, const YString& text, uint8_t flags,
                              const YColor& color, YColorOp op)
{
    const YColor local = color;
    // Expects a box already shifted to target coordinates; AlignedTextOut does that shift before
    // calling here.
    if (Target != nullptr)
        Target->DrawAlignedText(font, box, text, flags, local, op);
}

void YDrawer::LineTo(const YPoint& point, const YPen& pen)
{
    if (Target != nullptr)
        Target->LineTo(Shift(point), pen);
}

void YDrawer::Line(const YPoint& from, const YPoint& to, const YPen& pen)
{
    if (Target != nullptr)
        Target->Line(Shift(from), Shift(to), pen);
}

void YDrawer::LineToF(const YPointF& point, const YPen& pen)
{
    if (Target != nullptr)
        Target->LineToF(Shift(point), pen);
}

void YDrawer::LineF(const YPointF& from, const YPointF& to, const YPen& pen)
{
    if (Target != nullptr)
        Target->LineF(Shift(from), Shift(to), pen);
}

void YDrawer::EndLineTo()
{
    if (Target != nullptr)
        Target->EndLineTo();
}

void YDrawer::Rectangle(YRectT<int> rect, const YColor& color, YColorOp op)
{
    const YColor local = color;
    if (Target != nullptr)
        Target->Rectangle(Shift(rect), local, op);
}

void YDrawer::FillRectangle(YRectT<int> rect, const YColor& color, YColorOp op)
{
    const YColor local = color;
    if (Target != nullptr)
        Target->FillRectangle(Shift(rect), local, op);
}

void YDrawer::FillRectangleGradient(YRectT<int> rect, const YColor& from, const YColor& to, int orientation,
                                    YColorOp op)
{
    const YColor localFrom = from;
    const YColor localTo = to;
    if (Target != nullptr)
        Target->FillRectangleGradient(Shift(rect), localFrom, localTo, orientation, op);
}

void YDrawer::RoundRectangle(YRectT<int> rect, int radius, const YColor& color, YColorOp op)
{
    const YColor local = color;
    if (Target != nullptr)
        Target->RoundRectangle(Shift(rect), radius, local, op);
}

void YDrawer::FillRoundRectangle(YRectT<int> rect, int radius, const YColor& color, YColorOp op)
{
    const YColor local = color;
    if (Target != nullptr)
        Target->FillRoundRectangle(Shift(rect), radius, local, op);
}

void YDrawer::Circle(YPoint centre, int radius, const YColor& color, YColorOp op)
{
    const YColor local = color;
    if (Target != nullptr)
        Target->Circle(Shift(centre), radius, local, op);
}

void YDrawer::FillCircle(YPoint centre, int radius, const YColor& color, YColorOp op)
{
    const YColor local = color;
    if (Target != nullptr)
        Target->FillCircle(Shift(centre), radius, local, op);
}

void YDrawer::FillTriangle(YPoint a, YPoint b, YPoint c, const YColor& color, YColorOp op)
{
    const YColor local = color;
    if (Target != nullptr)
        Target->FillTriangle(Shift(a), Shift(b), Shift(c), local, op);
}

void YDrawer::PolyLine(const YPointArray& points, const YPen& pen, const YPoint& offset)
{
    if (Target != nullptr)
        Target->PolyLine(points, pen, Shift(offset));
}

void YDrawer::PolyLineF(const YPointFArray& points, const YPen& pen, const YPoint& offset)
{
    if (Target != nullptr)
        Target->PolyLineF(points, pen, Shift(offset));
}

void YDrawer::FillPolygon(const YPointArray& points, const YColor& color, YColorOp op, const YPoint& offset)
{
    const YColor local = color;
    if (Target != nullptr)
        Target->FillPolygon(points, local, op, Shift(offset));
}

void YDrawer::FillPolygon(const YPointFArray& points, const YColor& color, YColorOp op, const YPoint& offset)
{
    const YColor local = color;
    if (Target != nullptr)
        Target->FillPolygon(points, local, op, Shift(offset));
}

void YDrawer::PaintHorizontalPolyLine(const YPointFArray& points, const YPen& pen, const YPoint& offset)
{
    if (Target != nullptr)
        Target->PaintHorizontalPolyLine(points, pen, Shift(offset));
}

void YDrawer::PaintHorizontalGraph(const YPointFArray& points, int baseline, const YColor& color, YColorOp op,
                                   const YPoint& offset)
{
    const YColor local = color;
    if (Target != nullptr)
        Target->PaintHorizontalGraph(points, baseline, local, op, Shift(offset));
}

void YDrawer::PaintHorizontalIntervalGraph(const YPointFArray& upper, const YPointFArray& lower, const YColor& color,
                                           YColorOp op, const YPoint& offset)
{
    const YColor local = color;
    if (Target != nullptr)
        Target->PaintHorizontalIntervalGraph(upper, lower, local, op, Shift(offset));
}

void YDrawer::SetPixel(const YPoint& point, const YColor& color)
{
    const YColor local = color;
    if (Target != nullptr)
        Target->SetPixel(Shift(point), local);
}

void YDrawer::AlphaMaskFitted(YRectT<int> dest, const YAlphaMask* mask, YRectT<int> source, uint8_t flags,
                              const YColor& color, YColorOp op)
{
    YFittedPlace place;
    // A null mask or a source or dest without extent paints nothing.
    if (mask == nullptr || !PlaceFitted(dest, source, flags, place))
        return;
    // Built from x + w because the place holds corner differences, matching the source's x2 - x1
    // form.
    const YRectT<int> target(place.x, place.y, place.x + place.w, place.y + place.h);
    // Unscaled: paints the mask directly in the colour, from the source's top-left corner.
    if (place.w == source.x2 - source.x1 && place.h == source.y2 - source.y1)
    {
        AlphaMaskColor(target, mask, source.GetTopLeft(), color, op);
        return;
    }
    // The coloured bitmap is a cache of the mask, kept for its last colour.
    const YBitmap* colored = const_cast<YAlphaMask*>(mask)->GetColoredBitmap(color);
    // Scaled: the colour reaches the stretch only through the coloured bitmap, so the blit itself
    // runs at full alpha 255.
    StretchBlt(target, colored, source, 255, op);
}

void YDrawer::BitBltFitted(YRectT<int> dest, const YBitmap* bitmap, YRectT<int> source, uint8_t flags, uint8_t alpha,
                           YColorOp op)
{
    YFittedPlace place;
    if (bitmap == nullptr || !PlaceFitted(dest, source, flags, place))
        return;
    const YRectT<int> target(place.x, place.y, place.x + place.w, place.y + place.h);
    // As in AlphaMaskFitted, a picture that keeps its source size is blitted from the source
    // corner, and one that was shrunk or stretched goes through StretchBlt with the caller's
    // alpha.
    if (place.w == source.x2 - source.x1 && place.h == source.y2 - source.y1)
        BitBltAt(target, bitmap, source.GetTopLeft(), alpha, op);
    else
        StretchBlt(target, bitmap, source, alpha, op);
}
