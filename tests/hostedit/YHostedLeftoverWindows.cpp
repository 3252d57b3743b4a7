// Every hosted test starts with no top-level window of the plug-in left on the screen, and leaves
// none behind: without a window manager a window left over stacks above the next test's windows
// and takes its clicks. After a test the check waits for the plug-in's windows to go, and fails the
// test that left one that stays; the windows of other clients found at the start are not counted.
// Nor does a test leave a key or a pointer button held in the server: a held key repeats into the
// next test's windows (Escape closes its dialogs and menus), a held button turns its clicks into
// drags. The test that leaves one fails, and what it left held is released.
#include "tests/support/YRunUntil.h"
#include "tests/support/YX11HostWindow.h"

#include <gtest/gtest.h>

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
    void OnTestStart(const ::testing::TestInfo&) override { WaitForNone("before the test"); }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        WaitForNone("after the test");
        ReleaseHeld();
    }

private:
    // The viewable top-level windows that are neither another client's nor reported already.
    std::vector<Window> Left() const
    {
        std::vector<Window> left;
        for (Window window : YX11HostWindow::ViewableTopLevels(Connection))
            if (std::find(Known.begin(), Known.end(), window) == Known.end())
                left.push_back(window);
        return left;
    }
    void WaitForNone(const char* when)
    {
        if (Connection == nullptr || YWaitFor([&] { return Left().empty(); }))
            return;
        std::string names;
        for (Window window : Left())
        {
            char* name = nullptr;
            names += " \"" + std::string(XFetchName(Connection, window, &name) && name ? name : "") + "\"";
            if (name != nullptr)
                XFree(name);
            Known.push_back(window);
        }
        ADD_FAILURE() << "Windows of the plug-in still show " << when << ":" << names;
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
