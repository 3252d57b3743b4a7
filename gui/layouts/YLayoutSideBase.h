// The column and row steps shared by the side and client layouts: totals of a band, its
// arrangement and the extent it needs. Only visible controls take part.
#pragma once

#include "gui/layouts/YLayout.h"

class YLayoutSideBase : public YLayout
{
public:
    using YLayout::YLayout;

    void LoadItemXML(YControl* control, YXmlItem& element) override;

protected:
    struct Totals
    {
        int RatioSum = 0;
        int FixedSum = 0;
        int PlasticWithRatio = 0;
        int PlasticWithoutRatio = 0;
        int Count = 0;
    };

    // A column of the given width (controls one below the other), or a row of the given height.
    Totals ColumnTotals(int width, SizeComputer& computer, int space);
    Totals RowTotals(int height, SizeComputer& computer, int space);
    void ArrangeColumn(const YRectT<int>& rect, int fixed, int ratioSum, int space);
    void ArrangeRow(const YRectT<int>& rect, int fixed, int ratioSum, int space);
    int NeededColumnHeight(int fixed, int ratioSum, SizeComputer& computer, int space);
    int NeededRowWidth(int fixed, int ratioSum, SizeComputer& computer, int space);
    int LargestWidth(SizeComputer& computer, bool& anyVisible);
    int LargestHeight(SizeComputer& computer, bool& anyVisible);
};
