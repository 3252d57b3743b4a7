// The set-up of the X window system's tests: a GUI object over YWindowSystemX11 on the display
// the launcher provides, a user data folder of its own, the main loop pumped by hand, and helpers
// that run the X tools a user or another program would run.
#pragma once

#include "foundation/events/YEventProcessor.h"
#include "foundation/threads/YMainLoop.h"
#include "graphics/drawing/YDrawer.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/controls/YWindows.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/native/x11/YWindowSystemX11.h"
#include "tests/support/YRunUntil.h"
#include "tests/support/YX11DoubleClick.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

class YX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A parameterised test's name ends in "/N": one folder, not a folder in a folder.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        Folder = std::filesystem::temp_directory_path() / ("yk_x11_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        ::setenv("XDG_DATA_HOME", Folder.c_str(), 1);
        YWindows::GPUMode = 0;
        auto system = std::make_unique<YWindowSystemX11>();
        System = system.get();
        Windows = std::make_unique<YWindows>(std::move(system));
    }
    void TearDown() override
    {
        YEventProcessor::GetGlobal().ProcessEvents();
        Windows.reset();
        YWindows::GPUMode = 1;
        YWindows::GPUModeChosen = false;
        std::filesystem::remove_all(Folder);
    }

    // Pumps the main loop (and the module tick's flush) until the condition holds.
    void PumpUntil(const std::function<bool()>& condition, const std::string& what = {},
                   const char* file = __builtin_FILE(), int line = __builtin_LINE())
    {
        YRunUntil(
            condition,
            [&]
            {
                YMainLoop::Pump(10);
                Windows->OnTimer();
                System->DispatchEvents();
            },
            what, file, line);
    }

    // Runs a shell command to its end while the main loop keeps serving this process's windows
    // and selections; returns its standard output.
    std::string RunServed(const std::string& command)
    {
        std::string output;
        std::string file = (Folder / "output").string();
        std::string script = "(" + command + ") >'" + file + "' 2>/dev/null; echo $? >'" + file + ".done'";
        std::filesystem::remove(file + ".done");
        pid_t child = ::fork();
        if (child == 0)
        {
            ::execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        PumpUntil([&] { return std::filesystem::exists(file + ".done"); }, "the command ends: " + command);
        int status = 0;
        ::waitpid(child, &status, 0);
        FILE* read = std::fopen(file.c_str(), "rb");
        if (read)
        {
            char buffer[4096];
            size_t got;
            while ((got = std::fread(buffer, 1, sizeof buffer, read)) > 0)
                output.append(buffer, got);
            std::fclose(read);
        }
        return output;
    }

    // A double click at a point of a window, from a connection of the test's own as from a user's
    // device, its presses handled together by the server (YX11DoubleClick).
    void DoubleClick(YControl* window, int x, int y)
    {
        Display* user = XOpenDisplay(nullptr);
        ASSERT_NE(user, nullptr);
        YX11DoubleClick(user, System->GetXWindow(window), x, y);
        XCloseDisplay(user);
    }

    static std::string Hex(unsigned long window)
    {
        char text[32];
        std::snprintf(text, sizeof text, "0x%lx", window);
        return text;
    }

    std::filesystem::path Folder;
    YWindowSystemX11* System = nullptr;
    std::unique_ptr<YWindows> Windows;
};

// Paints bands of colours that differ in every channel, so a picture compared pixel by pixel
// shows any swapped or shifted channel.
class YBandsControl : public YControl
{
public:
    explicit YBandsControl(YControl* parent, YSize size = {120, 80}) : YControl(parent, "bands"), Content(size) {}
    void GetContentSize(int& w, int& h) override
    {
        w = Content.x;
        h = Content.y;
    }
    void Paint(YDrawer& drawer) override
    {
        YSize size = GetEffectiveSize();
        for (int band = 0; band < 8; band++)
        {
            int x1 = band * size.x / 8, x2 = (band + 1) * size.x / 8 - 1;
            drawer.FillRectangle({x1, 0, x2, size.y / 2 - 1},
                                 YColor(band * 32, 255 - band * 30, (band * 71) & 255, 255), YColorOp::Copy);
            drawer.FillRectangle({x1, size.y / 2, x2, size.y - 1}, YColor(250 - band * 20, band * 9, 200, 255),
                                 YColorOp::Copy);
        }
    }
    YSize Content;
};

// Receives click events.
struct YClickCounter : YEventTarget
{
    void OnClick(YOnClickParams* params) { Clicks.push_back(static_cast<YControl*>(params->sender)); }
    std::vector<YControl*> Clicks;
};
