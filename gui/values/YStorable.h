// A named value that turns itself into a storage text and back, and stores or loads itself as
// the XML attribute of its name. It may hold a context object for its owner's text callback,
// either borrowed or owned (deleted with the value).
#pragma once

#include "foundation/core/YObject.h"
#include "foundation/text/YString.h"

#include <cstdint>

class YXmlItem;

class YStorable : public YObject
{
public:
    enum AttachedKind : std::int32_t
    {
        AttachedNone = 0,
        AttachedBorrowed = 1,
        AttachedOwned = 2,
    };

    // Named "value", without context.
    YStorable();
    // Deletes an owned context.
    ~YStorable() override;
    YStorable(const YStorable&) = delete;
    YStorable& operator=(const YStorable&) = delete;

    // The storage text of the value; base: "".
    virtual YString GetAsText() const;
    // Sets the value from a storage text; base: nothing.
    virtual void SetFromText(const YString& text);
    // Back to the default; true when the stored value changed. Base: nothing, false.
    virtual bool SetDefault();
    // The attribute of the value's name := GetAsText(); true.
    virtual bool Store(YXmlItem& element) const;
    // SetFromText of the attribute of the value's name, or SetDefault when there is none.
    virtual void Load(YXmlItem& element);

    const YString& GetName() const { return Name; }
    void SetName(const YString& name) { Name = name; }
    AttachedKind GetAttachedKind() const { return Kind; }
    YObject* GetAttached() const { return Attached; }

protected:
    // Deletes the current context when owned, then holds the new one.
    void ReplaceAttached(YObject* context, AttachedKind kind);

private:
    YString Name;
    AttachedKind Kind = AttachedNone;
    YObject* Attached = nullptr;
};
