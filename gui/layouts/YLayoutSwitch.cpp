/*
 * Stacks its controls over the whole area and shows one at a time. Select changes which control is
 * visible, Arrange places the first visible one over everything, and ComputeSize takes the largest
 * size over either all controls or only the visible ones, as MeasureAll says.
 */
#include "gui/layouts/YLayoutSwitch.h"

#include "gui/controls/YControl.h"

#include <algorithm>

YLayoutSwitch::YLayoutSwitch(YControl* owner) : YLayout(owner) {}

void YLayoutSwitch::Select(YControl* control, bool relayout)
{
    if (Controls.empty())
        return;
    // The owner is taken from the parent of the given control or, for null, from the first
    // control.
    YControl* owner = (control ? control : Controls.front())->GetParent();
    YControl* window = owner->GetWindow();
    // The window's prepared flag is cleared while visibility changes and is restored afterwards,
    // also when SetVisible throws.
    bool prepared = window->GetFlag(YFlagPrepared);
    window->SetFlag(YFlagPrepared, false);
    try
    {
        for (YControl* placed : Controls)
            placed->SetVisible(placed == control);
    }
    catch (...)
    {
        window->SetFlag(YFlagPrepared, prepared);
        throw;
    }
    window->SetFlag(YFlagPrepared, prepared);
    if (relayout)
        owner->Relayout();
}

YRectT<int> YLayoutSwitch::Arrange(YControl*, const YRectT<int>& area)
{
    for (YControl* control : Controls)
        if (control->GetFlag(YFlagVisible))
        {
            control->PlaceInRect(area);
            // Returns an empty rectangle (x2 below x1), so nothing is left for the layouts after
            // this one.
            return {0, 0, -1, -1};
        }
    // With no visible control, the whole area passes on.
    return area;
}

void YLayoutSwitch::ComputeSize(YControl*, YLayoutSizes& sizes, SizeComputer& computer)
{
    // Height is measured first because plastic widths are computed from it.
    int height = 0;
    for (YControl* control : Controls)
        if (MeasureAll || control->GetFlag(YFlagVisible))
            height = std::max(height, computer.GetHeight(control));
    int width = 0;
    for (YControl* control : Controls)
        if (MeasureAll || control->GetFlag(YFlagVisible))
            width = std::max(width, control->GetFlag(YFlagPlastic) ? control->GetPlasticExtent(1, height)
                                                                   : computer.GetWidth(control));
    sizes.NeededWidth = std::max(sizes.NeededWidth, width);
    sizes.NeededHeight = std::max(sizes.NeededHeight, height);
    // A switch fills the area, so no trailing space is left at any edge.
    sizes.TrailingLeft = sizes.TrailingTop = sizes.TrailingRight = sizes.TrailingBottom = 0;
}

uint8_t YLayoutSwitch::GetStretchFlags()
{
    uint8_t flags = 0;
    // Hidden controls count too, so the flags stay the same whichever control is shown.
    for (YControl* control : Controls)
        flags |= control->GetStretchFlags();
    return flags;
}
