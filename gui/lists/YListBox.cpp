/*
 * Builds plain list rows and fills a list box from its GUI description. Each row carries a content
 * plus one attachment: a pointer it leaves alone, or an object it owns and deletes. Every new
 * attachment releases the old one first, and so does the destructor. LoadXML runs the template's
 * loader first, then appends one row per "item" child, then reads the list-wide "checkboxes" and
 * "selected" keys once the rows exist.
 */
#include "gui/lists/YListBox.h"

#include "graphics/content/YContentData.h"

YContent YMakeRowTextContent(const YString& text)
{
    YContent content;
    YContentData& data = content.Edit();
    data.SetText(text);
    data.TextFlags = static_cast<uint8_t>(YTextVCenter | YTextSingleLine);
    data.Alignment = YAlignment::LeftCenter;
    return content;
}

YListBoxItem::~YListBoxItem()
{
    ReleaseAttached();
}

void YListBoxItem::ReleaseAttached()
{
    // Only kind 2 is deleted here; a kind 1 pointer is left to whoever owns it. Resetting to kind
    // 0 makes a second call do nothing.
    if (AttachedKind == 2)
        delete static_cast<YObject*>(Attached);
    AttachedKind = 0;
    Attached = nullptr;
}

void YListBoxItem::Attach(void* data)
{
    ReleaseAttached();
    AttachedKind = 1;
    Attached = data;
}

void YListBoxItem::AttachOwned(std::unique_ptr<YObject> object)
{
    ReleaseAttached();
    AttachedKind = 2;
    // The item now owns the object and deletes it through ReleaseAttached when it is re-attached
    // or destroyed.
    Attached = object.release();
}

YListBox::YListBox(YControl* parent, const YString& name) : YListBoxT<YListBoxItem>(parent, name) {}

void YListBox::LoadXML(YXmlItem& element)
{
    YTreeLockGuard hold(this, true);
    YListBoxT<YListBoxItem>::LoadXML(element);
    for (YXmlItem* child : element.GetSubItems())
    {
        if (YString::CompareNoCase(child->GetName(), "item") != 0)
            continue;
        // The unique_ptr frees the row if reading its content throws before the list has taken it.
        auto item = std::make_unique<YListBoxItem>(YMakeRowTextContent(YString()));
        item->Content.Edit().LoadXML(*child);
        int value = 0;
        if (ReadXmlInt(*child, "check", value))
            item->SetCheckState(value);
        if (ReadXmlInt(*child, "hascheckbox", value))
            item->SetHasCheckBox(value != 0);
        if (ReadXmlInt(*child, "enabled", value))
            item->SetEnabled(value != 0);
        if (ReadXmlInt(*child, "selected", value))
            item->YListBoxItemBaseWithFeatures::SetSelected(value != 0);
        CreateItemList();
        Items->Append(item.get());
        // Ownership is given up only after Append, once the item list holds the row.
        item.release();
    }
    int value = 0;
    if (ReadXmlInt(element, "checkboxes", value))
        SetListFlag(YListItemChecks, value != 0);
    // This is read after the rows are appended, so a row index can be valid here. The template's
    // loader reads the same key before any row exists.
    if (ReadXmlInt(element, "selected", value))
        SetSelected(value, false);
    // Clamps the current row to the new rows and lays the list out.
    Actualise();
}
