/*
 * Tests the element tree: attributes kept sorted with names compared ignoring case, children with
 * parent, depth and sibling links, and the one-item caches that HasAttribute, HasSubItem and the
 * recursive search fill for the following GetAttribute or GetSubItem. Further tests cover deep
 * copies by Assign, ownership of attached objects, the named, prefix and depth-first iterators,
 * and MergeRandomly, whose choices come from the shared YRandomState and so repeat for the same
 * seed. Trees are built in code or loaded from text through the support helpers.
 */
#include "YXmlTestSupport.h"

#include "foundation/core/YRandomState.h"
#include "streams/xml/YXmlItemIterators.h"

namespace
{

// Returns attribute names in stored order, which lets tests check sorting.
std::vector<std::string> AttributeNames(const YXmlItem& item)
{
    std::vector<std::string> names;
    for (const YAttribute* attribute : item.GetAttributes())
        names.push_back(attribute->Name.ToStdString());
    return names;
}

// Returns child names in child-list order.
std::vector<std::string> ChildNames(const YXmlItem& item)
{
    std::vector<std::string> names;
    for (const YXmlItem* child : item.GetSubItems())
        names.push_back(child->GetName().ToStdString());
    return names;
}

// Expects the sibling links to follow the child list.
void ExpectLinkedSiblings(const YXmlItem& parent)
{
    const int count = parent.GetSubItemCount();
    for (int i = 0; i < count; i++)
    {
        // For each child, the previous link must name the child before it and the next link the
        // one after; the first and last have null at their open end.
        EXPECT_EQ(parent.GetSubItemAt(i)->GetPreviousSibling(), i > 0 ? parent.GetSubItemAt(i - 1) : nullptr);
        EXPECT_EQ(parent.GetSubItemAt(i)->GetNextSibling(), i + 1 < count ? parent.GetSubItemAt(i + 1) : nullptr);
    }
}

// Counts its own destruction in a caller's integer, so a test can tell which attached objects an
// item deleted.
class Counted : public YObject
{
public:
    explicit Counted(int& deletions) : Deletions(deletions) {}
    ~Counted() override { Deletions++; }

private:
    // Held by reference, so the counter must outlive every Counted that uses it.
    int& Deletions;
};

TEST(YXmlItem, NewElementIsEmpty)
{
    YXmlItem item;
    EXPECT_EQ(item.GetParent(), nullptr);
    EXPECT_EQ(item.GetDepth(), 0);
    EXPECT_TRUE(item.GetName().IsEmpty());
    EXPECT_TRUE(item.GetValue().IsEmpty());
    EXPECT_EQ(item.GetAttributeCount(), 0);
    EXPECT_EQ(item.GetSubItemCount(), 0);
    EXPECT_EQ(item.GetAttachedObject(), nullptr);
}

TEST(YXmlItem, AttributesStaySortedAndNamesIgnoreCase)
{
    YXmlItem item;
    item.SetAttribute("b", "1");
    item.SetAttribute("A", "2");
    // Setting "a" hits the existing "A": the value becomes 3 but the stored name keeps its first
    // spelling.
    item.SetAttribute("a", "3");
    EXPECT_EQ(AttributeNames(item), (std::vector<std::string>{"A", "b"}));
    EXPECT_EQ(item.GetAttributeWithDefault("a", "none"), "3");
    EXPECT_EQ(item.GetAttributeWithDefault("GAIN", "none"), "none");
    EXPECT_EQ(item.GetRequiredAttribute("B"), "1");
    item.RemoveAttribute("B");
    // Removing an absent name does nothing and does not throw.
    item.RemoveAttribute("missing");
    EXPECT_EQ(AttributeNames(item), (std::vector<std::string>{"A"}));
}

TEST(YXmlItem, AttributeCacheFollowsTheLastLookup)
{
    YXmlItem item;
    item.SetAttribute("x", "1");
    // A successful HasAttribute leaves the found attribute in the cache for GetAttribute.
    ASSERT_TRUE(item.HasAttribute("X"));
    EXPECT_EQ(item.GetAttribute(), "1");
    // A failed lookup clears the cache, so GetAttribute throws with code 0 instead of returning
    // the earlier attribute.
    EXPECT_FALSE(item.HasAttribute("y"));
    ExpectYException([&] { item.GetAttribute(); },
                     "There is no attribute in the cache. Previous call to HasAttribute probably did not succeed.", 0);
    ASSERT_TRUE(item.HasAttribute("x"));
    // Removing the cached attribute also clears the cache, so GetAttribute cannot reach the
    // removed one.
    item.RemoveAttribute("x");
    ExpectYException([&] { item.GetAttribute(); },
                     "There is no attribute in the cache. Previous call to HasAttribute probably did not succeed.", 0);
}

TEST(YXmlItem, RequiredAttributeAndSubItemNameTheMissingOne)
{
    YXmlItem item("r");
    ExpectYException([&] { item.GetRequiredAttribute("id"); }, "Could not find required attribute (id).", 0);
    ExpectYException([&] { item.GetRequiredSubItem("resources"); }, "Could not find required subitem (resources).", 0);
    // GetSubItem without a prior successful HasSubItem has nothing cached and throws.
    ExpectYException([&] { item.GetSubItem(); },
                     "There is no subitem in the cache. Previous call to HasSubItem probably did not succeed.", 0);
}

TEST(YXmlItem, TypedAttributeSetters)
{
    struct Case
    {
        std::function<void(YXmlItem&)> Set;
        const char* Expected;
    };
    // Expected text per setter: floats print with six decimals, StoreDouble drops trailing zeros,
    // keeps twelve digits for one third and uses exponent form for 1e20, and the 64-bit setter
    // keeps values beyond the 32-bit range.
    const Case cases[] = {
        {[](YXmlItem& item) { item.SetAttributeFloat("v", 0.5f); }, "0.500000"},
        {[](YXmlItem& item) { item.SetAttributeFloat("v", -1.25f); }, "-1.250000"},
        {[](YXmlItem& item) { StoreDouble(item, "v", 0.1); }, "0.1"},
        {[](YXmlItem& item) { StoreDouble(item, "v", 1.0 / 3.0); }, "0.333333333333"},
        {[](YXmlItem& item) { StoreDouble(item, "v", 1e20); }, "1e+20"},
        {[](YXmlItem& item) { item.SetAttributeInt("v", -7); }, "-7"},
        {[](YXmlItem& item) { item.SetAttributeInt("v", 0); }, "0"},
        {[](YXmlItem& item) { item.SetIntegerAttribute("v", -9000000000LL); }, "-9000000000"},
        {[](YXmlItem& item) { item.SetIntegerAttribute("v", 123456789012LL); }, "123456789012"},
    };
    for (const Case& c : cases)
    {
        // A fresh item per case, so one case's attribute cannot show up in the next.
        YXmlItem item;
        c.Set(item);
        EXPECT_EQ(item.GetAttributeWithDefault("v", ""), c.Expected);
    }
}

TEST(YXmlItem, ChildrenAreAddedOnceWithDepthAndLinks)
{
    YXmlItem root("root");
    YXmlItem* child = root.GetOrAddSubItem("Child");
    // The lookup ignores case, so "child" returns the existing "Child" instead of adding a second.
    EXPECT_EQ(root.GetOrAddSubItem("child"), child);
    EXPECT_EQ(root.GetSubItemCount(), 1);
    EXPECT_EQ(child->GetDepth(), 1);
    EXPECT_EQ(child->GetParent(), &root);
    YXmlItem* grandChild = child->AddSubItem("g");
    EXPECT_EQ(grandChild->GetDepth(), 2);
    root.AddSubItem("second");
    root.AddSubItem("third");
    ExpectLinkedSiblings(root);
    // HasSubItem also ignores case and caches the match, here the child at index 1.
    ASSERT_TRUE(root.HasSubItem("SECOND"));
    EXPECT_EQ(root.GetSubItem(), root.GetSubItemAt(1));
    EXPECT_FALSE(root.HasSubItem("none"));
    EXPECT_EQ(root.FindSubItem("third"), root.GetSubItemAt(2));
    // FindSubItem returns null for a missing name instead of throwing.
    EXPECT_EQ(root.FindSubItem("none"), nullptr);
}

TEST(YXmlItem, SubItemsByAttribute)
{
    YXmlItem root("root");
    root.AddSubItem("p")->SetAttribute("id", "one");
    root.AddSubItem("q")->SetAttribute("id", "two");
    root.AddSubItem("p")->SetAttribute("id", "Two");
    // Element name, attribute name and value all compare ignoring case: index 1 has id "two" but
    // is named q, so the match is the p at index 2 whose id is "Two".
    EXPECT_EQ(root.FindSubItemByAttribute("P", "ID", "two"), root.GetSubItemAt(2));
    EXPECT_EQ(root.FindSubItemByAttribute("p", "id", "three"), nullptr);
    // No p has id three, so one is added with that attribute; the next call finds the existing p
    // with id one and adds nothing.
    YXmlItem* added = root.GetOrAddSubItemByAttribute("p", "id", "three");
    EXPECT_EQ(root.GetSubItemCount(), 4);
    EXPECT_EQ(added->GetAttributeWithDefault("id", ""), "three");
    EXPECT_EQ(root.GetOrAddSubItemByAttribute("p", "id", "one"), root.GetSubItemAt(0));
}

TEST(YXmlItem, RemovingChildrenKeepsLinksAndClearsTheCache)
{
    YXmlItem root("root");
    for (const char* name : {"a", "b", "a", "c", "A"})
        root.AddSubItem(name);
    ASSERT_TRUE(root.HasSubItem("a"));
    // Removes every child named a in any case, three of the five; the cached child was one of
    // them, so the cache is cleared.
    root.RemoveSubItems("a");
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"b", "c"}));
    ExpectLinkedSiblings(root);
    ExpectYException([&] { root.GetSubItem(); },
                     "There is no subitem in the cache. Previous call to HasSubItem probably did not succeed.", 0);
    ASSERT_TRUE(root.HasSubItem("c"));
    // Deleting b, which is not cached, keeps the cache on c even though c moves from index 1 to 0.
    root.GetSubItemAt(0)->Delete();
    EXPECT_EQ(root.GetSubItem(), root.GetSubItemAt(0));
    ExpectLinkedSiblings(root);
    // Index 5 is past the single child, so the call throws.
    ExpectYException([&] { root.RemoveSubItemAt(5); }, "Index out of range.", 0);
    root.RemoveAllSubItems();
    EXPECT_EQ(root.GetSubItemCount(), 0);
}

TEST(YXmlItem, RecursiveSearchAndCounting)
{
    YXmlItem root;
    ASSERT_TRUE(LoadXmlText(root, "<a><a/><b><a/></b></a>"));
    // Counts descendants only: the root a is not counted, so the two nested a elements give 2.
    EXPECT_EQ(root.CountSubItemsRecursive("a"), 2);
    EXPECT_EQ(root.CountSubItemsRecursive("b"), 1);

    YXmlItem tree;
    ASSERT_TRUE(LoadXmlText(tree, "<r><first><x n=\"deep\"/></first><x n=\"second\"/></r>"));
    // The search goes depth first, so the x inside first is found before the direct child x.
    ASSERT_TRUE(tree.HasSubItemRecursive("X"));
    EXPECT_EQ(tree.GetSubItem()->GetAttributeWithDefault("n", ""), "deep");
    // The search also leaves the found item in the cache of first, the element it passed through.
    EXPECT_EQ(tree.GetSubItemAt(0)->GetSubItem(), tree.GetSubItem());
    EXPECT_FALSE(tree.HasSubItemRecursive("none"));
}

TEST(YXmlItem, CountMatchingSubItemsLooksInEitherAttribute)
{
    YXmlItem root;
    ASSERT_TRUE(LoadXmlText(root,
                            "<r><p name=\"Warm Bass\"/><p name=\"x\" tags=\"bass lead\"/><g><p name=\"BASSY\"/></g>"
                            "<p name=\"pad\"/><q name=\"bass\"/></r>"));
    // Counted recursively among p elements whose name or tags contain bass ignoring case: Warm
    // Bass, the tags of x and BASSY inside g make 3; pad fails and q has the wrong element name.
    EXPECT_EQ(root.CountMatchingSubItems("p", "name", "bass", "tags", "bass"), 3);
    EXPECT_EQ(root.CountMatchingSubItems("p", "name", "lead", "tags", "lead"), 1);
}

TEST(YXmlItem, SortSubItemsByKeyAttribute)
{
    YXmlItem root("r");
    root.AddSubItem("x")->SetAttribute("id", "b");
    root.AddSubItem("y")->SetAttribute("id", "A");
    root.AddSubItem("z");
    // z has no id and sorts first, then A before b; the sibling links are rebuilt for the new
    // order.
    root.SortSubItems("id");
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"z", "y", "x"}));
    ExpectLinkedSiblings(root);
}

TEST(YXmlItem, AssignCopiesDeeplyAndKeepsOwnPlace)
{
    YXmlItem source;
    ASSERT_TRUE(LoadXmlText(source, "<s a=\"1\" b=\"2\" c=\"3\">v<k1 x=\"y\"><g/></k1><k2/></s>"));
    YXmlItem root("root");
    root.AddSubItem("first");
    YXmlItem* target = root.AddSubItem("target");
    target->SetAttribute("old", "1");
    target->AddSubItem("old");
    // Assign replaces the old attribute and child of target with copies from source but leaves
    // target's parent, depth and place among siblings.
    target->Assign(source);
    EXPECT_EQ(target->GetParent(), &root);
    EXPECT_EQ(target->GetDepth(), 1);
    EXPECT_EQ(target->GetPreviousSibling(), root.GetSubItemAt(0));
    ExpectSameTree(source, *target);
    // Copied children get depths from their new position, not from the source.
    EXPECT_EQ(target->GetSubItemAt(0)->GetDepth(), 2);
    ExpectLinkedSiblings(*target);
    // The copy is independent of the source.
    source.GetSubItemAt(0)->SetAttribute("x", "changed");
    EXPECT_EQ(target->GetSubItemAt(0)->GetAttributeWithDefault("x", ""), "y");
}

TEST(YXmlItem, AssignFromOwnDescendant)
{
    YXmlItem root;
    ASSERT_TRUE(LoadXmlText(root, "<r a=\"1\"><c b=\"2\"><g/></c></r>"));
    // The source is a descendant of the item being overwritten, and the result must still equal c
    // although root's old children, the source among them, are replaced.
    root.Assign(*root.GetSubItemAt(0));
    EXPECT_EQ(root.GetName(), "c");
    EXPECT_EQ(AttributeNames(root), (std::vector<std::string>{"b"}));
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"g"}));
    EXPECT_EQ(root.GetSubItemAt(0)->GetParent(), &root);
}

TEST(YXmlItem, AttachedObjectIsDeletedOnlyWhenOwned)
{
    int deletions = 0;
    Counted notOwned(deletions);
    {
        YXmlItem root("r");
        // The owned object is deleted with its item; the borrowed one belongs to the test.
        root.AddSubItem("owned")->Attach(new Counted(deletions), YItemType::Owned);
        root.AddSubItem("borrowed")->Attach(&notOwned, YItemType::None);
        YXmlItem copy;
        copy.Assign(root);
        // Assign does not carry attached objects over to the copy.
        EXPECT_EQ(copy.GetSubItemAt(0)->GetAttachedObject(), nullptr);
    }
    // Only the owned Counted was deleted when the scope ended; notOwned is destroyed later, after
    // this check.
    EXPECT_EQ(deletions, 1);
}

TEST(YXmlItem, VeryDeepTreeIsDeletedWithoutRecursion)
{
    auto root = std::make_unique<YXmlItem>("r");
    YXmlItem* item = root.get();
    // Two hundred thousand nested levels; deletion must not take a stack frame per level or the
    // stack would overflow, so the test passes when reset returns.
    for (int i = 0; i < 200000; i++)
        item = item->AddSubItem("d");
    root.reset();
}

TEST(YXmlItemIterators, NamedAndPrefixIterators)
{
    YXmlItem root;
    ASSERT_TRUE(LoadXmlText(root, "<r><resource id=\"1\"/><x/><resourceXYZ id=\"2\"/><Resources2 id=\"3\"/><image/>"
                                  "<res/><RESOURCE id=\"4\"/></r>"));
    // Named iteration matches the whole name ignoring case: resource and RESOURCE, ids 1 and 4.
    YXmlItemIterator named(&root, "resource");
    std::vector<std::string> ids;
    while (named.Next() != nullptr)
        ids.push_back(named.Get()->GetAttributeWithDefault("id", "").ToStdString());
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "4"}));
    // Once Next has returned null the iterator holds nothing and Get throws.
    ExpectYException([&] { named.Get(); }, "XML item iterator has not been initialized.", 0);

    YXmlItemPrefixIterator prefixed(&root, "resource");
    ids.clear();
    while (prefixed.Next() != nullptr)
        ids.push_back(prefixed.Get()->GetAttributeWithDefault("id", "").ToStdString());
    // Prefix iteration also takes resourceXYZ and Resources2, but not res, which is shorter than
    // the prefix, or image.
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3", "4"}));
    ExpectYException([&] { prefixed.Get(); }, "XML item prefix iterator has not been initialized.", 0);
}

TEST(YXmlItemIterators, RecursiveIteratorVisitsDepthFirst)
{
    YXmlItem root;
    ASSERT_TRUE(LoadXmlText(root, "<r><a x=\"1\"><b/></a><c/></r>"));
    YXmlItemRecursiveIterator iterator;
    // Init puts the iterator on the root itself, so Get is valid before the first Next.
    iterator.Init(&root);
    std::vector<std::string> names{iterator.Get()->GetName().ToStdString()};
    while (iterator.Next() != nullptr)
        names.push_back(iterator.Get()->GetName().ToStdString());
    // Pre-order: each element before its children, children in order.
    EXPECT_EQ(names, (std::vector<std::string>{"r", "a", "b", "c"}));
    ExpectYException([&] { iterator.Get(); }, "XML item iterator has not been initialized.", 0);
}

TEST(YXmlItemIterators, RecursiveIteratorContinuesAfterRemoval)
{
    YXmlItem root;
    ASSERT_TRUE(LoadXmlText(root, "<r><a x=\"1\"><b/></a><c/></r>"));
    YXmlItemRecursiveIterator iterator;
    iterator.Init(&root);
    ASSERT_EQ(iterator.Next()->GetName(), "a");
    // With Removed set before a is deleted, Next skips a's deleted child b and continues with the
    // sibling c.
    iterator.Removed = true;
    iterator.Get()->Delete();
    ASSERT_NE(iterator.Next(), nullptr);
    EXPECT_EQ(iterator.Get()->GetName(), "c");
    EXPECT_EQ(iterator.Next(), nullptr);
}

TEST(YXmlItemMerge, EmptyOtherChangesAtMostTheValueWithOneDraw)
{
    YXmlItem item;
    ASSERT_TRUE(LoadXmlText(item, "<r a=\"1\">old<c/></r>"));
    YXmlItem other("r");
    other.SetValue("new");
    YRandomState::Seed(1234);
    // The state after one draw from seed 1234 follows this update; the coin is bit 16 of the new
    // state.
    const std::uint32_t expectedState = 1234u * 214013u + 2531011u;
    const bool coin = ((expectedState >> 16) & 1) != 0;
    // other has no attributes or children, so only the value can change and exactly one draw is
    // taken.
    item.MergeRandomly(other, true);
    EXPECT_EQ(YRandomState::GetState(), expectedState);
    EXPECT_EQ(item.GetValue(), coin ? "new" : "old");
    EXPECT_EQ(item.GetSubItemCount(), 1);
    EXPECT_EQ(AttributeNames(item), (std::vector<std::string>{"a"}));
}

TEST(YXmlItemMerge, SameStateGivesSameMixAndConsumesMatchedChildren)
{
    const char* mine = "<r a=\"1\" b=\"2\"><p v=\"1\"><q/></p><p v=\"2\"/><s/><t x=\"1\"/></r>";
    const char* theirs =
        "<r a=\"9\" c=\"3\">t<p v=\"8\"><q z=\"1\"/></p><t x=\"7\"><u/></t><extra e=\"1\"><deep/></extra></r>";
    std::string results[2];
    for (std::string& result : results)
    {
        YXmlItem item;
        YXmlItem other;
        ASSERT_TRUE(LoadXmlText(item, mine));
        ASSERT_TRUE(LoadXmlText(other, theirs));
        YRandomState::Seed(77);
        item.MergeRandomly(other, true);
        // Matched children p and t are taken out of other; extra, which item lacks, stays in
        // other.
        EXPECT_EQ(other.FindSubItem("p"), nullptr);
        EXPECT_EQ(other.FindSubItem("t"), nullptr);
        ASSERT_NE(other.FindSubItem("extra"), nullptr);
        ExpectLinkedSiblings(item);
        // Compact text of the merged tree; both passes start from seed 77 and must give the same
        // text.
        result = SaveXmlText(item, true);
    }
    EXPECT_EQ(results[0], results[1]);
}

TEST(YXmlItemMerge, ChildrenOnlyTheOtherHasComeWithoutTheirChildren)
{
    // Try seeds until the extra child is taken over; it must never bring its own children.
    bool seen = false;
    // Up to sixteen seeds are tried because whether extra is taken over depends on the draws.
    for (std::uint32_t seed = 0; seed < 16 && !seen; seed++)
    {
        YXmlItem item("r");
        YXmlItem other;
        ASSERT_TRUE(LoadXmlText(other, "<r><extra e=\"1\">v<deep/></extra></r>"));
        YRandomState::Seed(seed);
        item.MergeRandomly(other, true);
        if (YXmlItem* extra = item.FindSubItem("extra"))
        {
            seen = true;
            EXPECT_EQ(extra->GetValue(), "v");
            EXPECT_EQ(extra->GetAttributeWithDefault("e", ""), "1");
            // Value and attribute come over, but the child deep does not.
            EXPECT_EQ(extra->GetSubItemCount(), 0);
        }
    }
    EXPECT_TRUE(seen);
}

} // namespace
