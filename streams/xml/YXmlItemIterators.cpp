#include "streams/xml/YXmlItemIterators.h"

void YXmlItemIterator::Init(YXmlItem* parent, const YString& name)
{
    Parent = parent;
    Name = name;
    Index = -1;
    Current = nullptr;
}

YXmlItem* YXmlItemIterator::Next()
{
    Current = nullptr;
    if (Parent == nullptr)
        return nullptr;
    const int count = Parent->GetSubItemCount();
    for (Index++; Index < count; Index++) {
        YXmlItem* child = Parent->GetSubItemAt(Index);
        if (YString::CompareNoCase(child->GetName(), Name) == 0)
            return Current = child;
    }
    return nullptr;
}

YXmlItem* YXmlItemIterator::Get() const
{
    if (Current == nullptr)
        throw YException("XML item iterator has not been initialized.");
    return Current;
}

void YXmlItemPrefixIterator::Init(YXmlItem* parent, const YString& prefix)
{
    Parent = parent;
    Prefix = prefix;
    PrefixLength = prefix.GetLength();
    Index = -1;
    Current = nullptr;
}

YXmlItem* YXmlItemPrefixIterator::Next()
{
    Current = nullptr;
    if (Parent == nullptr)
        return nullptr;
    const int count = Parent->GetSubItemCount();
    for (Index++; Index < count; Index++) {
        YXmlItem* child = Parent->GetSubItemAt(Index);
        const YString& name = child->GetName();
        if (name.GetLength() >= PrefixLength && YString::CompareNoCase(name, 0, Prefix, 0, PrefixLength) == 0)
            return Current = child;
    }
    return nullptr;
}

YXmlItem* YXmlItemPrefixIterator::Get() const
{
    if (Current == nullptr)
        throw YException("XML item prefix iterator has not been initialized.");
    return Current;
}

void YXmlItemRecursiveIterator::Init(YXmlItem* root)
{
    Stack.Clear(true);
    Stack.Append(Frame{root, -1});
    Current = root;
    Removed = false;
}

YXmlItem* YXmlItemRecursiveIterator::Next()
{
    while (!Stack.IsEmpty()) {
        Frame* top = &Stack[Stack.GetCount() - 1];
        if (Removed) {
            // The removed element's own frame goes; its parent's index now names its successor.
            Stack.RemoveAt(Stack.GetCount() - 1);
            Removed = false;
            if (Stack.IsEmpty())
                break;
            top = &Stack[Stack.GetCount() - 1];
        } else {
            top->Index++;
        }
        if (top->Index < top->Item->GetSubItemCount()) {
            YXmlItem* child = top->Item->GetSubItemAt(top->Index);
            Current = child;
            if (child->GetAttributeCount() > 0 || child->GetSubItemCount() > 0)
                Stack.Append(Frame{child, -1});
            return child;
        }
        Stack.RemoveAt(Stack.GetCount() - 1);
    }
    Current = nullptr;
    return nullptr;
}

YXmlItem* YXmlItemRecursiveIterator::Get() const
{
    if (Current == nullptr)
        throw YException("XML item iterator has not been initialized.");
    return Current;
}
