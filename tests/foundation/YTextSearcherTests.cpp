/*
 * Checks YTextSearcher against plain YString::Find. A searcher is built once from a pattern and a
 * case flag, where true means exact case. Find(text, start) then returns the index of the first
 * match at or after start, or -1 if there is none. The tests cover case-blind matching of accented
 * letters and agreement with YString::Find at every start. They also cover both string forms, and
 * edge cases of the start position and of an empty pattern.
 */
#include "foundation/text/YTextSearcher.h"

#include <gtest/gtest.h>

namespace
{

TEST(YTextSearcher, FindsAccentedPatternWithoutCase)
{
    YTextSearcher searcher(YString(u"\u00E9"), false);
    // With case ignored, the pattern é matches É at index 3 of "CAFÉ".
    EXPECT_EQ(searcher.Find(YString(u"CAF\u00C9")), 3);
}

TEST(YTextSearcher, AgreesWithPlainSearch)
{
    const char* texts[] = {"", "a", "abcabcabd", "Low Band Gain Level", "aaaaaaaaab", "mississippi"};
    const char* patterns[] = {"a", "ab", "abd", "Gain", "ss", "issip", "aab", "zz", "Level"};
    for (const char* text : texts)
    {
        for (const char* pattern : patterns)
        {
            // Exact case is used so that every answer can be compared one for one with
            // YString::Find.
            YTextSearcher searcher(pattern, true);
            YString literal(text);
            // The text is searched both as built from the literal and as built by InitCopy, and
            // both must give the same index.
            YString owned = YString::InitCopy(text);
            // The start runs up to and including the length, so a search beginning past the last
            // character is checked too; the empty text is tried only at start 0.
            for (int start = 0; start <= literal.GetLength(); start++)
            {
                int expected = literal.Find(pattern, start);
                EXPECT_EQ(searcher.Find(literal, start), expected) << text << " / " << pattern << " @" << start;
                EXPECT_EQ(searcher.Find(owned, start), expected) << text << " / " << pattern << " @" << start;
            }
        }
    }
}

TEST(YTextSearcher, CaseHandling)
{
    YTextSearcher exact("Gain", true);
    YTextSearcher anyCase("Gain", false);
    for (const YString& text : {YString("OUTPUT GAIN"), YString::InitCopy("OUTPUT GAIN")})
    {
        EXPECT_EQ(exact.Find(text), -1);
        EXPECT_EQ(anyCase.Find(text), 7);
    }
    EXPECT_EQ(exact.Find(YString("Output Gain")), 7);
}

TEST(YTextSearcher, FoldsAccentsOfUnitTextsOnly)
{
    YTextSearcher searcher("creme", false);
    // With case ignored, "creme" matches "Crème" at 0: C matches c by case and È matches e through
    // its base letter.
    EXPECT_EQ(searcher.Find(YString(u"Cr\u00C8me br\u00FBl\u00E9e")), 0);
    // Characters without a base letter are found as themselves.
    YTextSearcher sharpS(YString(u"\u00DF"), true);
    EXPECT_EQ(sharpS.Find(YString(u"Stra\u00DFe")), 4);
}

TEST(YTextSearcher, StartAndEmptyPattern)
{
    YTextSearcher searcher("ab", true);
    // Start 1 skips the match at 0 and finds the one at 2; from 3 only "b" is left.
    EXPECT_EQ(searcher.Find("abab", 1), 2);
    EXPECT_EQ(searcher.Find("abab", 3), -1);
    // A negative start behaves as 0.
    EXPECT_EQ(searcher.Find("abab", -4), 0);
    YTextSearcher empty("", true);
    // An empty pattern matches nowhere, so Find gives -1 and not 0.
    EXPECT_EQ(empty.Find("abc"), -1);
}

} // namespace
