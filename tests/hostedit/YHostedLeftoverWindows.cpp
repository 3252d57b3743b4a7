// Every hosted test starts with no top-level window of the plug-in left on the screen, and leaves
// none behind: without a window manager a window left over stacks above the next test's windows
// and takes its clicks. Before and after each test the check waits for the plug-in's windows to go:
// one that stays fails the test after the wait's bound, the wait's line naming the window and
// the test. The windows of other clients found at the start are not counted.
// Nor does a test leave a key or a pointer button held in the server: a held key repeats into the
// next test's windows (Escape closes its dialogs and menus), a held button turns its clicks into
// drags. The test that leaves one fails, and what it left held is released.
#include <gtest/gtest.h>

#include "tests/support/YRunUntil.h"
#include "tests/support/YX11HostWindow.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

class YHostedLeftoverWindows : public ::testing::EmptyTestEventListener
{
public:
    void OnTestProgramStart(const ::testing::UnitTest&) override
    {
        Connection = XOpenDisplay(nullptr);
        if (Connection != nullptr)
            Known = YX11HostWindow::ViewableTopLevels(Connection);
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        if (Connection != nullptr)
            XCloseDisplay(Connection);
        Connection = nullptr;
    }
    void OnTestStart(const ::testing::TestInfo& test) override { WaitForNone("before " + Name(test)); }
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        WaitForNone("after " + Name(test));
        ReleaseHeld();
    }

private:
    static std::string Name(const ::testing::TestInfo& test)
    {
        return std::string(test.test_suite_name()) + "." + test.name();
    }
    // The viewable top-level windows that are not another client's.
    std::vector<Window> Left() const
    {
        std::vector<Window> left;
        for (Window window : YX11HostWindow::ViewableTopLevels(Connection))
            if (std::find(Known.begin(), Known.end(), window) == Known.end())
                left.push_back(window);
        return left;
    }
    // Waits for the plug-in's windows to go; the wait's line names those that show when it begins.
    void WaitForNone(const std::string& when)
    {
        if (Connection == nullptr)
            return;
        std::string names;
        for (Window window : Left())
        {
            char* name = nullptr;
            names += " \"" + std::string(XFetchName(Connection, window, &name) && name ? name : "") + "\"";
            if (name != nullptr)
                XFree(name);
        }
        // A wait that fails has written its failure; the listener goes on with the next test.
        try
        {
            YWaitFor([&] { return Left().empty(); }, "the plug-in's windows" + names + " close " + when);
        }
        catch (const YWaitExpired&)
        {
        }
    }

    void ReleaseHeld()
    {
        if (Connection == nullptr)
            return;
        char keymap[32] = {};
        XQueryKeymap(Connection, keymap);
        std::string keys;
        for (int code = 8; code < 256; ++code)
            if (keymap[code / 8] & (1 << (code % 8)))
                if (const char* name = XKeysymToString(XkbKeycodeToKeysym(Connection, KeyCode(code), 0, 0)))
                    keys += std::string(" ") + name;
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int mask = 0;
        XQueryPointer(Connection, DefaultRootWindow(Connection), &root, &child, &rootX, &rootY, &x, &y, &mask);
        std::string buttons, releases;
        for (int button = 1; button <= 5; ++button)
            if (mask & (Button1Mask << (button - 1)))
            {
                buttons += " " + std::to_string(button);
                releases += " mouseup " + std::to_string(button);
            }
        if (keys.empty() && buttons.empty())
            return;
        ADD_FAILURE() << "The test left held:" << (keys.empty() ? "" : " the keys" + keys)
                      << (buttons.empty() ? "" : " the pointer buttons" + buttons);
        std::system(("xdotool" + (keys.empty() ? std::string() : " keyup" + keys) + releases).c_str());
    }

    Display* Connection = nullptr;
    std::vector<Window> Known;
};

const bool LeftoverWindowsRegistered = []
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new YHostedLeftoverWindows);
    return true;
}();

} // namespace
