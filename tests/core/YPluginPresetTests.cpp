// The plug-in's preset library: a preset stores the plug-in's settings exactly, the preset
// triggers step through the library once per rise through two thirds, and the smart random
// settings build their preset from the randomizer folders.
#include "tests/core/YCoreTestSupport.h"

#include "foundation/core/YRandomState.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "presets/managers/YPresetNamePrompt.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
void SetByName(YAudioPlugin& plugin, const char* name, double value)
{
    const int index = FindParameter(plugin, name);
    ASSERT_GE(index, 0) << name;
    plugin.SetParameter(index, false, value);
}

double GetByName(YAudioPlugin& plugin, const char* name)
{
    return plugin.GetParameter(FindParameter(plugin, name));
}

// The settings as the plug-in stores them, as compact text.
std::string StoredSettings(YAudioEffectPluginToAudioPluginAdapter& plugin)
{
    YXmlItem element("preset");
    YXMLStoreContext context{true, &element};
    plugin.StoreSettings(context);
    YMemoryStream stream;
    element.SaveToStream(stream, true, "utf-8");
    stream.Seek(0, 0);
    return std::string(stream.GetCurrentData(), size_t(stream.GetSize()));
}

// Empties the plug-in's preset library (the tests of one program share the user folder).
void ClearLibrary(YPresetManagerBase& presets)
{
    presets.ChangePresets(
        [](YXmlItem& root)
        {
            root.RemoveAllSubItems();
            return true;
        });
    presets.GetCurrentPreset() = YCurrentPreset();
}

class YPluginPresetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        YLibraryInitialize();
        Plugin = MakeProductPlugin();
        ASSERT_NE(Plugin, nullptr);
        // The library's message thread would tick the plug-in's timer beside the test's own
        // ticks and load a stepped preset while the test reads it: the test ticks it alone.
        Plugin->StopTimer();
        ClearLibrary(Plugin->PresetManager);
    }
    void TearDown() override
    {
        Plugin.reset();
        YLibraryFinalize();
    }

    // Presets "One", "Two" and "Three" with the widths 0.1, 0.5 and 0.9.
    void AddThreePresets()
    {
        const double widths[] = {0.1, 0.5, 0.9};
        const char* names[] = {"One", "Two", "Three"};
        for (int i = 0; i < 3; ++i)
        {
            SetByName(*Plugin, "Width", widths[i]);
            ASSERT_TRUE(Plugin->PresetManager.AddPreset(names[i]));
        }
        Plugin->PresetManager.GetCurrentPreset() = YCurrentPreset();
    }

    // One host block with the trigger at the value, then the timer's tick that runs posted steps.
    void TriggerBlock(const char* trigger, double value)
    {
        SetByName(*Plugin, trigger, value);
        std::vector<float> left(64, 0.0f), right(64, 0.0f);
        RenderStereo(*Plugin, left, right, 64);
        Plugin->OnTimer();
    }

    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
};
} // namespace

TEST_F(YPluginPresetTest, AnAddedPresetLoadsTheStoredSettingsExactly)
{
    SetByName(*Plugin, "Width", 0.25);
    SetByName(*Plugin, "Model", 1.0);
    SetByName(*Plugin, "Slow/fast switch", 1.0);
    const std::string stored = StoredSettings(*Plugin);
    YPresetManagerBase& presets = Plugin->PresetManager;
    ASSERT_TRUE(presets.AddPreset("Stored"));

    SetByName(*Plugin, "Width", 0.8);
    SetByName(*Plugin, "Model", 0.0);
    SetByName(*Plugin, "Slow/fast switch", 0.0);
    ASSERT_NE(StoredSettings(*Plugin), stored);

    // The preset as the file holds it: compressed, read back by a fresh load of the file.
    presets.LoadXML();
    YXmlItem* preset = YPresetManagerBase::FindPreset(presets.GetPresetTree(), "Stored");
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->GetAttributeWithDefault("compressed", ""), YString("1"));
    ASSERT_TRUE(presets.LoadPreset(*preset, nullptr));
    EXPECT_EQ(StoredSettings(*Plugin), stored);
    EXPECT_NEAR(GetByName(*Plugin, "Width"), 0.25, 1e-9);
}

TEST_F(YPluginPresetTest, TheNextTriggerStepsOncePerRiseThroughTwoThirds)
{
    AddThreePresets();
    SetByName(*Plugin, "Width", 0.3);
    struct Step
    {
        double Value;
        double Width; // the width afterwards
    } steps[] = {
        {1.0, 0.1},                   // 0 -> 1: the first preset
        {1.0, 0.1},                   // staying high: nothing
        {0.5, 0.1},                   // falling: nothing
        {0.7, 0.5},                   // 0.5 -> 0.7 crosses: the next
        {0.9, 0.5},                   // 0.7 -> 0.9 stays above: nothing
        {0.0, 0.5}, {2.0 / 3.0, 0.9}, // exactly two thirds counts
    };
    for (const Step& step : steps)
    {
        TriggerBlock("Preset trigger - next", step.Value);
        EXPECT_NEAR(GetByName(*Plugin, "Width"), step.Width, 1e-9) << step.Value;
    }
    EXPECT_EQ(Plugin->PresetManager.GetCurrentPreset().Name, YString("Three"));
}

TEST_F(YPluginPresetTest, ThePreviousTriggerStepsBack)
{
    AddThreePresets();
    // Without a current preset, previous starts at the second-to-last.
    TriggerBlock("Preset trigger - previous", 1.0);
    EXPECT_NEAR(GetByName(*Plugin, "Width"), 0.5, 1e-9);
    TriggerBlock("Preset trigger - previous", 0.0);
    TriggerBlock("Preset trigger - previous", 1.0);
    EXPECT_NEAR(GetByName(*Plugin, "Width"), 0.1, 1e-9);
}

TEST_F(YPluginPresetTest, SmartRandomSettingsBuildThePresetFromTheRandomizerFolder)
{
    // One randomizer folder of two presets that differ only in the width, mixing switched off:
    // the built preset is one of them, and the current preset is emptied.
    YPresetManagerBase& presets = Plugin->PresetManager;
    SetByName(*Plugin, "Width", 0.2);
    ASSERT_TRUE(presets.AddPreset("A"));
    SetByName(*Plugin, "Width", 0.6);
    ASSERT_TRUE(presets.AddPreset("B"));
    presets.ChangePresets(
        [](YXmlItem& root)
        {
            YXmlItem* folder = root.AddSubItem("Directory");
            folder->SetAttribute("Name", "Randomizer");
            folder->SetAttribute("Merge", "0");
            while (root.GetSubItemAt(0)->GetName().EqualsNoCase("preset"))
            {
                folder->AddSubItem("preset")->Assign(*root.GetSubItemAt(0));
                root.RemoveSubItemAt(0);
            }
            return true;
        });
    presets.GetCurrentPreset().ID = "A";
    presets.GetCurrentPreset().Name = "A";
    // Without the fallback the built preset always stands; with it, fully random settings
    // follow in about one case in two (two presets).
    int built = 0, full = 0;
    for (std::uint32_t seed = 0; seed < 16; ++seed)
    {
        for (bool fallback : {false, true})
        {
            YRandomState::Seed(seed);
            SetByName(*Plugin, "Width", 0.9);
            Plugin->GenerateRandomSettingsSmart(fallback);
            const double width = GetByName(*Plugin, "Width");
            const bool fromPreset = std::abs(width - 0.2) < 1e-9 || std::abs(width - 0.6) < 1e-9;
            if (!fallback)
            {
                EXPECT_TRUE(fromPreset) << seed << " " << width;
            }
            EXPECT_TRUE(presets.GetCurrentPreset().ID.IsEmpty());
            (fromPreset ? built : full) += 1;
        }
    }
    EXPECT_GT(full, 0);
    EXPECT_GT(built, 16);
}

// The plug-in's name picks the file of the host's program list; the presets' name, the library
// the editor and the modulators work on.
TEST(YPluginPresetLibraries, TheProgramListComesFromThePluginsNameAndTheLibrariesFromThePresetsName)
{
    UseProductDataFolders();
    YLibraryInitialize();
    ASSERT_NE(YGetModule(), nullptr);
    const std::filesystem::path listFile =
        YGetModule()->GetDataPath_File_User("ListedRecorderpresets.xml", false).ToStdString();
    std::filesystem::create_directories(listFile.parent_path());
    {
        std::ofstream out(listFile);
        out << "<ListedRecorderpresets><preset name=\"Warm\"/><Directory Name=\"Folder\"/>"
               "<preset name=\"Fast\"/></ListedRecorderpresets>";
    }
    {
        YRecordingEffect::NextOptions = {};
        auto plugin = std::make_unique<YQuorvaneAudioEffectPlugin>();
        ASSERT_TRUE(plugin->Initialize("ListedRecorder", "Listed Recorder", "RecorderLibrary", "Quorvane",
                                       &YRecordingEffect::Interface, YVector2DT<int>(100, 100)));
        ASSERT_EQ(plugin->GetPresetListCount(), 2);
        EXPECT_EQ(plugin->GetPresetListName(0), YString("Warm"));
        EXPECT_EQ(plugin->GetPresetListName(1), YString("Fast"));
        EXPECT_EQ(plugin->GetPresetListName(2), YString());
        EXPECT_EQ(plugin->GetPresetDocument().GetSubItemCount(), 3);

        EXPECT_EQ(plugin->PresetManager.GetIdentifier(), YString("RecorderLibrary"));
        EXPECT_EQ(plugin->PresetManager.GetFileName(), YString("RecorderLibrarypresets.xml"));
        ASSERT_NE(plugin->GetModulatorPresets(0), nullptr);
        EXPECT_EQ(plugin->GetModulatorPresets(0)->TargetsManager.GetIdentifier(),
                  YString("RecorderLibraryModulatorParameters"));
        EXPECT_EQ(plugin->GetMultiParameter(0).Presets.GetIdentifier(), YString("RecorderLibraryMultiParameter"));

        // A file that does not parse leaves the list as it was.
        {
            std::ofstream out(listFile);
            out << "<ListedRecorderpresets><preset name=";
        }
        plugin->LoadPresetList(YString(listFile.c_str()));
        EXPECT_EQ(plugin->GetPresetListCount(), 2);
    }
    std::filesystem::remove(listFile);
    YLibraryFinalize();
}

// Initialize only names the program list's file: it is read when the list is first asked for, and
// an explicit load that fails before then leaves the list of the named file.
TEST(YPluginPresetLibraries, TheProgramListIsReadWhenFirstAskedFor)
{
    UseProductDataFolders();
    YLibraryInitialize();
    ASSERT_NE(YGetModule(), nullptr);
    const std::filesystem::path listFile =
        YGetModule()->GetDataPath_File_User("DeferredRecorderpresets.xml", false).ToStdString();
    const std::filesystem::path brokenFile = listFile.parent_path() / "DeferredRecorderBroken.xml";
    std::filesystem::create_directories(listFile.parent_path());
    std::filesystem::remove(listFile);
    const auto write = [](const std::filesystem::path& path, const char* text)
    {
        std::ofstream out(path);
        out << text;
    };
    write(brokenFile, "<DeferredRecorderpresets><preset name=");
    for (const bool loadBroken : {false, true})
    {
        YRecordingEffect::NextOptions = {};
        auto plugin = std::make_unique<YQuorvaneAudioEffectPlugin>();
        ASSERT_TRUE(plugin->Initialize("DeferredRecorder", "Deferred Recorder", "RecorderLibrary", "Quorvane",
                                       &YRecordingEffect::Interface, YVector2DT<int>(100, 100)));
        write(listFile, "<DeferredRecorderpresets><preset name=\"Slow\"/></DeferredRecorderpresets>");
        if (loadBroken)
            plugin->LoadPresetList(YString(brokenFile.c_str()));
        ASSERT_EQ(plugin->GetPresetListCount(), 1) << loadBroken;
        EXPECT_EQ(plugin->GetPresetListName(0), YString("Slow"));
        EXPECT_EQ(plugin->GetPresetDocument().GetSubItemCount(), 1);
        // Read once: a later change of the file is not seen.
        write(listFile, "<DeferredRecorderpresets/>");
        EXPECT_EQ(plugin->GetPresetListCount(), 1);
        std::filesystem::remove(listFile);
    }
    std::filesystem::remove(brokenFile);
    YLibraryFinalize();
}

namespace
{
// A name prompt that names the preset after the count it was given, or cancels.
bool NamePromptAnswer = true;
int NamePromptCount = -1;
bool AnswerNamePrompt(YXmlItem& preset, int presetCount, YControl*)
{
    NamePromptCount = presetCount;
    if (NamePromptAnswer)
        preset.SetAttribute("name", "Prompted " + YString::FromInteger(presetCount));
    return NamePromptAnswer;
}
} // namespace

TEST_F(YPluginPresetTest, ASavedPresetIsNamedThroughTheInstalledPrompt)
{
    YPresetNamePrompt::Install(&AnswerNamePrompt);
    for (bool answer : {true, false})
    {
        NamePromptAnswer = answer;
        NamePromptCount = -1;
        YXmlItem preset("preset");
        EXPECT_EQ(Plugin->SavePreset(preset, 4, nullptr, false), answer);
        EXPECT_EQ(NamePromptCount, 4);
        EXPECT_EQ(preset.GetAttributeWithDefault("name", YString()), YString(answer ? "Prompted 4" : ""));
    }
    // A quiet save asks nobody.
    NamePromptCount = -1;
    YXmlItem quiet("preset");
    EXPECT_TRUE(Plugin->SavePreset(quiet, 4, nullptr, true));
    EXPECT_EQ(NamePromptCount, -1);
    YPresetNamePrompt::Install(nullptr);
}
