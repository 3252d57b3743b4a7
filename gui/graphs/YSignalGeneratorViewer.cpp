/*
 * Paints one period of the generator's wave table, sampled once per pixel column with linear
 * interpolation under the generator's lock, and turns mouse input into edits of the bound Phase. A
 * left-button drag adds the horizontal travel as a fraction of the width and warps the pointer
 * back to its anchor, the wheel moves the phase in steps of 0.01, and a double click resets it to
 * 0. Every edit is clamped to -1 .. 1 and goes through Notify. Without a generator nothing is
 * painted and every message goes to the base control; without a phase the mouse is left to the
 * base control too.
 */
#include "gui/graphs/YSignalGeneratorViewer.h"

#include "dsp/generators/YSignalGenerator.h"
#include "foundation/threads/YLockGuard.h"
#include "gui/controls/YStyle.h"
#include "gui/controls/YWindowSystem.h"
#include "gui/controls/YWindows.h"

#include <algorithm>
#include <cmath>

namespace
{
// Scales the alpha by factor / 256; for example alpha 255 with factor 200 gives 256 * 200 / 256 =
// 200, while alpha 0 stays 0.
YColor ViewerAlpha(YColor color, int factor)
{
    color.A = uint8_t((color.A + 1) * factor / 256);
    return color;
}
} // namespace

YSignalGeneratorViewer::YSignalGeneratorViewer(YControl* parent, const YString& name, YSignalGenerator* generator)
    : YControl(parent, name), Generator(generator)
{
    SetFlag(YFlagTabStop, false);
    SetControlType(static_cast<int>(YControlType::NoBackground));
}

void YSignalGeneratorViewer::GetContentSize(int& w, int& h)
{
    w = 1;
    // The height is 92 pixels scaled by the style; the width asks for only 1 pixel.
    h = GetStyle()->ScaleY(92);
}

void YSignalGeneratorViewer::Paint(YDrawer& drawer)
{
    const YRect client = GetClientRect();
    if (!Generator || client.IsEmpty())
        return;
    const int left = client.x1, top = client.y1, right = client.x2, bottom = client.y2;
    const YColor shape = drawer.GetStdColor(YStdColor::Shape);
    const YColor curve = ViewerAlpha(shape, 200), fill = ViewerAlpha(shape, 100), centreLine = ViewerAlpha(shape, 80);
    const int centre = (top + bottom) / 2;
    drawer.Line({left + 5, centre}, {right - 5, centre}, YPen{centreLine, YColorOp::Alphablend, 1});
    // Inside the 5-pixel margins the inclusive height bottom - top + 1 leaves bottom - top - 9
    // rows, and the width leaves right - left - 9 columns; returning when there are no columns
    // also keeps the divisor in the loop non-zero.
    const int g = bottom - top - 9;
    if (right - left - 9 <= 0 || g <= 1)
        return;

    // One period across the area, 5 pixels inside every edge: -1 at the bottom, +1 at the top.
    {
        // The table is read only while the generator's lock is held; the lock is released at the
        // end of the block, before anything is drawn.
        YLockGuard hold(Generator->GetLock());
        const float* table = Generator->GetTable();
        const int size = YSignalGenerator::TableSize;
        Points.SetCount(0);
        // Column k runs from left + 5 to right - 5, so p = k / columns * size stays below size and
        // the last column falls just short of a full period.
        for (int k = 0; left + k + 5 <= right - 5; ++k)
        {
            const double p = double(k) / (right - left - 9) * size;
            // i is the table index at or below p and f is how far p lies toward the next entry; (i
            // + 1) % size wraps to entry 0 after the last one.
            const int i = int(std::trunc(p)) % size;
            const double f = p - std::trunc(p);
            const double v = f * table[(i + 1) % size] + (1 - f) * table[i];
            // For top 0 and bottom 100: g is 91 and g / 2 is 45, so v = 0 gives y 50 (the centre
            // line), v = 1 gives 5 and v = -1 gives 95.
            Points.Append(YPointF(left + k + 5, bottom - 5 - ((g / 2) * v + g / 2)));
        }
    }
    // The area between the curve and the centre line is filled first, then the 2-pixel curve is
    // drawn over it.
    drawer.PaintHorizontalGraph(Points, centre, fill, YColorOp::Alphablend, YPoint());
    drawer.PaintHorizontalPolyLine(Points, YPen{curve, YColorOp::Alphablend, 2}, YPoint());
}

// The window's OnChange is posted first, then ChangeEvent goes to the owner, which applies the
// phase, then the viewer repaints.
void YSignalGeneratorViewer::Notify()
{
    ExecuteOnChange();
    YOnNotifyParams params;
    params.sender = this;
    ChangeEvent.Execute(params);
    Invalidate();
}

bool YSignalGeneratorViewer::OnMessage(YWindowMessage& message)
{
    // Message types after YMsgWheel in the message enumeration go straight to the base control.
    if (!Generator || message.type > YMsgWheel)
        return YControl::OnMessage(message);
    const YRect rect = GetRectInWindow();
    // The pointer position relative to the control's own rectangle in the window.
    const YSize point{message.x - rect.x1, message.y - rect.y1};
    switch (message.type)
    {
        case YMsgLeftDown:
            // Without a bound phase the button messages fall through to the base control.
            if (!Phase)
                break;
            Dragging = true;
            Anchor = point;
            return true;
        case YMsgLeftUp:
            if (!Phase)
                break;
            Dragging = false;
            return true;
        case YMsgLeftDoubleClick:
            if (!Phase)
                break;
            *Phase = 0;
            Notify();
            return true;
        case YMsgMouseMove:
        {
            if (!Dragging || !Phase)
                break;
            // The phase grows by the horizontal travel over the client width: in a 200-pixel-wide
            // control, 50 pixels to the right add 0.25.
            const YRect client = GetClientRect();
            *Phase = std::clamp(*Phase + double(point.x - Anchor.x) / (client.x2 - client.x1 + 1), -1.0, 1.0);
            Notify();
            // Only a move away from the anchor warps the pointer; when the warp fails the anchor
            // moves to the pointer, so the next move is measured from where it really is.
            if (point.x != Anchor.x || point.y != Anchor.y)
            {
                // The pointer goes back to the anchor, so that a drag can go on without limit.
                if (!SetCursorPosition({rect.x1 + Anchor.x, rect.y1 + Anchor.y}))
                    Anchor = point;
            }
            return true;
        }
        case YMsgWheel:
        {
            if (!Phase)
                break;
            const int delta = message.wheel;
            // Every 120 units of wheel give one step, truncated, so 240 gives 2 and 180 gives 1; a
            // delta under 120 still gives one step in its direction.
            const int steps = std::abs(delta) >= 120 ? delta / 120 : (delta > 0) - (delta < 0);
            *Phase = std::clamp(*Phase + steps * 0.01, -1.0, 1.0);
            Notify();
            return true;
        }
        default: break;
    }
    return YControl::OnMessage(message);
}

// The hollow cursor shows while a drag holds the pointer at its anchor; the left-right arrow shows
// only when a phase can be edited.
YStdCursor YSignalGeneratorViewer::GetCursor(const YSize& point)
{
    if (Dragging)
        return YStdCursor::Hollow;
    if (Phase)
        return YStdCursor::ArrowLR;
    return YControl::GetCursor(point);
}
