// The response sets' aligned arrays: every way of making or growing one keeps its values and
// starts its storage on a 64-byte boundary.
#include "effect/rotor/YKestraneAlignedValues.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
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
}
