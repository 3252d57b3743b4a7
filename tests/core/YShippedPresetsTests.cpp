// The presets that come with the product, over the build tree's machine-wide data folder and a
// fresh user folder: the first use copies them in, every one is listed where the table puts it,
// loads the values it names and renders, and the smart random settings build theirs from the
// shipped "Randomizer" folder.
#include "tests/core/YCoreTestSupport.h"
#include "tests/core/YShippedPresetsTestSupport.h"
#include "tests/support/YShippedPresetsUser.h"

#include "foundation/core/YRandomState.h"
#include "module/YLibrary.h"
#include "presets/YPresetManagerBase.h"
#include "streams/xml/YXmlItem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using YKestraneShippedPresets::Preset;

std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string PathOf(const Preset& preset)
{
    return std::string(preset.Folder) + "~" + preset.Name;
}

class YShippedPresetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A user folder of the test's own: nothing of the other tests' libraries.
        static int count = 0;
        UserFolder = fs::temp_directory_path() /
                     ("yk-shipped-presets-" + std::to_string(getpid()) + "-" + std::to_string(++count));
        fs::remove_all(UserFolder);
        fs::create_directories(UserFolder);
        User.emplace(UserFolder);
        Plugin = MakeProductPlugin();
        ASSERT_NE(Plugin, nullptr);
        Plugin->StopTimer();
    }
    void TearDown() override
    {
        Plugin.reset();
        User.reset();
        std::error_code error;
        fs::remove_all(UserFolder, error);
    }

    YXmlItem& Find(const Preset& preset)
    {
        YPresetManagerBase& presets = Plugin->PresetManager;
        presets.LoadXML();
        YXmlItem* element =
            YPresetManagerBase::FindPreset(presets.GetPresetTree(), YString::InitCopy(PathOf(preset).c_str()));
        EXPECT_NE(element, nullptr) << PathOf(preset);
        return *element;
    }

    // What a preset of the table should give: the defaults, with its values read as the texts.
    std::map<std::string, double> ExpectedValues(const Preset& preset)
    {
        std::map<std::string, double> values;
        for (const auto& [id, value] : YShippedEffectValues(*Plugin))
            values[id] = Plugin->GetParameterDefaultValue(YKestraneShippedPresets::FindHostIndex(*Plugin, id.c_str()));
        for (const YKestraneShippedPresets::Value& value : preset.Values)
        {
            const int index = YKestraneShippedPresets::FindHostIndex(*Plugin, value.Id);
            EXPECT_GE(index, 0) << value.Id;
            double normalised = -1;
            EXPECT_TRUE(Plugin->ParseParameterText(index, YString::InitCopy(value.Text), normalised))
                << preset.Name << " " << value.Id << " " << value.Text;
            values[value.Id] = normalised;
        }
        return values;
    }

    fs::path UserFolder;
    std::optional<YShippedPresetsUser> User;
    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
};
} // namespace

TEST_F(YShippedPresetsTest, AFreshUserFolderGetsTheShippedFileAndListsEveryPresetInItsFolder)
{
    const fs::path shipped = fs::path(YK_DATA_DIRS) / "Quorvane" / "YKestranepresets.xml";
    ASSERT_TRUE(fs::is_regular_file(shipped));
    YPresetManagerBase& presets = Plugin->PresetManager;
    const fs::path user = presets.GetFilePath().ToStdString();
    EXPECT_EQ(user.parent_path(), UserFolder / "Quorvane");
    ASSERT_TRUE(fs::is_regular_file(user));
    EXPECT_EQ(ReadWhole(user), ReadWhole(shipped));

    presets.LoadXML();
    YXmlItem& root = presets.GetPresetTree();
    EXPECT_EQ(root.GetName(), YString("YKestranepresets"));
    // Every preset of the table, packed, named and described, and nothing else.
    YPresetList all;
    YPresetManagerBase::CollectPresets(root, all, false);
    EXPECT_EQ(all.GetCount(), int(YKestraneShippedPresets::GetPresets().size()));
    std::set<std::string> paths;
    for (const Preset& preset : YKestraneShippedPresets::GetPresets())
    {
        EXPECT_TRUE(paths.insert(PathOf(preset)).second) << "twice: " << PathOf(preset);
        const YXmlItem& element = Find(preset);
        EXPECT_EQ(element.GetAttributeWithDefault("compressed", ""), YString("1")) << PathOf(preset);
        const std::string info = element.GetAttributeWithDefault("info", "").ToStdString();
        EXPECT_NE(info.find(YKestraneShippedPresets::AuthorLine), std::string::npos) << PathOf(preset);
        EXPECT_NE(info.find(preset.Info), std::string::npos) << PathOf(preset);
    }
    // Next and previous step through the presets outside the randomizer: one per cabinet folder
    // at least, and none of the randomizer's.
    YPresetList stepped;
    YPresetManagerBase::CollectPresets(root, stepped, true);
    int randomizer = 0;
    for (const Preset& preset : YKestraneShippedPresets::GetPresets())
        randomizer += std::string(preset.Folder).rfind("Randomizer", 0) == 0 ? 1 : 0;
    EXPECT_GT(randomizer, 1);
    EXPECT_EQ(stepped.GetCount(), all.GetCount() - randomizer);
    std::set<std::string> models;
    for (int i = 0; i < stepped.GetCount(); ++i)
        models.insert(YPresetManagerBase::GetFolderPath(*stepped[i]).ToStdString());
    EXPECT_EQ(models, (std::set<std::string>{"Black Compact~", "Oak Console~", "Walnut Tower~"}));
    // The randomizer's sub-folders carry the weights the plug-in's manager reads.
    for (const YKestraneShippedPresets::FolderAttribute& attribute : YKestraneShippedPresets::GetFolderAttributes())
    {
        EXPECT_EQ(std::string(attribute.Name), "Probability" + presets.GetIdentifier().ToStdString());
        YXmlItem* folder = &root;
        std::string rest = attribute.Folder;
        while (folder != nullptr && !rest.empty())
        {
            const std::string name = rest.substr(0, rest.find('~'));
            rest = rest.find('~') == std::string::npos ? "" : rest.substr(rest.find('~') + 1);
            YXmlItem* child = nullptr;
            for (int i = 0; i < folder->GetSubItemCount() && child == nullptr; ++i)
                if (folder->GetSubItemAt(i)->GetAttributeWithDefault("Name", "") == YString::InitCopy(name.c_str()))
                    child = folder->GetSubItemAt(i);
            folder = child;
        }
        ASSERT_NE(folder, nullptr) << attribute.Folder;
        EXPECT_EQ(folder->GetAttributeWithDefault(attribute.Name, ""), YString(attribute.Value));
    }
}

TEST_F(YShippedPresetsTest, EveryShippedPresetLoadsTheValuesItNamesAndRenders)
{
    // A test tone, rendered the way a host renders offline (a changed model loads at once).
    std::vector<float> left(4096), right(4096);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = float(0.25 * std::sin(2.0 * M_PI * 440.0 * double(i) / 44100.0));
        right[i] = float(0.25 * std::sin(2.0 * M_PI * 660.0 * double(i) / 44100.0));
    }
    Plugin->SetOfflineRendering(true);
    for (const Preset& preset : YKestraneShippedPresets::GetPresets())
    {
        SCOPED_TRACE(PathOf(preset));
        // Away from the preset's values first.
        YRandomState::Seed(7);
        Plugin->GenerateRandomSettings(1.0);
        Plugin->ControllersEnabled = false;
        ASSERT_TRUE(Plugin->PresetManager.LoadPreset(Find(preset), nullptr));
        // A shipped preset leaves the MIDI controller assignments on.
        EXPECT_TRUE(Plugin->ControllersEnabled);
        const std::map<std::string, double> expected = ExpectedValues(preset);
        for (const auto& [id, value] : YShippedEffectValues(*Plugin))
            EXPECT_NEAR(value, expected.at(id), 1e-6) << id;
        const std::vector<float> out = RenderStereo(*Plugin, left, right, 512);
        double peak = 0;
        bool finite = true;
        for (float sample : out)
        {
            finite = finite && std::isfinite(sample);
            peak = std::max(peak, double(std::fabs(sample)));
        }
        EXPECT_TRUE(finite);
        EXPECT_GT(peak, 1e-3);
        EXPECT_LT(peak, 2.0);
    }
}

TEST_F(YShippedPresetsTest, SmartRandomSettingsTakeEveryValueFromTheShippedRandomizerFolder)
{
    // The values each randomizer preset gives, by parameter.
    std::map<std::string, std::vector<double>> offered;
    for (const Preset& preset : YKestraneShippedPresets::GetPresets())
        if (std::string(preset.Folder).rfind("Randomizer~", 0) == 0)
            for (const auto& [id, value] : ExpectedValues(preset))
                offered[id].push_back(value);
    ASSERT_FALSE(offered.empty());
    std::set<std::vector<double>> results;
    for (std::uint32_t seed = 0; seed < 12; ++seed)
    {
        YRandomState::Seed(seed);
        Plugin->PresetManager.GetCurrentPreset().ID = "Walnut Tower~Slow chorale";
        Plugin->GenerateRandomSettingsSmart(false);
        EXPECT_TRUE(Plugin->PresetManager.GetCurrentPreset().ID.IsEmpty());
        std::vector<double> values;
        for (const auto& [id, value] : YShippedEffectValues(*Plugin))
        {
            bool found = false;
            for (double candidate : offered.at(id))
                found = found || std::abs(candidate - value) < 1e-6;
            EXPECT_TRUE(found) << "seed " << seed << " " << id << " " << value;
            values.push_back(value);
        }
        results.insert(values);
    }
    // Mixtures of several pools, not one fixed setting.
    EXPECT_GT(results.size(), 3u);
}
