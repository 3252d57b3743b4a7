// YTreeControl: the plain tree control ("treecontrol"), whose items are YTreeControlItem records
// (a content, the item flags and an attached pointer or owned object). Its items come from code
// or from the nested "item" children of its GUI description.
#pragma once

#include "foundation/core/YObject.h"
#include "graphics/content/YContent.h"
#include "gui/lists/YTreeControlT.h"

#include <memory>

class YTreeControlItem : public YTreeItemLinks<YTreeControlItem>
{
public:
    // An empty single-line text.
    YTreeControlItem();
    explicit YTreeControlItem(const YContent& content) : Content(content) {}
    ~YTreeControlItem();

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

class YTreeControl : public YTreeControlT<YTreeControlItem>
{
public:
    YTreeControl(YControl* parent, const YString& name);

    // The template's keys, then a root ("roottext" its text) holding one item per nested "item"
    // child (its content; "check", "open", "enabled", "hascheckbox").
    void LoadXML(YXmlItem& element) override;
};
