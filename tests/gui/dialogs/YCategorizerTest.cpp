/*
 * Tests the categorizer through its public calls. It covers category masks stored into and read
 * back from an XML element, item information that keeps fields a partial element lacks, and how
 * each filter kind decides a match. It also covers items saved plain or under a key, a name saved
 * twice in different case, and failed saves that must leave files and the item list as they were.
 * The helpers build a category with numbered value names and keys, pack two mask words, capture a
 * shell command's output, and lower the file size limit for one scope. Every test that touches
 * files works in its own test folder and calls SetFolder before it saves.
 */
#include "gui/dialogs/YCategorizer.h"

#include "foundation/core/YException.h"
#include "streams/xml/YXmlItem.h"
#include "tests/foundation/files/YTestFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <string>

namespace
{

// Gives the category `values` entries named "Value 0", "Value 1" and so on, with keys "v0", "v1"
// and so on. The keys are the attribute names StoreCategoryState writes, which is why the first
// test looks for "v0" and "v64".
YCategorizer::Category MakeCategory(const char* name, int values, int kind)
{
    YCategorizer::Category category;
    category.Name = name;
    category.FilterKind = kind;
    for (int j = 0; j < values; j++)
    {
        category.ValueNames.Add("Value " + YString::FromInteger(j));
        category.ValueKeys.Add("v" + YString::FromInteger(j));
    }
    return category;
}

// Word 0 holds the bits of the first added category and word 1 those of the second. The cache test
// shows this as the attributes C0 and C1.
YCategorizerMasks MasksOf(uint64_t first, uint64_t second = 0)
{
    YCategorizerMasks masks;
    masks.Masks[0] = first;
    masks.Masks[1] = second;
    return masks;
}

// The standard output of a shell command.
std::string RunCommand(const std::string& command)
{
    std::string output;
    // popen runs the command through the shell. If it fails to start, the result is an empty
    // string, and the caller's comparison then fails instead of the test crashing.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    size_t got;
    // Reads in chunks of up to 4096 bytes until fread returns 0 at the end of the pipe, and
    // appends only the bytes actually read.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    ::pclose(pipe);
    return output;
}

// Lowers the file size limit of the process while it lasts (the signal ignored, so a write past
// the limit fails instead).
class YCategorizerFileSizeLimit
{
public:
    // The order matters. SIGXFSZ is ignored before the limit drops, because by default a write
    // past RLIMIT_FSIZE raises that signal and ends the process; with it ignored, the write just
    // fails. Only the soft limit is lowered, so the destructor can raise it back to the unchanged
    // hard limit.
    explicit YCategorizerFileSizeLimit(rlim_t bytes)
    {
        OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &Old);
        rlimit lowered = Old;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Restores the limit before the handler, so no write made between the two steps can raise the
    // default signal.
    ~YCategorizerFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &Old);
        std::signal(SIGXFSZ, OldHandler);
    }
    // Copying is deleted so the saved limit and handler are put back exactly once.
    YCategorizerFileSizeLimit(const YCategorizerFileSizeLimit&) = delete;
    YCategorizerFileSizeLimit& operator=(const YCategorizerFileSizeLimit&) = delete;

private:
    // Saved at construction and written back by the destructor.
    rlimit Old;
    void (*OldHandler)(int);
};

} // namespace

TEST(YCategorizer, CategoryStateNamesElementsWithoutBlanksAndWrapsValueBits)
{
    YCategorizer categorizer;
    // 65 values is one more than a 64-bit word holds, so value 64 wraps onto bit 64 % 64 = 0.
    categorizer.AddCategory(MakeCategory("Instrument Type", 65, 0));
    YXmlItem element("ActivePreset");
    categorizer.StoreCategoryState(MasksOf(1 | 4), element);
    // The expected element name is the category name with its blank removed, nested under
    // "CategoryState".
    YXmlItem* state = element.GetOrAddSubItem("CategoryState")->GetOrAddSubItem("InstrumentType");
    EXPECT_TRUE(state->FindAttribute("v0"));
    EXPECT_TRUE(state->FindAttribute("v2"));
    // Value 64 shares bit 0 with value 0.
    EXPECT_TRUE(state->FindAttribute("v64"));
    EXPECT_FALSE(state->FindAttribute("v1"));
    YCategorizerMasks read = MasksOf(0);
    categorizer.LoadCategoryState(read, element);
    // Reading back gives 1|4 = 5. The v64 attribute sets bit 0 again, which v0 has already set.
    EXPECT_EQ(read.Masks[0], 5u);
    // Missing elements are added and read as nothing.
    YXmlItem bare("ActivePreset");
    categorizer.LoadCategoryState(read, bare);
    // The mask is cleared to 0 rather than keeping the 5 from before, so loading overwrites the
    // masks instead of adding to them.
    EXPECT_EQ(read.Masks[0], 0u);
    EXPECT_NE(bare.GetOrAddSubItem("CategoryState")->GetOrAddSubItem("InstrumentType"), nullptr);
}

TEST(YCategorizer, ItemInfoKeepsFieldsThatAreMissing)
{
    YCategorizerItemInfo info{"Ann", "example.org", "ann@example.org", "Warm"};
    YXmlItem element("ActivePreset");
    YCategorizer::StoreCategoryItemInfo(info, element);
    // Every field starts different from the stored one, so equality after loading shows that all
    // four fields were read.
    YCategorizerItemInfo read{"x", "y", "z", "w"};
    YCategorizer::LoadCategoryItemInfo(read, element);
    EXPECT_EQ(read.Compare(info), 0);
    YXmlItem partial("ActivePreset");
    // Only Author is present here. Loading replaces it and keeps the other three fields from the
    // earlier read.
    partial.GetOrAddSubItem("CategoryItemInfo")->SetAttribute("Author", "BEN");
    YCategorizer::LoadCategoryItemInfo(read, partial);
    EXPECT_EQ(read.Author, YString("BEN"));
    EXPECT_EQ(read.Info, YString("Warm"));
    // Compare returns 0 when the fields differ only in letter case, for example "ben" against
    // "BEN" and "warm" against "Warm".
    EXPECT_EQ(read.Compare(YCategorizerItemInfo{"ben", "EXAMPLE.ORG", "ann@example.org", "warm"}), 0);
}

TEST(YCategorizer, FilterKindsDecideWhichItemsMatch)
{
    YTestFolder folder("yk-categorizer");
    struct Case
    {
        int kind;
        uint64_t chosen;
        uint64_t item;
        bool matched;
    };
    // Kind 0 matches only equal masks (0/0 and 5/5, not 0/1 or 5/7). Kinds 1 and 2 match anything
    // when nothing is chosen. Kind 2 matches chosen 5 against item 7 but not against 1, while kind
    // 1 rejects 5 against 7. Kind 7, which no case defines, matched 5 against 1.
    for (const Case& c : {Case{0, 0, 0, true}, Case{0, 0, 1, false}, Case{0, 5, 5, true}, Case{0, 5, 7, false},
                          Case{1, 0, 7, true}, Case{1, 5, 7, false}, Case{1, 5, 5, true}, Case{2, 5, 7, true},
                          Case{2, 5, 1, false}, Case{2, 0, 1, true}, Case{7, 5, 1, true}})
    {
        YCategorizer categorizer;
        categorizer.SetFolder(folder.Path());
        categorizer.AddCategory(MakeCategory("Kind", 3, c.kind));
        YXmlItem element("ActivePreset");
        // Saving puts the item "a.xml" with its masks into the list, so index 0 exists when Filter
        // runs.
        categorizer.SaveItem("a.xml", MasksOf(c.item), YCategorizerItemInfo{}, element);
        categorizer.Filter(MasksOf(c.chosen));
        EXPECT_EQ(categorizer.GetItems()[0].Matched, c.matched) << c.kind << " " << c.chosen << " " << c.item;
    }
}

TEST(YCategorizer, SavedItemsLoadAgainPlainOrEnciphered)
{
    YTestFolder folder("yk-categorizer");
    // Two keys are tried: the empty one and "organ key". The check below expects only the file
    // saved with the empty key to begin with an XML declaration.
    for (const char* key : {"", "organ key"})
    {
        YCategorizer categorizer;
        categorizer.SetFolder(folder.Path());
        categorizer.SetKey(key);
        categorizer.AddCategory(MakeCategory("Instrument Type", 4, 2));
        YXmlItem element("ActivePreset");
        element.SetAttribute("Drive", "0.7");
        categorizer.SaveItem("b.xml", MasksOf(6), YCategorizerItemInfo{"Ann", "", "", "Warm"}, element);
        std::string bytes = folder.ReadFile("b.xml");
        EXPECT_EQ(bytes.rfind("<?xml", 0) == 0, *key == 0) << key;
        YXmlItem read;
        // Reading back through the same categorizer and key must restore the Drive attribute and
        // mask 6, which is bits 1 and 2.
        categorizer.LoadItemFile("b.xml", read);
        EXPECT_EQ(read.GetAttributeWithDefault("Drive", YString()), YString("0.7")) << key;
        YCategorizerMasks masks;
        categorizer.LoadCategoryState(masks, read);
        EXPECT_EQ(masks.Masks[0], 6u);
        if (*key)
        {
            // A categorizer set to a different key must throw YException for the same file rather
            // than hand back a parsed element.
            YCategorizer other;
            other.SetFolder(folder.Path());
            other.SetKey("another key");
            YXmlItem wrong;
            EXPECT_THROW(other.LoadItemFile("b.xml", wrong), YException);
        }
    }
}

TEST(YCategorizer, SavingANameTwiceKeepsOneItemWithTheNewMasksAndTheCacheReadsAsXml)
{
    YTestFolder folder("yk-categorizer");
    YCategorizer categorizer;
    categorizer.SetFolder(folder.Path());
    // The version set here is expected back as the cache's Version attribute.
    categorizer.SetVersion("1.2");
    categorizer.AddCategory(MakeCategory("Type", 64, 0));
    categorizer.AddCategory(MakeCategory("Mood", 3, 2));
    YXmlItem element("ActivePreset");
    categorizer.SaveItem("Zeta.xml", MasksOf(1), YCategorizerItemInfo{}, element);
    // Bit 63 in word 0 is expected in the cache as the signed decimal -9223372036854775808, and
    // word 1 as 2.
    categorizer.SaveItem("alpha.xml", MasksOf(uint64_t{1} << 63, 2), YCategorizerItemInfo{}, element);
    // This name differs from "Zeta.xml" only in case. The expected count of 2 shows it replaced
    // that item, and item 1 carries its new mask 3.
    categorizer.SaveItem("zeta.xml", MasksOf(3), YCategorizerItemInfo{}, element);
    ASSERT_EQ(categorizer.GetItems().size(), 2u);
    EXPECT_EQ(categorizer.GetItems()[0].Name, YString("alpha.xml"));
    EXPECT_EQ(categorizer.GetItems()[1].Masks.Masks[0], 3u);

    // The cache inflates to XML that xmllint reads: sorted items, masks as signed decimals.
    std::string cache = folder.Native("cache.dat");
    // Inflates cache.dat with Python's zlib and queries it with xmllint, so both tools must be
    // installed. Without them the output is empty and the check fails.
    std::string xml = RunCommand("python3 -c \"import sys, zlib; sys.stdout.write(zlib.decompress(open(sys.argv[1], "
                                 "'rb').read()).decode('utf-8'))\" '" +
                                 cache +
                                 "' | xmllint --xpath 'concat(/Cache/@Version, \"|\", /Cache/Item[1]/@Name, "
                                 "\"|\", /Cache/Item[1]/@C0, \"|\", /Cache/Item[1]/@C1, \"|\", "
                                 "/Cache/Item[2]/@C0, \"|\", /Cache/Item[2]/@Time, \"|\", count(/Cache/Item))' -");
    EXPECT_EQ(xml, "1.2|alpha.xml|-9223372036854775808|2|3|1980-01-01 00:00:00|2\n");
}

TEST(YCategorizer, AFailedSaveKeepsThePreviousFilesAndTheCatalogueAndSaysSo)
{
    YTestFolder folder("yk-categorizer");
    YCategorizer categorizer;
    categorizer.SetFolder(folder.Path());
    categorizer.AddCategory(MakeCategory("Type", 3, 0));
    YXmlItem element("ActivePreset");
    categorizer.SaveItem("kept.xml", MasksOf(1), YCategorizerItemInfo{}, element);
    // Byte snapshots taken before the failing saves and compared after them.
    std::string before = folder.ReadFile("kept.xml");
    std::string cacheBefore = folder.ReadFile("cache.dat");

    // A file that cannot be written completely: the previous one stays, the masks too.
    YXmlItem large("ActivePreset");
    // 20000 bytes of attribute data, far beyond the 4096-byte limit set below, so the write cannot
    // complete.
    large.SetAttribute("Data", YString::InitCopy(std::string(20000, 'x').c_str()));
    {
        // The limit lasts only for this block. Both it and the SIGXFSZ handler are restored before
        // the checks read any files.
        YCategorizerFileSizeLimit limit(4096);
        EXPECT_THROW(categorizer.SaveItem("kept.xml", MasksOf(2), YCategorizerItemInfo{}, large), YException);
        // A new name under the same limit must leave no partial file behind, which the Exists
        // check after the block confirms.
        EXPECT_THROW(categorizer.SaveItem("new.xml", MasksOf(2), YCategorizerItemInfo{}, large), YException);
    }
    EXPECT_EQ(folder.ReadFile("kept.xml"), before);
    EXPECT_EQ(folder.ReadFile("cache.dat"), cacheBefore);
    EXPECT_FALSE(folder.Exists("new.xml"));
    ASSERT_EQ(categorizer.GetItems().size(), 1u);
    EXPECT_EQ(categorizer.GetItems()[0].Masks.Masks[0], 1u);
    // A name that is a folder cannot become an item.
    folder.MakeFolder("Organs");
    // "Organs" already exists as a folder at the item's path, so the save throws and the list
    // stays at one item.
    EXPECT_THROW(categorizer.SaveItem("Organs", MasksOf(1), YCategorizerItemInfo{}, element), YException);
    EXPECT_EQ(categorizer.GetItems().size(), 1u);
}
