// The product's active-preset list ("YKestranepresets.active") as ykpresets writes it from its
// table: its format, and a new plug-in of a fresh user over a machine-wide folder that holds the
// list beside the data, which starts on the preset selector with the first of them; each one
// loads the values and the named controls the table gives.
#include "tests/core/YCoreTestSupport.h"
#include "tests/core/YShippedPresetsTestSupport.h"

#include "modulation/lfo/YLFO.h"
#include "modulation/lfo/YModulatorSet.h"
#include "modulation/multi/YMultiParameter.h"
#include "modulation/targets/YController.h"
#include "modulation/targets/YModulationNames.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXmlItem.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
using YKestraneShippedPresets::ActivePreset;
using YKestraneShippedPresets::Control;

// The settings element of a preset body: hexadecimal text of compressed XML.
void DecodeBody(const YString& text, YXmlItem& settings)
{
    YXmlItem holder;
    holder.SetValue(text);
    YMemoryStream bytes;
    holder.GetBinaryValue(bytes, false);
    bytes.Seek(0, 0);
    settings.LoadFromCompressedStream(bytes);
}

// XDG_DATA_DIRS and XDG_DATA_HOME for one test: a machine-wide folder with the build's data and
// the shipped list, and a new user folder.
class YActivePresetListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseProductDataFolders();
        static int count = 0;
        Root =
            fs::temp_directory_path() / ("yk-active-list-" + std::to_string(getpid()) + "-" + std::to_string(++count));
        fs::remove_all(Root);
        fs::create_directories(Root / "machine" / "Quorvane");
        fs::create_directories(Root / "home");
        fs::create_directory_symlink(fs::path(YK_DATA_DIRS) / "Quorvane" / "Data",
                                     Root / "machine" / "Quorvane" / "Data");
        fs::copy_file(YK_ACTIVE_PRESETS_FILE, Root / "machine" / "Quorvane" / "YKestranepresets.active");
        SavedDirs = std::getenv("XDG_DATA_DIRS");
        SavedHome = std::getenv("XDG_DATA_HOME");
    }
    void TearDown() override
    {
        Leave();
        std::error_code error;
        fs::remove_all(Root, error);
    }
    void Enter()
    {
        setenv("XDG_DATA_DIRS", (Root / "machine").c_str(), 1);
        setenv("XDG_DATA_HOME", (Root / "home").c_str(), 1);
    }
    void Leave()
    {
        setenv("XDG_DATA_DIRS", SavedDirs.c_str(), 1);
        setenv("XDG_DATA_HOME", SavedHome.c_str(), 1);
    }

    fs::path Root;
    std::string SavedDirs, SavedHome;
};
} // namespace

TEST(YActivePresetList, TheShippedListHoldsOneCompressedSettingsBodyPerActivePreset)
{
    YXmlItem list;
    list.LoadFromFile(YString(YK_ACTIVE_PRESETS_FILE));
    EXPECT_EQ(list.GetName().ToStdString(), "ActivePresets");
    // The names stand as they are: no prefix.
    EXPECT_EQ(list.FindAttribute("NamePrefix"), nullptr);
    const auto& table = YKestraneShippedPresets::GetActivePresets();
    ASSERT_EQ(list.GetSubItemCount(), int(table.size()));
    for (int i = 0; i < list.GetSubItemCount(); ++i)
    {
        const YXmlItem& preset = *list.GetSubItemAt(i);
        SCOPED_TRACE(table[size_t(i)].Name);
        EXPECT_EQ(preset.GetName().ToStdString(), "preset");
        EXPECT_EQ(preset.GetAttributeWithDefault("Name", "").ToStdString(), table[size_t(i)].Name);
        const std::string text = preset.GetValue().ToStdString();
        size_t digits = 0;
        for (char c : text)
        {
            ASSERT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) || std::isspace(static_cast<unsigned char>(c)))
                << "not hexadecimal: " << c;
            digits += std::isxdigit(static_cast<unsigned char>(c)) ? 1 : 0;
        }
        EXPECT_EQ(digits % 2, 0u);
        // Compressed: zlib's header, not the text of an XML document.
        EXPECT_EQ(text.substr(0, 2), "78");
        YXmlItem settings;
        DecodeBody(preset.GetValue(), settings);
        // A sound only: no edit mode, selection, editor size or current preset of an instance.
        EXPECT_EQ(settings.FindSubItem("ActivePreset"), nullptr);
        for (const char* key : {"EditorSize", "EditorSizeEasy", "CurrentPresetID", "CurrentPresetName"})
            EXPECT_EQ(settings.FindAttribute(key), nullptr) << key;
        const YXmlItem* multis = settings.FindSubItem("MultiParameters");
        ASSERT_NE(multis, nullptr);
        EXPECT_EQ(multis->GetSubItemCount(), int(table[size_t(i)].Controls.size()));
    }
}

TEST_F(YActivePresetListTest, ANewPluginStartsOnTheSelectorWithTheFirstAndEachLoadsItsValuesAndControls)
{
    // Without the list: the effect's defaults, and no selector.
    auto plain = MakeProductPlugin();
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->ActivePresetsAvailable);
    const auto defaults = YShippedEffectValues(*plain);
    plain.reset();

    Enter();
    auto plugin = MakeProductPlugin();
    ASSERT_NE(plugin, nullptr);
    const auto& table = YKestraneShippedPresets::GetActivePresets();
    ASSERT_TRUE(plugin->ActivePresetsAvailable);
    ASSERT_EQ(plugin->ActivePresets.GetCount(), int(table.size()));
    EXPECT_EQ(plugin->CurrentActivePresetIndex, 0);
    EXPECT_EQ(plugin->CurrentActivePresetName.ToStdString(), table[0].Name);
    EXPECT_FALSE(plugin->EditMode);
    // The first one sounds as the effect's defaults: a new instance renders as before.
    const auto first = YShippedEffectValues(*plugin);
    for (const auto& [id, value] : defaults)
        EXPECT_NEAR(first.at(id), value, 1e-9) << id;
    // The modulation wheel moves the first control, the others follow from controller 21 on.
    EXPECT_EQ(plugin->GetController(0).ParameterName.ToStdString(), "MultiParameter 1");
    EXPECT_EQ(plugin->GetController(1).ParameterName.ToStdString(), "MultiParameter 1");
    EXPECT_EQ(plugin->GetController(1).Controller, 21);
    EXPECT_EQ(plugin->GetController(2).ParameterName.ToStdString(), "MultiParameter 2");
    EXPECT_EQ(plugin->GetController(2).Controller, 22);

    for (int i = int(table.size()) - 1; i >= 0; --i)
    {
        const ActivePreset& active = table[size_t(i)];
        SCOPED_TRACE(active.Name);
        plugin->CurrentActivePresetIndex = i;
        plugin->LoadActivePreset();
        EXPECT_EQ(plugin->CurrentActivePresetIndex, i);
        EXPECT_EQ(plugin->CurrentActivePresetName.ToStdString(), active.Name);
        EXPECT_FALSE(plugin->EditMode);
        for (const YKestraneShippedPresets::Value& value : active.Values)
        {
            const int index = YKestraneShippedPresets::FindHostIndex(*plugin, value.Id);
            ASSERT_GE(index, 0) << value.Id;
            EXPECT_NEAR(plugin->GetParameter(index), plugin->ReadParameterText(index, value.Text), 1e-6) << value.Id;
        }
        for (size_t c = 0; c < active.Controls.size(); ++c)
        {
            const Control& control = active.Controls[c];
            YMultiParameter& multi = plugin->GetMultiParameter(int(c));
            EXPECT_EQ(multi.Name.ToStdString(), control.Name);
            EXPECT_EQ(multi.Mode, control.Switch ? int32_t(MultiParameterSwitch) : int32_t(MultiParameterNormal));
            EXPECT_EQ(multi.GUISameRow, c > 0);
            EXPECT_NEAR(multi.Value.AsFloat.Value, control.Value, 1e-9);
            ASSERT_TRUE(multi.HasTargets());
            // The target stands where the control puts it.
            const int target = YKestraneShippedPresets::FindHostIndex(*plugin, control.Target);
            ASSERT_GE(target, 0) << control.Target;
            EXPECT_EQ(multi[0].index, target);
            const double from = plugin->ReadParameterText(target, control.From);
            const double to = plugin->ReadParameterText(target, control.To);
            const double expected =
                control.Switch ? (control.Value >= 0.5 ? to : from) : from + control.Value * (to - from);
            EXPECT_NEAR(plugin->GetParameter(target), expected, 1e-6) << control.Target;
        }
        for (int c = int(active.Controls.size()); c < YAudioEffectPluginToAudioPluginAdapter::MultiParameterCount; ++c)
            EXPECT_TRUE(plugin->GetMultiParameter(c).Name.IsEmpty());
        ASSERT_NE(plugin->GetModulators(), nullptr);
        EXPECT_EQ(bool(YLoadValue((*plugin->GetModulators())[0].Enabled.AsSwitch.Value)), active.Modulated);
    }
    plugin.reset();
    Leave();
}

// Every shipped active preset leaves the MIDI controller assignments on: controller 21 moves its
// first control and controller 22 its second, with their targets, while controller 23, which no
// slot takes, moves nothing.
TEST_F(YActivePresetListTest, InEveryActivePresetControllers21And22MoveItsTwoControlsAndTheirTargets)
{
    Enter();
    auto plugin = MakeProductPlugin();
    ASSERT_NE(plugin, nullptr);
    plugin->StopTimer();
    const auto& table = YKestraneShippedPresets::GetActivePresets();
    ASSERT_EQ(plugin->ActivePresets.GetCount(), int(table.size()));
    const std::vector<float> silence(1024, 0.0f);
    // Longer than a knob's move across its whole range (its speed, 0.2 s by default).
    const std::vector<float> settle(32768, 0.0f);
    for (int i = 0; i < int(table.size()); ++i)
    {
        const ActivePreset& active = table[size_t(i)];
        SCOPED_TRACE(active.Name);
        plugin->ControllersEnabled = false;
        plugin->CurrentActivePresetIndex = i;
        plugin->LoadActivePreset();
        RenderStereo(*plugin, silence, silence, 256);
        EXPECT_TRUE(plugin->ControllersEnabled);
        ASSERT_EQ(active.Controls.size(), 2u);
        for (size_t c = 0; c < active.Controls.size(); ++c)
        {
            const Control& control = active.Controls[c];
            SCOPED_TRACE(control.Name);
            YMultiParameter& multi = plugin->GetMultiParameter(int(c));
            const int target = YKestraneShippedPresets::FindHostIndex(*plugin, control.Target);
            ASSERT_GE(target, 0) << control.Target;
            // To the far end of the control.
            const bool up = control.Value < 0.5;
            const uint8_t far = up ? 127 : 0;
            const double wanted = plugin->ReadParameterText(target, up ? control.To : control.From);
            const double before = plugin->GetParameter(target);
            ASSERT_GT(std::fabs(wanted - before), 1e-3);
            RenderStereo(*plugin, settle, settle, 256, {{0, {0xB0, 23, far}}});
            EXPECT_NEAR(YLoadValue(multi.Value.AsFloat.Value), control.Value, 1e-9);
            EXPECT_NEAR(plugin->GetParameter(target), before, 1e-9);
            const uint8_t number = uint8_t(21 + c);
            RenderStereo(*plugin, settle, settle, 256, {{0, {0xB0, number, far}}});
            EXPECT_NEAR(YLoadValue(multi.Value.AsFloat.Value), up ? 1.0 : 0.0, 1e-9) << int(number);
            EXPECT_NEAR(plugin->GetParameter(target), wanted, 1e-6) << int(number);
        }
    }
    plugin.reset();
    Leave();
}
