/*
 * Checks the case-insensitive name-to-index table and the enumeration parsers built on it. The
 * hash starts at 1 and XORs in each prefix character, case-folded and taken as a signed byte,
 * times its position plus five. The table chooses a prefix length and places names by that hash;
 * it is built lazily on the first non-empty lookup. Find returns the table size for an unknown
 * name, while Parse returns 0, which is also the first name's index.
 */
#include "foundation/containers/YIdentifierTable.h"
#include "foundation/core/YException.h"
#include "foundation/text/YFilterTypeNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

const char* const Alignments[] = {"Left", "Center", "Right"};

// Names that share long prefixes, so that several of them land on one position.
const char* const GainNames[] = {
    "Gain", "GainLeft", "GainRight", "GainMid", "GainSide", "GainLow", "GainHigh", "G", "", "Gate",
};

// Every position holds one name, and every chain reaches every name placed on it.
template <int N>
void ExpectEveryNameFound(YIdentifierTable<N>& table)
{
    // Compares against the found entry rather than i, so tables holding duplicate names, such as
    // two empty strings, still pass.
    for (int i = 0; i < N; i++)
    {
        YString name(table.GetName(i));
        int found = table.Find(name);
        ASSERT_LT(found, N) << name;
        EXPECT_EQ(YString::CompareNoCase(YString(table.GetName(found)), name), 0) << name;
        EXPECT_EQ(table.Find(name.ToUpper()), found) << name;
        EXPECT_EQ(table.Find(name.ToLower()), found) << name;
    }
}

TEST(YIdentifierTable, HashFollowsTheDefinedFormula)
{
    EXPECT_EQ(YIdentifierTableBase::HashPrefix("", 4), 1);
    EXPECT_EQ(YIdentifierTableBase::HashPrefix("a", 4), 1 ^ ('a' * 5));
    // 'a' is at position 0 and multiplied by 5, 'b' at position 1 by 6.
    EXPECT_EQ(YIdentifierTableBase::HashPrefix("ab", 4), 1 ^ ('a' * 5) ^ ('b' * 6));
    // Only the first two characters count, so texts differing from the third on collide.
    EXPECT_EQ(YIdentifierTableBase::HashPrefix("abc", 2), YIdentifierTableBase::HashPrefix("abz", 2));
    // Bytes above 127 count as signed bytes, in a literal and in UTF-16 text alike.
    EXPECT_EQ(YIdentifierTableBase::HashPrefix("\xE9", 1), 1 ^ (-23 * 5));
    EXPECT_EQ(YIdentifierTableBase::HashPrefix(YString(u"\u00E9"), 1), 1 ^ (-23 * 5));
}

TEST(YIdentifierTable, HashIgnoresAsciiCase)
{
    for (const char* name : {"LowShelf", "LP 24", "UnitedKingdom", "Round exterior"})
    {
        YString text(name);
        EXPECT_EQ(YIdentifierTableBase::HashPrefix(text, 40), YIdentifierTableBase::HashPrefix(text.ToLower(), 40));
        EXPECT_EQ(YIdentifierTableBase::HashPrefix(text, 40), YIdentifierTableBase::HashPrefix(text.ToUpper(), 40));
    }
}

TEST(YIdentifierTable, EmptyTextParsesToZeroWithoutBuilding)
{
    YIdentifierTable<3> table(Alignments);
    // Empty text returns 0 at once without building; the first non-empty Parse builds the table.
    EXPECT_EQ(table.Parse(""), 0);
    EXPECT_FALSE(table.IsBuilt());
    EXPECT_EQ(table.Parse("right"), 2);
    EXPECT_TRUE(table.IsBuilt());
}

TEST(YIdentifierTable, UnknownNamesParseToZero)
{
    YIdentifierTable<3> table(Alignments);
    // Blanks, a missing or extra letter, or trailing punctuation all fail: matching is whole-text,
    // and only case is ignored.
    for (const char* text : {"Middle", "Left ", " Left", "Lef", "Leftt", "RIGHT!"})
        EXPECT_EQ(table.Parse(text), 0) << text;
    // Find reports an unknown name as N, here 3, where Parse gives 0.
    EXPECT_EQ(table.Find("Middle"), 3);
}

TEST(YIdentifierTable, NamesSharingTheirPrefixAreAllFound)
{
    YIdentifierTable<10> table(GainNames);
    table.Build();
    // Many names share the prefix "Gain", so the build must choose a prefix length under which the
    // chains still reach each one.
    EXPECT_GE(table.GetPrefixLength(), 1);
    ExpectEveryNameFound(table);
    EXPECT_EQ(table.Parse("gainleft"), 1);
    EXPECT_EQ(table.Parse("GAINSIDE"), 4);
    EXPECT_EQ(table.Parse("g"), 7);
    // An extra character after a valid name is not a match.
    EXPECT_EQ(table.Parse("GainLeftX"), 0);
}

TEST(YIdentifierTable, BuildingTwiceKeepsTheTable)
{
    YIdentifierTable<10> table(GainNames);
    table.Build();
    int prefix = table.GetPrefixLength();
    // A second Build leaves the chosen prefix length as it was.
    table.Build();
    EXPECT_EQ(table.GetPrefixLength(), prefix);
    ExpectEveryNameFound(table);
}

TEST(YIdentifierTable, TableOfEmptyNamesReadsOnePrefixCharacter)
{
    const char* const empty[] = {"", ""};
    YIdentifierTable<2> table(empty);
    table.Build();
    // Even when no name has any characters, the prefix length does not drop below 1.
    EXPECT_EQ(table.GetPrefixLength(), 1);
    EXPECT_EQ(table.Parse("x"), 0);
    EXPECT_EQ(table.Find(""), 0);
}

TEST(YIdentifierTable, LargeGeneratedTableFindsEveryName)
{
    static std::string storage[200];
    static const char* names[200];
    for (int i = 0; i < 200; i++)
    {
        // 7919 and 1000 share no factor, so the 200 suffixes are distinct numbers below 1000; i =
        // 0 gives "Name0".
        storage[i] = "Name" + std::to_string(i * 7919 % 1000);
        names[i] = storage[i].c_str();
    }
    YIdentifierTable<200> table(names);
    ExpectEveryNameFound(table);
    // Name0 sits at index 0, so a found name and an unknown one both parse to 0 here; "name7919"
    // is absent because every suffix is below 1000.
    EXPECT_EQ(table.Parse("NAME0"), 0);
    EXPECT_EQ(table.Parse("name7919"), 0);
}

struct ParseCase
{
    const char* Text;
    int (*Parse)(const YString&);
    int Expected;
};

class EnumerationParsers : public testing::TestWithParam<ParseCase>
{
};

TEST_P(EnumerationParsers, GiveTheEnumerator)
{
    EXPECT_EQ(GetParam().Parse(GetParam().Text), GetParam().Expected) << GetParam().Text;
}

// Unknown and empty text give 0; "AllPass" also gives 0 from the band parser although type 9 is
// named AllPass. In the slope cases "LP 6", "LP 24" and "LP 120" give 0, 2 and 10, one step per
// 12; the blank and the right prefix are required.
const ParseCase ParseCases[] = {
    {"Peak", ParseFilterTypeIdentifier, 0},
    {"lowshelf", ParseFilterTypeIdentifier, 1},
    {"LowShelf", ParseFilterTypeIdentifier, 1},
    {"LOWSHELF", ParseFilterTypeIdentifier, 1},
    {"HighShelf", ParseFilterTypeIdentifier, 2},
    {"LowPass", ParseFilterTypeIdentifier, 3},
    {"highpass", ParseFilterTypeIdentifier, 4},
    {"LowPass6", ParseFilterTypeIdentifier, 5},
    {"HighPass6", ParseFilterTypeIdentifier, 6},
    {"BandPass", ParseFilterTypeIdentifier, 7},
    {"Notch", ParseFilterTypeIdentifier, 8},
    {"AllPass", ParseFilterTypeIdentifier, 0},
    {"", ParseFilterTypeIdentifier, 0},
    {"Shelf", ParseFilterTypeIdentifier, 0},
    {"LP 6", ParseLowPassSlope, 0},
    {"lp 24", ParseLowPassSlope, 2},
    {"LP 120", ParseLowPassSlope, 10},
    {"HP 24", ParseLowPassSlope, 0},
    {"LP24", ParseLowPassSlope, 0},
    {"", ParseLowPassSlope, 0},
    {"HP 120", ParseHighPassSlope, 10},
    {"hp 12", ParseHighPassSlope, 1},
    {"Hp 108", ParseHighPassSlope, 9},
    {"HP 7", ParseHighPassSlope, 0},
};

INSTANTIATE_TEST_SUITE_P(Names, EnumerationParsers, testing::ValuesIn(ParseCases));

TEST(FilterTypeNames, IdentifiersReadBackThroughTheBandParser)
{
    for (int type = 0; type < YBandFilterTypeCount; type++)
        EXPECT_EQ(ParseFilterTypeIdentifier(GetFilterTypeIdentifier(type)), type);
    // Types 9 and 10 share the identifier "AllPass"; the loop above covers only types below
    // YBandFilterTypeCount.
    EXPECT_EQ(GetFilterTypeIdentifier(9), "AllPass");
    EXPECT_EQ(GetFilterTypeIdentifier(10), "AllPass");
}

TEST(FilterTypeNames, InvalidTypeThrows)
{
    for (int type : {-1, 11})
    {
        try
        {
            GetFilterTypeIdentifier(type);
            ADD_FAILURE() << "no exception for " << type;
        }
        catch (const YException& e)
        {
            EXPECT_EQ(e.GetMessage(), "Invalid filter type.");
            // The invalid-type error carries code 2.
            EXPECT_EQ(e.GetCode(), 2);
        }
    }
}

TEST(FilterTypeNames, PropertiesFollowTheTypeTables)
{
    const std::set<int> withGain = {0, 1, 2};
    const std::set<int> withWidth = {0, 1, 2, 3, 4, 7, 8, 9};
    // Runs from one below the first type through YFilterTypeCount, so both out-of-range ends are
    // queried and must report no property.
    for (int type = -1; type <= YFilterTypeCount; type++)
    {
        EXPECT_EQ(FilterTypeHasGain(type), withGain.count(type) == 1) << type;
        EXPECT_EQ(FilterTypeHasWidth(type), withWidth.count(type) == 1) << type;
        EXPECT_FALSE(FilterTypeShowsPercent(type)) << type;
    }
}

} // namespace
