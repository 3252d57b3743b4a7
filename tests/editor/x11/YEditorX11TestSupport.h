// The product plug-in with its editor open on a real X server (Xvfb when no display is set), for
// the tests that operate the editor's windows with xdotool as a user would: the user folder in a
// folder of the test, the X window system, the style a test names, and a loop that serves the
// windows and the plug-in's timer until a condition holds. A wait's bound stops a broken run.
#pragma once

#include "../../core/YCoreTestSupport.h"

#include "editor/YPluginEditor.h"
#include "foundation/events/YEventProcessor.h"
#include "foundation/threads/YMainLoop.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YWindows.h"
#include "gui/native/x11/YWindowSystemX11.h"
#include "gui/styles/YTexturedStyle.h"
#include "streams/xml/YXmlItem.h"
#include "tests/support/YRunUntil.h"
#include "tests/support/YX11DoubleClick.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class YEditorX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* home = std::getenv("XDG_DATA_HOME"))
            DataHome = home;
        Folder = std::filesystem::temp_directory_path() / ("yk_x11_editor_" + std::to_string(::getpid()));
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        ::setenv("XDG_DATA_HOME", Folder.c_str(), 1);
        YWindows::GPUMode = 0;
        auto system = std::make_unique<YWindowSystemX11>();
        System = system.get();
        Windows = std::make_unique<YWindows>(std::move(system));
        if (const char* name = GetStyleName())
        {
            auto style = std::make_unique<YTexturedStyle>();
            style->SetStylesFolder(YString(YK_DATA_DIRS "/Quorvane/YTexturedStyles"));
            YXmlItem settings("StyleConfiguration");
            settings.SetAttribute("Style", name);
            style->LoadSettings(settings);
            style->LoadStyleDefinition(Windows.get());
            Windows->SetDefaultStyle(std::move(style));
        }
        YAudioPlugin::SetWindowSystemStarter([] { return YWindows::Get() != nullptr; });
        YPluginEditor::Install();
        Plugin = MakeProductPlugin(44100.0, GetBlockLength());
        ASSERT_NE(Plugin, nullptr);
        ASSERT_TRUE(Plugin->OpenEditor(GetHostView()));
    }
    void TearDown() override
    {
        Plugin.reset();
        YAudioPlugin::SetEditorMaker(nullptr);
        YAudioPlugin::SetWindowSystemStarter(nullptr);
        YEventProcessor::GetGlobal().ProcessEvents();
        Windows.reset();
        YWindows::GPUMode = 1;
        YWindows::GPUModeChosen = false;
        std::filesystem::remove_all(Folder);
        ::setenv("XDG_DATA_HOME", DataHome.c_str(), 1);
    }
    // The product style the editor paints in; null for the plain one.
    virtual const char* GetStyleName() const { return nullptr; }
    // The host's window the editor is embedded in; null: a window of the editor's own.
    virtual void* GetHostView() const { return nullptr; }
    // The longest block the plug-in is set up for.
    virtual int GetBlockLength() const { return 4096; }

    YPluginEditor& Editor() { return *static_cast<YPluginEditor*>(Plugin->GetEditor()); }
    // Serves the windows and the plug-in's timer until the condition holds.
    void PumpUntil(const std::function<bool()>& condition, const std::string& what = {},
                   const char* file = __builtin_FILE(), int line = __builtin_LINE())
    {
        YRunUntil(
            condition, [this] { ServeOnce(); }, what, file, line);
    }
    // One pass of the main loop, the windows' and the plug-in's timers and the X events.
    void ServeOnce()
    {
        YMainLoop::Pump(10);
        Windows->OnTimer();
        Plugin->OnTimer();
        System->DispatchEvents();
    }
    // Runs a shell script to its end while the windows are served (a modal window the script
    // opens runs its own loop meanwhile).
    void RunScript(const std::string& script)
    {
        const std::string done = (Folder / "done").string();
        std::filesystem::remove(done);
        const std::string wrapped = "( " + script + " ) >/dev/null 2>&1; echo $? >'" + done + "'";
        const pid_t child = ::fork();
        if (child == 0)
        {
            ::execl("/bin/sh", "sh", "-c", wrapped.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        PumpUntil([&] { return std::filesystem::exists(done) && std::filesystem::file_size(done) > 0; },
                  "the script ends: " + script);
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    void Xdotool(const std::string& actions) { RunScript("xdotool " + actions); }
    // A double click at the middle of a rectangle of a window, its presses handled together by the
    // server (YX11DoubleClick).
    void DoubleClickAt(YControl* window, const YRect& rect)
    {
        YX11DoubleClick(System->GetDisplay(), System->GetXWindow(window), (rect.x1 + rect.x2) / 2,
                        (rect.y1 + rect.y2) / 2);
    }
    static std::string Hex(unsigned long window)
    {
        char text[32];
        std::snprintf(text, sizeof text, "0x%lx", window);
        return text;
    }
    // "mousemove --window W x y click 1" at a point of a control (in its own coordinates).
    std::string ClickAt(YControl* window, YControl* control, int x, int y)
    {
        const YRect rect = control->GetRectInWindow();
        return "mousemove --window " + Hex(System->GetXWindow(window)) + " " + std::to_string(rect.x1 + x) + " " +
               std::to_string(rect.y1 + y) + " click 1";
    }
    // The xdotool actions that move to the middle of a rectangle of a window and act there.
    std::string ActAt(YControl* window, const YRect& rect, const std::string& action = "click 1")
    {
        return "mousemove --window " + Hex(System->GetXWindow(window)) + " " + std::to_string((rect.x1 + rect.x2) / 2) +
               " " + std::to_string((rect.y1 + rect.y2) / 2) + " " + action;
    }

    std::string DataHome;
    std::filesystem::path Folder;
    YWindowSystemX11* System = nullptr;
    std::unique_ptr<YWindows> Windows;
    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
};
