// The flat order of presets, preset paths and shared attributes.
#include "tests/presets/YPresetTestSupport.h"

#include "dsp/generators/YPresetBinding.h"
#include "foundation/text/YPresetPath.h"
#include "streams/xml/YXMLStoreContext.h"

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

// GetPresetPath joins the folder names and the preset name with "~", and FindPreset walks the same
// names down from the root, so the path and the lookup must agree for a nested preset.
TEST(YPresetPathTests, NestedPresetGivesItsPathAndThePathFindsIt)
{
    YXmlItem root;
    ParseXml(root, "<p><Directory Name=\"Bass\"><Directory Name=\"Soft\"><preset name=\"Warm pad\"/>"
                   "</Directory></Directory><preset name=\"Other\"/></p>");
    // Bass is the root's first child, Soft is Bass's first child, and Warm pad is Soft's first
    // child.
    YXmlItem* warmPad = root.GetSubItemAt(0)->GetSubItemAt(0)->GetSubItemAt(0);

    EXPECT_EQ("Bass~Soft~Warm pad", Utf8(YPresetManagerBase::GetPresetPath(*warmPad)));
    EXPECT_EQ(warmPad, YPresetManagerBase::FindPreset(root, "Bass~Soft~Warm pad"));
    // The mixed-case path still finds the item, so each name is matched without regard to case.
    EXPECT_EQ(warmPad, YPresetManagerBase::FindPreset(root, "bass~SOFT~warm PAD"));
    YPresetList list;
    YPresetManagerBase::CollectPresets(root, list, true);
    // The flat order puts the root's own preset "Other" first at index 0, so the nested Warm pad
    // comes second at index 1.
    EXPECT_EQ(1, YPresetManagerBase::FindPresetIndex(root, list, "Bass~Soft~Warm pad"));
    // A preset lying directly under the root has its bare name as its path, with no leading
    // separator.
    EXPECT_EQ("Other", Utf8(YPresetManagerBase::GetPresetPath(*root.GetSubItemAt(1))));
}

TEST(YPresetPathTests, FlatOrderPutsFolderPresetsBeforeSubFoldersAndSortsFolders)
{
    YXmlItem root;
    ParseXml(root, FolderTree);
    YPresetList all;
    YPresetManagerBase::CollectPresets(root, all, false);
    // Traced: the root presets Init and Plain come first. The folders follow sorted without case:
    // Alpha, bass, Randomizer, Randomizer Multi. Inside bass, its own Sub comes before its
    // sub-folders, which sort as Randomizer (Nested random) before Soft (Warm pad).
    EXPECT_EQ("Init|Plain|A1|A2|Sub|Nested random|Warm pad|Random A|Random B", Names(all));

    YPresetList stepped;
    // Passing true drops both "Randomizer" and "Randomizer Multi" at the top level, while
    // bass~Randomizer stays in the list.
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
    // Each path fails for its own reason: it is empty, names a missing preset, names a missing
    // folder, names a folder rather than a preset ("bass~Soft"), or names a preset outside the
    // stepping list.
    for (const char* path : {"", "Missing", "bass~Missing", "Nowhere~Sub", "bass~Soft", "Randomizer~Random A"})
        EXPECT_EQ(-1, YPresetManagerBase::FindPresetIndex(root, list, path)) << path;
    // The randomizer preset exists, it is only not in the stepping order.
    EXPECT_NE(nullptr, YPresetManagerBase::FindPreset(root, "Randomizer~Random A"));
}

TEST(YPresetPathTests, IndexFormCountsInTheFullFlatOrder)
{
    YXmlItem root;
    // The full flat order is P0 to P7 at 0 to 7, then the folders by name: R in Randomizer at 8
    // and Zeta's nameless preset at 9.
    ParseXml(root, R"(<presets>
      <Directory Name="Randomizer"><preset name="R"/></Directory>
      <Directory Name="Zeta"><preset Level="1"/></Directory>
      <preset name="P0"/><preset name="P1"/><preset name="P2"/><preset name="P3"/>
      <preset name="P4"/><preset name="P5"/><preset name="P6"/><preset name="P7"/>
    </presets>)");
    YPresetList all;
    YPresetManagerBase::CollectPresets(root, all, false);
    ASSERT_EQ(10, all.GetCount());
    // A path of "~" and a number addresses a preset by its index in the full flat order, the order
    // that includes the randomizer folders.
    EXPECT_EQ(all[7], YPresetManagerBase::FindPreset(root, "~7"));
    // The form rejects a negative number, an index past the last one (10 of 10), a missing number,
    // a non-digit and a number too large for any index.
    for (const char* path : {"~-1", "~10", "~", "~x", "~99999999999999999999999"})
        EXPECT_EQ(nullptr, YPresetManagerBase::FindPreset(root, path)) << path;

    // The nameless preset has one address whichever list the caller holds: the list with the
    // randomizer folders left out finds it at its own position.
    YXmlItem* nameless = root.GetSubItemAt(1)->GetSubItemAt(0);
    const YString path = YPresetManagerBase::GetPresetPath(*nameless);
    // A preset without a name has no name to put in its path, so its path is the index form, built
    // from its position 9 in the full order.
    EXPECT_EQ("~9", Utf8(path));
    YPresetList stepped;
    YPresetManagerBase::CollectPresets(root, stepped, true);
    // The stepping list omits R, so the same preset sits at 8 there; FindPresetIndex resolves "~9"
    // through the full order and then finds that item's place in the given list.
    EXPECT_EQ(8, YPresetManagerBase::FindPresetIndex(root, stepped, path));
    EXPECT_EQ(nameless, stepped[8]);
}

TEST(YPresetPathTests, FirstFolderOfTwoWithTheSameNameIsFollowed)
{
    YXmlItem root;
    ParseXml(root, R"(<p><Directory Name="Keys"><preset name="A"/></Directory>
                         <Directory Name="keys"><preset name="A"/><preset name="B"/></Directory></p>)");
    // "Keys" and "keys" both match the first name without regard to case. The lookup enters only
    // the first of them, so B in the second folder is never reached and "Keys~B" gives null.
    EXPECT_EQ(root.GetSubItemAt(0)->GetSubItemAt(0), YPresetManagerBase::FindPreset(root, "Keys~A"));
    EXPECT_EQ(nullptr, YPresetManagerBase::FindPreset(root, "Keys~B"));
}

TEST(YPresetPathTests, NamesWithTheSeparatorAreFoundAgain)
{
    YXmlItem root;
    ParseXml(root, R"(<p><Directory Name="Lead~Solo"><preset name="Saw~Square"/></Directory>
                         <preset name="~Tilde"/><Directory Name=""><preset name="Orphan"/></Directory></p>)");
    // Each preset's name contains "~", which must be escaped in its path, or splitting the path
    // would divide the name.
    for (int i = 0; i < 2; ++i)
    {
        YXmlItem* preset = i == 0 ? root.GetSubItemAt(0)->GetSubItemAt(0) : root.GetSubItemAt(1);
        const YString path = YPresetManagerBase::GetPresetPath(*preset);
        EXPECT_EQ(preset, YPresetManagerBase::FindPreset(root, path)) << Utf8(path);
    }
    YXmlItem* orphan = root.GetSubItemAt(2)->GetSubItemAt(0);
    // A folder with an empty name still adds an empty first name, so the path starts with the
    // separator.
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
    // Shared attributes are read as SharedAttribute0, 1 and so on from the folder, stopping at the
    // first missing index. Here index 2 is missing, so index 3 is not copied even though the
    // folder has it.
    YPresetManagerBase::CopySharedAttributes(preset, target);
    EXPECT_EQ("folder0", Utf8(target.GetAttributeWithDefault("SharedAttribute0", "-")));
    // The preset's own SharedAttribute1 overrides the folder's value.
    EXPECT_EQ("own1", Utf8(target.GetAttributeWithDefault("SharedAttribute1", "-")));
    EXPECT_EQ(nullptr, target.FindAttribute("SharedAttribute2"));
    EXPECT_EQ(nullptr, target.FindAttribute("SharedAttribute3"));
}

namespace
{

// Converts the split names to std::string so EXPECT_EQ can compare them with the expected vectors.
std::vector<std::string> SplitPath(const std::string& path)
{
    YStringList names;
    YPresetPath::Split(Text(path), names);
    std::vector<std::string> result;
    for (const YString& name : names)
        result.push_back(Utf8(name));
    return result;
}

// The name a model takes from a stored "CurrentPresetID" without "CurrentPresetName".
std::string LoadedName(const YString& id)
{
    // The element holds only CurrentPresetID, so the name that StoreCurrentPresetInfo gives
    // Current must be taken from the last name in that path.
    YXmlItem element("Model");
    element.SetAttribute("CurrentPresetID", id);
    YXMLStoreContext load{false, &element};
    YPresetBinding binding;
    binding.StoreCurrentPresetInfo(load);
    return Utf8(binding.Current.Name);
}

} // namespace

TEST(YPresetPathTests, EveryNameComesBackFromItsPath)
{
    // The cases cover a trailing backslash, an escaped backslash next to "~", empty names, and
    // names that begin or end with the separator; each must come back unchanged.
    const std::vector<std::vector<std::string>> cases = {
        {"Bass", "Soft", "Warm pad"},
        {"a~b"},
        {"a", "b"},
        {"~"},
        {"~7"},
        {"a\\"},
        {"a\\", "b"},
        {"a\\~b"},
        {"\\\\~"},
        {"x\\y", "~", ""},
        {"", "Orphan"},
        {"Lead~", "~Solo"},
        {"a\\\\b~", "c"},
    };
    for (const auto& names : cases)
    {
        std::string path;
        for (std::size_t i = 0; i < names.size(); i++)
            path += (i > 0 ? "~" : "") + Utf8(YPresetPath::EscapeName(Text(names[i])));
        EXPECT_EQ(SplitPath(path), names) << path;
        // GetLastName must agree with Split's last element, including an empty last name such as
        // in {"x\\y", "~", ""}.
        EXPECT_EQ(Utf8(YPresetPath::GetLastName(Text(path))), names.back()) << path;
        EXPECT_EQ(LoadedName(Text(path)), names.back()) << path;
    }
}

TEST(YPresetPathTests, PathsOfNamesWithoutTheSeparatorReadAsBefore)
{
    // These paths contain no escaped names, so they must split the same way a plain split on "~"
    // would.
    const struct
    {
        const char* Path;
        std::vector<std::string> Names;
    } cases[] = {
        {"Bass~Soft~Warm pad", {"Bass", "Soft", "Warm pad"}}, {"Plain", {"Plain"}}, {"~7", {"", "7"}},
        {"C:\\Presets~a\\b", {"C:\\Presets", "a\\b"}},        {"", {""}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(SplitPath(c.Path), c.Names) << c.Path;
        // EscapeName leaves such names unchanged, so paths stored without escaping keep their
        // meaning.
        EXPECT_EQ(Utf8(YPresetPath::EscapeName(Text(c.Names.back()))), c.Names.back()) << c.Path;
    }
}

// A preset named "a~b" and folder a's preset b have paths of their own, each finding its preset,
// and the name read back from either is the preset's own.
TEST(YPresetPathTests, APresetNamedWithTheSeparatorIsNoFoldersPreset)
{
    YXmlItem root;
    ParseXml(root, R"(<p><Directory Name="a"><preset name="b"/><Directory Name="c~d"><preset name="e\"/></Directory>
                         </Directory><preset name="a~b"/><preset name="a~c~d~e\"/></p>)");
    YXmlItem* inFolder = root.GetSubItemAt(0)->GetSubItemAt(0);
    YXmlItem* deeper = root.GetSubItemAt(0)->GetSubItemAt(1)->GetSubItemAt(0);
    YXmlItem* tilde = root.GetSubItemAt(1);
    YXmlItem* tildes = root.GetSubItemAt(2);
    for (YXmlItem* preset : {inFolder, deeper, tilde, tildes})
    {
        const YString path = YPresetManagerBase::GetPresetPath(*preset);
        EXPECT_EQ(preset, YPresetManagerBase::FindPreset(root, path)) << Utf8(path);
        // The name loaded from each path must equal the preset's name attribute, not the last
        // piece of a plain split.
        EXPECT_EQ(LoadedName(path), Utf8(preset->GetAttributeWithDefault("name", ""))) << Utf8(path);
    }
    EXPECT_EQ(Utf8(YPresetManagerBase::GetPresetPath(*inFolder)), "a~b");
    // The root preset "a~b" gets its tilde escaped with a backslash, which keeps it apart from
    // folder a's preset b, whose path is "a~b".
    EXPECT_EQ(Utf8(YPresetManagerBase::GetPresetPath(*tilde)), "a\\~b");
}
