/*
 * Builds a window's bottom Ok/Cancel layout band and reorders the window's layouts so that band
 * comes first.
 */
#include "gui/standard/YOkCancelButtonBar.h"

#include "gui/controls/YControl.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"

void CreateOkCancelButtonBar(YOkCancelButtonBar& bar, YControl* window, bool withCancel)
{
    auto* layout = new YLayoutBottom(window);
    bar.Layout = layout;
    bar.Ok = new YButton(window, "okbutton", 0);
    // Keeps the button's own minimal width and fixes only its height.
    bar.Ok->SetMinimalClientSize({bar.Ok->GetMinimalClientSize().x, 24});
    bar.Ok->SetDefault();
    layout->AddControl(bar.Ok);
    if (!withCancel)
        return;
    bar.Cancel = new YButton(window, "cancelbutton", 1);
    layout->AddControl(bar.Cancel);
}

void MakeOkCancelButtonBarOutermost(const YOkCancelButtonBar& bar, YControl* window)
{
    // Iterates a copy because the loop removes and re-adds layouts; moving every other layout
    // behind the rest, in its old order, leaves the bar's layout first.
    const std::vector<YLayout*> layouts = window->GetLayouts();
    for (YLayout* layout : layouts)
        if (layout != bar.Layout)
        {
            window->RemoveLayout(layout);
            window->AddLayout(layout);
        }
}
