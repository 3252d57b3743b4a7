/*
 * Supplies the neutral defaults of the item operations (zero sizes, no painting, single line) and
 * the background shared by every item: inversion, border lines and fills, taken from the drawer's
 * standard text colour unless a fill colour is set. The return value of PaintBackground tells the
 * caller which inversion to hand on to the content.
 */
#include "graphics/stml/YSTMLItem.h"

#include <algorithm>

#include "graphics/drawing/YDrawer.h"

namespace
{

YColor InvertRGB(YColor color)
{
    return YColor(255 - color.R, 255 - color.G, 255 - color.B, color.A);
}

uint8_t ScaleAlpha(uint8_t alpha, uint8_t opacity)
{
    // Scales alpha by opacity in 1/256 steps: alpha 255 stays 255 at opacity 255 and becomes 128
    // at opacity 128; opacity 0 always gives 0.
    return static_cast<uint8_t>(((alpha + 1) * opacity) >> 8);
}

} // namespace

int32_t YSTMLItem::Arrange(YSTMLContext&, int32_t, int32_t)
{
    return 0;
}

int32_t YSTMLItem::GetHeightForWidth(YSTMLContext&, int32_t, int32_t&)
{
    return 0;
}

int32_t YSTMLItem::GetMinimalWidth(YSTMLContext&)
{
    return 0;
}

int32_t YSTMLItem::GetMinimalHeight(YSTMLContext&)
{
    return 0;
}

void YSTMLItem::Paint(YSTMLContext&, const YRectT<int>&, bool) {}

bool YSTMLItem::IsMultiLine() const
{
    return false;
}

bool YSTMLItem::PaintBackground(YSTMLContext& context, YRectT<int> rect, bool inverted, int32_t borderLines,
                                uint8_t borderOpacity) const
{
    YDrawer& drawer = *context.Drawer;
    YColor text = drawer.GetStdColor(YStdColor::Text);
    if (inverted)
        text = InvertRGB(text);

    // An inverted item: the whole rectangle in the text colour, the content on it inverted.
    if (Invert)
    {
        YColor color = text;
        color.A = ScaleAlpha(color.A, 255);
        FillDoubleGradient(drawer, rect, color);
        // The content's inversion flips, and an inverted item gets no border lines and no fill.
        return !inverted;
    }
    // Border lines, each one pixel further in.
    if (borderLines > 0)
    {
        YColor color = text;
        color.A = ScaleAlpha(color.A, borderOpacity);
        // The loop stops once shrinking empties the rectangle, so more lines than a small item can
        // hold stop at its centre.
        for (int32_t line = 0; line < borderLines && !rect.IsEmpty(); line++)
        {
            drawer.Rectangle(rect, color, YColorOp::Alphablend);
            rect = YRectT<int>(rect.x1 + 1, rect.y1 + 1, rect.x2 - 1, rect.y2 - 1);
        }
    }
    // A fill in the text colour wins over FillColor and keeps the content's inversion as it was; a
    // FillColor fill instead returns false, so its content paints as not inverted.
    if (FillOpacity != 0)
    {
        YColor color = text;
        color.A = ScaleAlpha(color.A, FillOpacity);
        FillDoubleGradient(drawer, rect, color);
        return inverted;
    }
    if (FillColor.A != 0)
    {
        YColor color = FillColor;
        if (inverted)
            color.MakeContrasting();
        FillDoubleGradient(drawer, rect, color);
        return false;
    }
    return inverted;
}

void YSTMLItem::FillDoubleGradient(YDrawer& drawer, const YRectT<int>& rect, const YColor& color)
{
    // Nothing outside the clip; a rectangle far off any surface is never handed on.
    if (rect.IsEmpty() || rect.Intersect(drawer.GetClipRectangle()).IsEmpty())
        return;
    // The shade: 16 steps darker for a bright colour, 16 brighter for a dark one.
    YColor shade(16, 16, 16, color.A);
    // Scaling each channel by target / d keeps the hue. Example: (200, 100, 0) has d 200 and
    // target 184, giving the shade (184, 92, 0); (50, 20, 10) gives target 66 and the shade (66,
    // 26, 13); black keeps the grey shade (16, 16, 16).
    const int32_t d = std::max({color.R, color.G, color.B});
    if (d > 0)
    {
        const int32_t target = d >= 128 ? d - 16 : d + 16;
        shade.R = static_cast<uint8_t>(color.R * target / d);
        shade.G = static_cast<uint8_t>(color.G * target / d);
        shade.B = static_cast<uint8_t>(color.B * target / d);
    }
    drawer.FillGradientDouble(rect, color, shade, 2, YColorOp::Alphablend);
}
