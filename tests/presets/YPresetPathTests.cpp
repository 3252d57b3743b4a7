// The flat order of presets, preset paths and shared attributes.
#include "tests/presets/YPresetTestSupport.h"

namespace
{

// Root presets first, then the folders by name (case ignored), each with its own presets before
// its sub-folders; randomizer folders at the top level.
const char* const FolderTree = R"(<presets>
  <preset name="Init"/>
  <Directory Name="bass">
    <Directory Name="Soft"><preset name="Warm pad"/></Directory>
    <preset name="Sub"/>
    <Directory Name="Randomizer"><preset name="Nested random"/></Directory>
  </Directory>
  <Directory Name="Randomizer"><preset name="Random A"/></Directory>
  <Directory Name="Alpha"><preset name="A1"/><preset name="A2"/></Directory>
  <preset name="Plain"/>
  <Directory Name="Randomizer Multi"><preset name="Random B"/></Directory>
</presets>)";

} // namespace

TEST(YPresetPathTests, NestedPresetGivesItsPathAndThePathFindsIt)
{
    YXmlItem root;
    ParseXml(root, "<p><Directory Name=\"Bass\"><Directory Name=\"Soft\"><preset name=\"Warm pad\"/>"
                   "</Directory></Directory><preset name=\"Other\"/></p>");
    YXmlItem* warmPad = root.GetSubItemAt(0)->GetSubItemAt(0)->GetSubItemAt(0);

    EXPECT_EQ("Bass~Soft~Warm pad", Utf8(YPresetManagerBase::GetPresetPath(*warmPad)));
    EXPECT_EQ(warmPad, YPresetManagerBase::FindPreset(root, "Bass~Soft~Warm pad"));
    EXPECT_EQ(warmPad, YPresetManagerBase::FindPreset(root, "bass~SOFT~warm PAD"));
    YPresetList list;
    YPresetManagerBase::CollectPresets(root, list, true);
    EXPECT_EQ(1, YPresetManagerBase::FindPresetIndex(root, list, "Bass~Soft~Warm pad"));
    EXPECT_EQ("Other", Utf8(YPresetManagerBase::GetPresetPath(*root.GetSubItemAt(1))));
}

TEST(YPresetPathTests, FlatOrderPutsFolderPresetsBeforeSubFoldersAndSortsFolders)
{
    YXmlItem root;
    ParseXml(root, FolderTree);
    YPresetList all;
    YPresetManagerBase::CollectPresets(root, all, false);
    EXPECT_EQ("Init|Plain|A1|A2|Sub|Nested random|Warm pad|Random A|Random B", Names(all));

    YPresetList stepped;
    YPresetManagerBase::CollectPresets(root, stepped, true);
    // Only the randomizer folders directly below the root are left out.
    EXPECT_EQ("Init|Plain|A1|A2|Sub|Nested random|Warm pad", Names(stepped));
}

TEST(YPresetPathTests, UnknownPathsFindNothing)
{
    YXmlItem root;
    ParseXml(root, FolderTree);
    YPresetList list;
    YPresetManagerBase::CollectPresets(root, list, true);
    for (const char* path : {"", "Missing", "bass~Missing", "Nowhere~Sub", "bass~Soft", "Randomizer~Random A"})
        EXPECT_EQ(-1, YPresetManagerBase::FindPresetIndex(root, list, path)) << path;
    // The randomizer preset exists, it is only not in the stepping order.
    EXPECT_NE(nullptr, YPresetManagerBase::FindPreset(root, "Randomizer~Random A"));
}

TEST(YPresetPathTests, IndexFormCountsInTheFullFlatOrder)
{
    YXmlItem root;
    ParseXml(root, R"(<presets>
      <Directory Name="Randomizer"><preset name="R"/></Directory>
      <Directory Name="Zeta"><preset Level="1"/></Directory>
      <preset name="P0"/><preset name="P1"/><preset name="P2"/><preset name="P3"/>
      <preset name="P4"/><preset name="P5"/><preset name="P6"/><preset name="P7"/>
    </presets>)");
    YPresetList all;
    YPresetManagerBase::CollectPresets(root, all, false);
    ASSERT_EQ(10, all.GetCount());
    EXPECT_EQ(all[7], YPresetManagerBase::FindPreset(root, "~7"));
    for (const char* path : {"~-1", "~10", "~", "~x", "~99999999999999999999999"})
        EXPECT_EQ(nullptr, YPresetManagerBase::FindPreset(root, path)) << path;

    // The nameless preset has one address whichever list the caller holds: the list with the
    // randomizer folders left out finds it at its own position.
    YXmlItem* nameless = root.GetSubItemAt(1)->GetSubItemAt(0);
    const YString path = YPresetManagerBase::GetPresetPath(*nameless);
    EXPECT_EQ("~9", Utf8(path));
    YPresetList stepped;
    YPresetManagerBase::CollectPresets(root, stepped, true);
    EXPECT_EQ(8, YPresetManagerBase::FindPresetIndex(root, stepped, path));
    EXPECT_EQ(nameless, stepped[8]);
}

TEST(YPresetPathTests, FirstFolderOfTwoWithTheSameNameIsFollowed)
{
    YXmlItem root;
    ParseXml(root, R"(<p><Directory Name="Keys"><preset name="A"/></Directory>
                         <Directory Name="keys"><preset name="A"/><preset name="B"/></Directory></p>)");
    EXPECT_EQ(root.GetSubItemAt(0)->GetSubItemAt(0), YPresetManagerBase::FindPreset(root, "Keys~A"));
    EXPECT_EQ(nullptr, YPresetManagerBase::FindPreset(root, "Keys~B"));
}

TEST(YPresetPathTests, NamesWithTheSeparatorAreFoundAgain)
{
    YXmlItem root;
    ParseXml(root, R"(<p><Directory Name="Lead~Solo"><preset name="Saw~Square"/></Directory>
                         <preset name="~Tilde"/><Directory Name=""><preset name="Orphan"/></Directory></p>)");
    for (int i = 0; i < 2; ++i)
    {
        YXmlItem* preset = i == 0 ? root.GetSubItemAt(0)->GetSubItemAt(0) : root.GetSubItemAt(1);
        const YString path = YPresetManagerBase::GetPresetPath(*preset);
        EXPECT_EQ(preset, YPresetManagerBase::FindPreset(root, path)) << Utf8(path);
    }
    YXmlItem* orphan = root.GetSubItemAt(2)->GetSubItemAt(0);
    EXPECT_EQ("~Orphan", Utf8(YPresetManagerBase::GetPresetPath(*orphan)));
    EXPECT_EQ(orphan, YPresetManagerBase::FindPreset(root, "~Orphan"));
}

TEST(YPresetPathTests, SharedAttributesRunWithoutGapAndThePresetWins)
{
    YXmlItem root;
    ParseXml(root, R"(<p><Directory Name="F" SharedAttribute0="folder0" SharedAttribute1="folder1"
                        SharedAttribute3="folder3"><preset name="P" SharedAttribute1="own1"/></Directory></p>)");
    const YXmlItem& preset = *root.GetSubItemAt(0)->GetSubItemAt(0);
    YXmlItem target("preset");
    YPresetManagerBase::CopySharedAttributes(preset, target);
    EXPECT_EQ("folder0", Utf8(target.GetAttributeWithDefault("SharedAttribute0", "-")));
    EXPECT_EQ("own1", Utf8(target.GetAttributeWithDefault("SharedAttribute1", "-")));
    EXPECT_EQ(nullptr, target.FindAttribute("SharedAttribute2"));
    EXPECT_EQ(nullptr, target.FindAttribute("SharedAttribute3"));
}
