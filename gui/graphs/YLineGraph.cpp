/*
 * Draws a vertical marker line over the editor's graph area and lets the user drag it.
 * UpdateTransform copies the editor's view and graph area into a private linear map that
 * LineColumn, HitTest and dragging all use, so it must run after each relayout or view change.
 * Paint records the name label's rectangle, which HitTest then also accepts as a grab point. A
 * drag starts with a left press on the line or label, writes the bound value on each mouse move
 * and ends with the left release.
 */
#include "gui/graphs/YLineGraph.h"

#include "graphics/drawing/YDrawer.h"
#include "graphics/drawing/YDrawerClipScope.h"
#include "graphics/fonts/YFont.h"
#include "gui/graphs/YGraphEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

YLineGraphVertical::YLineGraphVertical()
{
    Opacity = 0.9f;
}

YString YLineGraphVertical::LabelText(YGraphEditor& editor, const double* value) const
{
    return editor.XFormatter(editor, *value);
}

void YLineGraphVertical::UpdateTransform(YGraphEditor& editor)
{
    const YRect& area = editor.GetGraphArea();
    const double xSpan = editor.XView.End - editor.XView.Start;
    const double ySpan = editor.YView.End - editor.YView.Start;
    // Pixel = (unit + offset) * scale + origin. Example: area x1 10, x2 210 and X view 0.25 ..
    // 0.75 give XScale 400, so unit 0.5 lands on (0.5 - 0.25) * 400 + 10 = 110. A zero view span
    // sets both scales to 0 instead of dividing by zero.
    XOffset = -editor.XView.Start;
    XScale = xSpan != 0 ? (area.x2 - area.x1) / xSpan : 0;
    XInverseScale = XScale != 0 ? 1 / XScale : 0;
    XOrigin = area.x1;
    YOffset = -editor.YView.Start;
    // Y runs upward: the origin is the area's bottom edge and the scale is negative, so a larger
    // unit gives a smaller pixel row.
    YScale = ySpan != 0 ? (area.y1 - area.y2) / ySpan : 0;
    YInverseScale = YScale != 0 ? 1 / YScale : 0;
    YOrigin = area.y2;
}

int YLineGraphVertical::LineColumn() const
{
    return int(std::floor((ValueToUnit(Value) + XOffset) * XScale + XOrigin + 0.5));
}

void YLineGraphVertical::Paint(YGraphEditor& editor, YDrawer& drawer)
{
    if (!Value)
        return;
    const YRect& area = editor.GetGraphArea();
    YDrawerClipScope clip(drawer);
    clip.Set(area, true);
    if (clip.IsEmpty())
        return;
    const YColor color = GetColor(editor, drawer);
    const int x = LineColumn();
    const YPen pen{color, YColorOp::Alphablend, GetFlag(ThickLine) ? 2 : 1};
    drawer.LineToF(YPointF(x, area.y1), pen);
    drawer.LineToF(YPointF(x, area.y2), pen);
    drawer.EndLineTo();
    // While the line is dragged, the editor's status box shows the value's label; alpha 0 selects
    // the standard colour.
    if (GetFlag(Dragging))
        editor.SetStatusText(LabelText(editor, Value), YColor(255, 255, 255, 0));

    // The name label beside the line.
    YFont* font = drawer.GetStdFont(YStdFont(-1));
    if (!GetFlag(ShowName) || Name.IsEmpty() || !font)
    {
        LabelRect = {0, 0, -1, -1};
        return;
    }
    const YVector2DT<int> size = font->GetTextSize(Name);
    YRect label;
    // Left placement ends the label one pixel before the line and right placement starts it one
    // pixel after; with neither, the label is centred on the column.
    if (LabelPlacement & PlaceLeft)
        label.x1 = x - 1 - size.x + 1;
    else if (LabelPlacement & PlaceRight)
        label.x1 = x + 1;
    else
        label.x1 = x - size.x / 2;
    label.x2 = label.x1 + size.x - 1;
    if (LabelPlacement & PlaceTop)
        label.y1 = area.y1;
    else if (LabelPlacement & PlaceBottom)
        label.y1 = area.y2 - size.y + 1;
    else
        label.y1 = (area.y1 + area.y2 - size.y) / 2;
    label.y2 = label.y1 + size.y - 1;
    const YRect box{label.x1 - 2, label.y1 - 2, label.x2 + 2, label.y2 + 2};
    drawer.FillRectangle(box, color, YColorOp::Alphablend);
    // Luma weights that sum to 65536 choose the text colour: red 255,0,0 gives 76 and white text,
    // while yellow 255,255,0 gives 225 and black text.
    const int luminance = (19595 * color.R + 38469 * color.G + 7471 * color.B) / 65536;
    const YColor text = luminance >= 128 ? YColor(0, 0, 0, 255) : YColor(255, 255, 255, 255);
    drawer.AlignedTextOut(font, label, Name, 1 | 8 | 16, text, YColorOp::Alphablend);
    // HitTest uses this rectangle, so the label works as a grab handle.
    LabelRect = label;
}

bool YLineGraphVertical::HitTest(const YSize& point) const
{
    if (!Value)
        return false;
    if (!LabelRect.IsEmpty() && LabelRect.Contains(point))
        return true;
    const int x = int(std::trunc((ValueToUnit(Value) + XOffset) * XScale + XOrigin));
    return std::abs(point.x - x) < 4;
}

int YLineGraphVertical::OnMessage(YGraphEditor& editor, YWindowMessage& message)
{
    if (!Value)
        return 0;
    const YRect rect = editor.GetRectInWindow();
    // Window coordinates minus the editor's window position give control coordinates, the space
    // that HitTest and the transform use. A return of 1 takes the message and 0 passes it on.
    const YSize point{message.x - rect.x1, message.y - rect.y1};
    switch (message.type)
    {
        case YMsgLeftDown:
            if (!HitTest(point))
                return 0;
            SetFlag(Dragging);
            return 1;
        case YMsgLeftUp:
            if (!GetFlag(Dragging))
                return 0;
            SetFlag(Dragging, false);
            editor.Invalidate();
            return 1;
        case YMsgMouseMove:
        {
            if (!GetFlag(Dragging))
                return 0;
            // This inverts the transform: with XScale 400, origin 10 and offset -0.25, pixel 110
            // gives 100 / 400 + 0.25 = 0.5. The clamp pins the value at an end when the drag goes
            // past the area.
            const double unit = std::clamp((point.x - XOrigin) * XInverseScale - XOffset, 0.0, 1.0);
            *Value = UnitToValue(&unit);
            editor.Invalidate();
            YOnNotifyParams params;
            params.sender = this;
            ChangeEvent.Execute(params);
            return 1;
        }
        default: return 0;
    }
}

int YLineGraphVertical::GetCursor(YGraphEditor&, const YSize& point, const YWindowMessage*)
{
    return GetFlag(Dragging) || HitTest(point) ? int(YStdCursor::ArrowLR) : -1;
}

double YLineGraphVerticalLogFrequency::ValueToUnit(const double* value) const
{
    // The range spans exactly three decades, so dividing by 3 maps it onto 0 .. 1. For example,
    // log10 2000 ≈ 3.301 gives 2 / 3.
    return std::clamp((*value - LogMinimum) / 3, 0.0, 1.0);
}

double YLineGraphVerticalLogFrequency::UnitToValue(const double* unit) const
{
    // This is the inverse: unit 0.5 gives 1.301 + 1.5 = 2.801, about 632 Hz. The result is clamped
    // to the same range.
    return std::clamp(*unit * 3 + LogMinimum, LogMinimum, LogMaximum);
}
