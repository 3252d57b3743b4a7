// The preset bars of the multiparameter and arpeggiator editors over the managers the plug-in core
// attached: the buttons in caption order with and without the word list, the presets button that
// goes with its editor, and presets created, stepped through, replaced, drawn, copied and pasted
// through the buttons, each load refreshing the open window.
#include "../../core/YCoreTestSupport.h"
#include "../../gui/YGuiTestSupport.h"

#include "core/YQuorvaneAudioEffectPlugin.h"
#include "editor/arpeggiator/YArpEditor.h"
#include "editor/multiparameters/YMultiParameterEditor.h"
#include "foundation/core/YRandomState.h"
#include "foundation/threads/YMainLoop.h"
#include "gui/presets/YPresetCaptionButtons.h"
#include "gui/standard/YCheckGrid.h"
#include "gui/standard/YEdit.h"
#include "modulation/arp/YArp.h"
#include "modulation/multi/YMultiParameter.h"
#include "module/YLibrary.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

std::vector<std::string> ModulationBarNames(const YControl& control)
{
    std::vector<std::string> names;
    for (int i = 0; i < control.GetCaptionButtonCount(); ++i)
        names.push_back(control.GetCaptionButton(i)->GetName().ToStdString());
    return names;
}

std::string ModulationBarsCompact(const YXmlItem& element)
{
    YMemoryStream text;
    element.SaveToStream(text, true, "utf-8");
    return std::string(text.GetBuffer().GetItems(), static_cast<std::size_t>(text.GetSize()));
}

class YModulationEditorBarsTest : public YGuiTest
{
protected:
    void SetUp() override
    {
        YGuiTest::SetUp();
        Plugin = MakeRecorderPlugin(
            44100, 512, {}, [](YQuorvaneAudioEffectPlugin& plugin) { plugin.SetArp(std::make_unique<YArp>()); });
        ASSERT_NE(Plugin, nullptr);
        // The preset files and the word list in the test's own folder.
        ::setenv("XDG_DATA_HOME", Folder.c_str(), 1);
        std::filesystem::create_directories(Folder / "Quorvane");
        // This thread is the main thread: it delivers the posted events itself.
        YLibraryInitialize();
        YMainLoop::Stop();
        YMultiParameterEditor::Install();
        YArpEditor::Install();
    }
    void TearDown() override
    {
        Plugin.reset();
        YMultiParameter::SetEditorMaker(nullptr);
        YArp::SetEditorMaker(nullptr);
        YGuiTest::TearDown();
        YLibraryFinalize();
    }

    void SetWordList(bool present)
    {
        const std::filesystem::path path = Folder / "Quorvane" / "!wordlist.txt";
        if (present)
            std::ofstream(path) << "header\nalpha\nbravo\ncharlie\ndelta\n";
        else
            std::filesystem::remove(path);
    }
    YMultiParameter& Multi(int i) { return Plugin->GetMultiParameter(i); }
    YArp& Arp() { return *Plugin->GetArp(); }
    YMultiParameterEditor& OpenMulti(int i)
    {
        EXPECT_TRUE(Multi(i).OpenEditor(i, false));
        System->Pump();
        return *static_cast<YMultiParameterEditor*>(Multi(i).GetEditor());
    }
    YArpEditor& OpenArp()
    {
        EXPECT_TRUE(Arp().OpenEditor(*Plugin, false));
        System->Pump();
        return *static_cast<YArpEditor*>(Arp().GetEditor());
    }
    // Runs the caption button of that name as a click on the window would.
    static void Run(YControl& window, const char* name)
    {
        for (int i = 0; i < window.GetCaptionButtonCount(); ++i)
            if (window.GetCaptionButton(i)->GetName() == YString(name))
            {
                auto* button = dynamic_cast<YPresetCommandButton*>(window.GetCaptionButton(i));
                ASSERT_NE(button, nullptr) << name;
                button->Run(&window);
                YEventProcessor::GetGlobal().ProcessEvents();
                return;
            }
        FAIL() << "No caption button " << name;
    }
    static std::string NameShown(YMultiParameterEditor& editor)
    {
        return static_cast<YEdit*>(editor.FindControl("Name"))->GetText().ToStdString();
    }
    std::string MultiState(int i)
    {
        YXmlItem element("Data");
        YXMLStoreContext context{true, &element};
        Multi(i).Store(context);
        return ModulationBarsCompact(element);
    }

    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
};

} // namespace

TEST_F(YModulationEditorBarsTest, EachEditorCarriesItsManagersBarsInCaptionOrderWithAndWithoutTheWordList)
{
    const std::vector<std::string> bar = {"PresetsButton", "PresetPrevious", "PresetNext", "PresetRandom"};
    const std::vector<std::string> saving = {"PresetSave", "PresetCreate"};
    const std::vector<std::string> clipboard = {"Copy", "Paste"};
    for (const bool words : {false, true})
    {
        SCOPED_TRACE(words ? "with the word list" : "without the word list");
        SetWordList(words);
        std::vector<std::string> presets = bar;
        if (words)
            presets.insert(presets.end(), saving.begin(), saving.end());

        struct Case
        {
            const char* Editor;
            YPresetManagerBase& Manager;
            std::vector<std::string> Bars;
            const char* Next; // the editor's own first caption button
        };
        std::vector<std::string> multiBars = presets, arpBars = {"Random"};
        multiBars.insert(multiBars.end(), clipboard.begin(), clipboard.end());
        arpBars.insert(arpBars.end(), presets.begin(), presets.end());
        arpBars.insert(arpBars.end(), clipboard.begin(), clipboard.end());
        const Case cases[] = {{"multiparameter", Multi(1).Presets, multiBars, "menu"},
                              {"arpeggiator", Arp().Presets, arpBars, "Enable"}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Editor);
            YControl& window = c.Manager.GetEditedValue() == &Arp() ? static_cast<YControl&>(OpenArp())
                                                                    : static_cast<YControl&>(OpenMulti(1));
            std::vector<std::string> names = ModulationBarNames(window);
            ASSERT_GT(names.size(), c.Bars.size());
            EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + std::ptrdiff_t(c.Bars.size())), c.Bars);
            EXPECT_EQ(names[c.Bars.size()], c.Next);
            // The manager's presets button is the window's, 160 pixels wide.
            auto* presets = dynamic_cast<YPresetManagerCaptionButton*>(c.Manager.GetPresetsButton());
            ASSERT_NE(presets, nullptr);
            EXPECT_EQ(
                static_cast<YCaptionButton*>(presets),
                window.GetCaptionButton(int(std::find(names.begin(), names.end(), "PresetsButton") - names.begin())));
            EXPECT_EQ(presets->GetMinimalSize().x, YPresetButtons::DefaultPresetsButtonWidth);
            // The window goes, and the manager forgets its button.
            if (&c.Manager == &Arp().Presets)
                Arp().DetachEditor();
            else
                Multi(1).DetachEditor();
            EXPECT_EQ(c.Manager.GetPresetsButton(), nullptr);
        }
    }
}

TEST_F(YModulationEditorBarsTest, TheMultiparameterBarsCreateStepReplaceDrawAndPasteIntoTheOpenWindow)
{
    SetWordList(true);
    YMultiParameterEditor& editor = OpenMulti(0);
    YPresetManagerBase& manager = Multi(0).Presets;
    // Two presets made by the create button, each under a random name; the draws start from a
    // fixed state, so that the two names differ whatever ran before.
    YRandomState::Seed(20261214);
    for (const char* name : {"Alpha", "Beta"})
    {
        Multi(0).Name = name;
        Run(editor, "PresetCreate");
    }
    ASSERT_EQ(manager.GetPresetTree().GetSubItemCount(), 2);
    ASSERT_NE(manager.GetPresetTree().GetSubItemAt(0)->GetAttributeWithDefault("name", ""),
              manager.GetPresetTree().GetSubItemAt(1)->GetAttributeWithDefault("name", ""));

    // Previous and next load into the multiparameter, and the window shows what they loaded;
    // without a current preset previous takes the second-to-last.
    struct Step
    {
        const char* Button;
        const char* Name;
    };
    for (const Step& step : {Step{"PresetPrevious", "Alpha"}, Step{"PresetNext", "Beta"}, Step{"PresetNext", "Alpha"}})
    {
        Run(editor, step.Button);
        EXPECT_EQ(Multi(0).Name.ToStdString(), step.Name) << step.Button;
        EXPECT_EQ(NameShown(editor), step.Name) << step.Button;
    }

    // Save replaces the current preset with the multiparameter as it is now.
    Multi(0).Name = "Gamma";
    Run(editor, "PresetSave");
    Run(editor, "PresetNext");
    EXPECT_EQ(NameShown(editor), "Beta");
    Run(editor, "PresetNext");
    EXPECT_EQ(NameShown(editor), "Gamma");

    // Random draws one of the two.
    Run(editor, "PresetRandom");
    EXPECT_TRUE(Multi(0).Name == YString("Gamma") || Multi(0).Name == YString("Beta"));

    // Copied in one window, pasted in the other: the second multiparameter stores what the first
    // does, and its window shows it.
    YMultiParameterEditor& second = OpenMulti(1);
    Run(editor, "Copy");
    Run(second, "Paste");
    EXPECT_EQ(MultiState(1), MultiState(0));
    EXPECT_EQ(NameShown(second), Multi(0).Name.ToStdString());
}

TEST_F(YModulationEditorBarsTest, TheArpeggiatorBarsCreateStepPasteAndDrawIntoTheOpenWindow)
{
    SetWordList(true);
    YArpEditor& editor = OpenArp();
    for (const int steps : {8, 12})
    {
        YStoreValue(Arp().Steps.AsInt.Value, steps);
        Run(editor, "PresetCreate");
    }
    ASSERT_EQ(Arp().Presets.GetPresetTree().GetSubItemCount(), 2);

    // A load changes the active columns of the open window.
    for (const int steps : {8, 12})
    {
        Run(editor, "PresetNext");
        EXPECT_EQ(YLoadValue(Arp().Steps.AsInt.Value), steps);
        EXPECT_EQ(editor.GetMatrix(YArp::MatrixNote)->GetActiveRange().x2, steps - 1);
    }

    // A paste brings the copied settings back but leaves the switch alone.
    Run(editor, "Copy");
    YStoreValue(Arp().Steps.AsInt.Value, 3);
    YStoreValue(Arp().Enabled.AsSwitch.Value, true);
    Run(editor, "Paste");
    EXPECT_EQ(YLoadValue(Arp().Steps.AsInt.Value), 12);
    EXPECT_TRUE(YLoadValue(Arp().Enabled.AsSwitch.Value));
    EXPECT_EQ(editor.GetMatrix(YArp::MatrixNote)->GetActiveRange().x2, 11);

    // The randomizer button draws from the two presets, and the window follows.
    YStoreValue(Arp().Steps.AsInt.Value, 3);
    Run(editor, "Random");
    const int drawn = YLoadValue(Arp().Steps.AsInt.Value);
    EXPECT_TRUE(drawn == 8 || drawn == 12) << drawn;
    EXPECT_EQ(editor.GetMatrix(YArp::MatrixNote)->GetActiveRange().x2, drawn - 1);
}
