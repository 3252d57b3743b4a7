/*
 * Implements the element tree. Each element keeps its children in an owning list, and also in a
 * doubly linked sibling chain with parent pointers and depths; every move or copy must keep these
 * in step with the list. Attributes stay sorted by case-insensitive name, so look-up can use
 * binary search. HasAttribute and HasSubItem leave their hit in a per-element cache that
 * GetAttribute and GetSubItem read, and each removal clears a cache that would point at what was
 * removed. Deleting a subtree and renumbering the depths of a moved one use explicit work lists
 * rather than recursion.
 */
#include "streams/xml/YXmlItem.h"

#include "foundation/core/YRandomState.h"
#include "streams/YStreamErrors.h"

#include <utility>
#include <vector>

namespace
{

int CompareAttributeNames(YAttribute* const& attribute, const YString& name)
{
    return YString::CompareNoCase(attribute->Name, name);
}

// True when ancestor is item itself or one of its parents; a null item gives false. This tells
// whether a cached pointer or a move target lies inside a subtree.
bool IsWithin(const YXmlItem* item, const YXmlItem* ancestor)
{
    for (; item != nullptr; item = item->GetParent())
        if (item == ancestor)
            return true;
    return false;
}

YString AttributeValueOrEmpty(const YXmlItem& item, const YString& name)
{
    const YAttribute* attribute = item.FindAttribute(name);
    return attribute != nullptr ? attribute->Value : YString();
}

} // namespace

YXmlItem::YXmlItem() = default;

YXmlItem::YXmlItem(const YString& name) : Name(name) {}

// The attached object is released first; the subtree goes last, through the iterative
// DeleteSubItems.
YXmlItem::~YXmlItem()
{
    ReleaseAttachedObject();
    Attributes.Clear();
    Value.Clear();
    Name.Clear();
    DeleteSubItems();
}

// Attributes

int YXmlItem::FindAttributeIndex(const YString& name) const
{
    // Binary search holds only because the list stays in CompareNoCase order: SetAttribute inserts
    // sorted, and the copying code appends attributes in a source order that is already sorted.
    return Attributes.BinarySearch(0, Attributes.GetCount() - 1, name, CompareAttributeNames);
}

void YXmlItem::SetAttribute(const YString& name, const YString& value)
{
    const int index = FindAttributeIndex(name);
    if (index >= 0)
    {
        // The attribute object is kept and only its value changes, so a cached hit from
        // HasAttribute stays valid; names differing only in case are the same attribute.
        Attributes[index]->Value = value;
        return;
    }
    // Deleted again if the insertion throws, since the element frees only attributes that are in
    // its list.
    auto* attribute = new YAttribute{name, value};
    try
    {
        Attributes.InsertSorted(attribute,
                                [](YAttribute* a, YAttribute* b) { return YString::CompareNoCase(a->Name, b->Name); });
    }
    catch (...)
    {
        delete attribute;
        throw;
    }
}

void YXmlItem::RemoveAttribute(const YString& name)
{
    const int index = FindAttributeIndex(name);
    if (index < 0)
        return;
    // A cache pointing at the removed attribute would dangle, so it is cleared first.
    if (AttributeCache == Attributes[index])
        AttributeCache = nullptr;
    Attributes.RemoveAt(index, false, true);
}

void YXmlItem::RemoveAllAttributes()
{
    AttributeCache = nullptr;
    Attributes.Clear();
}

bool YXmlItem::HasAttribute(const YString& name)
{
    const int index = FindAttributeIndex(name);
    // A miss clears the cache, so a following GetAttribute throws instead of returning an older
    // hit.
    AttributeCache = index >= 0 ? Attributes[index] : nullptr;
    return AttributeCache != nullptr;
}

const YString& YXmlItem::GetAttribute() const
{
    if (AttributeCache == nullptr)
        throw YException("There is no attribute in the cache. Previous call to HasAttribute probably did not succeed.");
    return AttributeCache->Value;
}

const YAttribute* YXmlItem::FindAttribute(const YString& name) const
{
    const int index = FindAttributeIndex(name);
    return index >= 0 ? Attributes[index] : nullptr;
}

YString YXmlItem::GetAttributeWithDefault(const YString& name, const YString& defaultValue) const
{
    const YAttribute* attribute = FindAttribute(name);
    return attribute != nullptr ? attribute->Value : defaultValue;
}

YString YXmlItem::GetRequiredAttribute(const YString& name) const
{
    const YAttribute* attribute = FindAttribute(name);
    if (attribute == nullptr)
        YThrowStreamError("Could not find required attribute ({0}).", name, YErrorGeneral);
    return attribute->Value;
}

void YXmlItem::SetAttributeInt(const YString& name, std::int32_t value)
{
    SetAttribute(name, YString::FromInteger(value));
}

void YXmlItem::SetIntegerAttribute(const YString& name, std::int64_t value)
{
    SetAttribute(name, YString::FromInteger(value));
}

void YXmlItem::SetAttributeFloat(const YString& name, float value)
{
    // 1.5f gives "1.500000"; the float is widened to double for the variadic call.
    SetAttribute(name, YString::Printf("%.06f", static_cast<double>(value)));
}

void StoreDouble(YXmlItem& element, const YString& name, double value)
{
    element.SetAttribute(name, YString::FromDouble(value, 12));
}

// Children

YXmlItem* YXmlItem::AddSubItem(const YString& name)
{
    auto* child = new YXmlItem(name);
    // Parent, depth and the link to the former last child are set here, so a new child is placed
    // without relinking the whole list.
    child->Parent = this;
    child->Depth = Depth + 1;
    try
    {
        Children.Append(child);
    }
    catch (...)
    {
        delete child;
        throw;
    }
    if (Children.GetCount() > 1)
    {
        YXmlItem* last = Children[Children.GetCount() - 2];
        last->NextSibling = child;
        child->PreviousSibling = last;
    }
    return child;
}

int YXmlItem::FindSubItemIndex(const YString& name) const
{
    // Linear scan in list order; the first case-insensitive match wins.
    for (int i = 0; i < Children.GetCount(); i++)
        if (YString::CompareNoCase(Children[i]->Name, name) == 0)
            return i;
    return -1;
}

bool YXmlItem::HasSubItem(const YString& name)
{
    const int index = FindSubItemIndex(name);
    SubItemCache = index >= 0 ? Children[index] : nullptr;
    return SubItemCache != nullptr;
}

YXmlItem* YXmlItem::GetSubItem() const
{
    if (SubItemCache == nullptr)
        throw YException("There is no subitem in the cache. Previous call to HasSubItem probably did not succeed.");
    return SubItemCache;
}

bool YXmlItem::HasSubItemRecursive(const YString& name)
{
    // On a miss, every element visited ends with an empty cache; the search recurses once per
    // level of nesting.
    for (YXmlItem* child : Children)
    {
        if (YString::CompareNoCase(child->Name, name) == 0)
        {
            SubItemCache = child;
            return true;
        }
        if (child->HasSubItemRecursive(name))
        {
            SubItemCache = child->SubItemCache;
            return true;
        }
    }
    SubItemCache = nullptr;
    return false;
}

YXmlItem* YXmlItem::FindSubItem(const YString& name) const
{
    const int index = FindSubItemIndex(name);
    return index >= 0 ? Children[index] : nullptr;
}

YXmlItem* YXmlItem::GetRequiredSubItem(const YString& name) const
{
    YXmlItem* child = FindSubItem(name);
    if (child == nullptr)
        YThrowStreamError("Could not find required subitem ({0}).", name, YErrorGeneral);
    return child;
}

YXmlItem* YXmlItem::GetOrAddSubItem(const YString& name)
{
    YXmlItem* child = FindSubItem(name);
    return child != nullptr ? child : AddSubItem(name);
}

YXmlItem* YXmlItem::FindSubItemByAttribute(const YString& name, const YString& attribute, const YString& value) const
{
    // HasAttribute overwrites each examined child's attribute cache, replacing any earlier
    // HasAttribute result on that child.
    for (YXmlItem* child : Children)
        if (YString::CompareNoCase(child->Name, name) == 0 && child->HasAttribute(attribute) &&
            YString::CompareNoCase(child->GetAttribute(), value) == 0)
            return child;
    return nullptr;
}

YXmlItem* YXmlItem::GetOrAddSubItemByAttribute(const YString& name, const YString& attribute, const YString& value)
{
    YXmlItem* child = FindSubItemByAttribute(name, attribute, value);
    if (child != nullptr)
        return child;
    child = AddSubItem(name);
    child->SetAttribute(attribute, value);
    return child;
}

void YXmlItem::RemoveAllSubItems()
{
    DeleteSubItems();
}

void YXmlItem::RemoveSubItems(const YString& name)
{
    // The index advances only when nothing was removed, because a removal shifts the next child
    // into place i.
    for (int i = 0; i < Children.GetCount();)
    {
        if (YString::CompareNoCase(Children[i]->Name, name) == 0)
            RemoveSubItemAt(i);
        else
            i++;
    }
}

void YXmlItem::RemoveSubItemAt(int index)
{
    YXmlItem* child = Children.At(index);
    // HasSubItemRecursive can leave the cache pointing anywhere inside the removed subtree, hence
    // the ancestor walk instead of an equality test.
    if (IsWithin(SubItemCache, child))
        SubItemCache = nullptr;
    // Unlinking first joins the neighbours, so the chain stays whole after the list removal.
    child->Unlink();
    Children.RemoveAt(index, false, true);
}

int YXmlItem::CountSubItemsRecursive(const YString& name) const
{
    int count = 0;
    for (const YXmlItem* child : Children)
    {
        if (YString::CompareNoCase(child->Name, name) == 0)
            count++;
        count += child->CountSubItemsRecursive(name);
    }
    return count;
}

int YXmlItem::CountMatchingSubItems(const YString& name, const YString& attributeA, const YString& textA,
                                    const YString& attributeB, const YString& textB) const
{
    int count = 0;
    for (const YXmlItem* child : Children)
    {
        // With attributeA "title" and textA "net", a child with that name whose title is "Network"
        // counts.
        if (YString::CompareNoCase(child->Name, name) == 0 &&
            (AttributeValueOrEmpty(*child, attributeA).FindNoCase(textA) >= 0 ||
             AttributeValueOrEmpty(*child, attributeB).FindNoCase(textB) >= 0))
            count++;
        // Every child's subtree is counted, whether or not the child itself matched.
        count += child->CountMatchingSubItems(name, attributeA, textA, attributeB, textB);
    }
    return count;
}

void YXmlItem::SortSubItems(const YString& keyAttribute)
{
    Children.Sort(
        [&keyAttribute](YXmlItem* a, YXmlItem* b) {
            return YString::CompareNoCase(AttributeValueOrEmpty(*a, keyAttribute),
                                          AttributeValueOrEmpty(*b, keyAttribute));
        });
    // Sort only reorders the list, so the sibling chain is rebuilt from it.
    LinkSubItems();
}

void YXmlItem::Delete()
{
    if (Parent == nullptr)
    {
        // A root has no list to leave and deletes itself; in either case the pointer is invalid
        // afterwards.
        delete this;
        return;
    }
    // Going through RemoveSubItemAt keeps the parent's cache and sibling chain consistent.
    Parent->RemoveSubItemAt(Parent->Children.IndexOf(this));
}

void YXmlItem::SetParent(YXmlItem* parent)
{
    // Walks up from the new parent; meeting this element would mean a cycle. This also refuses
    // this element as its own parent.
    if (IsWithin(parent, this))
        throw YException("An element cannot be moved into itself.");
    if (Parent != nullptr)
    {
        YXmlItem* old = Parent;
        const int index = old->Children.IndexOf(this);
        old->Children.RemoveAt(index, true, true);
        // The old parent's cache may point into the subtree that is leaving.
        if (IsWithin(old->SubItemCache, this))
            old->SubItemCache = nullptr;
        Unlink();
        // Rebuilds the old parent's chain without this element.
        old->LinkSubItems();
        Parent = nullptr;
    }
    if (parent == nullptr)
        return;
    // Appending makes the element the last child, whatever its old place.
    parent->Children.Append(this);
    Parent = parent;
    parent->LinkSubItems();
    // The subtree's depths follow, level by level.
    std::vector<YXmlItem*> pending{this};
    while (!pending.empty())
    {
        YXmlItem* item = pending.back();
        pending.pop_back();
        // Parents are pushed before their children, so each item's parent already has its final
        // depth when the item is popped: a child at depth 5 moved under a root at depth 0 becomes
        // 1, and its children 2.
        item->Depth = item->Parent->Depth + 1;
        pending.insert(pending.end(), item->Children.begin(), item->Children.end());
    }
}

void YXmlItem::Unlink()
{
    if (PreviousSibling != nullptr)
        PreviousSibling->NextSibling = NextSibling;
    if (NextSibling != nullptr)
        NextSibling->PreviousSibling = PreviousSibling;
    PreviousSibling = nullptr;
    NextSibling = nullptr;
}

void YXmlItem::LinkSubItems()
{
    const int count = Children.GetCount();
    // Rebuilt from list order; the first child's previous and the last child's next become null.
    for (int i = 0; i < count; i++)
    {
        Children[i]->PreviousSibling = i > 0 ? Children[i - 1] : nullptr;
        Children[i]->NextSibling = i + 1 < count ? Children[i + 1] : nullptr;
    }
}

void YXmlItem::DeleteSubItems()
{
    SubItemCache = nullptr;
    // The subtree is taken apart level by level, so that no tree is too deep to delete.
    std::vector<YXmlItem*> pending(Children.begin(), Children.end());
    Children.Clear(true);
    while (!pending.empty())
    {
        YXmlItem* item = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), item->Children.begin(), item->Children.end());
        // Each item's own list is emptied before deletion, so its destructor finds no children and
        // does not recurse.
        item->Children.Clear(true);
        delete item;
    }
}

void YXmlItem::ClearContent()
{
    // Parent, depth and the attached object are kept as well.
    RemoveAllAttributes();
    Value.Clear();
    DeleteSubItems();
}

void YXmlItem::TakeContent(YXmlItem& other)
{
    if (&other == this)
        return;
    if (IsWithin(&other, this))
    {
        // Emptying this element would delete the other one: move its content aside first.
        YXmlItem aside;
        aside.TakeContent(other);
        TakeContent(aside);
        return;
    }
    ClearContent();
    // The moved-from name and value are cleared explicitly, so other ends empty whatever the move
    // leaves behind.
    Name = std::move(other.Name);
    Value = std::move(other.Value);
    other.Name.Clear();
    other.Value.Clear();
    // The transferred attributes keep other's sorted order. Other's caches are cleared because
    // their targets now belong to this element.
    other.Attributes.TransferTo(Attributes);
    other.AttributeCache = nullptr;
    other.Children.TransferTo(Children);
    other.SubItemCache = nullptr;
    for (YXmlItem* child : Children)
    {
        child->Parent = this;
        // Only the direct children need a new parent; their descendants already point at them.
        child->SetDepthRecursive(Depth + 1);
    }
}

void YXmlItem::SetDepthRecursive(int depth)
{
    // Stops where the depth already matches, taking the levels below as consistent; children moved
    // from depth 3 to depth 1 have every level rewritten.
    if (Depth == depth)
        return;
    Depth = depth;
    for (YXmlItem* child : Children)
        child->SetDepthRecursive(depth + 1);
}

// Copying and merging

void YXmlItem::Assign(const YXmlItem& other)
{
    if (&other == this)
        return;
    if (IsWithin(&other, this))
    {
        // The other element would be deleted with this one's children: copy it aside first.
        YXmlItem copy;
        copy.Assign(other);
        TakeContent(copy);
        return;
    }
    ClearContent();
    Name = other.Name;
    Value = other.Value;
    // The attributes are copied in other's order, which is already sorted.
    for (const YAttribute* attribute : other.Attributes)
        Attributes.Append(new YAttribute(*attribute));
    // Passing this element's own parent and depth keeps its place in the tree.
    CopySubItems(other, Parent, Depth);
}

void YXmlItem::CopySubItems(const YXmlItem& source, YXmlItem* parent, int depth)
{
    // This element takes the given parent and depth, and each child below receives depth + 1 from
    // it.
    Parent = parent;
    Depth = depth;
    for (const YXmlItem* sourceChild : source.Children)
    {
        auto* child = new YXmlItem(sourceChild->Name);
        try
        {
            // A child is listed before it is filled, so a later throw leaves it owned by this
            // element and not leaked.
            Children.Append(child);
        }
        catch (...)
        {
            delete child;
            throw;
        }
        child->Value = sourceChild->Value;
        for (const YAttribute* attribute : sourceChild->Attributes)
            child->Attributes.Append(new YAttribute(*attribute));
        // Recurses once per level of the source tree.
        child->CopySubItems(*sourceChild, this, depth + 1);
    }
    // Links only this level; each child links its own children in its own call.
    LinkSubItems();
}

// Every decision is drawn from the shared random state, so the result follows the drawn sequence.
// In the last step, each attribute of other is set here when (Next() >> 16) % 3 is 0, replacing a
// value of the same name.
void YXmlItem::MergeRandomly(YXmlItem& other, bool recurse)
{
    // Step 1: the value.
    if (YRandomState::DrawCoin())
        Value = other.Value;
    // Step 2: children that both trees have.
    for (int i = 0; i < Children.GetCount(); i++)
    {
        YXmlItem* child = Children[i];
        const bool sameNext =
            i + 1 < Children.GetCount() && YString::CompareNoCase(Children[i + 1]->Name, child->Name) == 0;
        // FindSubItem takes the first child of other with the name, and each match is deleted
        // after use, so same-named children pair up in order: with two "a" on each side, the first
        // meets other's first "a" and the second meets other's second.
        YXmlItem* match = other.FindSubItem(child->Name);
        if (match == nullptr)
            continue;
        // Three bits give 0 to 7. 0 keeps the child and 1 replaces it with a copy of the match. 2,
        // when the next child has the same name, removes the child or appends a copy. Any other
        // value, or 2 without such a neighbour, merges recursively when recurse is set.
        const int choice = static_cast<int>(YRandomState::Next() >> 16) & 7;
        if (choice == 1)
        {
            child->Assign(*match);
        }
        else if (choice == 2 && sameNext)
        {
            if (YRandomState::DrawCoin())
            {
                RemoveSubItemAt(i);
                // Steps back so the child that moved into this index is visited next.
                i--;
            }
            else
            {
                // The appended copy lies beyond i and is visited later, because the count is read
                // again each round.
                AddSubItem(child->Name)->Assign(*match);
            }
        }
        else if (choice != 0 && recurse)
        {
            child->MergeRandomly(*match, true);
        }
        // The match leaves other in every case, even when nothing was taken from it.
        match->Delete();
    }
    // Step 3: children only the other tree has, without their own children.
    for (const YXmlItem* remaining : other.Children)
    {
        // By now other holds only children that matched nothing here; each one is copied on a coin
        // draw.
        if (!YRandomState::DrawCoin())
            continue;
        YXmlItem* copy = AddSubItem(remaining->Name);
        copy->Value = remaining->Value;
        // Appending keeps the copy's attributes sorted, because they come from a sorted list.
        for (const YAttribute* attribute : remaining->Attributes)
            copy->Attributes.Append(new YAttribute(*attribute));
    }
    // Step 4: attributes.
    for (const YAttribute* attribute : other.Attributes)
        if (((YRandomState::Next() >> 16) % 3) == 0)
            SetAttribute(attribute->Name, attribute->Value);
}

// Attached object

void YXmlItem::Attach(YObject* object, YItemType::Enum kind)
{
    // Attaching the same object again only changes its kind; releasing it first would delete an
    // owned object that is being re-attached.
    if (object != AttachedObject)
        ReleaseAttachedObject();
    AttachedObject = object;
    AttachedKind = kind;
}

void YXmlItem::ReleaseAttachedObject()
{
    // Only kind Owned deletes the object; with other kinds it is left to whoever holds it, and
    // both fields are reset either way.
    if (AttachedKind == YItemType::Owned && AttachedObject != nullptr)
        delete AttachedObject;
    AttachedKind = YItemType::None;
    AttachedObject = nullptr;
}
