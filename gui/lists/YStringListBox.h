// YStringListBox: the list box whose rows are plain texts with an attached value (an index, a
// pointer, or an object the row owns). Each row shows its text on one line in the list's font.
#pragma once

#include "foundation/core/YObject.h"
#include "gui/lists/YListBoxT.h"

#include <memory>

class YStringListBoxItem : public YListBoxItemBaseWithFeatures
{
public:
    // Kind 0: no value; 1: a value or pointer the row does not own.
    explicit YStringListBoxItem(const YString& text, int kind = 0, int64_t value = 0);
    ~YStringListBoxItem();
    YStringListBoxItem(const YStringListBoxItem&) = delete;
    YStringListBoxItem& operator=(const YStringListBoxItem&) = delete;

    // An object the row deletes with itself (kind 2).
    void AttachOwned(std::unique_ptr<YObject> object);
    int GetAttachedKind() const { return AttachedKind; }
    int64_t GetAttachedValue() const { return AttachedValue; }
    YObject* GetAttachedObject() const
    {
        return AttachedKind == 2 ? reinterpret_cast<YObject*>(static_cast<intptr_t>(AttachedValue)) : nullptr;
    }

    YString GetIdentity() const { return Text; }
    // A fresh single-line content of the text for each use.
    YContent GetRowContent() const;

    YString Text;

private:
    int32_t AttachedKind = 0;
    int64_t AttachedValue = 0;
};

class YStringListBox : public YListBoxT<YStringListBoxItem>
{
public:
    YStringListBox(YControl* parent, const YString& name);
};
