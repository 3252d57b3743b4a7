// The product's documentation texts as the build tree's machine-wide data folder holds them: each
// key the editor resolves finds its text, the help of a modulator's wave editor shows the
// generator's text after the editor's own, and the window's documentation page carries it.
#include "../core/YCoreTestSupport.h"
#include "../gui/YGuiTestSupport.h"

#include "editor/YPluginEditor.h"
#include "editor/modulators/YLFOEditor.h"
#include "foundation/events/YEventProcessor.h"
#include "foundation/threads/YMainLoop.h"
#include "gui/controls/YDocumentation.h"
#include "gui/graphs/YSignalGeneratorEditor.h"
#include "gui/standard/YContainerWithTabSet.h"
#include "gui/standard/YTabSet.h"
#include "modulation/lfo/YLFO.h"
#include "modulation/lfo/YModulatorSet.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "tests/foundation/files/YTestFolder.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace
{

class YDocumentationTextsTest : public YGuiTest
{
protected:
    void SetUp() override
    {
        YGuiTest::SetUp();
        // XDG_DATA_DIRS is set before YLibraryInitialize so the module starts with the build
        // tree's machine-wide data folders in view. It stays set until after YLibraryFinalize in
        // TearDown.
        DataDirs.emplace("XDG_DATA_DIRS", YK_DATA_DIRS);
        YLibraryInitialize();
        YMainLoop::Stop();
        ASSERT_NE(YGetModule(), nullptr);
        // The product's module reads its texts from this folder.
        YGetModule()->SetDocumentationFolderName("DocEffects");
        // The window system of the product runs over its module, as the framework's controls read it.
        SavedModule = YWindows::Get()->Module;
        YWindows::Get()->Module = YGetModule();
        YMainLoop::UseManualClock(true);
        YMainLoop::Pump(0);
        // The starter reports success whenever a YWindows object exists. TearDown sets it, and the
        // editor maker, back to null.
        YAudioPlugin::SetWindowSystemStarter([] { return YWindows::Get() != nullptr; });
        YPluginEditor::Install();
        Plugin = MakeProductPlugin(44100.0);
        ASSERT_NE(Plugin, nullptr);
        // OpenEditor is given no parent window. The pump afterwards lets the freshly shown editor
        // settle before each test body inspects it.
        ASSERT_TRUE(Plugin->OpenEditor(nullptr));
        System->Pump();
    }
    void TearDown() override
    {
        // The plug-in goes first, while the product's module and the window system's module are
        // still in place for its editor to read.
        Plugin.reset();
        YAudioPlugin::SetEditorMaker(nullptr);
        YAudioPlugin::SetWindowSystemStarter(nullptr);
        YMainLoop::UseManualClock(false);
        YWindows::Get()->Module = SavedModule;
        YLibraryFinalize();
        DataDirs.reset();
        YGuiTest::TearDown();
    }

    // Held in an optional so the environment override starts inside SetUp and ends at a chosen
    // point in TearDown, after the library is finalized, not when the fixture is destroyed.
    std::optional<YScopedEnvironment> DataDirs;
    YModule* SavedModule = nullptr;
    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
};

} // namespace

TEST_F(YDocumentationTextsTest, EveryKeyTheEditorResolvesHasAText)
{
    YModule* module = YGetModule();
    ASSERT_NE(module, nullptr);
    // Each key here needs a text in the data folder. EXPECT rather than ASSERT makes every missing
    // key show up by name, not just the first one.
    const char* const keys[] = {"F_AB",
                                "F_AGC",
                                "F_AGCSet",
                                "F_AHMorphing",
                                "F_AHPresets",
                                "F_ActivePresets",
                                "F_Arp",
                                "F_ArpButton",
                                "F_ArpLengthMatrix",
                                "F_ArpMatrix",
                                "F_ArpOctaveMatrix",
                                "F_ArpProbabilityMatrix",
                                "F_ArpVelocityMatrix",
                                "F_AutomationModulatorProtection",
                                "F_ChannelMode",
                                "F_EditMode",
                                "F_Limiter",
                                "F_MIDI",
                                "F_Modulator",
                                "F_ModulatorButton",
                                "F_ModulatorSmartLearn",
                                "F_MultiParameter",
                                "F_MultiParameterButton",
                                "F_MultiParameterMode",
                                "F_MultiParameterSmartLearn",
                                "F_MultiParameter_BanksAutoGain",
                                "F_MultiParameter_BanksControl",
                                "F_MultiParameter_BanksRandom",
                                "F_OnlinePresetExchange",
                                "F_Panic",
                                "F_PluginInformation",
                                "F_PluginRandom",
                                "F_PluginSettings",
                                "F_Presets",
                                "F_RangeMode",
                                "F_RangeMode_Depth",
                                "F_RangeMode_MaxValue",
                                "F_RangeMode_Value",
                                "F_SampleAccurateEvents",
                                "F_ShowConfirmation",
                                "F_SignalGenerator",
                                "F_SignalGenerator_Harmonics",
                                "F_SignalGenerator_Normal",
                                "F_TabletMode",
                                "D_Attack",
                                "D_Release",
                                "D_PeakHold",
                                "D_RMSLength",
                                "D_TrueRMS",
                                "D_TrueHold",
                                "D_PsychoAcousticPrefiltering",
                                "D_SpectralSmoothing",
                                "D_AttackShape",
                                "D_ReleaseShape",
                                "FM_Info",
                                "FM_Input",
                                "FM_Output",
                                "FM_TruePeak",
                                "FM_GainReduction",
                                "FM_Gain",
                                "FM_Saturation",
                                "FM_StereoWidth",
                                "FM_MS",
                                "FM_Loudness",
                                "FM_Loudness_Modes",
                                "FM_LoudnessRange",
                                "FM_Crest",
                                "FM_TimeGraphStatic",
                                "FM_ProcessHiddenGraphs",
                                "E_EqGraph"};
    for (const char* key : keys)
        EXPECT_FALSE(module->LoadDocumentation(key).IsEmpty()) << key;
    // The editor's own help is the text named after the plug-in.
    EXPECT_FALSE(module->LoadDocumentation(Plugin->GetName()).IsEmpty()) << Plugin->GetName().ToStdString();
}

TEST_F(YDocumentationTextsTest, TheWaveEditorsHelpAndPageShowTheGeneratorsText)
{
    // The tab selection, event processing, relayout and pump all run before the visibility check.
    // Together they bring the signal editor of modulator 0 on screen.
    auto* window = static_cast<YLFOEditor*>(YLFOEditor::Open(*Plugin, 0, false));
    ASSERT_NE(window, nullptr);
    window->GetModeContainer()->GetTabSet()->SetSelected(0, true);
    YEventProcessor::GetGlobal().ProcessEvents();
    window->Relayout();
    System->Pump();
    auto* wave = dynamic_cast<YSignalGeneratorEditor*>((*Plugin->GetModulators())[0].SignalEditor);
    ASSERT_NE(wave, nullptr);
    ASSERT_TRUE(wave->IsVisible());
    const YString text = YGetModule()->LoadDocumentation("F_SignalGenerator");
    ASSERT_FALSE(text.IsEmpty());

    // The help button's request: the editor's own text, then the generator's.
    std::vector<std::string> shown;
    YWindows* windows = YWindows::Get();
    // The installed viewer is kept and is put back before any assertion runs. A failing ASSERT
    // then cannot leave the recording lambda in place for later tests.
    const auto installed = windows->HelpViewer;
    windows->HelpViewer = [&](const YString& document, YControl*, const YString&)
    {
        shown.push_back(document.ToStdString());
        return false;
    };
    windows->ShowHelp(1, wave);
    windows->HelpViewer = installed;
    ASSERT_EQ(shown.size(), 1u);
    // Order check: the wave editor's own help must start before the generator's text. For example,
    // positions 0 and 120 pass, while 120 and 0 fail.
    const size_t own = shown[0].find(wave->GetHelp().ToStdString());
    const size_t generator = shown[0].find(text.ToStdString());
    ASSERT_NE(own, std::string::npos);
    ASSERT_NE(generator, std::string::npos);
    EXPECT_LT(own, generator);

    // The window's documentation page carries the text too.
    const YString index = YDocumentation::GenerateIndex(window, YString::InitCopy((Folder / "page").c_str()));
    std::ifstream file(index.ToStdString());
    const std::string page((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A literal sentence is searched for, so this depends on the wording of the generator's text
    // in the data folder, not only on its presence.
    EXPECT_NE(page.find("The signal generator makes a periodic wave."), std::string::npos);
}

TEST_F(YDocumentationTextsTest, TheEditorsPageTakesThePageTextsOfTheModule)
{
    YControl* top = static_cast<YPluginEditor*>(Plugin->GetEditor())->GetControl();
    ASSERT_NE(top, nullptr);
    const YString index = YDocumentation::GenerateIndex(top, YString::InitCopy((Folder / "main").c_str()));
    std::ifstream file(index.ToStdString());
    const std::string page((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The head's style, then the product's introduction and the closing text after the entries.
    const auto at = [&page](const char* key)
    {
        const std::string text = YGetModule()->LoadDocumentation(key).ToStdString();
        EXPECT_FALSE(text.empty()) << key;
        return text.empty() ? std::string::npos : page.find(text);
    };
    const size_t tags = at("DTAGS"), begin = at("DBEGINMAIN"), end = at("DEND");
    ASSERT_NE(tags, std::string::npos);
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    // The style text has to sit inside the head. The main introduction has to follow the "Used
    // controls" heading and come before the closing text.
    EXPECT_LT(tags, page.find("</head>"));
    EXPECT_GT(begin, page.find("Used controls"));
    EXPECT_LT(begin, end);
    // The developer's introduction only with the developer switch.
    EXPECT_EQ(at("DBEGIN"), std::string::npos);
}
