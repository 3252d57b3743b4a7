// Every hosted test starts with no top-level window of the plug-in left on the screen, and leaves
// none behind: without a window manager a window left over stacks above the next test's windows
// and takes its clicks. After a test the check waits for the plug-in's windows to go, and fails the
// test that left one that stays; the windows of other clients found at the start are not counted.
#include "tests/support/YRunUntil.h"
#include "tests/support/YX11HostWindow.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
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
    void OnTestEnd(const ::testing::TestInfo&) override { WaitForNone("after the test"); }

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

    Display* Connection = nullptr;
    std::vector<Window> Known;
};

const bool LeftoverWindowsRegistered = []
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new YHostedLeftoverWindows);
    return true;
}();

} // namespace
