// Vertical line graphs: one draggable vertical line at the position of a value bound to it, with
// the graph's name as a label beside it. YLineGraphVertical's value is itself the position 0 .. 1;
// YLineGraphVerticalLogFrequency's value is a log10 frequency between 20 Hz and 20 kHz. The
// value stays its owner's; the change event fires after every drag step.
#pragma once

#include "gui/graphs/YGraph.h"

#include <cstdint>

class YLineGraphVertical : public YGraph
{
public:
    // Flag bits: a drag in progress, and the thicker line style.
    static constexpr int Dragging = 5;
    static constexpr int ThickLine = 6;
    // Label placement bits: left or right of the line (neither: centred), top or bottom (neither:
    // vertically centred).
    enum Placement : uint8_t
    {
        PlaceLeft = 1,
        PlaceRight = 2,
        PlaceTop = 4,
        PlaceBottom = 8,
    };

    YLineGraphVertical();

    void UpdateTransform(YGraphEditor& editor) override;
    void Paint(YGraphEditor& editor, YDrawer& drawer) override;
    int OnMessage(YGraphEditor& editor, YWindowMessage& message) override;
    int GetCursor(YGraphEditor& editor, const YSize& point, const YWindowMessage* message) override;

    // The position 0 .. 1 of a value, and the value of a position.
    virtual double ValueToUnit(const double* value) const { return *value; }
    virtual double UnitToValue(const double* unit) const { return *unit; }
    // The label text of the value (the editor's X label formatter).
    virtual YString LabelText(YGraphEditor& editor, const double* value) const;

    // The line's pixel column (control coordinates), rounded half up.
    int LineColumn() const;
    // True on the label or within 3 pixels of the line (a point in control coordinates).
    bool HitTest(const YSize& point) const;
    const YRect& GetLabelRect() const { return LabelRect; }

    double* Value = nullptr;
    uint8_t LabelPlacement = PlaceLeft;
    // Fired with the graph after every change made by dragging.
    YNotifyEvent ChangeEvent;

private:
    double XOffset = 0, XScale = 1, XInverseScale = 1, XOrigin = 0;
    double YOffset = 0, YScale = -1, YInverseScale = -1, YOrigin = 0;
    YRect LabelRect{0, 0, -1, -1};
};

class YLineGraphVerticalLogFrequency : public YLineGraphVertical
{
public:
    static constexpr double LogMinimum = 1.3010299956639813; // log10 20
    static constexpr double LogMaximum = 4.301029995663981;  // log10 20000

    double ValueToUnit(const double* value) const override;
    double UnitToValue(const double* unit) const override;
};
