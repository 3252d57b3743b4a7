/*
 * Keeps a value clamped into a fixed range and paints it as a translucent track whose filled part
 * is proportional to the value's place in that range. SetValue repaints only when the filled pixel
 * width would change.
 */
#include "gui/dialogs/YProgressBarControl.h"

#include "graphics/drawing/YDrawer.h"

#include <algorithm>

// A maximum given below the minimum is raised to it, so the range is never inverted; a range of
// zero width makes GetRelativeValue answer 0.
YProgressBarControl::YProgressBarControl(YControl* parent, const YString& name, double minimum, double maximum)
    : YControl(parent, name), Minimum(minimum), Maximum(std::max(minimum, maximum)), Value(minimum)
{
    SetFlag(YFlagTabStop, false);
    SetLayoutRatio({100, 0});
}

void YProgressBarControl::SetValue(double value)
{
    value = std::clamp(value, Minimum, Maximum);
    if (value == Value)
        return;
    int width = GetSize().x;
    // Compares the filled pixels before and after the change: on a 200-pixel bar from 0 to 1000,
    // moving from 500 to 502 keeps 100 pixels and skips the repaint.
    int before = static_cast<int>(GetRelativeValue() * width);
    Value = value;
    if (static_cast<int>(GetRelativeValue() * width) != before)
        Invalidate();
}

double YProgressBarControl::GetRelativeValue() const
{
    if (Maximum <= Minimum)
        return 0;
    return (Value - Minimum) / (Maximum - Minimum);
}

void YProgressBarControl::GetContentSize(int& w, int& h)
{
    w = 100;
    h = 14;
}

void YProgressBarControl::Paint(YDrawer& drawer)
{
    YRect rect = GetClientRect();
    if (rect.IsEmpty())
        return;
    YColor shape = drawer.GetStdColor(YStdColor::Shape);
    YColor text = drawer.GetStdColor(YStdColor::Text);
    drawer.FillRectangle(rect, YColor(shape.R, shape.G, shape.B, 48), YColorOp::Alphablend);
    // Rounded to the nearest pixel; the right edge below is inclusive, hence the minus one.
    int filled = static_cast<int>(GetRelativeValue() * rect.GetWidth() + 0.5);
    if (filled > 0)
        drawer.FillRectangle({rect.x1, rect.y1, rect.x1 + filled - 1, rect.y2}, YColor(text.R, text.G, text.B, 160),
                             YColorOp::Alphablend);
    drawer.Rectangle(rect, YColor(shape.R, shape.G, shape.B, 160), YColorOp::Alphablend);
}
