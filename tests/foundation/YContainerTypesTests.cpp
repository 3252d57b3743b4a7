/*
 * Tests a set of small containers and helpers: a name-to-value table that ignores case, a string
 * pair list kept sorted by key, a fixed-size bit set, and a fixed-capacity tag set that can own
 * the objects it holds. It also tests a rectangle with inclusive corners, the linear congruential
 * YRandomState, and the copy-on-write base YRefCountedObject. Tracked and Counted in the other
 * tests play the same part, counting deletions through a shared integer.
 */
#include "foundation/containers/YFlagSet.h"
#include "foundation/containers/YNameIndexTable.h"
#include "foundation/containers/YRectT.h"
#include "foundation/containers/YStringPairList.h"
#include "foundation/containers/YTagSet.h"
#include "foundation/core/YRandomState.h"
#include "foundation/core/YRefCountedObject.h"

#include <gtest/gtest.h>

namespace
{

TEST(YNameIndexTable, AddAndFindIgnoringCase)
{
    YNameIndexTable table;
    const char* names[] = {"Gain", "Mix", "Drive", "Low Cut", "High Cut", "Speed", "Horn", "Drum"};
    for (int i = 0; i < 8; i++)
        table.Add(names[i], i * 10);
    EXPECT_EQ(table.GetCount(), 8);
    for (int i = 0; i < 8; i++)
    {
        int value = -1;
        YString upper = YString(names[i]).ToUpper();
        // Each name is looked up in upper case, so both FindValue and Find must match without
        // regard to case.
        ASSERT_TRUE(table.FindValue(upper, value)) << names[i];
        EXPECT_EQ(value, i * 10);
        EXPECT_GE(table.Find(upper), 0);
    }
    int value = 0;
    EXPECT_FALSE(table.FindValue("Volume", value));
    EXPECT_EQ(table.Find("Volume"), -1);
    // Accented spellings land in the same bucket as their base letters.
    table.Add("Arger", 99);
    EXPECT_TRUE(table.FindValue(YString(u"\u00C4rger"), value));
    EXPECT_EQ(value, 99);
    table.Clear();
    // After Clear the table is empty, and names added before it are no longer found.
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.Find("Gain"), -1);
}

TEST(YStringPairList, SortedByKey)
{
    YStringPairList list;
    EXPECT_EQ(list.Add("Content-Type", "text/xml"), 0);
    // Add returns the sorted position, ignoring case: "accept" goes before "Content-Type" at 0,
    // pushing it to 1, and "Host" lands at 2.
    EXPECT_EQ(list.Add("accept", "*/*"), 0);
    EXPECT_EQ(list.Add("Host", "example"), 2);
    EXPECT_EQ(list.Find("HOST"), 2);
    EXPECT_EQ(list.Find("content-type"), 1);
    EXPECT_EQ(list.Find("missing"), -1);
    EXPECT_EQ(list.GetValue("ACCEPT"), "*/*");
    // A missing key gives the fallback value passed in.
    EXPECT_EQ(list.GetValue("none", "fallback"), "fallback");
}

TEST(YFlagSet, BitsAcrossWords)
{
    YFlagSet<40> flags;
    EXPECT_FALSE(flags.IsAnySet());
    flags.Set(0);
    // Bits 0 and 35 are set far apart; clearing bit 0 must leave bit 35 set, and ClearAll clears
    // both.
    flags.Set(35);
    EXPECT_TRUE(flags.Get(0));
    EXPECT_TRUE(flags.Get(35));
    EXPECT_FALSE(flags.Get(34));
    flags.Clear(0);
    EXPECT_FALSE(flags.Get(0));
    flags.ClearAll();
    EXPECT_FALSE(flags.IsAnySet());
}

struct Tracked : YObject
{
    explicit Tracked(int& counter) : Counter(counter) {}
    ~Tracked() override { Counter++; }
    int& Counter;
};

TEST(YTagSet, OwnedObjectsAreDeleted)
{
    int deleted = 0;
    {
        YTagSet<8> set;
        EXPECT_TRUE(set.SetObject(YMakeTag("bmp "), new Tracked(deleted), true));
        EXPECT_TRUE(set.SetValue(YMakeTag("size"), 42));
        EXPECT_EQ(set.GetValue(YMakeTag("size")), 42);
        EXPECT_EQ(set.GetValue(YMakeTag("none"), -1), -1);
        EXPECT_NE(set.GetObject(YMakeTag("bmp ")), nullptr);
        // Replacing an owned object deletes the old one, and Release of an owned tag deletes it
        // too.
        EXPECT_TRUE(set.SetObject(YMakeTag("bmp "), new Tracked(deleted), true));
        EXPECT_EQ(deleted, 1);
        EXPECT_TRUE(set.Release(YMakeTag("bmp ")));
        EXPECT_EQ(deleted, 2);
        EXPECT_FALSE(set.Contains(YMakeTag("bmp ")));
        EXPECT_TRUE(set.SetObject(YMakeTag("own "), new Tracked(deleted), true));
        Tracked borrowed(deleted);
        EXPECT_TRUE(set.SetObject(YMakeTag("borr"), &borrowed, false));
        // Release of a borrowed object does not delete it; at the end of the scope the owned "own
        // " object goes with the set and the stack object with its scope, which gives 4.
        EXPECT_TRUE(set.Release(YMakeTag("borr")));
        EXPECT_EQ(deleted, 2);
    }
    EXPECT_EQ(deleted, 4);
}

TEST(YTagSet, FourCharacterTags)
{
    // The four characters are packed with the first in the highest byte, and the result can be
    // computed at compile time.
    static_assert(YMakeTag("abcd") == 0x61626364u);
    EXPECT_EQ(YMakeTag("bmp "), 0x626D7020u);
}

TEST(YTagSet, FullSetRefuses)
{
    YTagSet<2> set;
    EXPECT_TRUE(set.SetValue(1, 1));
    EXPECT_TRUE(set.SetValue(2, 2));
    // With both slots in use a new tag is refused, but a tag already present can still be given a
    // new value.
    EXPECT_FALSE(set.SetValue(3, 3));
    EXPECT_TRUE(set.SetValue(2, 5));
    EXPECT_EQ(set.GetValue(2), 5);
}

TEST(YRectT, InclusiveCorners)
{
    // The corners are inclusive, so 10..19 gives a width of 10, and x = 20 lies outside.
    YRectT<int> rect(10, 20, 19, 29);
    EXPECT_EQ(rect.GetWidth(), 10);
    EXPECT_EQ(rect.GetHeight(), 10);
    EXPECT_TRUE(rect.Contains({19, 29}));
    EXPECT_FALSE(rect.Contains({20, 29}));
    // A right or bottom corner before the left or top one makes the rectangle empty.
    EXPECT_TRUE(YRectT<int>(0, 0, -1, -1).IsEmpty());
    EXPECT_TRUE(rect.Intersect(YRectT<int>(30, 0, 40, 40)).IsEmpty());
    // The overlap of x 10..19 with 15..40 and of y 20..29 with 0..25 is (15, 20)..(19, 25).
    EXPECT_EQ(rect.Intersect(YRectT<int>(15, 0, 40, 25)), YRectT<int>(15, 20, 19, 25));
    EXPECT_EQ(rect.Offset({1, -1}), YRectT<int>(11, 19, 20, 28));
    EXPECT_EQ(YVector2DT<int>(1, 2) + YVector2DT<int>(3, 4), YVector2DT<int>(4, 6));
}

TEST(YRandomState, SequenceAndRanges)
{
    YRandomState::Seed(1);
    // Each step sets the state to state * 214013 + 2531011 and Next returns the new state.
    EXPECT_EQ(YRandomState::Next(), 1u * 214013u + 2531011u);
    YRandomState::Seed(0);
    // Draw takes bits 16 to 30 of the next state, so after seed 0 it is (2531011 >> 16) & 0x7fff.
    EXPECT_EQ(YRandomState::Draw(), int((2531011u >> 16) & 0x7fff));
    for (int i = 0; i < 1000; i++)
    {
        int r = YRandomState::Draw();
        EXPECT_GE(r, 0);
        EXPECT_LE(r, 0x7fff);
        double f = YRandomState::DrawFraction();
        EXPECT_GE(f, 0.0);
        EXPECT_LE(f, 1.0);
        EXPECT_LT(YRandomState::DrawIndex(7), 7u);
    }
    YRandomState::Seed(5);
    std::uint32_t next = 5u * 214013u + 2531011u;
    // DrawCoin is bit 16 of the next state, and DrawIndex(0) returns 0.
    EXPECT_EQ(YRandomState::DrawCoin(), (next & 0x10000u) != 0);
    EXPECT_EQ(YRandomState::DrawIndex(0), 0u);
}

struct Payload
{
    int value = 0;
};

// Reads go through GetShared; GetPrivate gives the handle its own payload before a write, if the
// payload is shared.
class Handle : public YRefCountedObject<Payload>
{
public:
    int Get() const { return GetShared().value; }
    void Set(int value) { GetPrivate().value = value; }
};

TEST(YRefCountedObject, CopyOnWrite)
{
    Handle a;
    a.Set(1);
    Handle b(a);
    EXPECT_EQ(a.GetReferenceCount(), 2);
    b.Set(2);
    EXPECT_EQ(a.Get(), 1);
    EXPECT_EQ(b.Get(), 2);
    EXPECT_EQ(a.GetReferenceCount(), 1);
    // Assignment makes a share b's payload, so the count goes back to 2.
    a = b;
    EXPECT_EQ(a.Get(), 2);
    EXPECT_EQ(b.GetReferenceCount(), 2);
}

} // namespace
