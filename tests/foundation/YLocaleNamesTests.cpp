/*
 * Checks lookup of language and country names to indices and back. Names match as a whole and
 * without regard to case. Index 0, "Default", stands for unknown, empty or out-of-range input in
 * both directions.
 */
#include "foundation/text/YLocaleNames.h"

#include <gtest/gtest.h>

namespace
{

struct NameCase
{
    const char* Name;
    int (*Lookup)(const YString&);
    int Expected;
};

class LocaleNameLookups : public testing::TestWithParam<NameCase>
{
};

TEST_P(LocaleNameLookups, GiveTheIndex)
{
    EXPECT_EQ(GetParam().Lookup(GetParam().Name), GetParam().Expected) << GetParam().Name;
}

// A name with a blank, such as "United Kingdom", is unknown; so is a language name given to the
// country lookup, which gives 0.
const NameCase NameCases[] = {
    {"english", GetLanguageFromName, 31},       {"ENGLISH", GetLanguageFromName, 31},
    {"Nynorsk", GetLanguageFromName, 141},      {"c", GetLanguageFromName, 1},
    {"Default", GetLanguageFromName, 0},        {"Zulu", GetLanguageFromName, 140},
    {"rhaetoromance", GetLanguageFromName, 94}, {"", GetLanguageFromName, 0},
    {"Klingon", GetLanguageFromName, 0},        {"unitedkingdom", GetCountryFromName, 224},
    {"UnitedKingdom", GetCountryFromName, 224}, {"United Kingdom", GetCountryFromName, 0},
    {"Afghanistan", GetCountryFromName, 1},     {"MetropolitanFrance", GetCountryFromName, 75},
    {"ivorycoast", GetCountryFromName, 53},     {"StLucia", GetCountryFromName, 181},
    {"Zimbabwe", GetCountryFromName, 240},      {"", GetCountryFromName, 0},
    {"Klingon", GetCountryFromName, 0},         {"English", GetCountryFromName, 0},
};

INSTANTIATE_TEST_SUITE_P(Names, LocaleNameLookups, testing::ValuesIn(NameCases));

TEST(LocaleNames, EveryNameReadsBackToItsIndex)
{
    for (int language = 0; language < YLanguageCount; language++)
    {
        YString name(GetLanguageName(language));
        EXPECT_EQ(GetLanguageFromName(name), language) << name;
        // Each name must read back to its own index in either case, which needs the names within
        // one table to be distinct ignoring case.
        EXPECT_EQ(GetLanguageFromName(name.ToUpper()), language) << name;
    }
    for (int country = 0; country < YCountryCount; country++)
    {
        YString name(GetCountryName(country));
        EXPECT_EQ(GetCountryFromName(name), country) << name;
        EXPECT_EQ(GetCountryFromName(name.ToLower()), country) << name;
    }
}

TEST(LocaleNames, NamesOutsideTheTablesAreDefault)
{
    EXPECT_STREQ(GetLanguageName(-1), "Default");
    EXPECT_STREQ(GetLanguageName(YLanguageCount), "Default");
    // Out-of-range indices, including the count itself, give the "Default" name.
    EXPECT_STREQ(GetCountryName(YCountryCount), "Default");
    EXPECT_STREQ(GetCountryName(224), "UnitedKingdom");
}

} // namespace
