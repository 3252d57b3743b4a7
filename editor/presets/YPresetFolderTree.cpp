/*
 * Implements the preset folder nodes and the tree control that shows them. A node reorders its
 * children by name and relinks their sibling pointers, and finds the node of a folder element by
 * walking depth first. The tree control draws the selected row with its own caption and moves its
 * selection along while a preset is dragged over it. On a drop it first asks the presets window to
 * catch up with the manager's tree, and it moves the list's selected preset only when no rebuild
 * was needed.
 */
#include "editor/presets/YPresetFolderTree.h"

#include "editor/presets/YPresetWindow.h"

#include <algorithm>
#include <vector>

void YPresetFolder::SortChildrenByName()
{
    // The children are sorted as a copy of pointers, because Children is rewritten from that copy
    // below.
    std::vector<YPresetFolder*> order(Children.begin(), Children.end());
    std::stable_sort(order.begin(), order.end(),
                     [](const YPresetFolder* a, const YPresetFolder* b)
                     { return YString::CompareNoCase(a->Name, b->Name) < 0; });
    // Each slot of Children and the Previous and Next links are set from the same sorted order, so
    // they agree. The first child gets a null Previous and the last a null Next.
    for (int i = 0; i < static_cast<int>(order.size()); ++i)
    {
        YPresetFolder* child = order[static_cast<size_t>(i)];
        Children[i] = child;
        child->Previous = i > 0 ? order[static_cast<size_t>(i - 1)] : nullptr;
        child->Next = i + 1 < static_cast<int>(order.size()) ? order[static_cast<size_t>(i + 1)] : nullptr;
    }
}

YPresetFolder* YPresetFolder::FindByElement(const YXmlItem* element)
{
    // The node itself is tested before its children, so for the root's element the root is
    // returned.
    if (Element == element)
        return this;
    for (YPresetFolder* child : Children)
    {
        if (YPresetFolder* found = child->FindByElement(element))
            return found;
    }
    return nullptr;
}

YPresetTreeControl::YPresetTreeControl(YControl* parent, const YString& name, YPresetWindow* owner)
    : YTreeControlT<YPresetFolder>(parent, name), OwnerWindow(owner)
{
}

YContent YPresetTreeControl::GetItemContent(YPresetFolder* item)
{
    return item == Selected ? item->SelectedCaption : item->Caption;
}

bool YPresetTreeControl::DragOver(YControl*, const YSize& point)
{
    // With no row under the pointer, the selection stays on the folder it last reached.
    if (YPresetFolder* folder = GetItemAtY(point.y))
        SetSelected(folder, false);
    return true;
}

bool YPresetTreeControl::Drop(YControl*, const YSize& point)
{
    // The dragged row belongs to the tree the folders were built from: when the manager read
    // another file since, nothing moves.
    const bool stale = OwnerWindow != nullptr && OwnerWindow->CatchUpWithTree();
    // The point is read after a possible rebuild, so the folder comes from the current tree.
    YPresetFolder* folder = GetItemAtY(point.y);
    if (OwnerWindow != nullptr && !stale)
        OwnerWindow->MoveSelectedPresetTo(folder);
    // The result only reports whether a folder was under the point, even when the tree was stale
    // and nothing moved.
    return folder != nullptr;
}
