// Iterators over XML elements: the children with a name, the children whose names begin with a
// prefix, and a whole subtree depth-first. Plain records kept on the caller's stack; none owns
// what it visits. A child iterator is invalid once its parent's list changes in front of it.
#pragma once

#include "streams/xml/YXmlItem.h"

// The children of a parent whose name matches, in order.
class YXmlItemIterator
{
public:
    YXmlItemIterator() = default;
    YXmlItemIterator(YXmlItem* parent, const YString& name) { Init(parent, name); }

    void Init(YXmlItem* parent, const YString& name);
    // The next matching child, or null when none is left.
    YXmlItem* Next();
    // The current child; throws "XML item iterator has not been initialized." when none.
    YXmlItem* Get() const;

    YXmlItem* Parent = nullptr;
    YXmlItem* Current = nullptr;
    YString Name;
    int Index = -1;
};

// The children of a parent whose name begins with the prefix (without regard to case).
class YXmlItemPrefixIterator
{
public:
    YXmlItemPrefixIterator() = default;
    YXmlItemPrefixIterator(YXmlItem* parent, const YString& prefix) { Init(parent, prefix); }

    void Init(YXmlItem* parent, const YString& prefix);
    YXmlItem* Next();
    // The current child; throws "XML item prefix iterator has not been initialized." when none.
    YXmlItem* Get() const;

    YXmlItem* Parent = nullptr;
    YXmlItem* Current = nullptr;
    YString Prefix;
    int PrefixLength = 0;
    int Index = -1;
};

// Every element below a root, depth-first, each before its children. A caller that deletes the
// current element (which must have attributes or children) sets Removed just before, so that
// Next goes on with the element that took its place.
class YXmlItemRecursiveIterator
{
public:
    // Starts at the root, which is the current element.
    void Init(YXmlItem* root);
    YXmlItem* Next();
    // The current element; throws "XML item iterator has not been initialized." when none.
    YXmlItem* Get() const;

    bool Removed = false;

private:
    struct Frame
    {
        YXmlItem* Item;
        int Index;
    };

    YArray<Frame> Stack;
    YXmlItem* Current = nullptr;
};
