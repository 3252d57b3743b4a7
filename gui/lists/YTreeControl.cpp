#include "gui/lists/YTreeControl.h"

#include "gui/lists/YListBox.h"

YTreeControlItem::YTreeControlItem() : Content(YMakeRowTextContent(YString())) {}

YTreeControlItem::~YTreeControlItem()
{
    ReleaseAttached();
}

void YTreeControlItem::ReleaseAttached()
{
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

// Appends the "item" children of an element below a tree item, depth first.
void AppendTreeItemsFromXml(YTreeControlItem* parent, YXmlItem& element)
{
    for (YXmlItem* child : element.GetSubItems())
    {
        if (YString::CompareNoCase(child->GetName(), "item") != 0)
            continue;
        auto item = std::make_unique<YTreeControlItem>();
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
        AppendTreeItemsFromXml(parent->AppendChild(item.release()), *child);
    }
}

} // namespace

YTreeControl::YTreeControl(YControl* parent, const YString& name) : YTreeControlT<YTreeControlItem>(parent, name) {}

void YTreeControl::LoadXML(YXmlItem& element)
{
    YTreeLockGuard hold(this, true);
    YTreeControlT<YTreeControlItem>::LoadXML(element);
    if (!element.FindSubItem("item") && !element.FindAttribute("roottext"))
        return;
    auto root =
        std::make_unique<YTreeControlItem>(YMakeRowTextContent(element.GetAttributeWithDefault("roottext", "")));
    AppendTreeItemsFromXml(root.get(), element);
    SetRoot(root.release());
}
