// Panels by group: the controls of a list of entries (the information panel's multiparameters)
// stand in panels captioned with their group's name. The entries are put into group order first
// (YSortByGroup, which keeps the order inside a group), then a new panel starts wherever an
// entry's group differs from the previous entry's, letter case and accents ignored.
#pragma once

#include "gui/controls/YGroupOrder.h"
#include "gui/layouts/YLayout.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YStatic.h"

#include <vector>

// GroupOf(entry) gives an entry's group name; MakeControl(panel, entry) makes its control in the
// panel, which puts it into its top layout. The panels go into the layout; they are returned in
// order.
template <class T, class GroupOf, class MakeControl>
std::vector<YPanel*> YBuildGroupPanels(YControl* parent, YLayout* layout, std::vector<T*>& entries, GroupOf groupOf,
                                       MakeControl makeControl)
{
    YSortByGroup(entries, groupOf);
    std::vector<YPanel*> panels;
    YLayout* inside = nullptr;
    for (size_t i = 0; i < entries.size(); i++)
    {
        const YString group = groupOf(entries[i]);
        if (i == 0 || YString::CompareNoCase(group, groupOf(entries[i - 1])) != 0)
        {
            auto* panel = new YPanel(parent, group.IsEmpty() ? YString("Group") : group);
            panel->SetCaptionType(static_cast<int>(YCaptionType::Small));
            panel->SetText(group);
            inside = new YLayoutTop(panel);
            layout->AddControl(panel);
            panels.push_back(panel);
        }
        inside->AddControl(makeControl(panels.back(), entries[i]));
    }
    return panels;
}
