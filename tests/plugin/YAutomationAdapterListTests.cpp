// The automation adapter list on its own: host order (permanent before temporary, order keys,
// registration order kept), numbering, lookup of the adapter owning an index, removal of the
// temporary adapters and the queue of editor refreshes.
#include "plugin/base/parameters/YAutomationAdapterList.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

struct FakeAdapter
{
    FakeAdapter(int count, int32_t key, bool temporary, bool owned = false)
        : Count(count), OrderKey(key), Temporary(temporary), Owned(owned)
    {
        ++Alive;
    }
    ~FakeAdapter() { --Alive; }
    int Count;
    int32_t OrderKey;
    bool Temporary;
    bool Owned;
    int FirstIndex = -1;
    static inline int Alive = 0;
};

TEST(YAutomationAdapterList, OrdersNumbersAndFinds)
{
    FakeAdapter late(2, 50, false), temporary(3, 0, true), early(4, 10, false), tie(1, 10, false);
    YAutomationAdapterList<FakeAdapter> list;
    for (FakeAdapter* adapter : {&late, &temporary, &early, &tie})
        list.Add(adapter);
    list.Add(nullptr);
    list.Number(20);
    // Keys below 20 are raised to it; early and tie keep their registration order.
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list[0], &early);
    EXPECT_EQ(list[1], &tie);
    EXPECT_EQ(list[2], &late);
    EXPECT_EQ(list[3], &temporary);
    EXPECT_EQ(early.OrderKey, 20);
    EXPECT_EQ(temporary.FirstIndex, 7);
    EXPECT_EQ(list.GetSubParameterCount(), 10);
    EXPECT_EQ(list.GetParameterCount(), 7);
    const FakeAdapter* owners[] = {&early, &early, &early,     &early,     &tie,
                                   &late,  &late,  &temporary, &temporary, &temporary};
    for (int index = 0; index < 10; ++index)
        EXPECT_EQ(list.Find(index), owners[index]) << index;
    EXPECT_EQ(list.At(4), nullptr);
    EXPECT_EQ(list.At(-1), nullptr);
}

// Every index finds the adapter whose sub-parameters hold it, also where adapters of one
// sub-parameter lead the list and an index equals a position of some other adapter.
TEST(YAutomationAdapterList, FindsTheOwnerOfEveryIndex)
{
    const std::vector<std::vector<int>> layouts = {
        {1, 1, 1, 3, 1, 2}, {1, 4, 1, 1, 1}, {3, 1, 1, 1, 1}, {1, 1, 1, 1}, {2, 1}, {1, 2}, {5}};
    for (const std::vector<int>& counts : layouts)
    {
        std::vector<std::unique_ptr<FakeAdapter>> adapters;
        YAutomationAdapterList<FakeAdapter> list;
        std::vector<const FakeAdapter*> owners;
        for (size_t a = 0; a < counts.size(); ++a)
        {
            adapters.push_back(std::make_unique<FakeAdapter>(counts[a], int32_t(a), false));
            list.Add(adapters.back().get());
            owners.insert(owners.end(), size_t(counts[a]), adapters.back().get());
        }
        list.Number(0);
        for (int index = 0; index < int(owners.size()); ++index)
            EXPECT_EQ(list.Find(index), owners[size_t(index)]) << "layout of " << counts.size() << ", " << index;
    }
}

TEST(YAutomationAdapterList, EmptyListHasNoOwner)
{
    YAutomationAdapterList<FakeAdapter> list;
    EXPECT_THROW(list.Find(0), YException);
}

TEST(YAutomationAdapterList, TemporaryAdaptersGoAndOwnedOnesAreDeleted)
{
    const int before = FakeAdapter::Alive;
    FakeAdapter kept(1, 0, false);
    FakeAdapter* owned = new FakeAdapter(2, 0, true, true);
    FakeAdapter borrowed(1, 0, true);
    YAutomationAdapterList<FakeAdapter> list;
    list.Add(&kept);
    list.Add(owned);
    list.Add(&borrowed);
    list.QueueEditorUpdate(owned);
    list.RemoveTemporary();
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list[0], &kept);
    EXPECT_EQ(FakeAdapter::Alive, before + 2);
    // The queue named a removed adapter: it was emptied with it.
    YArray<FakeAdapter*> pending;
    list.TakeEditorUpdates(pending);
    EXPECT_EQ(pending.GetCount(), 0);

    list.Add(new FakeAdapter(1, 0, false, true));
    list.ReleaseAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(FakeAdapter::Alive, before + 2);
}

TEST(YAutomationAdapterList, EditorRefreshesAreQueuedOnce)
{
    FakeAdapter a(1, 0, false), b(1, 0, false);
    YAutomationAdapterList<FakeAdapter> list;
    list.QueueEditorUpdate(&a);
    list.QueueEditorUpdate(&b);
    list.QueueEditorUpdate(&a);
    YArray<FakeAdapter*> pending;
    list.TakeEditorUpdates(pending);
    ASSERT_EQ(pending.GetCount(), 2);
    EXPECT_EQ(pending[0], &a);
    EXPECT_EQ(pending[1], &b);
    YArray<FakeAdapter*> again;
    list.TakeEditorUpdates(again);
    EXPECT_EQ(again.GetCount(), 0);
}

TEST(YAutomationAdapterList, QueueingARefreshNeverAllocates)
{
    // The audio thread queues the refresh of an open editor after a host's change.
    std::vector<std::unique_ptr<FakeAdapter>> adapters;
    YAutomationAdapterList<FakeAdapter> list;
    for (int i = 0; i < 40; ++i)
    {
        adapters.push_back(std::make_unique<FakeAdapter>(1, 0, i % 2 == 0));
        list.Add(adapters.back().get());
    }
    YArray<FakeAdapter*> pending;
    for (int round = 0; round < 3; ++round)
    {
        {
            YAllocationCounter allocations;
            for (const auto& adapter : adapters)
                list.QueueEditorUpdate(adapter.get());
            EXPECT_EQ(allocations.GetCount(), 0) << round;
        }
        list.TakeEditorUpdates(pending);
        EXPECT_EQ(pending.GetCount(), 40);
    }
    // Also after the temporary adapters went.
    list.RemoveTemporary();
    YAllocationCounter allocations;
    for (int i = 1; i < 40; i += 2)
        list.QueueEditorUpdate(adapters[size_t(i)].get());
    EXPECT_EQ(allocations.GetCount(), 0);
}

} // namespace
