// The response sets' aligned arrays: every way of making or growing one keeps its values and
// starts its storage on a 64-byte boundary; room in a shared block lives as long as an array uses it.
#include "effect/rotor/YKestraneAlignedValues.h"
#include "foundation/native/YPageBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace
{
bool Aligned(const float* items)
{
    return reinterpret_cast<std::uintptr_t>(items) % YKestraneAlignedValues::Alignment == 0;
}

YKestraneAlignedValues Counting(int count)
{
    YKestraneAlignedValues values;
    values.SetCountForOverwrite(count);
    for (int i = 0; i < count; ++i)
        values[i] = float(i + 1);
    return values;
}

TEST(AlignedValues, EveryWayKeepsValuesAndAlignment)
{
    struct Case
    {
        const char* Name;
        std::function<YKestraneAlignedValues()> Make;
        int Count;    // values 1, 2 .. Count first
        int Zeros;    // then as many zeros
        int Capacity; // at least
    };
    const Case cases[] = {
        {"written", [] { return Counting(37); }, 37, 0, 37},
        {"grown by SetCount",
         []
         {
             auto v = Counting(5);
             v.SetCount(300);
             return v;
         },
         5, 295, 300},
        {"reserved",
         []
         {
             auto v = Counting(7);
             v.Reserve(1000);
             return v;
         },
         7, 0, 1000},
        {"shrunk",
         []
         {
             auto v = Counting(40);
             v.SetCount(3);
             return v;
         },
         3, 0, 40},
        {"copied",
         []
         {
             const auto v = Counting(19);
             return YKestraneAlignedValues(v);
         },
         19, 0, 19},
        {"assigned",
         []
         {
             const auto v = Counting(23);
             YKestraneAlignedValues w = Counting(4);
             w = v;
             return w;
         },
         23, 0, 23},
        {"moved",
         []
         {
             auto v = Counting(11);
             YKestraneAlignedValues w = Counting(2);
             w = std::move(v);
             return w;
         },
         11, 0, 11},
        {"swapped",
         []
         {
             auto v = Counting(9);
             YKestraneAlignedValues w;
             std::swap(v, w);
             return w;
         },
         9, 0, 9},
    };
    for (const Case& c : cases)
    {
        const YKestraneAlignedValues values = c.Make();
        ASSERT_EQ(values.GetCount(), c.Count + c.Zeros) << c.Name;
        EXPECT_GE(values.GetCapacity(), c.Capacity) << c.Name;
        EXPECT_TRUE(Aligned(values.GetItems())) << c.Name;
        for (int i = 0; i < c.Count; ++i)
            ASSERT_EQ(values[i], float(i + 1)) << c.Name << " " << i;
        for (int i = c.Count; i < values.GetCount(); ++i)
            ASSERT_EQ(values[i], 0.0f) << c.Name << " " << i;
    }
}

TEST(AlignedValues, ClearingFreesTheStorageOnlyWhenAsked)
{
    YKestraneAlignedValues values = Counting(50);
    values.Clear(false);
    EXPECT_EQ(values.GetCount(), 0);
    EXPECT_EQ(values.GetCapacity(), 50);
    EXPECT_NE(values.GetItems(), nullptr);
    values.Clear(true);
    EXPECT_EQ(values.GetCapacity(), 0);
    EXPECT_EQ(values.GetItems(), nullptr);
    // Copies of an empty array stay empty.
    const YKestraneAlignedValues copy = values;
    EXPECT_EQ(copy.GetCount(), 0);
}

TEST(AlignedValues, RoomInASharedBlockStaysTheArraysUntilTheyLetGo)
{
    auto block = std::make_shared<YPageBlock>(4096);
    ASSERT_NE(block->GetBytes(), nullptr);
    const std::weak_ptr<YPageBlock> watch = block;
    auto* first = reinterpret_cast<float*>(block->GetBytes());
    auto* second = first + 64;
    YKestraneAlignedValues a, b = Counting(3);
    a.UseRoom(block, first, 64, 10);
    b.UseRoom(block, second, 32, 40); // more than the room: as many as it holds
    block.reset();
    EXPECT_TRUE(a.UsesRoom());
    EXPECT_EQ(a.GetItems(), first);
    EXPECT_EQ(a.GetCount(), 10);
    EXPECT_EQ(a.GetCapacity(), 64);
    EXPECT_EQ(b.GetCount(), 32);
    for (int i = 0; i < 10; ++i)
        a[i] = float(i + 1);
    // A copy and a moved array: storage of the copy's own, the room with the moved one.
    const YKestraneAlignedValues copy = a;
    EXPECT_FALSE(copy.UsesRoom());
    EXPECT_NE(copy.GetItems(), first);
    YKestraneAlignedValues moved = std::move(b);
    EXPECT_TRUE(moved.UsesRoom());
    EXPECT_EQ(moved.GetItems(), second);
    // Grown past its room, an array moves to storage of its own, its values kept.
    a.SetCount(100);
    EXPECT_FALSE(a.UsesRoom());
    EXPECT_TRUE(Aligned(a.GetItems()));
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(a[i], float(i + 1)) << i;
    for (int i = 10; i < 100; ++i)
        ASSERT_EQ(a[i], 0.0f) << i;
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(copy[i], float(i + 1)) << i;
    // The block goes with the last array in it.
    EXPECT_FALSE(watch.expired());
    moved.Clear(false);
    EXPECT_FALSE(watch.expired());
    moved.Clear(true);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(moved.GetItems(), nullptr);
}
}
