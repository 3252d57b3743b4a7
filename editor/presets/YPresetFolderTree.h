// The folder tree of the presets window: YPresetFolder, one node per folder of the preset file
// (the root stands for the whole file) referring to its folder element without owning it, and
// YPresetTreeControl, the tree that shows them and takes a preset dragged from the presets list
// into the folder it is dropped on. The tree owns the nodes; the manager's tree owns the elements.
#pragma once

#include "graphics/content/YContent.h"
#include "gui/lists/YTreeControlT.h"
#include "streams/xml/YXmlItem.h"

class YPresetWindow;

class YPresetFolder : public YTreeItemLinks<YPresetFolder>
{
public:
    YPresetFolder() = default;

    YString GetIdentity() const { return Name; }
    const YContent& GetRowContent() const { return Caption; }

    // Orders the children by name without regard to case and accents (equal names keep their
    // order) and links them again in that order.
    void SortChildrenByName();
    // This node or the first below it (depth first) whose folder element is the element.
    YPresetFolder* FindByElement(const YXmlItem* element);

    // The folder's "Name"; empty for the root.
    YString Name;
    // The folder's "Directory" element, or the preset tree's root element for the root.
    YXmlItem* Element = nullptr;
    // The presets counted for the folder by the last refresh (matches of the search text).
    int PresetCount = 0;
    // The row's content, and its content while it is the selected row.
    YContent Caption;
    YContent SelectedCaption;
};

class YPresetTreeControl : public YTreeControlT<YPresetFolder>
{
public:
    YPresetTreeControl(YControl* parent, const YString& name, YPresetWindow* owner);

    YContent GetItemContent(YPresetFolder* item) override;
    // A preset dragged over the tree selects the folder under the pointer, without an event.
    bool DragOver(YControl* dragged, const YSize& point) override;
    // Moves the presets list's current preset into the folder under the point; true when a
    // folder was there.
    bool Drop(YControl* dragged, const YSize& point) override;

private:
    YPresetWindow* OwnerWindow;
};
