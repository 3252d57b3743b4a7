/*
 * Holds the steps that side and client layouts share for a band of controls: summing fixed lengths
 * and ratios, placing the controls one after another, and finding the length a band needs so that
 * each ratio control gets at least its measured length. Each visible control is followed by the
 * common space plus its own extra space, which the "space" attribute stores as its item data. The
 * totals therefore carry one trailing space too many. Arranging adds that space back to the
 * rectangle, and the needed-length steps subtract it.
 */
#include "gui/layouts/YLayoutSideBase.h"

#include "gui/controls/YControl.h"

#include <algorithm>

void YLayoutSideBase::LoadItemXML(YControl* control, YXmlItem& element)
{
    // Without the attribute, the control's item data is left as it was.
    int space = 0;
    if (YReadIntAttribute(element, "space", space))
        control->SetLayoutItemData(space);
}

YLayoutSideBase::Totals YLayoutSideBase::ColumnTotals(int width, SizeComputer& computer, int space)
{
    Totals totals;
    for (YControl* control : Controls)
    {
        if (!control->GetFlag(YFlagVisible))
            continue;
        totals.Count++;
        if (control->GetFlag(YFlagPlastic))
        {
            // A plastic control's length comes from the band's thickness minus its border on both
            // sides. That length is stored in the control's size, and the other dimension is kept.
            int height = control->GetPlasticExtent(0, width - 2 * control->GetLayoutBorder().x);
            control->SetSizeField({control->GetSize().x, height});
            // A plastic control with a ratio also adds its ratio to the sum, so it takes a share
            // of the free length as well.
            if (control->GetLayoutRatio().y > 0)
                totals.PlasticWithRatio += height;
            else
                totals.PlasticWithoutRatio += height;
            totals.RatioSum += control->GetLayoutRatio().y;
        }
        else if (control->GetLayoutRatio().y == 0 || control->IsCollapsed())
        {
            totals.FixedSum += computer.GetHeight(control);
        }
        else
        {
            totals.RatioSum += control->GetLayoutRatio().y;
        }
        // Example: fixed heights 20 and 30 with space 5 and no extras give a FixedSum of 60.
        totals.FixedSum += space + control->GetLayoutItemData();
    }
    return totals;
}

YLayoutSideBase::Totals YLayoutSideBase::RowTotals(int height, SizeComputer& computer, int space)
{
    Totals totals;
    for (YControl* control : Controls)
    {
        if (!control->GetFlag(YFlagVisible))
            continue;
        totals.Count++;
        if (control->GetFlag(YFlagPlastic))
        {
            int width = control->GetPlasticExtent(1, height - 2 * control->GetLayoutBorder().y);
            control->SetSizeField({width, control->GetSize().y});
            if (control->GetLayoutRatio().x > 0)
                totals.PlasticWithRatio += width;
            else
                totals.PlasticWithoutRatio += width;
            totals.RatioSum += control->GetLayoutRatio().x;
        }
        else if (control->GetLayoutRatio().x == 0)
        {
            totals.FixedSum += computer.GetWidth(control);
        }
        else
        {
            totals.RatioSum += control->GetLayoutRatio().x;
        }
        totals.FixedSum += space + control->GetLayoutItemData();
    }
    return totals;
}

void YLayoutSideBase::ArrangeColumn(const YRectT<int>& rect, int fixed, int ratioSum, int space)
{
    // Free length example: a rect height of 100, space 5 and FixedSum 60 give 45. The result never
    // drops below zero.
    int free = std::max(0, rect.GetHeight() + space - fixed);
    int y = rect.y1;
    for (YControl* control : Controls)
    {
        if (!control->GetFlag(YFlagVisible))
            continue;
        int ratio = control->GetLayoutRatio().y;
        int height;
        if (ratio == 0 || control->IsCollapsed())
        {
            // Fixed controls take their effective extent plus both borders, not the measure the
            // totals used.
            height = YEffectiveExtent(control, 1) + 2 * control->GetLayoutBorder().y;
        }
        else
        {
            // Each ratio control takes its share of what remains, and the pool shrinks after each
            // one, so the last control takes the rounding rest. For example, 10 free across ratios
            // 1, 1 and 1 gives 3, 3 and 4. The product is computed in 64 bits.
            height = ratioSum > 0 ? static_cast<int>(static_cast<int64_t>(ratio) * free / ratioSum) : 0;
            free -= height;
            ratioSum -= ratio;
        }
        // A height of zero gives a y2 one above y1, which is an empty rectangle.
        control->PlaceInRect({rect.x1, y, rect.x2, y + height - 1});
        y += height + space + control->GetLayoutItemData();
    }
}

void YLayoutSideBase::ArrangeRow(const YRectT<int>& rect, int fixed, int ratioSum, int space)
{
    // Same free-length rule as columns: rect width 200, space 5 and FixedSum 105 give 100.
    int free = std::max(0, rect.GetWidth() + space - fixed);
    int x = rect.x1;
    for (YControl* control : Controls)
    {
        if (!control->GetFlag(YFlagVisible))
            continue;
        int ratio = control->GetLayoutRatio().x;
        int width;
        if (ratio == 0)
        {
            width = YEffectiveExtent(control, 0) + 2 * control->GetLayoutBorder().x;
        }
        else
        {
            width = ratioSum > 0 ? static_cast<int>(static_cast<int64_t>(ratio) * free / ratioSum) : 0;
            free -= width;
            ratioSum -= ratio;
        }
        control->PlaceInRect({x, rect.y1, x + width - 1, rect.y2});
        x += width + space + control->GetLayoutItemData();
    }
}

int YLayoutSideBase::NeededColumnHeight(int fixed, int ratioSum, SizeComputer& computer, int space)
{
    int extra = 0;
    if (ratioSum > 0)
        for (YControl* control : Controls)
        {
            int ratio = control->GetLayoutRatio().y;
            if (control->GetFlag(YFlagVisible) && !control->GetFlag(YFlagPlastic) && !control->IsCollapsed() &&
                ratio > 0)
                extra = std::max(
                    extra, static_cast<int>(static_cast<int64_t>(computer.GetHeight(control)) * ratioSum / ratio));
        }
    // The extra trailing space counted in the fixed sum is taken off here.
    return std::max(0, fixed + extra - space);
}

int YLayoutSideBase::NeededRowWidth(int fixed, int ratioSum, SizeComputer& computer, int space)
{
    int extra = 0;
    if (ratioSum > 0)
        for (YControl* control : Controls)
        {
            int ratio = control->GetLayoutRatio().x;
            // Unlike columns, rows keep collapsed controls in the ratio need.
            if (control->GetFlag(YFlagVisible) && !control->GetFlag(YFlagPlastic) && ratio > 0)
                extra = std::max(extra,
                                 static_cast<int>(static_cast<int64_t>(computer.GetWidth(control)) * ratioSum / ratio));
        }
    return std::max(0, fixed + extra - space);
}

int YLayoutSideBase::LargestWidth(SizeComputer& computer, bool& anyVisible)
{
    int width = 0;
    // anyVisible is reset first. With nothing visible the result is 0.
    anyVisible = false;
    for (YControl* control : Controls)
        if (control->GetFlag(YFlagVisible))
        {
            anyVisible = true;
            width = std::max(width, computer.GetWidth(control));
        }
    return width;
}

int YLayoutSideBase::LargestHeight(SizeComputer& computer, bool& anyVisible)
{
    int height = 0;
    anyVisible = false;
    for (YControl* control : Controls)
        if (control->GetFlag(YFlagVisible))
        {
            anyVisible = true;
            height = std::max(height, computer.GetHeight(control));
        }
    return height;
}
