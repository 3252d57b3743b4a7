// The developer's screenshot and documentation run over the product's editor: a picture of the
// editor per style into a folder, the pages with their pictures, windows of the opener table on
// pages of their own, and the timed run that the GUI settings start, which waits while another
// plug-in holds the machine's mutex file.
#include "../core/YCoreTestSupport.h"
#include "../gui/YGuiTestSupport.h"
#include "../gui/styles/YGallerySupport.h"

#include "editor/YPluginEditor.h"
#include "editor/documentation/YPluginDocumentation.h"
#include "foundation/core/YRandomState.h"
#include "editor/toolbar/YPluginToolbar.h"
#include "editor/toolbar/YPluginWindowOpeners.h"
#include "foundation/threads/YMainLoop.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "tests/foundation/files/YTestFolder.h"
#include "gui/standard/YButton.h"
#include "streams/files/YFileStream.h"
#include "streams/xml/YXmlItem.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace
{

class YPluginDocumentationTest : public YGuiTest
{
protected:
    void SetUp() override
    {
        YGuiTest::SetUp();
        UseGalleryStyle(*Windows, "Walnut");
        YAudioPlugin::SetWindowSystemStarter([] { return YWindows::Get() != nullptr; });
        YPluginEditor::Install();
        Plugin = MakeProductPlugin(44100.0);
        ASSERT_NE(Plugin, nullptr);
        ASSERT_TRUE(Plugin->OpenEditor(nullptr));
        System->Pump();
    }
    void TearDown() override
    {
        YWindows::DocumentationMode = YWindows::GenerateScreenshots = YWindows::GenerateDocumentation = false;
        Windows->DocumentationSwitch = false;
        YPluginWindowOpeners::Set(YPluginWindowKind::MIDISettings, nullptr);
        Plugin.reset();
        YAudioPlugin::SetEditorMaker(nullptr);
        YAudioPlugin::SetWindowSystemStarter(nullptr);
        YGuiTest::TearDown();
    }
    YPluginEditor& Editor() { return *static_cast<YPluginEditor*>(Plugin->GetEditor()); }
    // Keeps a copy of what the run wrote in the build folder, to look at.
    static void Keep(const std::filesystem::path& from, const char* name)
    {
        const std::filesystem::path to = std::filesystem::path(YK_BINARY_DIR) / "tests" / name;
        std::filesystem::remove_all(to);
        std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
    }
    static std::string ReadWhole(const std::filesystem::path& path)
    {
        std::ifstream file(path);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
};

// A small window standing in for the MIDI settings window of another part.
YControl* DocumentedMIDIWindow(YAudioEffectPluginToAudioPluginAdapter&, YControl* editor, int, bool)
{
    static std::unique_ptr<YControl> window;
    window = std::make_unique<YControl>(nullptr, "MIDISettings");
    window->CreateWindow(editor, "MIDI settings", 1, {0, 0}, {200, 100}, false);
    auto* button = new YButton(window.get(), "Learn", YGalleryText("Learn"));
    button->SetHelp("<name>Learn</name> assigns the next controller.");
    window->SetClientControl(button);
    window->ShowWindow();
    return window.get();
}

} // namespace

TEST_F(YPluginDocumentationTest, TheStylesOfThePicturesFollowTheirNames)
{
    struct Case
    {
        const char* style;
        const char* mode;
    };
    for (const Case& c : {Case{"woody", "Buttons"}, Case{"Minimalistic", "Buttons"}, Case{"MARBLER", "Sliders"},
                          Case{"Levitation", "Sliders"}, Case{"Walnut", "Knobs"}, Case{"Base", "Knobs"}})
        EXPECT_EQ(YPluginDocumentation::EditorModeOfStyle(c.style).ToStdString(), c.mode) << c.style;
}

TEST_F(YPluginDocumentationTest, ThePicturesShowTheEditorInEachStyleAndTheStyleComesBack)
{
    const std::filesystem::path folder = Folder / "pictures";
    YStringList styles;
    styles.Add("Walnut");
    styles.Add("Base");
    const YSize before = Editor().GetControl()->GetSize();
    const std::vector<YString> files =
        YPluginDocumentation::TakeScreenshots(*Plugin, styles, YString(folder.string().c_str()));
    ASSERT_EQ(files.size(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        const std::filesystem::path file = folder / ("YKestrane0" + std::to_string(i) + ".png");
        EXPECT_EQ(files[size_t(i)].ToStdString(), file.string());
        ASSERT_TRUE(std::filesystem::exists(file));
        YBitmap picture;
        YFileStream stream(YString(file.string().c_str()), YFileStream::FlagRead);
        picture.LoadPNG(stream);
        EXPECT_GT(picture.GetWidth(), 600) << i;
        EXPECT_GT(picture.GetHeight(), 400) << i;
    }
    // Different styles give different pictures.
    EXPECT_NE(ReadWhole(folder / "YKestrane00.png"), ReadWhole(folder / "YKestrane01.png"));
    // The user's style is back: no style file of the run is left, the editor is built.
    EXPECT_FALSE(std::filesystem::exists(Windows->GetStyleSettingsPath(1).ToStdString()));
    EXPECT_NE(Editor().GetControl(), nullptr);
    EXPECT_EQ(Editor().GetControl()->GetSize().x > 0, before.x > 0);
    Keep(folder, "documentation_pictures");
}

TEST_F(YPluginDocumentationTest, TheShortSetPutsItsStylesFirstByTheDraws)
{
    const auto order = [](std::initializer_list<const char*> names)
    {
        YStringList styles;
        for (const char* name : names)
            styles.Add(name);
        YPluginDocumentation::OrderShortSet(styles);
        std::string text;
        for (int i = 0; i < styles.GetCount(); ++i)
            text += (i > 0 ? " " : "") + styles[i].ToStdString();
        return text;
    };
    // The two draws decide on Ironic and Futuristic; Ozone and Vintage lead in any case.
    std::set<std::string> seen;
    for (std::uint32_t seed = 0; seed < 32; ++seed)
    {
        YRandomState::Seed(seed);
        const bool ironic = ((YRandomState::Next() >> 16) & 1) != 0;
        const bool futuristic = ((YRandomState::Next() >> 16) & 1) != 0;
        YRandomState::Seed(seed);
        const std::string got = order({"Base", "Futuristic", "Ironic", "Ozone", "Vintage", "Walnut"});
        seen.insert(got);
        EXPECT_EQ(got.substr(0, 6), "Ozone ") << seed;
        EXPECT_EQ(got.find("Futuristic") < got.find("Vintage"), futuristic) << got;
        EXPECT_EQ(got.find("Ironic") < got.find("Vintage"), ironic) << got;
        EXPECT_LT(got.find("Vintage"), got.find("Base")) << got;
    }
    EXPECT_EQ(seen.size(), 4u);
    // Missing names change nothing; an empty list stays empty.
    YRandomState::Seed(1);
    EXPECT_EQ(order({"Base", "Walnut"}), "Base Walnut");
    EXPECT_EQ(order({}), "");
}

TEST_F(YPluginDocumentationTest, WithAnEditModeEachStyleIsShownInBothModesAndTheModeComesBack)
{
    Plugin->ActivePresetsAvailable = true;
    Plugin->ActivePresetsFromFile = true;
    Plugin->ActivePresets.Clear();
    Plugin->ActivePresets.Append(YStringPair{YString("Soft"), YString()});
    Plugin->EditMode = false;
    ASSERT_TRUE(Plugin->RecreateEditor());
    const std::filesystem::path folder = Folder / "modes";
    YStringList styles;
    styles.Add("Base");
    const std::vector<YString> files =
        YPluginDocumentation::TakeScreenshots(*Plugin, styles, YString(folder.string().c_str()));
    ASSERT_EQ(files.size(), 2u);
    // The selector page first (the current mode), then the editor page.
    EXPECT_NE(ReadWhole(folder / "YKestrane00.png"), ReadWhole(folder / "YKestrane01.png"));
    EXPECT_FALSE(Plugin->EditMode);
}

TEST_F(YPluginDocumentationTest, ThePagesDescribeTheEditorAndTheWindowsOfTheOpenerTable)
{
    // Only the test's window in the table (the editor's installation registers the others).
    for (int kind = 0; kind < int(YPluginWindowKind::Count); ++kind)
        YPluginWindowOpeners::Set(YPluginWindowKind(kind), nullptr);
    YPluginWindowOpeners::Set(YPluginWindowKind::MIDISettings, &DocumentedMIDIWindow);
    const std::filesystem::path folder = Folder / "pages";
    const std::vector<YString> pages =
        YPluginDocumentation::WriteDocumentation(*Plugin, YString(folder.string().c_str()));
    ASSERT_EQ(pages.size(), 2u);
    const std::string index = ReadWhole(folder / "index.htm");
    EXPECT_NE(index.find("Plugin toolbar"), std::string::npos);
    EXPECT_NE(index.find("<img"), std::string::npos);
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "images"))
        pictures += entry.path().extension() == ".png" ? 1 : 0;
    EXPECT_GT(pictures, 3);
    const std::string midi = ReadWhole(folder / "MIDI_settings_window" / "index.htm");
    EXPECT_NE(midi.find("assigns the next controller"), std::string::npos);
    Keep(folder, "documentation_pages");
}

TEST_F(YPluginDocumentationTest, WithTheDeveloperSwitchTheEditorsPageDescribesItsWindows)
{
    // The preset window reads the plug-in's preset file through the library; the texts come from
    // the build tree's data folder.
    YLibraryInitialize();
    YMainLoop::Stop();
    YScopedEnvironment data("XDG_DATA_DIRS", YK_DATA_DIRS);
    YGetModule()->SetDocumentationFolderName("DocEffects");
    // With active presets the editor shows the selector and gets an edit-mode page too.
    Plugin->ActivePresetsAvailable = true;
    Plugin->ActivePresetsFromFile = true;
    Plugin->ActivePresets.Clear();
    Plugin->ActivePresets.Append(YStringPair{YString("Soft"), YString()});
    Plugin->EditMode = false;
    ASSERT_TRUE(Plugin->RecreateEditor());
    const YString help = Editor().GetControl()->GetHelp();
    for (int kind = 0; kind < int(YPluginWindowKind::Count); ++kind)
        YPluginWindowOpeners::Set(YPluginWindowKind(kind), nullptr);
    Windows->DocumentationSwitch = true;
    Windows->DocumentationSettleMilliseconds = 0;
    const size_t windows = Windows->GetWindowList().size();
    const std::filesystem::path folder = Folder / "developer";
    const std::vector<YString> pages =
        YPluginDocumentation::WriteDocumentation(*Plugin, YString(folder.string().c_str()));
    Windows->DocumentationSwitch = false;
    ASSERT_EQ(pages.size(), 1u);
    const std::string index = ReadWhole(folder / "index.htm");
    EXPECT_NE(index.find("Plugin settings window"), std::string::npos);
    // A preset window of the plug-in's presets, never the manager's own.
    EXPECT_NE(index.find("Preset management window"), std::string::npos);
    EXPECT_EQ(Plugin->PresetManager.GetPresetWindow(), nullptr);
    // The editor once more in edit mode, under the edit mode's text; then back in its mode.
    const std::string editMode = YGetModule()->LoadDocumentation("F_EditMode").ToStdString();
    ASSERT_FALSE(editMode.empty());
    EXPECT_NE(index.find(editMode.substr(editMode.find("</name>") + 7, 40)), std::string::npos);
    EXPECT_FALSE(Plugin->EditMode);
    // The selector's page is described by the active presets' text, which the editor's help then
    // loses again.
    const std::string active = YGetModule()->LoadDocumentation("F_ActivePresets").ToStdString();
    ASSERT_FALSE(active.empty());
    EXPECT_NE(index.find(active.substr(active.find("</name>") + 7, 40)), std::string::npos);
    EXPECT_EQ(Editor().GetControl()->GetHelp(), help);
    EXPECT_NE(index.find("subwindow"), std::string::npos);
    // The settings window was built for the moment.
    EXPECT_EQ(Windows->GetWindowList().size(), windows);
    Keep(folder, "documentation_developer_pages");
    YLibraryFinalize();
}

TEST_F(YPluginDocumentationTest, TheTimedRunWaitsForTheMutexAndRunsOnce)
{
    YWindows::DocumentationMode = true;
    YWindows::GenerateScreenshots = false;
    YWindows::GenerateDocumentation = true;
    YPluginDocumentationTimer& timer = Editor().GetToolbar().GetDocumentationTimer();
    YMainLoop::UseManualClock(true);
    timer.Start();
    ASSERT_TRUE(timer.IsStarted());
    // Another plug-in holds the mutex: nothing happens until it lets go.
    const std::string mutex = YPluginDocumentationTimer::GetMutexPath().ToStdString();
    std::filesystem::create_directories(std::filesystem::path(mutex).parent_path());
    std::ofstream(mutex).close();
    YMainLoop::AdvanceClock(YPluginDocumentationTimer::FirstDelayMs + 100);
    EXPECT_FALSE(timer.IsFinished());
    std::filesystem::remove(mutex);
    YMainLoop::AdvanceClock(YPluginDocumentationTimer::MutexRetryMs + 100);
    EXPECT_TRUE(timer.IsFinished());
    EXPECT_FALSE(std::filesystem::exists(mutex));
    EXPECT_FALSE(YWindows::GenerateDocumentation);
    const std::string pages = YPluginDocumentationTimer::GetDocumentationFolder().ToStdString();
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(pages) / "index.htm"));
    YMainLoop::UseManualClock(false);
}
