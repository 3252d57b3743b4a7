/*
 * Lays out every control of the list along one axis: in a column when Vertical is set, otherwise
 * in a row. Arrange measures with a CurrentSizeComputer, gets totals for the area's cross extent
 * and hands fixed and ratio parts to the column or row arranger. ComputeSize measures with the
 * caller's computer and charges the largest cross extent plus spacing to the accumulators. Both
 * take the spacing from GetSpace(true), and both skip the work when nothing is counted or visible.
 */
#include "gui/layouts/YLayoutClient.h"

#include "gui/controls/YControl.h"

#include <algorithm>

YLayoutClient::YLayoutClient(YControl* owner, bool vertical) : YLayoutSideBase(owner), Vertical(vertical ? 1 : 0) {}

YRectT<int> YLayoutClient::Arrange(YControl*, const YRectT<int>& area)
{
    // Arrange measures controls with its own CurrentSizeComputer, not a computer passed in by the
    // caller.
    CurrentSizeComputer computer;
    int space = GetSpace(true);
    if (Vertical)
    {
        Totals totals = ColumnTotals(area.GetWidth(), computer, space);
        // Plastic controls without a ratio are passed as fixed extent, and ratio controls share by
        // RatioSum.
        if (totals.Count > 0)
            ArrangeColumn(area, totals.FixedSum + totals.PlasticWithoutRatio, totals.RatioSum, space);
    }
    else
    {
        Totals totals = RowTotals(area.GetHeight(), computer, space);
        if (totals.Count > 0)
            ArrangeRow(area, totals.FixedSum + totals.PlasticWithoutRatio, totals.RatioSum, space);
    }
    // An inverted rectangle (x2 < x1) is returned, so the layouts after this one get no area.
    return {0, 0, -1, -1};
}

void YLayoutClient::ComputeSize(YControl*, YLayoutSizes& sizes, SizeComputer& computer)
{
    // An empty list leaves the accumulators untouched, trailing values included.
    if (Controls.empty())
        return;
    int space = GetSpace(true);
    bool anyVisible = false;
    if (Vertical)
    {
        int width = LargestWidth(computer, anyVisible);
        if (anyVisible)
        {
            Totals totals = ColumnTotals(width, computer, space);
            // Unlike Arrange, the height sum here also counts plastic controls that have a ratio.
            int height = NeededColumnHeight(totals.FixedSum + totals.PlasticWithRatio + totals.PlasticWithoutRatio,
                                            totals.RatioSum, computer, space);
            sizes.ConsumedWidth += width + space;
            // Example: NeededWidth 50, width 30, space 4 leaves 16; the result never drops below
            // 0.
            sizes.NeededWidth = std::max(0, sizes.NeededWidth - (width + space));
            sizes.NeededHeight = std::max(sizes.NeededHeight, height);
        }
    }
    else
    {
        int height = LargestHeight(computer, anyVisible);
        if (anyVisible)
        {
            Totals totals = RowTotals(height, computer, space);
            int width = NeededRowWidth(totals.FixedSum + totals.PlasticWithRatio + totals.PlasticWithoutRatio,
                                       totals.RatioSum, computer, space);
            sizes.ConsumedHeight += height + space;
            sizes.NeededHeight = std::max(0, sizes.NeededHeight - (height + space));
            sizes.NeededWidth = std::max(sizes.NeededWidth, width);
        }
    }
    // The trailing values are reset, so no spacing carries across this layout.
    sizes.TrailingLeft = sizes.TrailingTop = sizes.TrailingRight = sizes.TrailingBottom = 0;
}

// Bit 1 comes only from visible controls with a horizontal ratio and bit 2 only from those with a
// vertical ratio, each masked by the control's own flags.
uint8_t YLayoutClient::GetStretchFlags()
{
    uint8_t flags = 0;
    for (YControl* control : Controls)
    {
        if (!control->GetFlag(YFlagVisible))
            continue;
        uint8_t own = control->GetStretchFlags();
        if (control->GetLayoutRatio().x > 0)
            flags |= own & 1;
        if (control->GetLayoutRatio().y > 0)
            flags |= own & 2;
    }
    return flags;
}
