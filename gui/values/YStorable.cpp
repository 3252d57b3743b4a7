/*
 * Base behaviour of a storable value: an empty text, no parsing, and no default. It stores its
 * text under the value's name and loads it back, and it owns or borrows the attached context
 * object.
 */
#include "gui/values/YStorable.h"

#include "streams/xml/YXmlItem.h"

YStorable::YStorable() : Name("value") {}

YStorable::~YStorable()
{
    // Passing null deletes an owned context; a borrowed one is only dropped.
    ReplaceAttached(nullptr, AttachedNone);
}

YString YStorable::GetAsText() const
{
    return YString();
}

void YStorable::SetFromText(const YString&) {}

bool YStorable::SetDefault()
{
    return false;
}

bool YStorable::Store(YXmlItem& element) const
{
    element.SetAttribute(Name, GetAsText());
    return true;
}

void YStorable::Load(YXmlItem& element)
{
    if (element.HasAttribute(Name))
        SetFromText(element.GetAttribute());
    else
        SetDefault();
}

void YStorable::ReplaceAttached(YObject* context, AttachedKind kind)
{
    // Re-attaching the object already held keeps it alive instead of deleting what is about to be
    // held.
    if (Kind == AttachedOwned && Attached != nullptr && Attached != context)
        delete Attached;
    Attached = context;
    Kind = kind;
}
