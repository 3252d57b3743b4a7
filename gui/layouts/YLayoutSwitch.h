// Shows one of several controls at a time over the whole area it receives.
#pragma once

#include "gui/layouts/YLayout.h"

class YLayoutSwitch : public YLayout
{
public:
    explicit YLayoutSwitch(YControl* owner);

    // Shows the given control and hides the other placed ones (all of them for null).
    void Select(YControl* control, bool relayout);
    // Whether the hidden controls count in the size it needs (they do until told otherwise).
    void SetMeasureAll(bool all) { MeasureAll = all ? 1 : 0; }

    YRectT<int> Arrange(YControl* owner, const YRectT<int>& area) override;
    void ComputeSize(YControl* owner, YLayoutSizes& sizes, SizeComputer& computer) override;
    uint8_t GetStretchFlags() override;

private:
    // While set, hidden controls are measured too.
    uint8_t MeasureAll = 1;
};
