/*
 * Tests YArray and the lists built on it. The array tests cover power-of-two growth, count
 * changes, clamped insertion and moves, out-of-range errors, transfer of storage, deep copies,
 * sorting and searching sorted data. The list tests cover YList, which deletes the objects it
 * holds, and YPointerList, which does not. Sort results are checked against std::sort on the same
 * values. ExceptionMessage turns a YException thrown by an action into its message text.
 */
#include "foundation/containers/YArray.h"

#include "foundation/core/YRandomState.h"
#include "foundation/text/YStringList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{

// Returns an empty string when the action throws nothing, so a test that expects a message fails
// in that case.
std::string ExceptionMessage(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const YException& e)
    {
        return e.GetMessage().ToStdString();
    }
    return "";
}

TEST(YArray, GrowthRule)
{
    const int counts[] = {0, 1, 2, 3, 4, 5, 9};
    // Each capacity is the smallest power of two at or above the count: 3 gives 4, 5 gives 8 and 9
    // gives 16; 1024 stays 1024 and 1025 doubles to 2048.
    const int capacities[] = {0, 1, 2, 4, 4, 8, 16};
    for (int i = 0; i < 7; i++)
    {
        EXPECT_EQ(YArrayCapacityFor(counts[i]), capacities[i]);
        YArray<int> a;
        for (int k = 0; k < counts[i]; k++)
            a.Append(k);
        EXPECT_EQ(a.GetCapacity(), capacities[i]) << counts[i];
    }
    EXPECT_EQ(YArrayCapacityFor(1024), 1024);
    EXPECT_EQ(YArrayCapacityFor(1025), 2048);
}

TEST(YArray, GrowNeverShrinksAndFitDoes)
{
    YArray<int> a;
    for (int i = 0; i < 9; i++)
        a.Append(i);
    EXPECT_EQ(a.GetCapacity(), 16);
    // A plain RemoveAt and Grow keep the capacity of 16; RemoveAt with true shrinks it to
    // YArrayCapacityFor(7) = 8.
    a.RemoveAt(0);
    a.Grow();
    EXPECT_EQ(a.GetCapacity(), 16);
    a.RemoveAt(0, true);
    EXPECT_EQ(a.GetCount(), 7);
    EXPECT_EQ(a.GetCapacity(), 8);
    while (!a.IsEmpty())
        a.RemoveAt(0);
    // Fit on an empty array frees the storage completely, leaving a null item pointer.
    a.Fit();
    EXPECT_EQ(a.GetCapacity(), 0);
    EXPECT_EQ(a.GetItems(), nullptr);
}

// Counts as SetCount does: the same capacity, earlier elements kept, removed ones destroyed;
// elements of a type with a constructor are constructed, and plain values are left for the
// caller to write.
TEST(YArray, SetCountForOverwriteKeepsCountsAsSetCount)
{
    // The counts rise to 1000 and then fall to 4 and 0, so both growth and shrinking are compared
    // with SetCount.
    const int counts[] = {0, 1, 2, 3, 5, 9, 1000, 4, 0};
    YArray<int> plain;
    YArray<int> reference;
    YStringList texts;
    for (int count : counts)
    {
        const int before = plain.GetCount();
        plain.SetCountForOverwrite(count);
        reference.SetCount(count);
        texts.SetCountForOverwrite(count);
        EXPECT_EQ(plain.GetCount(), count);
        EXPECT_EQ(plain.GetCapacity(), reference.GetCapacity()) << count;
        EXPECT_EQ(texts.GetCount(), count);
        // Only the indices added by this step are written; the check below then proves that the
        // elements kept from earlier steps still hold their values.
        for (int i = before; i < count; i++)
        {
            // The string elements are constructed, so each new one starts empty.
            EXPECT_TRUE(texts[i].IsEmpty()) << i;
            plain[i] = i;
            texts[i] = YString::FromInteger(i);
        }
        for (int i = 0; i < count; i++)
        {
            ASSERT_EQ(plain[i], i);
            ASSERT_EQ(texts[i], YString::FromInteger(i));
        }
    }
    // A negative count leaves an empty array.
    plain.SetCountForOverwrite(-3);
    EXPECT_EQ(plain.GetCount(), 0);
}

TEST(YArray, InsertAtClamps)
{
    YArray<int> a;
    a.Append(1);
    a.Append(2);
    // Indices clamp to 0..count and the index used is returned: [1,2] becomes [0,1,2], then 99
    // appends 3, then 9 goes in at 2, giving [0,1,9,2,3].
    EXPECT_EQ(a.InsertAt(-5, 0), 0);
    EXPECT_EQ(a.InsertAt(99, 3), 3);
    EXPECT_EQ(a.InsertAt(2, 9), 2);
    std::vector<int> values(a.begin(), a.end());
    EXPECT_EQ(values, (std::vector<int>{0, 1, 9, 2, 3}));
}

TEST(YArray, RemoveAtOutOfRangeThrows)
{
    YArray<int> a;
    a.Append(1);
    EXPECT_EQ(ExceptionMessage([&] { a.RemoveAt(1); }), "Index out of range.");
    EXPECT_EQ(ExceptionMessage([&] { a.RemoveAt(-1); }), "Index out of range.");
    EXPECT_EQ(a.GetCount(), 1);
    EXPECT_EQ(ExceptionMessage([&] { a.At(3); }), "Index out of range.");
    try
    {
        a.RemoveAt(5);
    }
    catch (const YException& e)
    {
        // A range error carries code 0 and an empty context.
        EXPECT_EQ(e.GetCode(), 0);
        EXPECT_TRUE(e.GetContext().IsEmpty());
    }
}

TEST(YArray, ClearAndTransfer)
{
    YArray<int> a, b;
    for (int i = 0; i < 5; i++)
        a.Append(i);
    int* block = a.GetItems();
    // Transfer into an empty array hands over the same block of storage and leaves the source with
    // no capacity.
    a.TransferTo(b);
    EXPECT_EQ(b.GetItems(), block);
    EXPECT_EQ(b.GetCount(), 5);
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(a.GetCapacity(), 0);

    YArray<int> c;
    c.Append(10);
    c.Append(11);
    // Transfer into an array that is not empty appends the source elements after the existing
    // five.
    c.TransferTo(b);
    EXPECT_EQ(b.GetCount(), 7);
    EXPECT_EQ(b[5], 10);
    EXPECT_EQ(b[6], 11);
    EXPECT_EQ(c.GetCapacity(), 0);

    // Clear(false) keeps the capacity (8 for the 7 elements); Clear() frees it.
    b.Clear(false);
    EXPECT_EQ(b.GetCount(), 0);
    EXPECT_EQ(b.GetCapacity(), 8);
    b.Clear();
    EXPECT_EQ(b.GetCapacity(), 0);
}

TEST(YArray, MoveShiftsBetween)
{
    YArray<int> a;
    for (int i = 0; i < 5; i++)
        a.Append(i);
    // Move takes the element at the first index and reinserts it at the second, shifting the
    // elements between. The out-of-range pair (10, -2) clamps to last and first, so 4 moves to the
    // front.
    a.Move(0, 3);
    EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{1, 2, 3, 0, 4}));
    a.Move(10, -2);
    EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{4, 1, 2, 3, 0}));
}

TEST(YArray, CopiesAreDeep)
{
    YArray<YString> a;
    a.Append(YString::InitCopy("one"));
    YArray<YString> b(a);
    // The copy has its own block of items, while the string element shares its text (reference
    // count 2) until b[0] is changed.
    EXPECT_NE(a.GetItems(), b.GetItems());
    EXPECT_EQ(b[0], "one");
    EXPECT_EQ(a[0].GetReferenceCount(), 2);
    b[0] += "!";
    EXPECT_EQ(a[0], "one");
}

TEST(YArray, AppendOfOwnElementSurvivesGrowth)
{
    YArray<YString> a;
    a.Append(YString::InitCopy("x"));
    for (int i = 0; i < 10; i++)
        a.Append(a[0]);
    EXPECT_EQ(a.GetCount(), 11);
    EXPECT_EQ(a[10], "x");
}

TEST(YArraySort, SortsSmallEqualAndLargeRanges)
{
    // Sizes on either side of 8 and of 1024 are tried; (i * 7919) % 101 gives at most 101 distinct
    // values, so large sizes hold many duplicates.
    for (int size : {0, 1, 2, 7, 8, 1023, 1025, 5000})
    {
        YArray<int> a;
        for (int i = 0; i < size; i++)
            a.Append((i * 7919) % 101);
        a.Sort();
        EXPECT_TRUE(std::is_sorted(a.begin(), a.end())) << size;
    }
    YArray<int> equal;
    for (int i = 0; i < 8; i++)
        equal.Append(3);
    equal.Sort();
    EXPECT_EQ(std::count(equal.begin(), equal.end(), 3), 8);
}

TEST(YArraySort, SortsHundredThousandRandomValues)
{
    YRandomState::Seed(12345);
    YArray<int> a;
    std::vector<int> reference;
    for (int i = 0; i < 100000; i++)
    {
        // Draw yields 15 bits (0..0x7fff), so two draws combine into a value of up to 30 bits.
        int value = YRandomState::Draw() * 32768 + YRandomState::Draw();
        a.Append(value);
        reference.push_back(value);
    }
    a.Sort();
    std::sort(reference.begin(), reference.end());
    EXPECT_TRUE(std::equal(a.begin(), a.end(), reference.begin(), reference.end()));
}

TEST(YArraySort, SortsPatternsWithManyEqualKeys)
{
    struct Pattern
    {
        const char* name;
        int (*value)(int i);
    } patterns[] = {
        {"ascending", [](int i) { return i; }},
        {"descending", [](int i) { return 100000 - i; }},
        {"two keys", [](int i) { return i % 2; }},
        {"organ pipe", [](int i) { return i < 20000 ? i : 40000 - i; }},
        {"few keys", [](int i) { return (i * 31) % 5; }},
    };
    for (const Pattern& p : patterns)
    {
        YArray<int> a;
        std::vector<int> reference;
        for (int i = 0; i < 40000; i++)
        {
            a.Append(p.value(i));
            reference.push_back(p.value(i));
        }
        a.Sort();
        std::sort(reference.begin(), reference.end());
        EXPECT_TRUE(std::equal(a.begin(), a.end(), reference.begin(), reference.end())) << p.name;
    }
}

TEST(YArraySort, SortsManySmallRangesWithFewKeys)
{
    YRandomState::Seed(99);
    for (int round = 0; round < 2000; round++)
    {
        // The sizes run from 8 to 127 and there are 1 to 6 distinct keys, so runs of equal keys
        // are frequent.
        int size = 8 + int(YRandomState::DrawIndex(120));
        int keys = 1 + int(YRandomState::DrawIndex(6));
        YArray<int> a;
        std::vector<int> reference;
        for (int i = 0; i < size; i++)
        {
            int value = int(YRandomState::DrawIndex(std::uint32_t(keys)));
            a.Append(value);
            reference.push_back(value);
        }
        a.Sort();
        std::sort(reference.begin(), reference.end());
        ASSERT_TRUE(std::equal(a.begin(), a.end(), reference.begin(), reference.end())) << size << " " << keys;
    }
}

TEST(YArraySort, SortsSubRangeOnly)
{
    YArray<int> a;
    for (int v : {9, 8, 7, 6, 5, 4, 3, 2, 1, 0})
        a.Append(v);
    // Sort(2, 6) sorts indices 2 through 6 inclusive: 7,6,5,4,3 become 3,4,5,6,7, while the 2 at
    // index 7 stays where it is.
    a.Sort(2, 6);
    EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{9, 8, 3, 4, 5, 6, 7, 2, 1, 0}));
}

TEST(YArraySort, SelectionTakesFirstOfEqualMaxima)
{
    struct Item
    {
        int key;
        int tag;
    };
    YArray<Item> a;
    for (int i = 0; i < 3; i++)
        a.Append(Item{5, i});
    a.Sort([](const Item& x, const Item& y) { return x.key - y.key; });
    // The first maximum found (index 0) is swapped to the end each time: [0,1,2] -> [2,1,0] -> [1,2,0].
    EXPECT_EQ(a[0].tag, 1);
    EXPECT_EQ(a[1].tag, 2);
    EXPECT_EQ(a[2].tag, 0);
}

TEST(YArraySort, DoublesCompareWithTolerance)
{
    YCompare<double> compare;
    // A difference of 1e-21 counts as equal, but 1e-10 does not.
    EXPECT_EQ(compare(1.0, 1.0 + 1e-21), 0);
    EXPECT_LT(compare(1.0, 1.0 + 1e-10), 0);
    YArray<double> a;
    for (double v : {3.5, -1.0, 2.25, 0.0})
        a.Append(v);
    a.Sort();
    EXPECT_EQ(a[0], -1.0);
    EXPECT_EQ(a[3], 3.5);
}

TEST(YArraySort, ShakerSort)
{
    YArray<int> a;
    for (int v : {5, 1, 4, 2, 8, 0, 2})
        a.Append(v);
    // The duplicate 2 checks that equal values both land together in the sorted result.
    a.ShakerSort();
    EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{0, 1, 2, 2, 4, 5, 8}));
}

TEST(YArraySearch, BinarySearch)
{
    YArray<int> a;
    // BinarySearch returns the index of the value or -1; an empty array gives -1.
    EXPECT_EQ(a.BinarySearch(4), -1);
    a.Append(4);
    EXPECT_EQ(a.BinarySearch(4), 0);
    EXPECT_EQ(a.BinarySearch(5), -1);
    for (int v : {6, 8, 10, 12})
        a.Append(v);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(a.BinarySearch(4 + 2 * i), i);
    for (int missing : {3, 5, 7, 13})
        EXPECT_EQ(a.BinarySearch(missing), -1);
}

TEST(YArraySearch, InsertSortedGoesBeforeEquals)
{
    struct Item
    {
        int key;
        int tag;
    };
    auto byKey = [](const Item& x, const Item& y) { return x.key - y.key; };
    YArray<Item> a;
    EXPECT_EQ(a.InsertSorted(Item{5, 0}, byKey), 0);
    EXPECT_EQ(a.InsertSorted(Item{9, 1}, byKey), 1);
    // A key equal to an existing one goes before it, so {5,2} takes index 0 ahead of {5,0}; the
    // final order is tags 2, 0, 3, 1.
    EXPECT_EQ(a.InsertSorted(Item{5, 2}, byKey), 0);
    EXPECT_EQ(a.InsertSorted(Item{7, 3}, byKey), 2);
    EXPECT_EQ(a[0].tag, 2);
    EXPECT_EQ(a[1].tag, 0);
}

TEST(YArraySearch, SearchSortedAndFindSegment)
{
    YArray<double> empty;
    EXPECT_EQ(empty.SearchSorted(1.0, false), -1);
    // FindSegment needs at least two points, so both the empty and the one-element arrays give -1.
    EXPECT_EQ(empty.FindSegment(1.0), -1);
    YArray<double> one;
    one.Append(2.0);
    EXPECT_EQ(one.SearchSorted(5.0, false), 0);
    EXPECT_EQ(one.FindSegment(2.0), -1);

    YArray<double> a;
    for (double v : {0.0, 1.0, 2.0})
        a.Append(v);
    // FindSegment returns the index i of the segment a[i]..a[i+1] that holds the value, clamped to
    // 0..count-2; an exact 2.0 falls in the last segment, 1.
    EXPECT_EQ(a.FindSegment(1.5), 1);
    EXPECT_EQ(a.FindSegment(5.0), 1);
    EXPECT_EQ(a.FindSegment(-1.0), 0);
    EXPECT_EQ(a.FindSegment(0.5), 0);
    EXPECT_EQ(a.FindSegment(2.0), 1);
    // With false SearchSorted gives the last index whose value is at most the key (1.5 gives 1,
    // 9.0 gives 2); with true it gives the first index whose value is at least the key (1.5 gives
    // 2, -3.0 gives 0).
    EXPECT_EQ(a.SearchSorted(1.0, false), 1);
    EXPECT_EQ(a.SearchSorted(1.5, false), 1);
    EXPECT_EQ(a.SearchSorted(1.5, true), 2);
    EXPECT_EQ(a.SearchSorted(-3.0, true), 0);
    EXPECT_EQ(a.SearchSorted(9.0, false), 2);

    YArray<double> two;
    two.Append(0.0);
    two.Append(1.0);
    for (double v : {-5.0, 0.5, 7.0})
        EXPECT_EQ(two.FindSegment(v), 0);
}

// Raises the shared counter in its destructor, so each deletion by a list can be counted.
struct Counted : YObject
{
    explicit Counted(int& counter) : Counter(counter) {}
    ~Counted() override { Counter++; }
    int& Counter;
};

TEST(YList, OwnedItemsAreDeleted)
{
    int deleted = 0;
    {
        YList<Counted> list;
        for (int i = 0; i < 4; i++)
            list.Append(new Counted(deleted));
        list.RemoveAt(0);
        EXPECT_EQ(deleted, 1);
        Counted* kept = list[0];
        // RemoveAt with true takes the object out without deleting it, so the test deletes it
        // itself.
        list.RemoveAt(0, true);
        EXPECT_EQ(deleted, 1);
        delete kept;
        EXPECT_EQ(deleted, 2);
        // DeleteAt with a bad index throws nothing, while RemoveAt with the same index throws; the
        // two left objects are deleted with the list, bringing the count to 4.
        list.DeleteAt(7);
        EXPECT_EQ(ExceptionMessage([&] { list.RemoveAt(7); }), "Index out of range.");
        EXPECT_EQ(list.GetCount(), 2);
    }
    EXPECT_EQ(deleted, 4);
}

TEST(YList, ClearKeepsOrDeletes)
{
    int deleted = 0;
    YList<Counted> list;
    Counted* a = new Counted(deleted);
    list.Append(a);
    // This call empties the list without deleting a, so a can be appended again; the plain Clear()
    // afterwards deletes both objects and frees the capacity.
    list.Clear(true, false);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(list.GetCount(), 0);
    list.Append(a);
    list.Append(new Counted(deleted));
    list.Clear();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(list.GetCapacity(), 0);
}

TEST(YPointerList, DoesNotOwn)
{
    int deleted = 0;
    // The objects live on the stack; the pointer list never deletes them, and Remove reports false
    // once the pointer is gone.
    Counted a(deleted), b(deleted);
    {
        YPointerList<Counted> list;
        list.Append(&a);
        list.Append(&b);
        EXPECT_TRUE(list.Remove(&a));
        EXPECT_FALSE(list.Remove(&a));
        EXPECT_EQ(list.GetCount(), 1);
    }
    EXPECT_EQ(deleted, 0);
}

} // namespace
