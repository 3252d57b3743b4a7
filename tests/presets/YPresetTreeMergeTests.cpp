// Packing preset trees, merging one tree into another and marking exchanged presets.
#include "tests/presets/YPresetTestSupport.h"

#include "streams/memory/YMemoryStream.h"

namespace
{

// The element a packed preset holds.
void Unpack(const YXmlItem& packed, YXmlItem& unpacked)
{
    // Only a packed preset, one with a "compressed" attribute, may be unpacked; a failed assertion
    // returns from this helper only.
    ASSERT_NE(nullptr, packed.FindAttribute("compressed"));
    LoadCompressedContent(packed, unpacked);
}

// Compact text of a tree, for comparing whole trees.
std::string Compact(const YXmlItem& element)
{
    YMemoryStream text;
    // The true argument gives compact output, so two trees compare equal as text only when their
    // content matches.
    element.SaveToStream(text, true, "utf-8");
    return std::string(text.GetBuffer().GetItems(), static_cast<std::size_t>(text.GetSize()));
}

// The names of the folders and presets below the element in document order: folders as
// "Name/" followed by their content in brackets.
std::string Outline(const YXmlItem& element)
{
    // Recurses into each folder; a tree with preset A, empty folder D and preset B gives "A D/[]
    // B".
    std::string outline;
    for (const YXmlItem* child : element.GetSubItems())
    {
        if (!outline.empty())
            outline += " ";
        // Folder tags match in any case; folders are named by "Name", presets by "name", and a
        // missing preset name shows as "?".
        if (child->GetName().EqualsNoCase("Directory"))
            outline += Utf8(child->GetAttributeWithDefault("Name", "")) + "/[" + Outline(*child) + "]";
        else
            outline += Utf8(child->GetAttributeWithDefault("name", "?"));
    }
    return outline;
}

} // namespace

TEST(YPresetCompressTests, PackedPresetHoldsTheWholeElementItCameFrom)
{
    YXmlItem root;
    ParseXml(root, R"(<presets><Directory Name="F"><preset name="A" info="" Level="1"><Detail>a</Detail></preset>
                      <preset name="B" info="Author: Kim" Level="2"/></Directory></presets>)");
    YXmlItem originalA;
    originalA.Assign(*root.GetSubItemAt(0)->GetSubItemAt(0));
    YXmlItem originalB;
    originalB.Assign(*root.GetSubItemAt(0)->GetSubItemAt(1));

    // The result counts the presets packed, two here.
    EXPECT_EQ(2, YPresetManagerBase::CompressPresets(root));
    const YXmlItem& a = *root.GetSubItemAt(0)->GetSubItemAt(0);
    // A keeps only its name and "compressed": its empty info is dropped and its Detail child goes
    // into the packed value, while B's non-empty info stays.
    EXPECT_EQ(2, a.GetAttributeCount());
    EXPECT_EQ(nullptr, a.FindAttribute("info"));
    EXPECT_EQ("1", Utf8(a.GetAttributeWithDefault("compressed", "")));
    EXPECT_EQ(0, a.GetSubItemCount());
    const YXmlItem& b = *root.GetSubItemAt(0)->GetSubItemAt(1);
    EXPECT_EQ("Author: Kim", Utf8(b.GetAttributeWithDefault("info", "")));

    YXmlItem unpacked;
    Unpack(a, unpacked);
    // Unpacking restores the whole original element, child included.
    EXPECT_EQ(Compact(originalA), Compact(unpacked));
    Unpack(b, unpacked);
    EXPECT_EQ(Compact(originalB), Compact(unpacked));

    // Packed presets stay as they are.
    const std::string packed = Compact(root);
    // A second pass packs nothing and leaves the text unchanged.
    EXPECT_EQ(0, YPresetManagerBase::CompressPresets(root));
    EXPECT_EQ(packed, Compact(root));
}

TEST(YPresetCompressTests, PackedValueIsUpperCaseHexOfALevelNineZlibStream)
{
    YXmlItem root;
    ParseXml(root, R"(<p><preset name="Hex" Level="1"/></p>)");
    ASSERT_EQ(1, YPresetManagerBase::CompressPresets(root));
    const std::string value = Utf8(root.GetSubItemAt(0)->GetValue());
    // The size is checked first, so substr below cannot throw.
    ASSERT_GE(value.size(), 4u);
    // 78DA is the zlib header of a stream made at the best compression level.
    EXPECT_EQ("78DA", value.substr(0, 4));
    EXPECT_EQ(std::string::npos, value.find_first_not_of("0123456789ABCDEF"));
}

TEST(YPresetCompressTests, PresetsKeepTheirFolderAttributesWhenPacked)
{
    YXmlItem root;
    ParseXml(root, R"(<p><preset name="Fav" Favourite="1" ExchangeIndex="4" SharedAttribute0="s" Level="1"/></p>)");
    ASSERT_EQ(1, YPresetManagerBase::CompressPresets(root));
    const YXmlItem& preset = *root.GetSubItemAt(0);
    // Favourite, ExchangeIndex and SharedAttribute0 stay on the element, while Level moves into
    // the packed value.
    EXPECT_EQ("1", Utf8(preset.GetAttributeWithDefault("Favourite", "")));
    EXPECT_EQ("4", Utf8(preset.GetAttributeWithDefault("ExchangeIndex", "")));
    EXPECT_EQ("s", Utf8(preset.GetAttributeWithDefault("SharedAttribute0", "")));
    EXPECT_EQ(nullptr, preset.FindAttribute("Level"));
}

TEST(YPresetCompressTests, EmptyNamelessPresetsAreDeleted)
{
    YXmlItem root;
    ParseXml(root, R"(<p><preset name="A"/><preset/><preset></preset><Directory Name="D"><preset/></Directory>
                      <preset name="B"/></p>)");
    // The three nameless empty presets, one inside folder D, are deleted and not counted; only A
    // and B are packed, and D remains as an empty folder.
    EXPECT_EQ(2, YPresetManagerBase::CompressPresets(root));
    EXPECT_EQ("A D/[] B", Outline(root));
}

TEST(YPresetCompressTests, NamelessPresetWithContentStopsThePass)
{
    YXmlItem root;
    ParseXml(root, R"(<p><preset name="Before" Level="1"/><preset Level="2"/><preset name="After" Level="3"/></p>)");
    // The pass stops at the nameless preset with content: Before is packed yet the result is 0,
    // and After stays unpacked.
    EXPECT_EQ(0, YPresetManagerBase::CompressPresets(root));
    EXPECT_NE(nullptr, root.GetSubItemAt(0)->FindAttribute("compressed"));
    EXPECT_EQ("2", Utf8(root.GetSubItemAt(1)->GetAttributeWithDefault("Level", "")));
    EXPECT_EQ(nullptr, root.GetSubItemAt(2)->FindAttribute("compressed"));
    EXPECT_EQ("3", Utf8(root.GetSubItemAt(2)->GetAttributeWithDefault("Level", "")));
}

TEST(YPresetMergeTests, ModesDecideAboutPresetsOfTheSameName)
{
    struct Case
    {
        int mode;
        int exchangeIndex;
        int added;
        const char* outline;
        const char* levelOfPad;
        const char* exchangeOfPad;
    };
    // An unpacked source preset replaces the target preset whole (mode 1), name included.
    const Case cases[] = {
        {0, -1, 1, "Pad Lead New", "1", ""},     {0, 12, 1, "Pad Lead New", "1", ""},
        {1, -1, 2, "pad Lead New", "9", ""},     {1, 12, 2, "pad Lead New", "9", "12"},
        {2, -1, 2, "Pad Lead pad New", "1", ""},
    };
    for (const Case& test : cases)
    {
        YXmlItem target;
        ParseXml(target, R"(<p><preset name="Pad" Level="1" Favourite="1"/><preset name="Lead" Level="2"/></p>)");
        YXmlItem source;
        ParseXml(source, R"(<p><preset name="pad" Level="9"/><preset name="New" Level="5"/></p>)");
        EXPECT_EQ(test.added, YPresetManagerBase::MergePresets(target, source, test.exchangeIndex, test.mode, false))
            << test.mode;
        EXPECT_EQ(test.outline, Outline(target)) << test.mode;
        const YXmlItem& pad = *target.GetSubItemAt(0);
        EXPECT_EQ(test.levelOfPad, Utf8(pad.GetAttributeWithDefault("Level", ""))) << test.mode;
        EXPECT_EQ(test.exchangeOfPad, Utf8(pad.GetAttributeWithDefault("ExchangeIndex", ""))) << test.mode;
        // The last element is always New, which gets ExchangeIndex only when the index given is 0
        // or more.
        const YXmlItem& added = *target.GetSubItemAt(target.GetSubItemCount() - 1);
        EXPECT_EQ(test.exchangeIndex < 0 ? "" : std::to_string(test.exchangeIndex),
                  Utf8(added.GetAttributeWithDefault("ExchangeIndex", "")));
    }
}

TEST(YPresetMergeTests, ModeTwoTwiceAddsThePresetsTwice)
{
    YXmlItem target;
    ParseXml(target, R"(<p/>)");
    YXmlItem source;
    ParseXml(source, R"(<p><preset name="A"/><Directory Name="F"><preset name="B"/></Directory></p>)");
    EXPECT_EQ(2, YPresetManagerBase::MergePresets(target, source, -1, 2, false));
    EXPECT_EQ(2, YPresetManagerBase::MergePresets(target, source, -1, 2, false));
    // The first merge builds "A F/[B]"; the second puts a second B into the existing F and appends
    // a second A at the end.
    EXPECT_EQ("A F/[B B] A", Outline(target));
}

TEST(YPresetMergeTests, PackedPresetReplacesOnlyTheContent)
{
    YXmlItem target;
    ParseXml(target, R"(<p><preset name="Pad" info="mine" Favourite="1" Level="1"><Old/></preset></p>)");
    YXmlItem source;
    ParseXml(source, R"(<p><preset name="Pad" Level="7"/></p>)");
    ASSERT_EQ(1, YPresetManagerBase::CompressPresets(source));
    // A packed source replaces only the packed content: the target keeps its info and Favourite,
    // loses its children and takes exchange index 3.
    EXPECT_EQ(1, YPresetManagerBase::MergePresets(target, source, 3, 1, false));
    const YXmlItem& pad = *target.GetSubItemAt(0);
    EXPECT_EQ(0, pad.GetSubItemCount());
    EXPECT_EQ("mine", Utf8(pad.GetAttributeWithDefault("info", "")));
    EXPECT_EQ("1", Utf8(pad.GetAttributeWithDefault("Favourite", "")));
    EXPECT_EQ("3", Utf8(pad.GetAttributeWithDefault("ExchangeIndex", "")));
    YXmlItem unpacked;
    Unpack(pad, unpacked);
    EXPECT_EQ("7", Utf8(unpacked.GetAttributeWithDefault("Level", "")));
}

TEST(YPresetMergeTests, FoldersMergeIntoFoldersOfTheSameName)
{
    YXmlItem target;
    ParseXml(target, R"(<p><Directory Name="Bass"><preset name="Old"/></Directory></p>)");
    YXmlItem source;
    ParseXml(source, R"(<p><Directory Name="BASS"><preset name="old"/><preset name="Sub"/>
                          <Directory Name="Deep"><preset name="D1"/><preset name="D2"/></Directory></Directory>
                          <Directory Name="Keys"><preset name="K1"/><Directory Name="E"><preset name="K2"/>
                          </Directory></Directory></p>)");
    // BASS merges into Bass and old matches Old, so the count 5 is Sub, D1, D2, K1 and K2; the
    // target keeps its own folder name.
    EXPECT_EQ(5, YPresetManagerBase::MergePresets(target, source, -1, 0, false));
    EXPECT_EQ("Bass/[Old Sub Deep/[D1 D2]] Keys/[K1 E/[K2]]", Outline(target));
}

TEST(YPresetMergeTests, NewFoldersWithAnExchangeIndexMarkEveryPreset)
{
    YXmlItem target;
    ParseXml(target, R"(<p/>)");
    YXmlItem source;
    ParseXml(source, R"(<p><Directory Name="New"><preset name="A" ExchangeIndex="2"/>
                          <Directory Name="Inner"><preset name="B"/></Directory></Directory></p>)");
    EXPECT_EQ(2, YPresetManagerBase::MergePresets(target, source, 8, 0, false));
    const YXmlItem& folder = *target.GetSubItemAt(0);
    // Inside a newly added folder every preset takes the given index 8, replacing A's own 2.
    EXPECT_EQ("8", Utf8(folder.GetSubItemAt(0)->GetAttributeWithDefault("ExchangeIndex", "")));
    EXPECT_EQ("8", Utf8(folder.GetSubItemAt(1)->GetSubItemAt(0)->GetAttributeWithDefault("ExchangeIndex", "")));
}

TEST(YPresetMergeTests, CategorisingSortsFoldersIntoCategories)
{
    YXmlItem target;
    ParseXml(target, R"(<p><Directory Name="bass"><preset name="Kept"/></Directory></p>)");
    YXmlItem source;
    ParseXml(source, R"(<p><Directory Name="Deep Bass"><preset name="B1"/></Directory>
                          <Directory Name="Bass Lines"><preset name="B2"/></Directory>
                          <Directory Name="Synth Pads"><preset name="P1"/></Directory>
                          <Directory Name="Drum and Bass"><preset name="D1"/></Directory>
                          <Directory Name="Sharp Leads"><preset name="S1"/></Directory>
                          <Directory Name="Oddities"><preset name="O1"/></Directory></p>)");
    EXPECT_EQ(6, YPresetManagerBase::MergePresets(target, source, -1, 2, true));
    // Deep Bass and Bass Lines both become Bass and merge into the existing "bass"; a name with no
    // key, such as Oddities, stays as it is.
    EXPECT_EQ("bass/[Kept B1 B2] Pad/[P1] Drums/[D1] Arp/[S1] Oddities/[O1]", Outline(target));
    // The source folders carry their categories now.
    EXPECT_EQ("Bass", Utf8(source.GetSubItemAt(0)->GetAttributeWithDefault("Name", "")));
}

TEST(YPresetMergeTests, CategoryIsTheFirstKeyFoundAnywhereInTheName)
{
    // Keys match in any case and inside words, for example Alligator giving Gator. They are tried
    // in a fixed order, not by where they appear in the name: Sharp Leads gives Arp, Drum and Bass
    // gives Drums, Synth Pads gives Pad. An empty name gives empty text.
    const std::pair<const char*, const char*> cases[] = {
        {"Drums", "Drums"},
        {"Arpeggios", "Arp"},
        {"Sub BASS", "Bass"},
        {"FX hits", "FX"},
        {"Effects", "FX"},
        {"Warm Pads", "Pad"},
        {"Leads", "Lead"},
        {"Keyboard", "Keyboards"},
        {"Organs", "Organ"},
        {"Bells", "Bells"},
        {"Percussion", "Percussive"},
        {"Plucked", "Pluck"},
        {"Synthetic", "Synth"},
        {"Brass section", "Brass"},
        {"Alligator", "Gator"},
        {"Sequencer", "Sequences"},
        {"Drones", "Drones"},
        {"Strings", "Strings"},
        {"Spheres", "Spheres"},
        {"Sharp Leads", "Arp"},
        {"Drum and Bass", "Drums"},
        {"Synth Pads", "Pad"},
        {"", ""},
    };
    for (const auto& [name, category] : cases)
        EXPECT_EQ(category, Utf8(YPresetManagerBase::CategoriseFolderName(name))) << name;
}

TEST(YPresetMergeTests, MissingNamesThrow)
{
    // A nameless source preset, a nameless target preset meeting a named source preset, and a
    // folder without a Name each throw.
    const std::pair<const char*, const char*> cases[] = {
        {R"(<p/>)", R"(<p><preset Level="1"/></p>)"},
        {R"(<p><preset Level="1"/></p>)", R"(<p><preset name="A"/></p>)"},
        {R"(<p/>)", R"(<p><Directory><preset name="A"/></Directory></p>)"},
    };
    const char* const messages[] = {"Could not find required attribute (name).",
                                    "Could not find required attribute (name).",
                                    "Could not find required attribute (Name)."};
    for (int i = 0; i < 3; ++i)
    {
        YXmlItem target;
        ParseXml(target, cases[i].first);
        YXmlItem source;
        ParseXml(source, cases[i].second);
        EXPECT_EQ(messages[i], ThrownMessage([&] { YPresetManagerBase::MergePresets(target, source, -1, 0, false); }));
    }
}

TEST(YPresetMergeTests, TreeMergedIntoItselfAddsACopy)
{
    YXmlItem root;
    ParseXml(root, R"(<p><preset name="A"/><Directory Name="F"><preset name="B"/></Directory></p>)");
    // The copy is the same as two mode-2 merges of the tree into an empty one, "A F/[B B] A".
    EXPECT_EQ(2, YPresetManagerBase::MergePresets(root, root, -1, 2, false));
    EXPECT_EQ("A F/[B B] A", Outline(root));
}

TEST(YPresetExchangeIndexTests, MarksPresetsInEveryFolder)
{
    YXmlItem root;
    ParseXml(root, R"(<p><preset name="A" ExchangeIndex="1"/><preset name="B"/><Other><preset name="X"/></Other>
                      <Directory Name="F"><preset name="C"/><Directory Name="G"><preset name="D" ExchangeIndex="2"/>
                      </Directory></Directory></p>)");
    // Without overwriting, only B and C, which have no index, are marked; X lies under a
    // non-folder element and is never visited.
    EXPECT_EQ(2, YPresetManagerBase::SetExchangeIndex(root, false, "7"));
    EXPECT_EQ("1", Utf8(root.GetSubItemAt(0)->GetAttributeWithDefault("ExchangeIndex", "")));
    EXPECT_EQ("7", Utf8(root.GetSubItemAt(1)->GetAttributeWithDefault("ExchangeIndex", "")));
    EXPECT_EQ(nullptr, root.GetSubItemAt(2)->GetSubItemAt(0)->FindAttribute("ExchangeIndex"));
    // Overwriting marks all four presets under the root and its folders, replacing A's own index.
    EXPECT_EQ(4, YPresetManagerBase::SetExchangeIndex(root, true, "9"));
    EXPECT_EQ("9", Utf8(root.GetSubItemAt(0)->GetAttributeWithDefault("ExchangeIndex", "")));
}
