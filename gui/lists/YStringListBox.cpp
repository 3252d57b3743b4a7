/*
 * Rows of the string list box: each row keeps its text and an attached kind and value. It deletes
 * an object it owns (kind 2) when it goes or when that object is replaced.
 */
#include "gui/lists/YStringListBox.h"

#include "gui/lists/YListBox.h"

YStringListBoxItem::YStringListBoxItem(const YString& text, int kind, int64_t value)
    : Text(text), AttachedKind(kind), AttachedValue(value)
{
}

YStringListBoxItem::~YStringListBoxItem()
{
    delete GetAttachedObject();
}

void YStringListBoxItem::AttachOwned(std::unique_ptr<YObject> object)
{
    // GetAttachedObject gives null unless the kind is 2, so this deletes only an object the row
    // owns.
    delete GetAttachedObject();
    AttachedKind = 2;
    AttachedValue = static_cast<int64_t>(reinterpret_cast<intptr_t>(object.release()));
}

YContent YStringListBoxItem::GetRowContent() const
{
    return YMakeRowTextContent(Text);
}

YStringListBox::YStringListBox(YControl* parent, const YString& name) : YListBoxT<YStringListBoxItem>(parent, name) {}
