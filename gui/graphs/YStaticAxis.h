// YStaticAxis: a control that paints an axis renderer's labels along its longer side (upwards
// when it is upright), aligned to one side, with optional short tick marks. The renderer stays
// its owner's and must outlive the control.
#pragma once

#include "gui/controls/YControl.h"

class YAxisRenderer;

class YStaticAxis : public YControl
{
public:
    // oppositeSide: labels against the other side (the left of an upright axis, the top of a
    // lying one); tickMarks: a 2-pixel tick at each label on that side.
    YStaticAxis(YControl* parent, const YString& name, YAxisRenderer* renderer, bool oppositeSide = false,
                bool tickMarks = false);

    void GetContentSize(int& w, int& h) override;
    void Paint(YDrawer& drawer) override;

    YAxisRenderer* GetRenderer() const { return Renderer; }
    bool IsOppositeSide() const { return OppositeSide; }
    bool HasTickMarks() const { return TickMarks; }

private:
    YAxisRenderer* Renderer;
    bool OppositeSide;
    bool TickMarks;
};
