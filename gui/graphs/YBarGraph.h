// YBarGraph<Base>: a row of values shown as vertical bars in a graph editor and drawn with the
// mouse: the left button sets the bar under the pointer to the pointer's height, the right button
// resets it to the default value. The base holds the data: YBarGraphArrayWithCountBase over an
// owner's value array and count (which must outlive the graph), and YOctaveBarGraphBase, whose
// octave bars (numbers 1, 2, 4, 8, ...) are highlighted, for the harmonics of a generator.
#pragma once

#include "graphics/drawing/YDrawer.h"
#include "graphics/drawing/YDrawerClipScope.h"
#include "gui/graphs/YGraph.h"
#include "gui/graphs/YGraphEditor.h"
#include "foundation/events/YItemEventParams.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Shows Count bars (capped at N) from an external array of T, reading them through the accessors
// that YBarGraph expects of its base.
template <class T, int N>
class YBarGraphArrayWithCountBase : public YGraph
{
public:
    static constexpr int MaximalCount = N;

    // A null Count means no bars; a larger count is cut to the capacity N.
    int GetBarCount() const { return Count ? std::min(*Count, N) : 0; }
    // The index is not checked here; SetBar checks it against GetBarCount before writing.
    double GetBarValue(int index) const { return Values ? double(Values[index]) : 0.0; }
    void SetBarValue(int index, double value)
    {
        if (Values)
            Values[index] = T(value);
    }
    bool IsHighlighted(int) const { return false; }

    T* Values = nullptr;
    const int32_t* Count = nullptr;
    double Minimum = 0;
    double Maximum = 1;
    double DefaultValue = 0;
    // Allowed values: 1 or less is continuous.
    int32_t StepCount = 1;
    YEvent<YOnBarChangedParams> BarChanged;
};

class YOctaveBarGraphBase : public YBarGraphArrayWithCountBase<float, 256>
{
public:
    // Bar numbers that are powers of two.
    bool IsHighlighted(int index) const
    {
        const int number = index + 1;
        // A power of two has a single set bit. Index 7 gives number 8, and 8 & 7 = 0, so it is
        // highlighted; index 5 gives 6, and 6 & 5 = 4, so it is not.
        return (number & (number - 1)) == 0;
    }
};

// Base must supply the bar accessors, the fields Minimum, Maximum, DefaultValue, StepCount and
// BarChanged, and IsHighlighted.
template <class Base>
class YBarGraph : public Base
{
public:
    void Paint(YGraphEditor& editor, YDrawer& drawer) override;
    int OnMessage(YGraphEditor& editor, YWindowMessage& message) override;

    // The pixel row of a value, and the columns of a bar (graph area from the editor).
    int RowOf(YGraphEditor& editor, double value) const;
    void ColumnsOf(YGraphEditor& editor, int bar, int& left, int& right) const;
    // The value at a row, held to the range and, with steps, to the nearest step.
    double ValueAtRow(YGraphEditor& editor, int row) const;

private:
    // Px and Py are pixels per view unit along X and Y, K is pixels per value unit (Py divided by
    // Maximum - Minimum), and N is the bar count. A zero span yields 0.
    struct Scale
    {
        double Px = 0, Py = 0, K = 0;
        int N = 0;
    };
    Scale GetScale(YGraphEditor& editor) const;
    void SetBar(YGraphEditor& editor, int index, double value);
};

template <class Base>
typename YBarGraph<Base>::Scale YBarGraph<Base>::GetScale(YGraphEditor& editor) const
{
    const YRect& area = editor.GetGraphArea();
    Scale s;
    s.N = this->GetBarCount();
    const double xSpan = editor.XView.End - editor.XView.Start, ySpan = editor.YView.End - editor.YView.Start;
    // The area is inclusive, hence the +1: x1 0 to x2 399 with view 0 .. 1 gives Px 400.
    s.Px = xSpan != 0 ? (area.x2 + 1 - area.x1) / xSpan : 0;
    s.Py = ySpan != 0 ? (area.y2 + 1 - area.y1) / ySpan : 0;
    const double range = this->Maximum - this->Minimum;
    s.K = range != 0 ? s.Py / range : 0;
    return s;
}

template <class Base>
int YBarGraph<Base>::RowOf(YGraphEditor& editor, double value) const
{
    const Scale s = GetScale(editor);
    // Rows count up from the area's bottom. With Minimum 0, Maximum 1, area y 0 .. 199 and view 0
    // .. 1, K is 200, so value 0.5 gives row 199 - 100 = 99.
    return editor.GetGraphArea().y2 - int(std::trunc((value - this->Minimum) * s.K - editor.YView.Start * s.Py));
}

template <class Base>
void YBarGraph<Base>::ColumnsOf(YGraphEditor& editor, int bar, int& left, int& right) const
{
    const Scale s = GetScale(editor);
    const int l = editor.GetGraphArea().x1;
    const double shift = editor.XView.Start * s.Px;
    // The full width Px is split evenly among the bars and shifted by the scroll: Px 400 and 8
    // bars put bar 2 at 100 .. 149.
    left = int(std::trunc(bar * s.Px / s.N - shift)) + l;
    right = int(std::trunc((bar + 1) * s.Px / s.N - shift)) + l - 1;
}

template <class Base>
double YBarGraph<Base>::ValueAtRow(YGraphEditor& editor, int row) const
{
    const Scale s = GetScale(editor);
    const YRect& area = editor.GetGraphArea();
    // Inverts RowOf. K of 0 gives Minimum, and the clamp also works when Minimum exceeds Maximum.
    double v = s.K != 0 ? this->Minimum + ((area.y2 - row) + editor.YView.Start * s.Py) / s.K : this->Minimum;
    v = std::clamp(v, std::min(this->Minimum, this->Maximum), std::max(this->Minimum, this->Maximum));
    if (this->StepCount > 1 && this->Maximum != this->Minimum)
    {
        // Snaps to the nearest of StepCount levels, halves upwards: 0 .. 1 with 5 steps turns 0.6
        // (q 2.4) into 0.5.
        const double q = (v - this->Minimum) / (this->Maximum - this->Minimum) * (this->StepCount - 1);
        double steps = std::floor(q);
        if (q - steps >= 0.5)
            steps += 1;
        v = this->Minimum + (this->Maximum - this->Minimum) * steps / (this->StepCount - 1);
    }
    return v;
}

template <class Base>
void YBarGraph<Base>::Paint(YGraphEditor& editor, YDrawer& drawer)
{
    const Scale s = GetScale(editor);
    // Nothing is drawn when bars would be narrower than one pixel.
    if (s.N <= 0 || s.Px / s.N < 1)
        return;
    const YRect& area = editor.GetGraphArea();
    YDrawerClipScope clip(drawer);
    clip.Set(area, true);
    if (clip.IsEmpty())
        return;
    const YColor g = this->GetColor(editor, drawer);
    const auto shade = [&g](int factor)
    {
        YColor c = g;
        // Scales the graph colour's alpha by about factor / 256.
        c.A = uint8_t((g.A * factor + factor) / 256);
        return c;
    };
    YColor highlight = drawer.GetStdColor(YStdColor::Blue);
    highlight.A = uint8_t((highlight.A * 50 + 50) / 256);
    const bool enabled = this->GetFlag(YGraph::Enabled);
    const int baseline = RowOf(editor, this->DefaultValue);
    for (int i = 0; i < s.N; ++i)
    {
        int left = 0, right = 0;
        ColumnsOf(editor, i, left, right);
        const int row = RowOf(editor, this->GetBarValue(i));
        // Each bar spans from its value's row to the default value's row, clipped to the area, so
        // values below the default hang downwards.
        const YRect bar{left, std::max(std::min(row, baseline), area.y1), right,
                        std::min(std::max(row, baseline), area.y2)};
        const bool octave = this->IsHighlighted(i);
        // Octave bars are shaded more strongly, and even and odd bars alternate.
        const YColor barShade = shade(octave ? (i % 2 == 0 ? 180 : 150) : (i % 2 == 0 ? 100 : 80));
        // Bars narrower than 3 pixels get no outline; when enabled they are filled in the plain
        // graph colour instead.
        if (right + 1 - left < 3)
            drawer.FillRectangle(bar, enabled ? g : barShade, YColorOp::Alphablend);
        else
        {
            drawer.FillRectangle(bar, barShade, YColorOp::Alphablend);
            if (enabled)
                drawer.Rectangle(bar, g, YColorOp::Alphablend);
        }
        if (octave)
            drawer.FillRectangle({left, area.y1, right, area.y2}, highlight, YColorOp::Alphablend);
    }
}

template <class Base>
void YBarGraph<Base>::SetBar(YGraphEditor& editor, int index, double value)
{
    // Indices outside the bars are ignored without an event.
    if (index < 0 || index >= this->GetBarCount())
        return;
    this->SetBarValue(index, value);
    YOnBarChangedParams params;
    params.sender = this;
    params.item = index;
    this->BarChanged.Execute(params);
    editor.Invalidate();
}

template <class Base>
int YBarGraph<Base>::OnMessage(YGraphEditor& editor, YWindowMessage& message)
{
    const Scale s = GetScale(editor);
    if (s.N <= 0)
        return 0;
    // Dragging with a held button keeps editing: the left button sets, and the right button alone
    // resets.
    const bool left = editor.GetFlag(YFlagLeftHeld), right = editor.GetFlag(YFlagRightHeld);
    bool reset = false;
    switch (message.type)
    {
        case YMsgMouseMove:
            if (!left && !right)
                return 0;
            reset = !left;
            break;
        case YMsgLeftDown: reset = false; break;
        case YMsgRightDown: reset = true; break;
        default: return 0;
    }
    // Matches Paint: bars narrower than a pixel cannot be hit.
    if (s.Px / s.N < 1)
        return 0;
    const YRect editorRect = editor.GetRectInWindow();
    const YRect& area = editor.GetGraphArea();
    const double x = message.x - editorRect.x1;
    // Inverts ColumnsOf: the window x becomes editor-relative, the scroll is added back, and the
    // result is divided by the bar width Px / N.
    const int index = int(std::trunc((x + editor.XView.Start * s.Px - area.x1) / (s.Px / s.N)));
    if (reset)
        SetBar(editor, index, this->DefaultValue);
    else
        SetBar(editor, index, ValueAtRow(editor, message.y - editorRect.y1));
    // Nonzero when the message changed (or tried to change) a bar.
    return 1;
}
