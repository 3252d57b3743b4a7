/*
 * Tests YStringList, a list of YString values that share their blocks, and the word helpers built
 * on it. It covers capacity growth, joining, truncation and removal, case-insensitive sorted
 * insertion and lookup, moving items, word normalisation and the word match score. It also tests
 * YStringAppender, which collects characters and writes them into its target string on Flush.
 */
#include "foundation/text/YStringList.h"

#include "foundation/text/YStringAppender.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Adds the texts in the given order, so the list is unsorted.
YStringList ListOf(std::initializer_list<const char*> texts)
{
    YStringList list;
    for (const char* text : texts)
        list.Add(text);
    return list;
}

TEST(YStringList, AddGrowsByFamilyRuleAndShares)
{
    YStringList list;
    // Capacity doubles when the list is full: 1, 2, 4, stays 4 for the fourth item, then 8 for the
    // fifth.
    const int capacities[] = {1, 2, 4, 4, 8};
    YString text = YString::InitCopy("shared");
    for (int i = 0; i < 5; i++)
    {
        YString& added = list.Add(text);
        EXPECT_EQ(list.GetCapacity(), capacities[i]);
        EXPECT_EQ(added, text);
        // The same units pointer shows Add stores a shared reference, not a copy. That is why the
        // count reaches 6: one for text and five in the list.
        EXPECT_EQ(added.GetUnits(), text.GetUnits());
    }
    EXPECT_EQ(text.GetReferenceCount(), 6);
    list.Clear();
    // Clear releases each reference the list held.
    EXPECT_EQ(text.GetReferenceCount(), 1);
}

TEST(YStringList, Join)
{
    EXPECT_EQ(YStringList().Join(", "), "");
    EXPECT_EQ(ListOf({"one"}).Join(", "), "one");
    EXPECT_EQ(ListOf({"a", "b", "c"}).Join(", "), "a, b, c");
    EXPECT_EQ(JoinStrings(ListOf({"In", "put", "Gain"})), "InputGain");
    EXPECT_EQ(JoinStrings(YStringList()), "");
}

TEST(YStringList, JoinOfLongTextsCrossesBatches)
{
    YStringList list;
    std::string expected;
    for (int i = 0; i < 100; i++)
    {
        // Parts of 1 to 7 letters over 100 items make a long joined text, checked here against a
        // plain std::string built the same way.
        std::string part(i % 7 + 1, static_cast<char>('a' + i % 26));
        list.Add(YString::InitCopy(part.c_str()));
        if (i > 0)
            expected += "/";
        expected += part;
    }
    EXPECT_EQ(list.Join("/").ToStdString(), expected);
}

TEST(YStringList, TruncateAndRemove)
{
    YStringList list = ListOf({"a", "b", "c", "d", "e"});
    // Truncating to a count at or above the current one changes nothing, and a negative count
    // empties the list.
    list.Truncate(9);
    EXPECT_EQ(list.GetCount(), 5);
    list.Truncate(2);
    EXPECT_EQ(list.GetCount(), 2);
    // Truncate also shrinks the capacity to the new count.
    EXPECT_EQ(list.GetCapacity(), 2);
    list.Truncate(-3);
    EXPECT_EQ(list.GetCount(), 0);

    YStringList other = ListOf({"a", "b"});
    try
    {
        // Index 2 is one past the end; the throw leaves the list unchanged.
        other.RemoveAt(2);
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.GetMessage(), "Index out of range.");
    }
    EXPECT_EQ(other.GetCount(), 2);
    other.RemoveAt(0);
    EXPECT_EQ(other[0], "b");
}

TEST(YStringList, SortedNoCase)
{
    YStringList list;
    for (const char* name : {"delta", "Alpha", "charlie", "Bravo"})
        list.InsertSortedNoCase(name);
    EXPECT_EQ(list.Join(","), "Alpha,Bravo,charlie,delta");
    // Among items equal without case, the new one goes first, so BRAVO lands at 1, before Bravo.
    EXPECT_EQ(list.InsertSortedNoCase("BRAVO"), 1);
    EXPECT_EQ(list[1], "BRAVO");
    EXPECT_EQ(list[2], "Bravo");
    // After that insert, charlie has moved from 2 to 3.
    EXPECT_EQ(list.FindSortedNoCase("CHARLIE"), 3);
    EXPECT_EQ(list.FindSortedNoCase("echo"), -1);
    EXPECT_EQ(list.FindNoCase("DELTA"), 4);
    EXPECT_EQ(list.FindNoCase("zulu"), -1);

    YStringList unsorted = ListOf({"b", "C", "a", "A"});
    unsorted.Sort();
    // Sort orders without case: by character codes "C" would come before "a" and "b", but here it
    // ends last. The order of a and A is left open, so only a case-free match is checked.
    EXPECT_EQ(YString::CompareNoCase(unsorted[0], "a"), 0);
    EXPECT_EQ(unsorted[3], "C");
}

TEST(YStringList, MoveItem)
{
    YStringList list = ListOf({"a", "b", "c", "d"});
    list.MoveItem(3, 0);
    EXPECT_EQ(list.Join(""), "dabc");
    // Out-of-range indexes behave as 0 and the last index, so d moves from 0 back to the end.
    list.MoveItem(-1, 99);
    EXPECT_EQ(list.Join(""), "abcd");
}

TEST(YStringList, NormalizeWords)
{
    YStringList words;
    SplitString("Band 2 Gain (dB) 10 - x_y", ' ', words);
    // Per the expected result: a word of digits joins the word before it, brackets and underscores
    // are dropped, and a lone '-' vanishes. A leading word of digits has nothing before it, so it
    // stays alone.
    NormalizeWords(words);
    EXPECT_EQ(words.Join("|"), "Band 2|Gain|dB 10|xy");
    YStringList leadingDigits = ListOf({"2", "Band"});
    NormalizeWords(leadingDigits);
    EXPECT_EQ(leadingDigits.Join("|"), "2|Band");
}

TEST(YStringList, WordMatchScore)
{
    struct Case
    {
        const char* a;
        const char* b;
        int score;
    } cases[] = {
        {"Gain", "Output Gain", 0x7fffffff},
        {"Band Gain Mix", "Gain Band Level", 2},
        {"Low Band Mix", "Low Band Gain Level", 5},
        {"Drive", "Output Gain", 0},
        {"low band mix", "Low Band Gain Level", 5},
        {"Band 2 Gain", "Band 2 Level Mix", 1},
        {"Mix A B", "Mix", 0x7fffffff},
    };
    // The largest int is expected when all the words of one name appear in the other. No shared
    // word scores 0, and case does not matter, as the lower-case row shows.
    for (const Case& c : cases)
        EXPECT_EQ(GetWordMatchScore(c.a, c.b), c.score) << c.a << " / " << c.b;
}

TEST(YStringAppender, BatchesKeepEveryCharacter)
{
    YString target("start:");
    YStringAppender appender(target);
    for (int i = 0; i < 600; i++)
        appender.AppendCharacter(static_cast<unsigned short>(i % 3 == 0 ? 0 : 'a' + i % 26));
    appender.AppendString(YString("\xE9"));
    appender.Flush();
    EXPECT_EQ(target.GetLength(), 6 + 600 + 1);
    EXPECT_EQ(target[6], 0);
    EXPECT_EQ(target[7], 'a' + 1);
    // The narrow byte 0xE9 widens with its sign to 0xFFE9.
    EXPECT_EQ(target[6 + 600], 0xFFE9);
    // A second Flush with nothing pending adds nothing.
    appender.Flush();
    EXPECT_EQ(target.GetLength(), 607);
}

} // namespace
