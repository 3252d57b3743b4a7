/*
 * Draws the four object kinds into the box their base class has placed: a picture looked up by
 * kind, a line centred in its spacing, a rectangle with an optional one-pixel border, and a bar on
 * a numeric scale with a border and a middle mark. Colours come through the context's drawer. Only
 * the picture and the line report natural sizes that depend on their data; the other two ask for a
 * single pixel and take their size from the Width and Height fields.
 */
#include "graphics/stml/YSTMLObjects.h"

#include <algorithm>
#include <cmath>

#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/drawing/YDrawer.h"
#include "graphics/stml/YSTML.h"

namespace
{

YRectT<int> WholePicture(const YBaseBitmap& picture)
{
    // The source rectangle covering every pixel of the picture, in inclusive coordinates.
    return YRectT<int>(0, 0, picture.GetWidth() - 1, picture.GetHeight() - 1);
}

// The pixel offset of a value on a scale of the width; values far off the scale are held to a
// range whose pixels still fit an integer.
int32_t ScaleOffset(double value, double minimum, double maximum, int64_t width)
{
    // Value 0.5 on a 0..1 scale with width 100 gives 50. The clamp keeps the truncated result
    // inside int32_t even for values far outside the scale.
    const double offset = (value - minimum) * width / (maximum - minimum);
    return static_cast<int32_t>(std::trunc(std::clamp(offset, -1e9, 1e9)));
}

} // namespace

// Picture

YBaseBitmap* YSTMLImage::GetPicture(YSTMLContext& context) const
{
    switch (Kind)
    {
        case StdIcon: return context.Drawer->GetStdIcon(static_cast<YStdIcon>(Value));
        case StdBitmap: return context.Drawer->GetStdBitmap(static_cast<YStdBitmap>(Value));
        // Any kind other than the two standard ones is looked up in the document; with no document
        // there is no picture.
        default: return context.Document != nullptr ? context.Document->FindImage(Value) : nullptr;
    }
}

YVector2DT<int> YSTMLImage::GetNaturalSize(YSTMLContext& context)
{
    const YBaseBitmap* picture = GetPicture(context);
    return picture != nullptr ? picture->GetSize() : YVector2DT<int>(0, 0);
}

void YSTMLImage::PaintObject(YSTMLContext& context, const YRectT<int>& box, bool inverted)
{
    YDrawer& drawer = *context.Drawer;
    YColor shape = drawer.GetStdColor(YStdColor::Shape);
    if (Kind == StdIcon)
    {
        const YAlphaMask* mask = drawer.GetStdIcon(static_cast<YStdIcon>(Value));
        if (mask == nullptr)
            return;
        // The icon is a mask tinted with the shape colour, and inverted painting swaps that for
        // its contrasting colour.
        if (inverted)
            shape.MakeContrasting();
        drawer.AlphaMaskFitted(box, mask, WholePicture(*mask), 0, shape, YColorOp::Alphablend);
        return;
    }
    const YBitmap* bitmap = static_cast<const YBitmap*>(GetPicture(context));
    if (bitmap == nullptr)
        return;
    // Bitmaps keep their own colours and are stretched to the box, with the shape colour's alpha
    // passed along.
    drawer.StretchBlt(box, bitmap, WholePicture(*bitmap), shape.A, YColorOp::Alphablend);
}

// Line

YVector2DT<int> YSTMLLine::GetNaturalSize(YSTMLContext&)
{
    // With the default spacing of 6 and thickness 1, the line asks for 13 by 13 pixels.
    return YVector2DT<int>(YSTMLClamp(2 * int64_t(HorizontalSpace) + 1),
                           YSTMLClamp(2 * int64_t(VerticalSpace) + Thickness));
}

void YSTMLLine::PaintObject(YSTMLContext& context, const YRectT<int>& box, bool inverted)
{
    YDrawer& drawer = *context.Drawer;
    YColor color = Color == -1 ? context.Color : drawer.GetStdColor(static_cast<YStdColor>(Color));
    // Opacity scales the alpha: alpha 255 with opacity 200 gives (256 x 200) >> 8 = 200. A colour
    // with alpha 0 stays 0 and nothing is drawn.
    color.A = static_cast<uint8_t>(((color.A + 1) * Opacity) >> 8);
    if (color.A == 0)
        return;
    if (inverted)
        color = YColor(255 - color.R, 255 - color.G, 255 - color.B, color.A);
    // Centres the line's rows in the box: rows 0..12 with thickness 1 give top (0+12+1-1)/2 = 6.
    // The horizontal spacing is cut from both ends.
    const int64_t top = (int64_t(box.y1) + box.y2 + 1 - Thickness) / 2;
    drawer.FillRectangle(YRectT<int>(YSTMLClamp(int64_t(box.x1) + HorizontalSpace), YSTMLClamp(top),
                                     YSTMLClamp(int64_t(box.x2) - HorizontalSpace), YSTMLClamp(top + Thickness - 1)),
                         color, YColorOp::Alphablend);
}

// Rectangle

void YSTMLRectangle::PaintObject(YSTMLContext& context, const YRectT<int>& box, bool)
{
    YDrawer& drawer = *context.Drawer;
    YRectT<int> inner = box;
    if (BorderColor.A != 0)
    {
        drawer.Rectangle(box, drawer.AdaptColorToStyle(BorderColor), YColorOp::Alphablend);
        // The fill shrinks by one pixel on each side so it leaves the border uncovered.
        inner = YRectT<int>(box.x1 + 1, box.y1 + 1, box.x2 - 1, box.y2 - 1);
    }
    if (Color.A != 0)
        drawer.FillRectangle(inner, Color, YColorOp::Alphablend);
}

// Indicator

void YSTMLIndicator::PaintObject(YSTMLContext& context, const YRectT<int>& box, bool)
{
    YDrawer& drawer = *context.Drawer;
    // The scale spans x2 - x1 pixels, so a value at the maximum lands on the last column, x2.
    const int64_t width = int64_t(box.x2) - box.x1;
    // Without a scale (or with one that is no number) there is no bar and no middle mark.
    const bool scaled =
        Maximum != Minimum && std::isfinite(Maximum - Minimum) && std::isfinite(Value) && std::isfinite(Middle);
    const int32_t middle = scaled ? YSTMLClamp(int64_t(box.x1) + ScaleOffset(Middle, Minimum, Maximum, width)) : box.x1;
    if (scaled && Color.A != 0)
    {
        // The value is held inside the scale whichever of Minimum and Maximum is larger, so the
        // bar's value end stays within x1..x2.
        const double value = std::clamp(Value, std::min(Minimum, Maximum), std::max(Minimum, Maximum));
        const int32_t at = YSTMLClamp(int64_t(box.x1) + ScaleOffset(value, Minimum, Maximum, width));
        int32_t top = box.y1 + 1;
        int32_t bottom = box.y2 - 1;
        // A box under three rows high leaves top below bottom; swapping restores the order, so a
        // two-row box gets a bar over both rows.
        if (int64_t(box.y2) - box.y1 + 1 < 3)
            std::swap(top, bottom);
        // The bar runs from the middle mark to the value, in whichever direction the value lies.
        FillDoubleGradient(drawer, YRectT<int>(std::min(middle, at), top, std::max(middle, at), bottom),
                           drawer.AdaptColorToStyle(Color));
    }
    if (BorderColor.A != 0)
    {
        const YColor border = drawer.AdaptColorToStyle(BorderColor);
        // The outline sits one pixel inside the box. The middle mark is three columns wide,
        // centred on the middle, and starts two rows inside the box.
        drawer.Rectangle(YRectT<int>(box.x1 + 1, box.y1 + 1, box.x2 - 1, box.y2 - 1), border, YColorOp::Alphablend);
        if (scaled)
            drawer.FillRectangle(YRectT<int>(middle - 1, box.y1 + 2, middle + 1, box.y2 - 2), border,
                                 YColorOp::Alphablend);
    }
}
