/*
 * Steps three iterators over an element tree, each keeping its own position between calls. The two
 * child iterators share NextChild and differ only in the name test they hand it. Index holds the
 * position of the last match, so each Next resumes just after it. The recursive iterator keeps a
 * stack of frames, each an element and the index of its last visited child. Get on any of them
 * throws once Current is null.
 */
#include "streams/xml/YXmlItemIterators.h"

namespace
{

// The first child after index whose name matches, with index moved onto it; null (and index
// past the end) when none is left or there is no parent.
template <class Matches>
YXmlItem* NextChild(YXmlItem* parent, int& index, Matches matches)
{
    if (parent == nullptr)
        return nullptr;
    const int count = parent->GetSubItemCount();
    // Pre-incrementing resumes after the last match; from Init's -1 the scan starts at child 0.
    // The count is read once per call.
    for (index++; index < count; index++)
    {
        YXmlItem* child = parent->GetSubItemAt(index);
        if (matches(child->GetName()))
            return child;
    }
    return nullptr;
}

YXmlItem* RequireCurrent(YXmlItem* current, const char* message)
{
    if (current == nullptr)
        throw YException(message);
    return current;
}

} // namespace

void YXmlItemIterator::Init(YXmlItem* parent, const YString& name)
{
    Parent = parent;
    Name = name;
    Index = -1;
    Current = nullptr;
}

YXmlItem* YXmlItemIterator::Next()
{
    // Storing the result makes Current null when the children run out, so a later Get throws.
    return Current =
               NextChild(Parent, Index, [&](const YString& name) { return YString::CompareNoCase(name, Name) == 0; });
}

YXmlItem* YXmlItemIterator::Get() const
{
    return RequireCurrent(Current, "XML item iterator has not been initialized.");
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
    return Current = NextChild(Parent, Index,
                               [&](const YString& name) {
                                   // The length test keeps the ranged compare inside the name; an
                                   // empty prefix matches every child.
                                   return name.GetLength() >= PrefixLength &&
                                          YString::CompareNoCase(name, 0, Prefix, 0, PrefixLength) == 0;
                               });
}

YXmlItem* YXmlItemPrefixIterator::Get() const
{
    return RequireCurrent(Current, "XML item prefix iterator has not been initialized.");
}

void YXmlItemRecursiveIterator::Init(YXmlItem* root)
{
    Stack.Clear(true);
    // The root's frame starts at -1, so the first Next yields the root's first child.
    Stack.Append(Frame{root, -1});
    Current = root;
    Removed = false;
}

YXmlItem* YXmlItemRecursiveIterator::Next()
{
    while (!Stack.IsEmpty())
    {
        Frame* top = &Stack[Stack.GetCount() - 1];
        // After a removal the top frame belongs to the removed element, and the parent's index is
        // not advanced.
        if (Removed)
        {
            // The removed element's own frame goes; its parent's index now names its successor.
            Stack.RemoveAt(Stack.GetCount() - 1);
            Removed = false;
            if (Stack.IsEmpty())
                break;
            top = &Stack[Stack.GetCount() - 1];
        }
        else
        {
            top->Index++;
        }
        if (top->Index < top->Item->GetSubItemCount())
        {
            YXmlItem* child = top->Item->GetSubItemAt(top->Index);
            Current = child;
            // Elements without attributes or children get no frame. An element with attributes
            // only gets one, which the next call pops at once.
            if (child->GetAttributeCount() > 0 || child->GetSubItemCount() > 0)
                Stack.Append(Frame{child, -1});
            return child;
        }
        // An exhausted frame is dropped, and the loop then advances its parent's index.
        Stack.RemoveAt(Stack.GetCount() - 1);
    }
    Current = nullptr;
    return nullptr;
}

YXmlItem* YXmlItemRecursiveIterator::Get() const
{
    return RequireCurrent(Current, "XML item iterator has not been initialized.");
}
