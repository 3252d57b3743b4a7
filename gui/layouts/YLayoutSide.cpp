/*
 * Docks the visible controls as a column against the left or right edge, or as a row against the
 * top or bottom edge, of the area it receives, and hands on what is left after the band and one
 * space. Arrange and ComputeSize use the same steps from YLayoutSideBase in the same order: the
 * band's thickness from its widest or tallest control, the totals along the band, and then either
 * placing the controls or working out the length the band needs. A single visible plastic control
 * first has its minimal size fitted to the area. The side is checked on every pass that has
 * controls.
 */
#include "gui/layouts/YLayoutSide.h"

#include "foundation/core/YException.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YStyle.h"

#include <algorithm>

YLayoutSide::YLayoutSide(YControl* owner, int side) : YLayoutSideBase(owner), SideValue(side) {}

void YLayoutSide::CheckSide() const
{
    // Sides run from 0 to 3. Any other value passed to the constructor throws here, on the first
    // pass that has controls, and not when the layout is built.
    if (SideValue < Left || SideValue > Bottom)
        throw YException("Invalid side-layout direction.");
}

YControl* YLayoutSide::GetSinglePlastic() const
{
    // Qualifies only when the layout has exactly one control and it is both plastic and visible.
    // With a second control, or a hidden one, the minimal size is left alone.
    if (Controls.size() == 1 && Controls.front()->GetFlag(YFlagPlastic) && Controls.front()->GetFlag(YFlagVisible))
        return Controls.front();
    return nullptr;
}

YRectT<int> YLayoutSide::Arrange(YControl*, const YRectT<int>& area)
{
    // With no controls the side is not checked at all and the whole area passes on.
    if (Controls.empty())
        return area;
    CheckSide();
    if (YControl* plastic = GetSinglePlastic())
    {
        // The band's thickness is fitted to the full length of the area. A column gets the width
        // its control needs at the area's height, and a row gets the height it needs at the area's
        // width. This happens before the band is measured below, so the measurement sees the
        // fitted size.
        YSize minimal = plastic->GetMinimalSize();
        if (SideValue <= Right)
            minimal.x = plastic->GetPlasticExtent(1, area.GetHeight());
        else
            minimal.y = plastic->GetPlasticExtent(0, area.GetWidth());
        plastic->SetMinimalSize(minimal);
    }
    CurrentSizeComputer computer;
    int space = GetSpace(true);
    bool anyVisible = false;
    if (SideValue <= Right)
    {
        int width = LargestWidth(computer, anyVisible);
        // When nothing is visible or the thickness is zero, nothing is placed and the area passes
        // on unchanged.
        if (!anyVisible || width <= 0)
            return area;
        Totals totals = ColumnTotals(width, computer, space);
        // Corners are inclusive. A width of 50 in an area from x1 0 to x2 199 gives columns 0..49
        // on the left or 150..199 on the right.
        YRectT<int> column = SideValue == Left ? YRectT<int>{area.x1, area.y1, area.x1 + width - 1, area.y2}
                                               : YRectT<int>{area.x2 + 1 - width, area.y1, area.x2, area.y2};
        ArrangeColumn(column, totals.FixedSum + totals.PlasticWithoutRatio, totals.RatioSum, space);
        // The rest begins one space past the band. With width 50 and space 4 on the left side, it
        // starts at x1 54.
        return SideValue == Left ? YRectT<int>{area.x1 + width + space, area.y1, area.x2, area.y2}
                                 : YRectT<int>{area.x1, area.y1, area.x2 - width - space, area.y2};
    }
    int height = LargestHeight(computer, anyVisible);
    if (!anyVisible || height <= 0)
        return area;
    Totals totals = RowTotals(height, computer, space);
    YRectT<int> row = SideValue == Top ? YRectT<int>{area.x1, area.y1, area.x2, area.y1 + height - 1}
                                       : YRectT<int>{area.x1, area.y2 + 1 - height, area.x2, area.y2};
    ArrangeRow(row, totals.FixedSum + totals.PlasticWithoutRatio, totals.RatioSum, space);
    return SideValue == Top ? YRectT<int>{area.x1, area.y1 + height + space, area.x2, area.y2}
                            : YRectT<int>{area.x1, area.y1, area.x2, area.y2 - height - space};
}

void YLayoutSide::ComputeSize(YControl*, YLayoutSizes& sizes, SizeComputer& computer)
{
    if (Controls.empty())
        return;
    CheckSide();
    int space = GetSpace(true);
    bool anyVisible = false;
    if (SideValue <= Right)
    {
        int width = LargestWidth(computer, anyVisible);
        if (!anyVisible || width <= 0)
            return;
        Totals totals = ColumnTotals(width, computer, space);
        int height = NeededColumnHeight(totals.FixedSum + totals.PlasticWithoutRatio, totals.RatioSum, computer, space);
        // Trace for a column: needed width 52, band 50 and space 4 leave a needed width of -2. The
        // trailing space is then 2, the part of the gap beyond what was needed, and the needed
        // width is clamped to 0. With a needed width of 100 the trailing space is 0.
        sizes.ConsumedWidth += width + space;
        sizes.NeededWidth -= width + space;
        int trailing = std::max(0, std::min(space, -sizes.NeededWidth));
        (SideValue == Left ? sizes.TrailingLeft : sizes.TrailingRight) = trailing;
        sizes.TrailingTop = 0;
        sizes.TrailingBottom = 0;
        sizes.NeededWidth = std::max(0, sizes.NeededWidth);
        // The column stands beside whatever follows it, so the needed height is the larger of the
        // two values, not their sum.
        sizes.NeededHeight = std::max(sizes.NeededHeight, height);
        return;
    }
    int height = LargestHeight(computer, anyVisible);
    // A control stretched across the band is laid out from the style's default size when that is
    // above its smallest (a button's, say): the band is counted as thick as that.
    for (YControl* control : Controls)
        if (control->GetFlag(YFlagVisible) && !control->GetFlag(YFlagPlastic) && !control->IsCollapsed() &&
            control->GetLayoutRatio().y > 0)
            height =
                std::max(height, control->GetStyle()->GetDefaultSize(control).y + 2 * control->GetLayoutBorder().y);
    if (!anyVisible || height <= 0)
        return;
    Totals totals = RowTotals(height, computer, space);
    int width = NeededRowWidth(totals.FixedSum + totals.PlasticWithoutRatio, totals.RatioSum, computer, space);
    // Trace for a row: band height 20 and space 4 add 24 to the consumed height and take 24 from
    // the needed height. Any overshoot, up to the space, becomes the trailing space at that edge.
    sizes.ConsumedHeight += height + space;
    sizes.NeededHeight -= height + space;
    int trailing = std::max(0, std::min(space, -sizes.NeededHeight));
    (SideValue == Top ? sizes.TrailingTop : sizes.TrailingBottom) = trailing;
    sizes.TrailingLeft = 0;
    sizes.TrailingRight = 0;
    sizes.NeededHeight = std::max(0, sizes.NeededHeight);
    sizes.NeededWidth = std::max(sizes.NeededWidth, width);
}

void YLayoutSide::ComputeMinimalSize(YControl* owner, YLayoutSizes& sizes)
{
    // Works like the fitting in Arrange, but the length comes from the owner's minimal client size
    // scaled by its style, because no area exists yet. The ordinary size pass then runs with
    // minimal sizes.
    if (YControl* plastic = GetSinglePlastic())
    {
        YStyle* style = owner->GetStyle();
        YSize minimal = plastic->GetMinimalSize();
        if (SideValue <= Right)
            minimal.x = plastic->GetPlasticExtent(1, style->ScaleY(owner->GetMinimalClientSize().y));
        else
            minimal.y = plastic->GetPlasticExtent(0, style->ScaleX(owner->GetMinimalClientSize().x));
        plastic->SetMinimalSize(minimal);
    }
    MinimalSizeComputer computer;
    ComputeSize(owner, sizes, computer);
}

uint8_t YLayoutSide::GetStretchFlags()
{
    for (YControl* control : Controls)
    {
        if (!control->GetFlag(YFlagVisible))
            continue;
        // A column can stretch only vertically (flag 2) and a row only horizontally (flag 1).
        // Either happens only through a visible control that has a ratio along the band and itself
        // stretches that way; the first such control decides.
        if (SideValue <= Right && control->GetLayoutRatio().y > 0 && (control->GetStretchFlags() & 2))
            return 2;
        if (SideValue > Right && control->GetLayoutRatio().x > 0 && (control->GetStretchFlags() & 1))
            return 1;
    }
    return 0;
}
