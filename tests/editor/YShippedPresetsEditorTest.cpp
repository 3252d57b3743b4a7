// The shipped presets in the product's editor, as a new user meets them: the build tree's
// machine-wide data folder and a fresh user folder. The presets window shows the cabinet folders
// with their counts (the randomizer's hidden), and the toolbar's Random without keys builds its
// settings from the shipped "Randomizer" folder; a picture of the window for the developer.
#include "../gui/styles/YGallerySupport.h"
#include "../core/YShippedPresetsTestSupport.h"
#include "YEditorWindowsTestSupport.h"
#include "tests/support/YShippedPresetsUser.h"

#include "editor/presets/YPresetFolderTree.h"
#include "editor/presets/YPresetWindow.h"
#include "editor/toolbar/YPluginToolbar.h"
#include "foundation/core/YRandomState.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/standard/YEdit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{
using YKestraneShippedPresets::Preset;

bool InRandomizer(const Preset& preset)
{
    return std::string(preset.Folder).rfind("Randomizer", 0) == 0;
}

class YShippedPresetsEditorTest : public YGuiTest
{
protected:
    void SetUp() override
    {
        YGuiTest::SetUp();
        // The build's machine-wide folder, the test's own user folder; the library before the
        // plug-in, so its first look at the presets copies the shipped file in.
        User.emplace(Folder);
        YMainLoop::Stop();
        UseGalleryStyle(*Windows, "Walnut");
        YAudioPlugin::SetWindowSystemStarter([] { return YWindows::Get() != nullptr; });
        YPluginEditor::Install();
        Plugin = MakeProductPlugin(44100.0);
        ASSERT_NE(Plugin, nullptr);
        Plugin->SetHostAdapter(&Host);
        ASSERT_TRUE(Plugin->OpenEditor(nullptr));
        Settle();
    }
    void TearDown() override
    {
        Plugin.reset();
        YAudioPlugin::SetEditorMaker(nullptr);
        YAudioPlugin::SetWindowSystemStarter(nullptr);
        User.reset();
        YGuiTest::TearDown();
    }
    void Settle()
    {
        YEventProcessor::GetGlobal().ProcessEvents();
        System->Pump();
        YEventProcessor::GetGlobal().ProcessEvents();
    }
    YControl* Top() { return static_cast<YPluginEditor*>(Plugin->GetEditor())->GetControl(); }
    YCaptionButton* CaptionButton(const char* name)
    {
        for (int i = 0; i < Top()->GetCaptionButtonCount(); ++i)
            if (Top()->GetCaptionButton(i)->GetName() == YString(name))
                return Top()->GetCaptionButton(i);
        return nullptr;
    }

    std::optional<YShippedPresetsUser> User;
    YRecordingHostAdapter Host;
    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
};
} // namespace

TEST_F(YShippedPresetsEditorTest, NextLoadsTheFirstCabinetsPresetAndTheWindowShowsItInItsFolder)
{
    // The next arrow without a current preset: the first preset of the first folder by name.
    YPresetManagerBase& presets = Plugin->PresetManager;
    ASSERT_TRUE(presets.LoadNextPreset(Top(), 1));
    Settle();
    EXPECT_EQ(presets.GetCurrentPreset().ID, YString("Black Compact~Slow chorale"));
    const int model = YKestraneShippedPresets::FindHostIndex(*Plugin, "Model");
    EXPECT_EQ(Plugin->GetParameterValueName(model), YString("Black Compact"));

    auto* window = dynamic_cast<YPresetWindow*>(presets.ShowPresetWindow(Top(), false));
    ASSERT_NE(window, nullptr);
    window->SetFlag(YFlagAutoSaveState, false);
    Settle();
    window->SetSize({std::max(820, window->GetMinimalSize().x), std::max(520, window->GetMinimalSize().y)});
    Settle();

    // The root counts the presets of the folders it shows: not the randomizer's, which it hides.
    YPresetFolder* root = window->GetRootFolder();
    ASSERT_NE(root, nullptr);
    std::map<std::string, int> counts;
    int shownPresets = 0;
    for (const Preset& preset : YKestraneShippedPresets::GetPresets())
        if (!InRandomizer(preset))
        {
            ++counts[preset.Folder];
            ++shownPresets;
        }
    EXPECT_LT(shownPresets, int(YKestraneShippedPresets::GetPresets().size()));
    EXPECT_EQ(root->PresetCount, shownPresets);
    std::map<std::string, int> shown;
    for (int i = 0; i < root->GetChildCount(); ++i)
        shown[root->GetChild(i)->Name.ToStdString()] = root->GetChild(i)->PresetCount;
    EXPECT_EQ(shown, counts);

    // The current preset's folder is selected, its presets listed in the table's order, the
    // current one selected with its information shown.
    ASSERT_NE(window->GetSelectedFolder(), nullptr);
    EXPECT_EQ(window->GetSelectedFolder()->Name, YString("Black Compact"));
    std::vector<std::string> rows, expected;
    for (int i = 0; i < window->GetList()->GetItemCount(); ++i)
        rows.push_back(window->GetList()->GetPreset(i)->GetAttributeWithDefault("name", "").ToStdString());
    const Preset* first = nullptr;
    for (const Preset& preset : YKestraneShippedPresets::GetPresets())
        if (std::string(preset.Folder) == "Black Compact")
        {
            expected.push_back(preset.Name);
            first = first != nullptr ? first : &preset;
        }
    EXPECT_EQ(rows, expected);
    ASSERT_NE(window->GetSelectedPreset(), nullptr);
    EXPECT_EQ(window->GetSelectedPreset()->GetAttributeWithDefault("name", ""), YString("Slow chorale"));
    ASSERT_NE(window->GetInformationField(), nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(window->GetInformationField()->GetText().ToStdString().find(first->Info), std::string::npos);

    // The information unfolded, as the user opens it.
    window->GetInformationField()->SetCollapsed(false);
    window->GetTree()->SetAllOpen(root, true, true);
    Settle();
    YBitmap* picture = System->GetWindowBitmap(window);
    ASSERT_NE(picture, nullptr);
    picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/editor_presets_window_shipped.png").c_str());
    presets.ClosePresetWindow();
}

TEST_F(YShippedPresetsEditorTest, RandomWithoutKeysBuildsTheSettingsFromTheShippedRandomizer)
{
    // Every value a randomizer preset gives, by parameter.
    std::map<std::string, std::vector<std::string>> texts;
    for (const Preset& preset : YKestraneShippedPresets::GetPresets())
        if (InRandomizer(preset))
            for (const YKestraneShippedPresets::Value& value : preset.Values)
                texts[value.Id].push_back(value.Text);
    YCaptionButton* random = CaptionButton("random");
    ASSERT_NE(random, nullptr);
    System->SetModifierState(0);
    // A model of the randomizer each time; fully random settings (the smart random's fallback)
    // now and then, which a fixed draw makes the same each run.
    int fromPool = 0;
    std::set<double> models;
    for (std::uint32_t seed = 0; seed < 12; ++seed)
    {
        YRandomState::Seed(seed);
        Plugin->PresetManager.GetCurrentPreset().ID = "Walnut Tower~Slow chorale";
        YOnClickParams params;
        random->OnClick.Execute(params);
        Settle();
        EXPECT_TRUE(Plugin->PresetManager.GetCurrentPreset().ID.IsEmpty());
        const std::map<std::string, double> values = YShippedEffectValues(*Plugin);
        // Only the randomizer's presets take "Quality" and "Gain" where they are by default.
        bool pool = true;
        for (const auto& [id, value] : values)
        {
            const int index = YKestraneShippedPresets::FindHostIndex(*Plugin, id.c_str());
            bool offered = std::abs(value - Plugin->GetParameterDefaultValue(index)) < 1e-6;
            for (const std::string& text : texts[id])
            {
                double normalised = -1;
                Plugin->ParseParameterText(index, YString::InitCopy(text.c_str()), normalised);
                offered = offered || std::abs(value - normalised) < 1e-6;
            }
            pool = pool && offered;
        }
        fromPool += pool ? 1 : 0;
        models.insert(values.at("Model"));
    }
    EXPECT_GE(fromPool, 8);
    EXPECT_GE(models.size(), 2u);
}
