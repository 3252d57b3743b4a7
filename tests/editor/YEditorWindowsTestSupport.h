// The product plug-in with its editor over the offscreen window system, open in the product style
// a test names for the windows and menus the editor opens, or not yet open.
#pragma once

#include "../core/YCoreTestSupport.h"
#include "../gui/YGuiTestSupport.h"
#include "tests/support/YGestureRecordingHost.h"

#include "editor/YPluginEditor.h"
#include "foundation/events/YEventProcessor.h"
#include "foundation/threads/YMainLoop.h"
#include "gui/dialogs/YDialogs.h"
#include "gui/styles/YTexturedStyle.h"
#include "modulation/multi/YMultiParameter.h"
#include "module/YLibrary.h"
#include "streams/xml/YXmlItem.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The library with its machine-wide data folder inside a test's folder while it lives (the user
// folder is the test's already), the test's thread its main thread; the tests after it find the
// machine-wide folder where it was.
class YScopedTestLibrary
{
public:
    explicit YScopedTestLibrary(const std::filesystem::path& folder)
    {
        const char* dirs = std::getenv("XDG_DATA_DIRS");
        Saved = dirs != nullptr ? std::optional<std::string>(dirs) : std::nullopt;
        std::filesystem::create_directories(folder / "global");
        ::setenv("XDG_DATA_DIRS", (folder / "global").c_str(), 1);
        YLibraryInitialize();
        // The test's thread stays the main thread: it runs what is posted there.
        YMainLoop::Stop();
    }
    ~YScopedTestLibrary()
    {
        YLibraryFinalize();
        if (Saved)
            ::setenv("XDG_DATA_DIRS", Saved->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_DIRS");
    }
    YScopedTestLibrary(const YScopedTestLibrary&) = delete;
    YScopedTestLibrary& operator=(const YScopedTestLibrary&) = delete;

private:
    std::optional<std::string> Saved;
};

// Removes a file when the scope ends, however the test leaves it.
struct YRemoveAtEnd
{
    std::filesystem::path Path;
    ~YRemoveAtEnd()
    {
        std::error_code error;
        std::filesystem::remove(Path, error);
    }
};

// The product plug-in over the offscreen window system with its editor installed, not yet open,
// reporting to a host adapter of the type a test names.
template <class HostAdapter>
class YProductEditorTestOf : public YGuiTest
{
protected:
    void SetUp() override
    {
        YGuiTest::SetUp();
        MakeProduct();
    }
    void TearDown() override
    {
        ReleaseProduct();
        YGuiTest::TearDown();
    }
    // The plug-in with the editor installed, reporting to the host; and its release.
    void MakeProduct()
    {
        YAudioPlugin::SetWindowSystemStarter([] { return YWindows::Get() != nullptr; });
        YPluginEditor::Install();
        Plugin = MakeProductPlugin(44100.0);
        ASSERT_NE(Plugin, nullptr);
        Plugin->SetHostAdapter(&Host);
    }
    void ReleaseProduct()
    {
        Plugin.reset();
        YAudioPlugin::SetEditorMaker(nullptr);
        YAudioPlugin::SetWindowSystemStarter(nullptr);
    }

    YPluginEditor& Editor() { return *static_cast<YPluginEditor*>(Plugin->GetEditor()); }
    YControl* Top() { return Editor().GetControl(); }
    // Runs what the main thread has been given, windows painted before and after.
    void RunMainThread()
    {
        System->Pump();
        YMainLoop::Pump(0);
        YEventProcessor::GetGlobal().ProcessEvents();
        System->Pump();
    }
    // A left click in the middle of a control of a window, and what it gave the main thread.
    void ClickCentre(YControl* window, YControl* control)
    {
        ASSERT_NE(control, nullptr);
        const YRect rect = control->GetRectInWindow();
        const int x = (rect.x1 + rect.x2) / 2, y = (rect.y1 + rect.y2) / 2;
        System->InjectMouse(window, YMsgLeftDown, x, y);
        System->InjectMouse(window, YMsgLeftUp, x, y);
        RunMainThread();
    }

    HostAdapter Host;
    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
};
using YProductEditorTest = YProductEditorTestOf<YRecordingHostAdapter>;

// The editor open on the virtual clock in the editor mode the test names, for the gestures its
// controls send the host; the mode is set back as it was when the test ends.
class YGestureEditorTest : public YProductEditorTestOf<YGestureRecordingHost>
{
protected:
    void SetUp() override
    {
        YGuiTest::SetUp();
        YMainLoop::UseManualClock(true);
        YMainLoop::Pump(0);
        ModeBefore = YWindows::EditorMode;
        YWindows::EditorMode = Mode();
        ASSERT_NO_FATAL_FAILURE(MakeProduct());
        ASSERT_TRUE(Plugin->OpenEditor(nullptr));
        System->Pump();
    }
    void TearDown() override
    {
        ReleaseProduct();
        YWindows::EditorMode = ModeBefore;
        YMainLoop::UseManualClock(false);
        YGuiTest::TearDown();
    }
    virtual YEditorMode Mode() const = 0;

private:
    YEditorMode ModeBefore = YWindows::EditorMode;
};

// The same with the framework's message and question boxes, as the plug-in library's GUI object
// has them; a test's modal script goes with the test.
class YProductEditorDialogsTest : public YProductEditorTest
{
protected:
    void SetUp() override
    {
        YProductEditorTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        YInstallDialogs(*Windows);
    }
    void TearDown() override
    {
        Plugin.reset();
        System->SetModalScript(nullptr);
        YUninstallDialogs();
        YProductEditorTest::TearDown();
    }
};

// The same with the editor open, in the product style a test names.
class YEditorWindowsTest : public YProductEditorTest
{
protected:
    void SetUp() override
    {
        YProductEditorTest::SetUp();
        if (HasFatalFailure())
            return;
        if (const char* name = GetStyleName())
        {
            auto style = std::make_unique<YTexturedStyle>();
            style->SetStylesFolder(YString(YK_BINARY_DIR "/data/Quorvane/YTexturedStyles"));
            YXmlItem settings("StyleConfiguration");
            settings.SetAttribute("Style", name);
            style->LoadSettings(settings);
            style->LoadStyleDefinition(Windows.get());
            Windows->SetDefaultStyle(std::move(style));
        }
        ASSERT_TRUE(Plugin->OpenEditor(nullptr));
    }
    void TearDown() override
    {
        Plugin.reset();
        // Shared by every multiparameter and not stored: a test's "Lock" stays with the test.
        YMultiParameter::SettingsLocked = false;
        YProductEditorTest::TearDown();
    }
    // The product style the test paints in; null for the plain one.
    virtual const char* GetStyleName() const { return nullptr; }
    // Posted events delivered, windows painted.
    void Deliver()
    {
        YEventProcessor::GetGlobal().ProcessEvents();
        System->Pump();
    }
    // Blocks of silence with MIDI messages in them, as a host sends them, then the plug-in timer.
    void Receive(const std::vector<YTestMIDIEvent>& events)
    {
        std::vector<float> silence(512, 0.0f);
        RenderStereo(*Plugin, silence, silence, 256, events);
        Plugin->OnTimer();
        YEventProcessor::GetGlobal().ProcessEvents();
    }
    // One block of silence through the host entry; the number of heap allocations it made.
    long CountBlockAllocations(const std::vector<YMIDIMessage>& messages = {});
    template <class T>
    static T* Find(YControl* root, const char* name)
    {
        return dynamic_cast<T*>(root->FindControl(name));
    }
};
