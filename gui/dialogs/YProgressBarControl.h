// YProgressBarControl: a horizontal bar that fills with a value between a minimum and a maximum.
// The progress window shows one per stage.
#pragma once

#include "gui/controls/YControl.h"

class YProgressBarControl : public YControl
{
public:
    YProgressBarControl(YControl* parent, const YString& name, double minimum, double maximum);

    // Clamps into the range; repaints when the filled width changes.
    void SetValue(double value);
    double GetValue() const { return Value; }
    double GetMinimum() const { return Minimum; }
    double GetMaximum() const { return Maximum; }
    // The value's place in the range, 0..1 (0 for an empty range).
    double GetRelativeValue() const;

    void GetContentSize(int& w, int& h) override;
    void Paint(YDrawer& drawer) override;

private:
    double Minimum;
    double Maximum;
    double Value;
};
