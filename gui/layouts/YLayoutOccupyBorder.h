// Keeps fixed distances free along the four edges of the area it receives; holds no controls.
#pragma once

#include "gui/layouts/YLayout.h"

class YLayoutOccupyBorder : public YLayout
{
public:
    YLayoutOccupyBorder(YControl* owner, int x1, int y1, int x2, int y2);

    // Reads "x1", "y1", "x2" and "y2" besides the base attributes.
    void LoadXML(YXmlItem& element) override;
    // Throws: the layout holds no controls.
    void AddControl(YControl* control) override;
    YRectT<int> Arrange(YControl* owner, const YRectT<int>& area) override;
    void ComputeSize(YControl* owner, YLayoutSizes& sizes, SizeComputer& computer) override;

private:
    int X1, Y1, X2, Y2;
};
