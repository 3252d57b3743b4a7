// The window module and the start of the GUI object: the first-run style wizard, where the style
// configuration comes from, the module tick, the services that share the GUI object, and the
// cursor override scopes.
#include "YGuiTestSupport.h"

#include "module/YServiceParameters.h"
#include "gui/controls/YCursorOverrideSuspend.h"
#include "gui/controls/YWaitCursor.h"
#include "gui/controls/YWindowsModule.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/styles/YTexturedStyle.h"
#include "streams/xml/YXmlItem.h"
#include "styles/YStyleTestSupport.h"

#include <fstream>

namespace
{

// A start of the GUI as a plug-in makes it: a window module, the offscreen window system, the
// styles that the build installs as the machine-wide ones, and a user folder of the test's own.
class YWindowsStartTest : public ::testing::Test
{
protected:
    // Each test gets a folder under the temp directory named after the process id and the test,
    // used as XDG_DATA_HOME for user settings, while XDG_DATA_DIRS points at the build's data
    // folder where the machine-wide styles are.
    void SetUp() override
    {
        Folder =
            std::filesystem::temp_directory_path() / ("yk_winstart_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes anything left over from an earlier run with the same process id and test name.
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        ::setenv("XDG_DATA_HOME", Folder.c_str(), 1);
        const char* dirs = std::getenv("XDG_DATA_DIRS");
        SavedDirs = dirs ? dirs : "";
        // HadDirs tells an unset variable from an empty one so that TearDown can unset it instead
        // of setting it to empty.
        HadDirs = dirs != nullptr;
        ::setenv("XDG_DATA_DIRS", YK_BINARY_DIR "/data", 1);
        YWindows::FirstRunStyleWizard = true;
        YWindows::PerPluginStyleSettings = true;
        // WizardRuns counts how often a wizard window was built; the window has state saving off
        // so that it writes no state file.
        YWindows::StyleWizardFactory = [this]() -> std::unique_ptr<YControl>
        {
            WizardRuns++;
            auto wizard = std::make_unique<YWindow>(nullptr, "StyleWizard", "Wizard");
            wizard->SetFlag(YFlagAutoSaveState, false);
            return wizard;
        };
    }
    // Puts back the static settings the tests change; EditorMode returns to Buttons because
    // several tests set it through a configuration.
    void TearDown() override
    {
        YWindows::StyleWizardFactory = nullptr;
        YWindows::FirstRunStyleWizard = false;
        YWindows::EditorMode = YEditorMode::Buttons;
        if (HadDirs)
            ::setenv("XDG_DATA_DIRS", SavedDirs.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_DIRS");
        std::filesystem::remove_all(Folder);
    }

    // A window system whose modal runs end at once with the result.
    static std::unique_ptr<YWindowSystemOffscreen> EndingModalRunsWith(int result)
    {
        auto system = std::make_unique<YWindowSystemOffscreen>();
        YWindowSystemOffscreen* raw = system.get();
        system->SetModalScript([raw, result](YControl* window, int) { raw->AbortModal(window, result); });
        return system;
    }

    static std::unique_ptr<YWindowsModule> MakeModule()
    {
        auto module = std::make_unique<YWindowsModule>();
        // The module name is also the name of the plug-in's own settings folder, as in
        // Folder/Quorvane/TestPlugin in a later test.
        module->SetModuleName("TestPlugin");
        return module;
    }

    std::filesystem::path Folder;
    std::string SavedDirs;
    bool HadDirs = false;
    int WizardRuns = 0;
};

} // namespace

TEST_F(YWindowsStartTest, AFirstStartAsksForTheWizardOnceWithoutAModalLoopAndSavesTheConfiguration)
{
    int modalRuns = 0;
    // Makes a fresh system for each call because CreateInstance takes ownership of the one it is
    // given; every modal run is counted and ended with 2.
    const auto countingModalRuns = [&]
    {
        auto system = std::make_unique<YWindowSystemOffscreen>();
        YWindowSystemOffscreen* raw = system.get();
        system->SetModalScript(
            [raw, &modalRuns](YControl* window, int)
            {
                modalRuns++;
                raw->AbortModal(window, 2);
            });
        return system;
    };
    {
        auto module = MakeModule();
        YWindows::CreateInstance(module.get(), nullptr, nullptr, countingModalRuns());
        YWindows* windows = YWindows::Get();
        ASSERT_NE(windows, nullptr);
        EXPECT_TRUE(module->CreatedGlobalWindows);
        EXPECT_NE(dynamic_cast<YTexturedStyle*>(windows->GetDefaultStyle()), nullptr);
        // On this first start no configuration is found, which shows as -1.
        EXPECT_EQ(windows->StyleConfigurationState, -1);
        // Nothing is shown while the host's call creates the GUI: the first editor serves the
        // request.
        EXPECT_EQ(WizardRuns, 0);
        EXPECT_EQ(modalRuns, 0);
        EXPECT_TRUE(windows->IsStyleWizardRequested());
        // The settings for state -1 are already saved by the start, so the next start finds a
        // configuration.
        EXPECT_TRUE(std::filesystem::exists(windows->GetStyleSettingsPath(-1).ToStdString()));
        // Later calls find the object and do nothing.
        YWindows::CreateInstance(module.get(), nullptr, nullptr, countingModalRuns());
        EXPECT_EQ(YWindows::Get(), windows);
        // One editor takes the request.
        EXPECT_TRUE(windows->TakeStyleWizardRequest());
        EXPECT_FALSE(windows->TakeStyleWizardRequest());
    }
    // The module that created the object deleted it.
    EXPECT_EQ(YWindows::Get(), nullptr);

    // The next start finds the configuration: no request.
    auto module = MakeModule();
    YWindows::CreateInstance(module.get(), nullptr, nullptr, countingModalRuns());
    EXPECT_FALSE(YWindows::Get()->IsStyleWizardRequested());
    // A start that finds the saved configuration reports 1 and turns off the static first-run
    // switch.
    EXPECT_EQ(YWindows::Get()->StyleConfigurationState, 1);
    EXPECT_FALSE(YWindows::FirstRunStyleWizard);
    EXPECT_EQ(modalRuns, 0);
}

TEST_F(YWindowsStartTest, TheWizardFinishedWithOkSavesWhereItsCallerAsks)
{
    auto module = MakeModule();
    // With the first-run switch off, no request is made and the wizard runs only when called.
    YWindows::FirstRunStyleWizard = false;
    YWindows::CreateInstance(module.get(), nullptr, nullptr, EndingModalRunsWith(1));
    YWindows* windows = YWindows::Get();
    EXPECT_EQ(WizardRuns, 0);
    EXPECT_FALSE(std::filesystem::exists(windows->GetStyleSettingsPath(0).ToStdString()));
    // The modal run ends with 1 (OK), so the wizard reports success and saves only to the path for
    // 0.
    EXPECT_TRUE(windows->RunStyleWizard(nullptr, 0));
    EXPECT_TRUE(std::filesystem::exists(windows->GetStyleSettingsPath(0).ToStdString()));
    EXPECT_FALSE(std::filesystem::exists(windows->GetStyleSettingsPath(1).ToStdString()));

    // A wizard that cannot be built is reported in the error box.
    std::vector<std::string> errors;
    // Captures the error box text instead of showing it.
    windows->MessageViewer = [&](const YString& text, YControl*, const YString&)
    { errors.push_back(text.ToStdString()); };
    // A factory that throws makes RunStyleWizard show the message, return false and save nothing.
    YWindows::StyleWizardFactory = []() -> std::unique_ptr<YControl> { throw YException("The wizard is broken."); };
    EXPECT_FALSE(windows->RunStyleWizard(nullptr, 1));
    EXPECT_EQ(errors, std::vector<std::string>{"The wizard is broken."});
    EXPECT_FALSE(std::filesystem::exists(windows->GetStyleSettingsPath(1).ToStdString()));
}

TEST_F(YWindowsStartTest, WithoutItsOwnFileThePluginsDefaultsOverrideTheSharedFile)
{
    auto module = MakeModule();
    // Writes only the shared file, one level below the data home, with a style, an editor mode and
    // both resize factors.
    std::filesystem::create_directories(Folder / "Quorvane");
    std::ofstream(Folder / "Quorvane" / "StyleSettings.cfg")
        << R"(<?xml version="1.0" encoding="utf-8"?><StyleConfiguration Style="Base" EditorMode="Knobs" )"
           R"(ResizeX="1.5" ResizeY="1.5"/>)";
    // The defaults passed to CreateInstance override EditorMode and ResizeY, while Style and
    // ResizeX still come from the shared file, giving Base, 1.5, 1.25 and Sliders; the state is 0.
    YXmlItem defaults("StyleConfiguration");
    defaults.SetAttribute("EditorMode", "Sliders");
    defaults.SetAttribute("ResizeY", "1.25");
    YWindows::CreateInstance(module.get(), &defaults, nullptr, EndingModalRunsWith(2));
    YWindows* windows = YWindows::Get();
    EXPECT_EQ(windows->StyleConfigurationState, 0);
    EXPECT_EQ(WizardRuns, 0);
    EXPECT_EQ(YWindows::EditorMode, YEditorMode::Sliders);
    YXmlItem stored("StyleConfiguration");
    windows->StoreStyleConfiguration(stored);
    EXPECT_EQ(stored.GetAttributeWithDefault("Style", "").ToStdString(), "Base");
    EXPECT_DOUBLE_EQ(stored.GetAttributeWithDefault("ResizeX", "").ToDouble(), 1.5);
    EXPECT_DOUBLE_EQ(stored.GetAttributeWithDefault("ResizeY", "").ToDouble(), 1.25);
    EXPECT_EQ(stored.GetAttributeWithDefault("EditorMode", "").ToStdString(), "Sliders");

    // Resetting deletes the plug-in's own file and reads the shared one again.
    windows->SaveStyleConfiguration(1);
    ASSERT_TRUE(std::filesystem::exists(windows->GetStyleSettingsPath(1).ToStdString()));
    windows->ResetStyleSettings(nullptr);
    EXPECT_FALSE(std::filesystem::exists(windows->GetStyleSettingsPath(1).ToStdString()));
    EXPECT_EQ(windows->StyleConfigurationState, 0);
    EXPECT_EQ(YWindows::EditorMode, YEditorMode::Knobs);
}

TEST_F(YWindowsStartTest, AStyleInTheModulesResourcesIgnoresTheConfigurationFiles)
{
    auto module = MakeModule();
    // A style file with one root attribute is built, then packed as the only entry, "ystyle", of a
    // resource file without cursors, which is loaded into the module's resources.
    YTestStyleFile style;
    style.RootAttributes = R"(MainColor0="12345678")";
    std::vector<uint8_t> styleBytes = style.Build();
    YTestStyleFile resources;
    resources.WithCursors = false;
    resources.Body.clear();
    resources.AddBytes("ystyle", styleBytes);
    YMemoryStream stream;
    resources.Load(stream);
    module->GetResources().Load(stream);

    // The plug-in's own file sets an editor mode and the same attribute; both must be ignored, so
    // EditorMode keeps the Sliders set before the start and the style keeps the value from the
    // resource.
    std::filesystem::create_directories(Folder / "Quorvane" / "TestPlugin");
    std::ofstream(Folder / "Quorvane" / "TestPlugin" / "StyleSettings.cfg")
        << R"(<?xml version="1.0" encoding="utf-8"?><StyleConfiguration EditorMode="Knobs" MainColor0="FF0000FF"/>)";
    YWindows::EditorMode = YEditorMode::Sliders;
    YWindows::CreateInstance(module.get(), nullptr, nullptr, EndingModalRunsWith(2));
    YWindows* windows = YWindows::Get();
    EXPECT_EQ(YWindows::EditorMode, YEditorMode::Sliders);
    EXPECT_EQ(windows->StyleConfigurationState, 0);
    EXPECT_EQ(WizardRuns, 0);
    YXmlItem stored("StyleConfiguration");
    windows->GetDefaultStyle()->SaveSettings(stored);
    EXPECT_EQ(stored.GetAttributeWithDefault("MainColor0", "").ToStdString(), "12345678");
}

TEST_F(YWindowsStartTest, AStyleThatCannotBeSetUpLeavesNoObjectBehind)
{
    ::setenv("XDG_DATA_DIRS", (Folder / "nothing").c_str(), 1);
    auto module = MakeModule();
    try
    {
        YWindows::CreateInstance(module.get(), nullptr, nullptr, EndingModalRunsWith(2));
        FAIL() << "The start should fail without styles.";
    }
    catch (const YException& error)
    {
        EXPECT_EQ(error.GetMessage().ToStdString(),
                  "Could not load required resources. The software hasn't been installed correctly. Please reinstall "
                  "the software and contact our support if it won't help.");
    }
    // A failed start leaves no global object and does not mark the module as its creator.
    EXPECT_EQ(YWindows::Get(), nullptr);
    EXPECT_FALSE(module->CreatedGlobalWindows);

    // Without a window system given or a factory to make one there is nothing to start either.
    EXPECT_THROW(YWindows::CreateInstance(module.get(), nullptr, std::make_unique<YStyle>(), nullptr), YException);
    EXPECT_EQ(YWindows::Get(), nullptr);
}

namespace
{

// Counts the calls of its two handlers, one for ticks and one for a posted event.
struct YTickCounter : YEventTarget
{
    void OnTick(YOnNotifyParams*) { Ticks++; }
    void OnPosted(YOnNotifyParams*) { Posted++; }
    int Ticks = 0;
    int Posted = 0;
};

} // namespace

TEST_F(YGuiTest, TheModuleTickRunsTheTickEventPostedEventsAndTheInvalidRegions)
{
    YWindowsModule module;
    YTickCounter counter;
    module.TickEvent.AddHandler(&counter, &YTickCounter::OnTick);
    YEvent<YOnNotifyParams> posted;
    posted.AddHandler(&counter, &YTickCounter::OnPosted);
    // The posted event is queued on the global processor; the module's timer delivers it later.
    posted.Post(&YEventProcessor::GetGlobal(), YOnNotifyParams());

    auto window = std::make_unique<YWindow>(nullptr, "w", "Window");
    window->SetFlag(YFlagAutoSaveState, false);
    YLayoutTop* layout = new YLayoutTop(window.get());
    auto* control = new YRecordingControl(window.get(), "c", {50, 40});
    layout->AddControl(control);
    window->ShowWindow();
    System->AdvanceClock(50);
    // The invalidation is not yet passed to the system, so the window's dirty rectangle is still
    // empty.
    control->InvalidateRect({0, 0, 9, 9});
    EXPECT_TRUE(System->GetDirtyRect(window.get()).IsEmpty());

    // One timer call runs the tick handlers and the posted event and hands the invalid region to
    // the window system in window coordinates, so the control's 0..9 square is shifted by its
    // window offset.
    module.OnTimer();
    EXPECT_EQ(counter.Ticks, 1);
    EXPECT_EQ(counter.Posted, 1);
    YSize offset = control->GetWindowOffset();
    EXPECT_EQ(System->GetDirtyRect(window.get()), (YRectT<int>{offset.x, offset.y, offset.x + 9, offset.y + 9}));
    // The module did not create the GUI object and leaves it alone.
    EXPECT_FALSE(module.CreatedGlobalWindows);
}

TEST_F(YGuiTest, TheModulesServicesShareTheGuiObjectWithALoadedLibrary)
{
    YWindowsModule loaded;
    loaded.Initialize();
    // The second module stands for a loaded library; its timer is stopped so that only the calls
    // below act.
    loaded.StopTimer();
    YWindows* own = Windows.get();
    // Clears the global object, so that it can come back only through the configuration service
    // given its pointer as parameter 0.
    YWindows::Adopt(nullptr);
    YServiceParameters parameters;
    parameters.SetPointer(0, own);
    EXPECT_EQ(loaded.CallService("YWindowsConfiguration", parameters), 0);
    EXPECT_EQ(YWindows::Get(), own);

    YServiceParameters style;
    style.SetText(0, "Walnut");
    // The style services take the style name as text parameter 0 and return 0 on success.
    EXPECT_EQ(loaded.CallService("YWindowsCreateStyle", style), 0);
    EXPECT_EQ(loaded.CallService("YWindowsRegisterStyle", style), 0);
}

TEST_F(YGuiTest, ASuspendedCursorOverrideComesBackAfterTheScope)
{
    auto window = std::make_unique<YWindow>(nullptr, "w", "Window");
    window->SetFlag(YFlagAutoSaveState, false);
    YLayoutTop* layout = new YLayoutTop(window.get());
    layout->AddControl(new YRecordingControl(window.get(), "c", {50, 40}));
    window->ShowWindow();
    window->SetFlag(YFlagActive);
    YRectT<int> frame = System->GetFrame(window.get());
    System->SetMousePositionOnScreen({frame.x1 + 20, frame.y1 + 20});
    System->AdvanceClock(25);
    // The mouse is placed 20 pixels inside the frame and the clock advanced; the assertion checks
    // that the system then sees the window under the cursor.
    ASSERT_EQ(System->GetWindowUnderCursor(), window.get());

    std::vector<std::pair<int, YStdCursor>> seen;
    // Records the forced cursor value and the cursor the system last set, once at each step of the
    // nested scopes.
    auto note = [&] { seen.push_back({Windows->ForcedCursor, System->GetLastCursor()}); };
    {
        YWaitCursor outer;
        note();
        {
            YCursorOverrideSuspend suspend;
            note();
            {
                YWaitCursor inner;
                note();
            }
            note();
        }
        note();
    }
    note();
    // Inside a wait scope the cursor is Wait (forced 1); a suspend scope gives Arrow (-1) until a
    // wait scope opens inside it; each closing scope brings back the state from before it opened.
    std::vector<std::pair<int, YStdCursor>> expected{
        {1, YStdCursor::Wait},   {-1, YStdCursor::Arrow}, {1, YStdCursor::Wait},
        {-1, YStdCursor::Arrow}, {1, YStdCursor::Wait},   {-1, YStdCursor::Arrow},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(YWindowsStartTest, TheStyleWizardOfTheDialogsFinishesWithNextOnEveryPageAndSavesTheStyle)
{
    // Without a factory the wizard built from the dialogs runs.
    YWindows::StyleWizardFactory = nullptr;
    YWindows::FirstRunStyleWizard = false;
    auto module = MakeModule();
    auto system = std::make_unique<YWindowSystemOffscreen>();
    YWindowSystemOffscreen* offscreen = system.get();
    std::string title;
    int clicks = 0;
    offscreen->SetModalScript(
        [&](YControl* window, int iteration)
        {
            // Skips the first two iterations, then on each later iteration presses and releases
            // the mouse at the centre of the Next button.
            if (iteration < 2)
                return;
            title = window->GetCaption().ToStdString();
            YControl* next = window->FindControl("Next");
            ASSERT_NE(next, nullptr);
            YRect rect = next->GetRectInWindow();
            int x = (rect.x1 + rect.x2) / 2, y = (rect.y1 + rect.y2) / 2;
            offscreen->InjectMouse(window, YMsgLeftDown, x, y);
            offscreen->InjectMouse(window, YMsgLeftUp, x, y);
            clicks++;
        });
    YWindows::CreateInstance(module.get(), nullptr, nullptr, std::move(system));
    YWindows* windows = YWindows::Get();
    // Finishing with Next on every page saves the configuration at the path for 1.
    EXPECT_TRUE(windows->RunStyleWizard(nullptr, 1));
    EXPECT_EQ(title, "User interface configuration wizard");
    // Introduction, style, size, editor mode, tips.
    EXPECT_GE(clicks, 5);
    EXPECT_TRUE(std::filesystem::exists(windows->GetStyleSettingsPath(1).ToStdString()));
}
