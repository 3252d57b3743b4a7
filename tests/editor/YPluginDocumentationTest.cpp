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
#include "gui/dialogs/YProgressWindow.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "tests/foundation/files/YTestFolder.h"
#include "gui/standard/YButton.h"
#include "streams/files/YFileStream.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// One document per style, two with an edit mode, the flag alternating over the whole list from the
// plug-in's own; a single style without an edit mode gives the single picture 00.
TEST_F(YPluginDocumentationTest, TheShortSetHasOneDocumentPerStyleAndModeWithTheEditModeAlternating)
{
    struct Case
    {
        int styles;
        bool offered, edit;
        const char* modes;
    };
    for (const Case& c : {Case{1, false, false, "0"}, Case{1, false, true, "1"}, Case{2, true, true, "1010"},
                          Case{2, true, false, "0101"}, Case{3, false, false, "010"}})
    {
        YStringList styles;
        for (const char* name : {"Woody", "Marbler", "Walnut"})
            if (styles.GetCount() < c.styles)
                styles.Add(name);
        const auto documents = YPluginDocumentation::MakeShortSet(styles, c.offered, c.edit);
        std::string modes;
        for (const auto& document : documents)
        {
            modes += document->GetAttributeWithDefault("EditMode", YString()).ToStdString();
            EXPECT_EQ(document->GetAttributeWithDefault("ColorScheme", YString()).ToStdString(), "3");
            EXPECT_EQ(document->GetAttributeWithDefault("ResizeX", YString()).ToStdString(), "1");
            EXPECT_EQ(document->GetAttributeWithDefault("EditorMode", YString()),
                      YPluginDocumentation::EditorModeOfStyle(document->GetAttributeWithDefault("Style", YString())));
        }
        EXPECT_EQ(modes, c.modes) << c.styles << " " << c.offered << " " << c.edit;
    }
}

// The run of screenshots on the virtual clock: one style document applied per tick, its picture
// taken at the next one, every file saved at the last, behind the progress window.
TEST_F(YPluginDocumentationTest, TheScreenshotRunAppliesOneStyleEveryFourSecondsAndSavesThePicturesAtTheEnd)
{
    YWindows::DocumentationMode = YWindows::GenerateScreenshots = true;
    YPluginDocumentationTimer& timer = Editor().GetToolbar().GetDocumentationTimer();
    std::vector<std::pair<std::string, double>> progress;
    timer.OnSaveProgress = [&progress](const YProgressWindow& window)
    { progress.emplace_back(window.GetCaption().ToStdString(), window.GetStageValue(0)); };
    YMainLoop::UseManualClock(true);
    timer.Start();
    // The product's styles, each in its editor mode.
    ASSERT_EQ(timer.GetDocumentCount(), 2);
    EXPECT_EQ(timer.GetStep(), -1);
    const std::string settings = Windows->GetStyleSettingsPath(1).ToStdString();
    const auto appliedStyle = [&settings]
    {
        YXmlItem document;
        return std::filesystem::exists(settings) && document.LoadFromFile(YString(settings.c_str()))
                   ? document.GetAttributeWithDefault("Style", YString()).ToStdString()
                   : std::string();
    };
    YMainLoop::AdvanceClock(YPluginDocumentationTimer::FirstDelayMs - 1);
    EXPECT_EQ(timer.GetStep(), -1);
    YMainLoop::AdvanceClock(1);
    EXPECT_EQ(timer.GetStep(), 0);
    EXPECT_EQ(appliedStyle(), timer.GetDocument(0).GetAttributeWithDefault("Style", YString()).ToStdString());
    EXPECT_EQ(timer.GetPictureCount(), 0);
    EXPECT_TRUE(std::filesystem::exists(YPluginDocumentationTimer::GetMutexPath().ToStdString()));
    // Each style shows for four seconds before its picture is taken.
    YMainLoop::AdvanceClock(YPluginDocumentationTimer::StepMs - 1);
    EXPECT_EQ(timer.GetPictureCount(), 0);
    YMainLoop::AdvanceClock(1);
    EXPECT_EQ(timer.GetStep(), 1);
    EXPECT_EQ(timer.GetPictureCount(), 1);
    EXPECT_EQ(appliedStyle(), timer.GetDocument(1).GetAttributeWithDefault("Style", YString()).ToStdString());
    EXPECT_TRUE(progress.empty());
    YMainLoop::AdvanceClock(YPluginDocumentationTimer::StepMs);
    YMainLoop::UseManualClock(false);
    ASSERT_TRUE(timer.IsFinished());
    EXPECT_FALSE(YWindows::GenerateScreenshots);
    EXPECT_FALSE(std::filesystem::exists(YPluginDocumentationTimer::GetMutexPath().ToStdString()));
    ASSERT_EQ(progress.size(), 2u);
    for (size_t i = 0; i < progress.size(); ++i)
    {
        EXPECT_EQ(progress[i].first, "Saving screenshots");
        EXPECT_EQ(progress[i].second, double(i + 1));
    }
    const std::filesystem::path folder = YPluginDocumentationTimer::GetScreenshotFolder().ToStdString();
    ASSERT_EQ(timer.GetWrittenFiles().size(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        const std::filesystem::path file = folder / ("YKestrane0" + std::to_string(i) + ".png");
        EXPECT_EQ(timer.GetWrittenFiles()[size_t(i)].ToStdString(), file.string());
        YBitmap picture;
        YFileStream stream(YString(file.string().c_str()), YFileStream::FlagRead);
        picture.LoadPNG(stream);
        EXPECT_GT(picture.GetWidth(), 600) << i;
        EXPECT_GT(picture.GetHeight(), 400) << i;
    }
    // Different styles give different pictures; the last style stays applied.
    EXPECT_NE(ReadWhole(folder / "YKestrane00.png"), ReadWhole(folder / "YKestrane01.png"));
    EXPECT_EQ(appliedStyle(), timer.GetDocument(1).GetAttributeWithDefault("Style", YString()).ToStdString());
    EXPECT_NE(Editor().GetControl(), nullptr);
    Keep(folder, "documentation_pictures");
}

TEST_F(YPluginDocumentationTest, TheEditorStartsTheRunWhenTheGuiSettingsAskForIt)
{
    Plugin->DestroyEditor();
    YWindows::DocumentationMode = true;
    YWindows::GenerateScreenshots = true;
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    EXPECT_TRUE(Editor().GetToolbar().GetDocumentationTimer().IsStarted());
    EXPECT_EQ(Editor().GetToolbar().GetDocumentationTimer().GetDocumentCount(), 2);
    // The GUI settings choose the full set: each style in each editor mode.
    const std::string gpu = Windows->GetGPUSettingsPath().ToStdString();
    std::filesystem::create_directories(std::filesystem::path(gpu).parent_path());
    YXmlItem settings("GPU");
    settings.SetAttribute("Doc", "1");
    settings.SetAttribute("ScreenshotsFullSet", "1");
    settings.SaveToFile(YString(gpu.c_str()), false, "utf-8");
    Plugin->DestroyEditor();
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    EXPECT_EQ(Editor().GetToolbar().GetDocumentationTimer().GetDocumentCount(), 2 * 3);
    std::filesystem::remove(gpu);
    // Without "Doc" nothing runs.
    Plugin->DestroyEditor();
    YWindows::DocumentationMode = false;
    ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    EXPECT_FALSE(Editor().GetToolbar().GetDocumentationTimer().IsStarted());
}

// With an edit mode each style shows in both, the flag alternating from the user's, which comes back.
TEST_F(YPluginDocumentationTest, WithAnEditModeEachStyleIsShownInBothModesAndTheModeComesBack)
{
    Plugin->ActivePresetsAvailable = true;
    Plugin->ActivePresetsFromFile = true;
    Plugin->ActivePresets.Clear();
    Plugin->ActivePresets.Append(YStringPair{YString("Soft"), YString()});
    Plugin->EditMode = false;
    ASSERT_TRUE(Plugin->RecreateEditor());
    YWindows::DocumentationMode = YWindows::GenerateScreenshots = true;
    YPluginDocumentationTimer& timer = Editor().GetToolbar().GetDocumentationTimer();
    YMainLoop::UseManualClock(true);
    timer.Start();
    ASSERT_EQ(timer.GetDocumentCount(), 4);
    YMainLoop::AdvanceClock(YPluginDocumentationTimer::FirstDelayMs);
    std::vector<bool> shown;
    while (!timer.IsFinished() && shown.size() < 8)
    {
        shown.push_back(Plugin->EditMode);
        EXPECT_EQ(timer.GetDocument(timer.GetStep()).GetAttributeWithDefault("EditMode", YString()).ToInteger(10),
                  Plugin->EditMode ? 1 : 0);
        YMainLoop::AdvanceClock(YPluginDocumentationTimer::StepMs);
    }
    YMainLoop::UseManualClock(false);
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false, true}));
    ASSERT_TRUE(timer.IsFinished());
    ASSERT_EQ(timer.GetWrittenFiles().size(), 4u);
    const std::filesystem::path folder = YPluginDocumentationTimer::GetScreenshotFolder().ToStdString();
    // The selector page first (the user's mode), then the editor page.
    EXPECT_NE(ReadWhole(folder / "YKestrane00.png"), ReadWhole(folder / "YKestrane01.png"));
    EXPECT_FALSE(Plugin->EditMode);
    EXPECT_EQ(Plugin->ShownEditMode, 0);
}

// The full set: every style in edit mode 0 with drawn looks, then in each editor mode; the pictures
// are saved shuffled with the last one first; the reset step takes one more picture, in the
// user's own style, whose settings file is gone.
TEST_F(YPluginDocumentationTest, TheFullSetWithTheResetStepShowsEveryModeAndRestoresTheUsersStyle)
{
    Plugin->ActivePresetsAvailable = true;
    const bool editMode = Plugin->EditMode;
    YWindows::DocumentationMode = YWindows::GenerateScreenshots = true;
    YPluginDocumentationTimer& timer = Editor().GetToolbar().GetDocumentationTimer();
    timer.SetShortSet(false);
    timer.SetIncludeResetStep(true);
    YMainLoop::UseManualClock(true);
    timer.Start();
    ASSERT_EQ(timer.GetDocumentCount(), 2 + 2 * 3);
    for (int i = 0; i < timer.GetDocumentCount(); ++i)
    {
        const YXmlItem& document = timer.GetDocument(i);
        const int colours = document.GetAttributeWithDefault("ColorScheme", YString()).ToInteger(10);
        EXPECT_TRUE(colours >= 0 && colours <= 7) << i;
        const std::string resize = document.GetAttributeWithDefault("ResizeX", YString()).ToStdString();
        EXPECT_EQ(resize, document.GetAttributeWithDefault("ResizeY", YString()).ToStdString());
        if (i < 2)
        {
            EXPECT_EQ(document.GetAttributeWithDefault("EditMode", YString()).ToStdString(), "0") << i;
            EXPECT_EQ(resize, "1");
            continue;
        }
        const int mode = (i - 2) % 3;
        EXPECT_EQ(document.FindAttribute("EditMode"), nullptr) << i;
        EXPECT_EQ(document.GetAttributeWithDefault("EditorMode", YString()).ToStdString(),
                  YWindows::GetEditorModeName(YEditorMode(mode)));
        if (mode == 1)
            EXPECT_EQ(resize, "1") << i;
        else
            EXPECT_TRUE(resize == "1.0" || resize == "1.2" || resize == "1.4") << resize;
    }
    YMainLoop::AdvanceClock(YPluginDocumentationTimer::FirstDelayMs);
    for (int tick = 0; tick < 20 && !timer.IsFinished(); ++tick)
        YMainLoop::AdvanceClock(YPluginDocumentationTimer::StepMs);
    YMainLoop::UseManualClock(false);
    ASSERT_TRUE(timer.IsFinished());
    EXPECT_EQ(timer.GetWrittenFiles().size(), size_t(timer.GetDocumentCount() + 1));
    EXPECT_FALSE(std::filesystem::exists(Windows->GetStyleSettingsPath(1).ToStdString()));
    EXPECT_EQ(Plugin->EditMode, editMode);
    Keep(YPluginDocumentationTimer::GetScreenshotFolder().ToStdString(), "documentation_full_set");
}

TEST_F(YPluginDocumentationTest, TheShuffleKeepsEveryPictureAndPutsTheLastFirst)
{
    EXPECT_EQ(YPluginDocumentation::ShuffledOrder(0), std::vector<int>{});
    EXPECT_EQ(YPluginDocumentation::ShuffledOrder(1), std::vector<int>{0});
    EXPECT_EQ(YPluginDocumentation::ShuffledOrder(2), (std::vector<int>{1, 0}));
    std::set<std::vector<int>> seen;
    for (std::uint32_t seed = 0; seed < 16; ++seed)
    {
        YRandomState::Seed(seed);
        std::vector<int> order = YPluginDocumentation::ShuffledOrder(9);
        EXPECT_EQ(order.front(), 8);
        seen.insert(order);
        std::sort(order.begin(), order.end());
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(order[size_t(i)], i);
    }
    EXPECT_GT(seen.size(), 1u);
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
    std::vector<std::string> told;
    YWindows::Get()->MessageViewer = [&told](const YString& text, YControl*, const YString&)
    { told.push_back(text.ToStdString()); };
    // Another plug-in holds the mutex: nothing happens until it lets go; the first retry says why.
    const std::string mutex = YPluginDocumentationTimer::GetMutexPath().ToStdString();
    std::filesystem::create_directories(std::filesystem::path(mutex).parent_path());
    std::ofstream(mutex) << ::getpid() << "\n";
    YMainLoop::AdvanceClock(YPluginDocumentationTimer::FirstDelayMs + 100);
    EXPECT_FALSE(timer.IsFinished());
    EXPECT_TRUE(told.empty());
    for (int retry = 0; retry < 3; ++retry)
        YMainLoop::AdvanceClock(YPluginDocumentationTimer::MutexRetryMs + 100);
    EXPECT_FALSE(timer.IsFinished());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "The screenshot and documentation run waits for the run of process " +
                           std::to_string(::getpid()) + ", which holds \"" + mutex +
                           "\"; it goes on when that run ends.");
    std::filesystem::remove(mutex);
    YMainLoop::AdvanceClock(YPluginDocumentationTimer::MutexRetryMs + 100);
    EXPECT_TRUE(timer.IsFinished());
    EXPECT_FALSE(std::filesystem::exists(mutex));
    EXPECT_FALSE(YWindows::GenerateDocumentation);
    const std::string pages = YPluginDocumentationTimer::GetDocumentationFolder().ToStdString();
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(pages) / "index.htm"));
    YMainLoop::UseManualClock(false);
}

// A "!MUTEX.txt" left by a run that cannot be going on is taken over at the first tick, whatever
// it is: its process gone, older than any run takes or ahead of the clock, naming no process (a
// host killed before it wrote it), a folder, a link or a FIFO. One of a process that runs and is
// recent is waited for, and so is one that cannot be removed or made, each saying so at the first
// retry.
TEST_F(YPluginDocumentationTest, AStaleMutexOfAnyKindIsTakenOverAndAWaitIsExplained)
{
    const std::string mutex = YPluginDocumentationTimer::GetMutexPath().ToStdString();
    const std::filesystem::path folder = std::filesystem::path(mutex).parent_path();
    std::filesystem::create_directories(folder);
    // A process that has ended, and was reaped.
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ASSERT_GT(ended, 0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const auto age = [&mutex](std::int64_t seconds)
    {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const timespec times[2] = {{now.tv_sec - seconds, 0}, {now.tv_sec - seconds, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, mutex.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    };
    const auto holding = [&mutex](const std::string& text) { return [&mutex, text] { std::ofstream(mutex) << text; }; };
    const std::filesystem::path aside = folder.string() + ".aside";
    const std::filesystem::path elsewhere = Folder / "elsewhere.txt";
    const std::string self = std::to_string(::getpid());
    const std::int64_t hourAndMore = YPluginDocumentationTimer::StaleMutexSeconds + 60;
    struct Case
    {
        const char* Name;
        std::function<void()> Make;
        std::int64_t Age;
        bool TakenOver;
        // The message of the first retry; empty: none.
        std::string Told;
        bool AsRootToo = true;
    } const cases[] = {
        {"its process gone", holding(std::to_string(ended) + "\n"), 0, true, ""},
        {"older than a run", holding(self + "\n"), hourAndMore, true, ""},
        {"ahead of the clock", holding("garbage"), -86400, true, ""},
        {"empty, just made", holding(""), 0, true, ""},
        {"naming no process", holding("garbage\n"), 0, true, ""},
        {"a folder older than a run",
         [&]
         {
             std::filesystem::create_directories(mutex + "/inside");
             std::ofstream(mutex + "/inside/file") << "x";
         },
         hourAndMore, true, ""},
        {"a recent folder", [&] { std::filesystem::create_directory(mutex); }, 0, true, ""},
        {"a link",
         [&]
         {
             std::ofstream(elsewhere) << self << "\n";
             std::filesystem::create_symlink(elsewhere, mutex);
         },
         0, true, ""},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(mutex.c_str(), 0644), 0); }, 0, true, ""},
        {"held and recent", holding(self + "\n"), 0, false,
         "The screenshot and documentation run waits for the run of process " + self + ", which holds \"" + mutex +
             "\"; it goes on when that run ends."},
        {"a folder that cannot be removed",
         [&]
         {
             std::filesystem::create_directories(mutex + "/locked");
             std::ofstream(mutex + "/locked/file") << "x";
             ::chmod((mutex + "/locked").c_str(), 0555);
         },
         hourAndMore, false,
         "The screenshot and documentation run waits: \"" + mutex +
             "\" is left by a run that ended and could not be removed (Permission denied). Remove it to let the run "
             "go on.",
         false},
        {"a folder that takes no file",
         [&]
         {
             std::filesystem::rename(folder, aside);
             std::ofstream(folder) << "not a folder";
         },
         0, false,
         "The screenshot and documentation run waits: \"" + mutex + "\" could not be created (Not a directory)."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        if (!c.AsRootToo && ::geteuid() == 0)
            continue; // root removes anything
        Plugin->DestroyEditor();
        ASSERT_TRUE(Plugin->OpenEditor(nullptr));
        // What the run says of its wait (the pages' own failures aside).
        std::vector<std::string> told;
        YWindows::Get()->MessageViewer = [&told](const YString& text, YControl*, const YString& title)
        {
            if (title.ToStdString() == "Screenshots")
                told.push_back(text.ToStdString());
        };
        YWindows::DocumentationMode = true;
        YWindows::GenerateScreenshots = false;
        YWindows::GenerateDocumentation = true;
        c.Make();
        if (std::filesystem::exists(std::filesystem::symlink_status(mutex)))
            age(c.Age);
        YPluginDocumentationTimer& timer = Editor().GetToolbar().GetDocumentationTimer();
        YMainLoop::UseManualClock(true);
        timer.Start();
        YMainLoop::AdvanceClock(YPluginDocumentationTimer::FirstDelayMs + 100);
        EXPECT_TRUE(told.empty());
        YMainLoop::AdvanceClock(YPluginDocumentationTimer::MutexRetryMs + 100);
        YMainLoop::UseManualClock(false);
        EXPECT_EQ(timer.IsFinished(), c.TakenOver);
        if (c.Told.empty())
            EXPECT_TRUE(told.empty());
        else
            EXPECT_EQ(told, std::vector<std::string>{c.Told});
        // A run that took it over removes it at its end; a waiting one leaves it to its holder.
        if (!std::filesystem::exists(aside))
            EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(mutex)), !c.TakenOver);
        // A link goes, not the file it names.
        if (std::filesystem::exists(elsewhere))
            EXPECT_EQ(ReadWhole(elsewhere), self + "\n");
        std::filesystem::remove(elsewhere);
        if (std::filesystem::exists(std::filesystem::symlink_status(mutex + "/locked")))
            ::chmod((mutex + "/locked").c_str(), 0755);
        std::error_code ignored;
        std::filesystem::remove_all(mutex, ignored);
        if (std::filesystem::exists(aside))
        {
            std::filesystem::remove(folder);
            std::filesystem::rename(aside, folder);
        }
        // No temporary of the mutex file is left.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().find("MUTEX"), std::string::npos) << entry.path();
    }
}

// The pictures go to the user's own "SCREENSHOTS" folder, also when a shared folder of the
// maker exists in /var/tmp (any local user could make it, or links in it); one of the user's
// folders that is a link is refused, and nothing is written through it.
TEST_F(YPluginDocumentationTest, ScreenshotsGoOnlyToTheUsersOwnFolder)
{
    const std::filesystem::path shared = "/var/tmp/Quorvane/SCREENSHOTS";
    std::error_code error;
    const bool made = !std::filesystem::exists(shared, error) && std::filesystem::create_directories(shared, error);
    const std::filesystem::path user = Folder / "Quorvane" / "SCREENSHOTS";
    EXPECT_EQ(YPluginDocumentationTimer::GetScreenshotFolder().ToStdString(), user.string());
    if (made)
    {
        std::filesystem::remove(shared, error);
        std::filesystem::remove(shared.parent_path(), error);
    }

    std::vector<YString> errors;
    const auto run = [this, &errors]
    {
        Plugin->DestroyEditor();
        YWindows::DocumentationMode = YWindows::GenerateScreenshots = true;
        YWindows::GenerateDocumentation = false;
        ASSERT_TRUE(Plugin->OpenEditor(nullptr));
        YWindows::Get()->MessageViewer = [&errors](const YString& text, YControl*, const YString&)
        { errors.push_back(text); };
        YPluginDocumentationTimer& timer = Editor().GetToolbar().GetDocumentationTimer();
        YMainLoop::UseManualClock(true);
        timer.Start();
        YMainLoop::AdvanceClock(YPluginDocumentationTimer::FirstDelayMs);
        for (int step = 0; step < 8 && !timer.IsFinished(); ++step)
            YMainLoop::AdvanceClock(YPluginDocumentationTimer::StepMs);
        YMainLoop::UseManualClock(false);
        EXPECT_TRUE(timer.IsFinished());
    };
    const std::filesystem::path elsewhere = Folder / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    std::filesystem::remove_all(user);
    std::filesystem::create_directory_symlink(elsewhere, user);
    run();
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToStdString(), "The folder \"" + user.string() +
                                           "\" is a link or not a folder of your own; nothing is written through it.");
}
