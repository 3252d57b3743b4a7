// The links every tree item carries: its parent, its neighbours, its depth and the children it
// owns (deleted with it, depth first). Item types derive from YTreeItemLinks<Type>; a type that
// makes its children on demand (the directory node) replaces the child accessors.
#pragma once

#include "foundation/containers/YArray.h"
#include "gui/lists/YListBoxBase.h"

template <class Derived>
class YTreeItemLinks : public YListBoxItemBaseWithFeatures
{
public:
    YTreeItemLinks() { Flags = FlagsNewTreeItem; }
    ~YTreeItemLinks() = default;
    YTreeItemLinks(const YTreeItemLinks&) = delete;
    YTreeItemLinks& operator=(const YTreeItemLinks&) = delete;

    // Appends a child (taken over) as the last one: links, and depths through its subtree.
    Derived* AppendChild(Derived* child)
    {
        Derived* last = Children.IsEmpty() ? nullptr : Children[Children.GetCount() - 1];
        Children.Append(child);
        child->Parent = static_cast<Derived*>(this);
        child->Previous = last;
        child->Next = nullptr;
        if (last)
            last->Next = child;
        child->SetDepthBelow(Depth);
        return child;
    }
    // Unlinks a child and deletes it with its subtree.
    void RemoveChild(Derived* child)
    {
        const int index = Children.IndexOf(child);
        if (index < 0)
            return;
        if (child->Previous)
            child->Previous->Next = child->Next;
        if (child->Next)
            child->Next->Previous = child->Previous;
        Children.RemoveAt(index);
    }
    // Deletes every child.
    void DeleteChildren() { Children.Clear(); }

    int GetChildCount() { return Children.GetCount(); }
    Derived* GetChild(int index) { return index >= 0 && index < Children.GetCount() ? Children[index] : nullptr; }
    bool HasChildren() { return !Children.IsEmpty(); }
    // Children made on demand may not be there yet; these always are.
    bool AreChildrenListed() const { return true; }
    void SetOpen(bool open) { SetOpenFlag(open); }
    // Whether the item lies inside the other item's subtree (not the item itself).
    bool IsDescendantOf(const Derived* ancestor) const
    {
        for (const Derived* walk = Parent; walk; walk = walk->Parent)
            if (walk == ancestor)
                return true;
        return false;
    }

    Derived* Parent = nullptr;
    Derived* Next = nullptr;
    Derived* Previous = nullptr;
    int32_t Depth = 0;

protected:
    void SetDepthBelow(int parentDepth)
    {
        Depth = parentDepth + 1;
        for (Derived* child : Children)
            child->SetDepthBelow(Depth);
    }

    YList<Derived> Children;
};
