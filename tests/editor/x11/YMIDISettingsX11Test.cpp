// The MIDI settings window of the product's editor on a real X server (Xvfb when no display is
// set), opened from the editor in this process and operated with xdotool as a user would: a row is chosen, its
// switch turned on, its channel stepped, and MIDI learn takes a controller the blocks receive.
// Every wait follows the window's progress; CTest's time-out stops a broken run.
#include "../../core/YCoreTestSupport.h"

#include "editor/YPluginEditor.h"
#include "editor/midi/YControllerEditor.h"
#include "editor/midi/YMIDISettings.h"
#include "foundation/events/YEventProcessor.h"
#include "foundation/threads/YMainLoop.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YWindows.h"
#include "gui/native/x11/YWindowSystemX11.h"
#include "gui/standard/YSelector.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace
{

// A connection held for the whole program: the launcher's X server ends with its last client.
class DisplayKeeper : public ::testing::Environment
{
public:
    void SetUp() override { Keeper = XOpenDisplay(nullptr); }
    void TearDown() override
    {
        if (Keeper)
            XCloseDisplay(Keeper);
    }

private:
    Display* Keeper = nullptr;
};

const auto* const KeeperEnvironment = ::testing::AddGlobalTestEnvironment(new DisplayKeeper);

class YX11MIDISettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* home = std::getenv("XDG_DATA_HOME"))
            DataHome = home;
        Folder = std::filesystem::temp_directory_path() / ("yk_x11_midi_" + std::to_string(::getpid()));
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        ::setenv("XDG_DATA_HOME", Folder.c_str(), 1);
        YWindows::GPUMode = 0;
        auto system = std::make_unique<YWindowSystemX11>();
        System = system.get();
        Windows = std::make_unique<YWindows>(std::move(system));
        YAudioPlugin::SetWindowSystemStarter([] { return YWindows::Get() != nullptr; });
        YPluginEditor::Install();
        Plugin = MakeProductPlugin(44100.0);
        ASSERT_NE(Plugin, nullptr);
        ASSERT_TRUE(Plugin->OpenEditor(nullptr));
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

    // Serves the windows until the condition holds.
    void PumpUntil(const std::function<bool()>& condition)
    {
        while (!condition())
        {
            YMainLoop::Pump(10);
            Windows->OnTimer();
            System->DispatchEvents();
        }
    }
    // Runs xdotool to its end while the windows are served.
    void Xdotool(const std::string& actions)
    {
        const std::string done = (Folder / "done").string();
        std::filesystem::remove(done);
        const std::string script = "xdotool " + actions + " >/dev/null 2>&1; echo $? >'" + done + "'";
        const pid_t child = ::fork();
        if (child == 0)
        {
            ::execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        PumpUntil([&] { return std::filesystem::exists(done) && std::filesystem::file_size(done) > 0; });
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    // "mousemove --window W x y click 1" at a point of a control (in its own coordinates).
    std::string ClickAt(YControl* window, YControl* control, int x, int y)
    {
        const YRect rect = control->GetRectInWindow();
        char window_id[32];
        std::snprintf(window_id, sizeof window_id, "0x%lx", System->GetXWindow(window));
        return std::string("mousemove --window ") + window_id + " " + std::to_string(rect.x1 + x) + " " +
               std::to_string(rect.y1 + y) + " click 1";
    }

    std::string DataHome;
    std::filesystem::path Folder;
    YWindowSystemX11* System = nullptr;
    std::unique_ptr<YWindows> Windows;
    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
};

} // namespace

TEST_F(YX11MIDISettingsTest, TheWindowOpensFromTheEditorAndIsOperatedWithTheMouse)
{
    Plugin->ControllersEnabled = true;
    auto& editor = *static_cast<YPluginEditor*>(Plugin->GetEditor());
    YControllerEditor& window = ShowMIDISettings(editor);
    PumpUntil([&] { return System->IsVisible(&window) && window.GetControllerList()->GetVisibleItems() > 4; });
    YControllerListBox* list = window.GetControllerList();

    // A click on row 4 makes it current; one on its check box switches the record on.
    const YRectT<int> row = list->GetItemRect(4);
    Xdotool(ClickAt(&window, list, row.x2 - 20, (row.y1 + row.y2) / 2));
    PumpUntil([&] { return window.GetControllerRow() == 4; });
    const YRectT<int> box = list->GetCheckBoxRect(4);
    Xdotool(ClickAt(&window, list, (box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2));
    PumpUntil([&] { return YLoadValue(Plugin->GetController(4).Enabled.AsSwitch.Value); });
    EXPECT_FALSE(YLoadValue(Plugin->GetController(3).Enabled.AsSwitch.Value));

    // The channel's right arrow steps the row's channel from "All" to 1.
    YControl* midi = list->GetParent()->FindControl("MIDI");
    auto* channel = dynamic_cast<YSwitcher*>(midi->FindControl("Channel"));
    ASSERT_NE(channel, nullptr);
    const YSize size = channel->GetSize();
    Xdotool(ClickAt(&window, channel, size.x - 8, size.y / 2));
    PumpUntil([&] { return Plugin->GetController(4).Channel != 0; });
    EXPECT_EQ(Plugin->GetController(4).Channel, 1);
    EXPECT_EQ(Plugin->GetController(3).Channel, 0);

    // Learn on, then CC 7 on channel 2 reaches the row through the blocks.
    midi->GetCaptionButton(0)->Click();
    PumpUntil([&] { return window.IsLearningControllers(); });
    std::vector<float> silence(512, 0.0f);
    RenderStereo(*Plugin, silence, silence, 256, {{10, {0xB1, 7, 100}}});
    Plugin->OnTimer();
    PumpUntil([&] { return Plugin->GetController(4).Controller == 7; });
    EXPECT_EQ(Plugin->GetController(4).Channel, 2);
    EXPECT_EQ(dynamic_cast<YSwitcher*>(midi->FindControl("Controller"))->GetValue()->GetText(),
              YString("Global 007 Volume"));
}
