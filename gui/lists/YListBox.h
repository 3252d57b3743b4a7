// YListBox: the plain list box, whose rows are YListBoxItem records (a content, the item flags and
// an attached pointer or owned object). Rows come from code or from the "item" children of its
// GUI description.
#pragma once

#include "foundation/core/YObject.h"
#include "graphics/content/YContent.h"
#include "gui/lists/YListBoxT.h"

#include <memory>

// A single-line text content, vertically centred, for a list or tree row.
YContent YMakeRowTextContent(const YString& text);

class YListBoxItem : public YListBoxItemBaseWithFeatures
{
public:
    YListBoxItem() = default;
    explicit YListBoxItem(const YContent& content) : Content(content) {}
    ~YListBoxItem();
    YListBoxItem(const YListBoxItem&) = delete;
    YListBoxItem& operator=(const YListBoxItem&) = delete;

    // A pointer the item does not own (kind 1), or an object it deletes with itself (kind 2).
    void Attach(void* data);
    void AttachOwned(std::unique_ptr<YObject> object);
    int GetAttachedKind() const { return AttachedKind; }
    void* GetAttached() const { return Attached; }

    YString GetIdentity() const { return Content.GetText(); }
    const YContent& GetRowContent() const { return Content; }

    YContent Content;

private:
    void ReleaseAttached();

    int32_t AttachedKind = 0;
    void* Attached = nullptr;
};

class YListBox : public YListBoxT<YListBoxItem>
{
public:
    YListBox(YControl* parent, const YString& name);

    // The template's keys, then one row per child "item" (its content; "check", "hascheckbox",
    // "enabled", "selected"), then "selected" (a row index) and "checkboxes".
    void LoadXML(YXmlItem& element) override;
};
