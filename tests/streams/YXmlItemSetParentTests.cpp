// Moving an element to another parent, as a preset dropped on a folder is moved.
#include "foundation/core/YException.h"
#include "streams/xml/YXmlItem.h"

#include <gtest/gtest.h>

#include <memory>

// Builds two folders under one root, with a nested folder inside the second, so that a move takes
// an item out of one sibling chain and into another.
TEST(YXmlItemSetParent, MovesTheElementItselfAndRelinksBothFamilies)
{
    YXmlItem root("root");
    YXmlItem* from = root.AddSubItem("Directory");
    YXmlItem* to = root.AddSubItem("Directory");
    YXmlItem* nested = to->AddSubItem("Directory");
    YXmlItem* first = from->AddSubItem("preset");
    YXmlItem* second = from->AddSubItem("preset");
    YXmlItem* moved = from->AddSubItem("preset");
    YXmlItem* inner = moved->AddSubItem("Detail");
    YXmlItem* kept = to->AddSubItem("preset");

    // The moved item was the last child of from, so second loses its next link; nested was empty,
    // so moved ends with no siblings.
    moved->SetParent(nested);
    EXPECT_EQ(from->GetSubItemCount(), 2);
    EXPECT_EQ(second->GetNextSibling(), nullptr);
    EXPECT_EQ(first->GetNextSibling(), second);
    ASSERT_EQ(nested->GetSubItemCount(), 1);
    EXPECT_EQ(nested->GetSubItemAt(0), moved);
    EXPECT_EQ(moved->GetParent(), nested);
    // Depth is recomputed for the moved item and for its whole subtree, as inner shows.
    EXPECT_EQ(moved->GetDepth(), nested->GetDepth() + 1);
    EXPECT_EQ(inner->GetDepth(), moved->GetDepth() + 1);
    EXPECT_EQ(moved->GetPreviousSibling(), nullptr);
    EXPECT_EQ(moved->GetNextSibling(), nullptr);

    // Appended after the present children.
    first->SetParent(to);
    // to already held nested and kept, so first lands at index 2, and second becomes the first
    // child of from.
    EXPECT_EQ(to->GetSubItemAt(2), first);
    EXPECT_EQ(kept->GetNextSibling(), first);
    EXPECT_EQ(first->GetPreviousSibling(), kept);
    EXPECT_EQ(first->GetNextSibling(), nullptr);
    EXPECT_EQ(second->GetPreviousSibling(), nullptr);

    // Detached, it belongs to the caller.
    std::unique_ptr<YXmlItem> detached(second);
    // The unique_ptr is declared after root, so it frees second before root is destroyed.
    second->SetParent(nullptr);
    EXPECT_EQ(from->GetSubItemCount(), 0);
    EXPECT_EQ(second->GetParent(), nullptr);
}

TEST(YXmlItemSetParent, RefusesAPlaceInsideItsOwnSubtree)
{
    YXmlItem root("root");
    YXmlItem* folder = root.AddSubItem("Directory");
    YXmlItem* child = folder->AddSubItem("Directory");
    // Making folder its own parent, or a child of its own child, would form a cycle; both throw
    // and leave the tree as it was.
    EXPECT_THROW(folder->SetParent(child), YException);
    EXPECT_THROW(folder->SetParent(folder), YException);
    EXPECT_EQ(folder->GetParent(), &root);
    EXPECT_EQ(root.GetSubItemCount(), 1);
}
