/*
 * Tests YTranslationDictionary, whose entries are keyed by text and context and looked up through
 * TranslateText with case ignored in both. When no entry matches, the text comes back as written.
 * The tests check that adding a pair again replaces it, that crowded buckets stay searchable, how
 * a bucket index is derived, and which attached objects get deleted. They also check that a
 * dictionary installed by SetTranslationDictionary translates message patterns before they are
 * filled, until DeleteTranslationDictionary removes it and clears YTranslationHook.
 */
#include "foundation/core/YException.h"
#include "foundation/text/YFormatPattern.h"
#include "foundation/text/YStringFormatter.h"
#include "foundation/text/YTranslationDictionary.h"
#include "foundation/text/YUnitTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{

struct LookupCase
{
    const char* Text;
    const char* Context;
    const char* Expected;
};

class DictionaryLookups : public testing::TestWithParam<LookupCase>
{
protected:
    // The parameterized cases share one dictionary, built once per suite and deleted in
    // TearDownTestSuite.
    static void SetUpTestSuite()
    {
        Dictionary = new YTranslationDictionary;
        Dictionary->Add("Index out of range.", "", "X");
        Dictionary->Add("Open", "menu", "Open menu");
        Dictionary->Add("Open", "button", "Open button");
        Dictionary->Add("Open", "", "Open plain");
    }
    static void TearDownTestSuite()
    {
        delete Dictionary;
        Dictionary = nullptr;
    }
    static YTranslationDictionary* Dictionary;
};

YTranslationDictionary* DictionaryLookups::Dictionary = nullptr;

TEST_P(DictionaryLookups, FindTheEntryOfTextAndContext)
{
    const LookupCase& c = GetParam();
    EXPECT_EQ(TranslateText(Dictionary, c.Text, c.Context), c.Expected) << c.Text << " / " << c.Context;
}

// Text and context both match without case, so "OPEN" with "Button" finds the button entry. A
// context without an entry gives the text itself, not the empty-context entry. A missing final
// period makes it a different text.
const LookupCase LookupCases[] = {
    {"Index out of range.", "", "X"},
    {"INDEX OUT OF RANGE.", "", "X"},
    {"index out of range.", "", "X"},
    {"INDEX OUT OF RANGE.", "a", "INDEX OUT OF RANGE."},
    {"Index out of range", "", "Index out of range"},
    {"Open", "menu", "Open menu"},
    {"OPEN", "Button", "Open button"},
    {"Open", "", "Open plain"},
    {"Open", "window", "Open"},
    {"", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Entries, DictionaryLookups, testing::ValuesIn(LookupCases));

TEST(YTranslationDictionary, WithoutADictionaryTextsStayAsWritten)
{
    // No dictionary may be installed here; the InstalledDictionary tests delete theirs in
    // TearDown.
    ASSERT_EQ(GetTranslationDictionary(), nullptr);
    EXPECT_EQ(TranslateText(nullptr, "Out of memory.", ""), "Out of memory.");
    EXPECT_EQ(YTranslateMessage("Out of memory."), "Out of memory.");
    EXPECT_EQ(FormatDuration(59), "0 min, 59 sec");
}

TEST(YTranslationDictionary, AddingThePairAgainReplacesItsTranslation)
{
    YTranslationDictionary dictionary;
    dictionary.Add("Gain", "", "Verstaerkung");
    // "GAIN" equals "Gain" when case is ignored, so the count stays 1 and the later translation
    // replaces the first.
    dictionary.Add("GAIN", "", "Pegel");
    EXPECT_EQ(dictionary.GetCount(), 1);
    EXPECT_EQ(TranslateText(&dictionary, "gain", ""), "Pegel");
}

TEST(YTranslationDictionary, FindsEveryEntryOfCrowdedBuckets)
{
    // Many more entries than buckets, added in random order: every bucket must stay sorted.
    std::vector<int> order(3000);
    for (int i = 0; i < static_cast<int>(order.size()); i++)
        order[i] = i;
    std::mt19937 random(7);
    std::shuffle(order.begin(), order.end(), random);
    YTranslationDictionary dictionary;
    // The contexts cycle through 0, 1 and 2, so a lookup with i % 3 + 1 never names the pair's own
    // context and Find must return nullptr.
    for (int i : order)
        dictionary.Add(YString::FromInteger(i), YString::FromInteger(i % 3), YString::FromInteger(-i));
    EXPECT_EQ(dictionary.GetCount(), 3000);
    for (int i = 0; i < 3000; i++)
    {
        EXPECT_EQ(TranslateText(&dictionary, YString::FromInteger(i), YString::FromInteger(i % 3)),
                  YString::FromInteger(-i));
        EXPECT_EQ(dictionary.Find(YString::FromInteger(i), YString::FromInteger(i % 3 + 1)), nullptr);
    }
}

TEST(YTranslationDictionary, BucketIsTheLowByteOfTheHashes)
{
    YString text("Could not acquire lock.");
    YString context("lock");
    // The bucket is the case-blind hashes of text and context combined by XOR and masked to
    // 0..255.
    EXPECT_EQ(YTranslationDictionary::GetBucket(text, context),
              static_cast<int>((text.GetHashNoCase() ^ context.GetHashNoCase()) & 255));
    EXPECT_EQ(YTranslationDictionary::GetBucket("", ""), 0);
}

class Tracked : public YObject
{
public:
    explicit Tracked(bool& deleted) : Deleted(deleted) {}
    ~Tracked() override { Deleted = true; }

private:
    bool& Deleted;
};

TEST(YTranslationDictionary, DeletesAnOwnedAttachedObjectOnly)
{
    bool ownedDeleted = false;
    bool lentDeleted = false;
    Tracked lent(lentDeleted);
    {
        YTranslationDictionary dictionary;
        dictionary.Attach(new Tracked(ownedDeleted), YItemType::Owned);
        EXPECT_FALSE(ownedDeleted);
        // Attaching a new object deletes the Owned object it replaces. One attached with None is
        // left alone, even when the dictionary is destroyed.
        dictionary.Attach(&lent, YItemType::None);
        EXPECT_TRUE(ownedDeleted);
    }
    EXPECT_FALSE(lentDeleted);
}

class InstalledDictionary : public testing::Test
{
protected:
    void TearDown() override { DeleteTranslationDictionary(); }
};

TEST_F(InstalledDictionary, TranslatesMessagePatternsBeforeTheyAreFilled)
{
    auto* dictionary = new YTranslationDictionary;
    // Patterns are translated before their places are filled, so a translation may reorder them:
    // 90061 s is 1 day and 1 hour, which becomes "1 h / 1 d".
    dictionary->Add("{0} min, {1} sec", "", "{0} Min. {1} Sek.");
    dictionary->Add("{0} days, {1} hours", "", "{1} h / {0} d");
    // The formatter's exception messages go through the dictionary as well; the pattern "{0"
    // raises this one.
    dictionary->Add(YFormatUnfinishedPlaceMessage, "", "Unterbrochenes Muster.");
    SetTranslationDictionary(dictionary);
    EXPECT_EQ(GetTranslationDictionary(), dictionary);

    EXPECT_EQ(FormatDuration(61), "1 Min. 1 Sek.");
    EXPECT_EQ(FormatDuration(90061), "1 h / 1 d");
    // "{0} hours, {1} min" has no entry, so 3725 s stays as written.
    EXPECT_EQ(FormatDuration(3725), "1 hours, 2 min");
    try
    {
        YStringFormatter formatter("{0");
        ADD_FAILURE() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.GetMessage(), "Unterbrochenes Muster.");
    }
    // Unit texts that are not messages are never translated.
    dictionary->Add("silence", "", "Stille");
    // This holds even though "silence" now has an entry.
    EXPECT_EQ(FormatDecibels(0), "silence");
}

TEST_F(InstalledDictionary, DeletingItRestoresTheWrittenTexts)
{
    auto* dictionary = new YTranslationDictionary;
    dictionary->Add("Out of memory.", "", "Kein Speicher.");
    SetTranslationDictionary(dictionary);
    EXPECT_EQ(YTranslateMessage("Out of memory."), "Kein Speicher.");
    DeleteTranslationDictionary();
    EXPECT_EQ(GetTranslationDictionary(), nullptr);
    EXPECT_EQ(YTranslationHook, nullptr);
    EXPECT_EQ(YTranslateMessage("Out of memory."), "Out of memory.");
}

} // namespace
