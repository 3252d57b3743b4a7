/*
 * Tree item records and the plain tree control. Each item holds its content and an attached
 * pointer, deleting only an object it owns. LoadXML lets the template read its keys, then builds a
 * new root from nested "item" elements recursively, applies "checkboxes" and a tree-wide "open",
 * lays out, and selects the item the XML marked.
 */
#include "gui/lists/YTreeControl.h"

#include "gui/lists/YListBox.h"

#include <vector>

YTreeControlItem::YTreeControlItem() : Content(YMakeRowTextContent(YString())) {}

YTreeControlItem::~YTreeControlItem()
{
    ReleaseAttached();
}

void YTreeControlItem::ReleaseAttached()
{
    // Only kind 2 is owned; a kind 1 pointer is just forgotten.
    if (AttachedKind == 2)
        delete static_cast<YObject*>(Attached);
    AttachedKind = 0;
    Attached = nullptr;
}

void YTreeControlItem::Attach(void* data)
{
    ReleaseAttached();
    AttachedKind = 1;
    Attached = data;
}

void YTreeControlItem::AttachOwned(std::unique_ptr<YObject> object)
{
    ReleaseAttached();
    AttachedKind = 2;
    Attached = object.release();
}

namespace
{

// Appends the "item" children of an element below a tree item, depth first. Returns the item
// to select: the last one in document order whose "selected" is not 0 ("selected"="0" on an
// item only clears what it and its own children said).
YTreeControlItem* AppendTreeItemsFromXml(YTreeControlItem* parent, YXmlItem& element)
{
    YTreeControlItem* chosen = nullptr;
    for (YXmlItem* child : element.GetSubItems())
    {
        // Children with other names are skipped, with no effect on the result.
        if (YString::CompareNoCase(child->GetName(), "item") != 0)
            continue;
        auto item = std::make_unique<YTreeControlItem>();
        // The item's content is read from the element itself.
        item->Content.Edit().LoadXML(*child);
        int value = 0;
        if (ReadXmlInt(*child, "check", value))
            item->SetCheckState(value);
        if (ReadXmlInt(*child, "open", value))
            item->SetOpenFlag(value != 0);
        if (ReadXmlInt(*child, "enabled", value))
            item->SetEnabled(value != 0);
        if (ReadXmlInt(*child, "hascheckbox", value))
            item->SetHasCheckBox(value != 0);
        // Ownership passes to the parent through the released pointer.
        YTreeControlItem* added = parent->AppendChild(item.release());
        YTreeControlItem* candidate = nullptr;
        // For example, A with "selected"="1" and a child B with "selected"="0" chooses A, since
        // B's branch returns null. A later sibling with "selected"="0" leaves an earlier choice
        // standing.
        if (ReadXmlInt(*child, "selected", value))
            candidate = value != 0 ? added : nullptr;
        if (YTreeControlItem* below = AppendTreeItemsFromXml(added, *child))
            candidate = below;
        if (candidate)
            chosen = candidate;
    }
    return chosen;
}

} // namespace

YTreeControl::YTreeControl(YControl* parent, const YString& name) : YTreeControlT<YTreeControlItem>(parent, name) {}

void YTreeControl::LoadXML(YXmlItem& element)
{
    YTreeLockGuard hold(this, true);
    YTreeControlT<YTreeControlItem>::LoadXML(element);
    // With neither nested items nor "roottext", the existing items stay and only the template keys
    // apply.
    if (!element.FindSubItem("item") && !element.FindAttribute("roottext"))
        return;
    auto root =
        std::make_unique<YTreeControlItem>(YMakeRowTextContent(element.GetAttributeWithDefault("roottext", "")));
    YTreeControlItem* chosen = AppendTreeItemsFromXml(root.get(), element);
    YTreeControlItem* top = root.get();
    // SetRoot deletes an owned old root and clears the selection and top row.
    SetRoot(root.release());
    int value = 0;
    if (ReadXmlInt(element, "checkboxes", value))
        SetItemChecks(value != 0);
    // "open" opens or closes every item below the root.
    if (ReadXmlInt(element, "open", value))
    {
        // The walk visits every descendant, depth first; the root's own open flag is left alone.
        std::vector<YTreeControlItem*> pending{top};
        while (!pending.empty())
        {
            YTreeControlItem* walk = pending.back();
            pending.pop_back();
            for (int i = 0; i < walk->GetChildCount(); i++)
            {
                walk->GetChild(i)->SetOpenFlag(value != 0);
                pending.push_back(walk->GetChild(i));
            }
        }
    }
    // Rows are laid out before the marked item is selected; the selection is made without
    // notification.
    Actualise();
    if (chosen)
        SetSelected(chosen, false);
}
