// The pointer and pop-up menus on the X window system: which presses pair into double clicks,
// and, while a window manager runs, a menu that goes on the screen as large as its rows and where
// it was placed from the first time it opens on, whatever the manager does with the requests of
// the windows it manages.
// Before the X headers, whose macros clash with names of these.
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YMenu.h"

#include "YX11TestSupport.h"

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

int RedirectRefused = 0;
int NoteRefusal(Display*, XErrorEvent* error)
{
    RedirectRefused = error->error_code;
    return 0;
}

// A window manager that takes the requests of the windows it manages and answers none of them,
// as a busy one does for a while: what the server does by itself is all a window gets.
class SilentWindowManager
{
public:
    SilentWindowManager() : Connection(XOpenDisplay(nullptr))
    {
        if (Connection == nullptr)
            return;
        RedirectRefused = 0;
        XErrorHandler previous = XSetErrorHandler(NoteRefusal);
        XSelectInput(Connection, DefaultRootWindow(Connection), SubstructureRedirectMask);
        XSync(Connection, False);
        XSetErrorHandler(previous);
        Running = RedirectRefused == 0;
    }
    ~SilentWindowManager()
    {
        if (Connection != nullptr)
            XCloseDisplay(Connection);
    }
    SilentWindowManager(const SilentWindowManager&) = delete;
    SilentWindowManager& operator=(const SilentWindowManager&) = delete;

    // The window's size and place as the server has them, and whether it is on the screen.
    XWindowAttributes Attributes(unsigned long window) const
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(Connection, window, &attributes);
        return attributes;
    }

    Display* Connection;
    bool Running = false;
};

// Notes the left presses it is sent: 1 a press, 2 the second press of a double click.
class PressRecorder : public YControl
{
public:
    explicit PressRecorder(YControl* parent) : YControl(parent, "presses") { SetFlag(YFlagReceivesInput); }
    void GetContentSize(int& w, int& h) override
    {
        w = 200;
        h = 120;
    }
    bool OnMessage(YWindowMessage& message) override
    {
        if (message.type == YMsgLeftDown)
            Presses.push_back(1);
        else if (message.type == YMsgLeftDoubleClick)
            Presses.push_back(2);
        else if (message.type == YMsgLeftUp)
            ++Releases;
        return true;
    }
    std::vector<int> Presses;
    int Releases = 0;
};

} // namespace

TEST_F(YX11Test, QuickPressesAtOnePlacePairIntoDoubleClicksUnlessThePointerMovedAway)
{
    auto window = std::make_unique<YWindow>(nullptr, "w", "Window");
    window->SetFlag(YFlagAutoSaveState, false);
    YLayoutTop* layout = new YLayoutTop(window.get());
    auto* recorder = new PressRecorder(window.get());
    layout->AddControl(recorder);
    window->MoveWindow(60, 60);
    window->ShowWindow();
    PumpUntil([&] { return System->IsVisible(window.get()); });
    const YRect rect = recorder->GetRectInWindow();
    const std::string at = " mousemove --window " + Hex(System->GetXWindow(window.get())) + " " +
                           std::to_string((rect.x1 + rect.x2) / 2) + " " + std::to_string((rect.y1 + rect.y2) / 2);
    // Four drags from one place, quicker than a double click lasts: four presses.
    std::string drags = "xdotool";
    for (int drag = 0; drag < 4; ++drag)
        drags += at + " mousedown 1 mousemove_relative -- 0 -20 mouseup 1";
    RunServed(drags);
    PumpUntil([&] { return recorder->Releases == 4; });
    EXPECT_EQ(recorder->Presses, (std::vector<int>{1, 1, 1, 1}));
    // Two clicks without a move are a double click. The pointer moves out of the pair's reach
    // first, so the clicks pair with nothing before them.
    recorder->Presses.clear();
    DoubleClick(window.get(), (rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2);
    PumpUntil([&] { return recorder->Releases == 6; });
    EXPECT_EQ(recorder->Presses, (std::vector<int>{1, 2}));
}

TEST_F(YX11Test, AMenuOpensAsLargeAsItsRowsWhereItWasPlacedWhileAWindowManagerHoldsRequestsBack)
{
    SilentWindowManager manager;
    ASSERT_NE(manager.Connection, nullptr);
    if (!manager.Running)
        GTEST_SKIP() << "Another window manager runs on this display.";
    // Each opening makes a new menu, as the editor's settings menu does.
    for (int opening = 0; opening < 3; ++opening)
    {
        SCOPED_TRACE(opening);
        auto menu = std::make_unique<YMenu>(nullptr, "SettingsMenu");
        for (const char* row : {"Settings", "Set default settings", "Style", "Sliders", "Knobs", "Buttons"})
            menu->AddItem(std::make_unique<YMenuItem>(YString(row), YString("What it does"), -1, 1));
        menu->Show(nullptr);
        const unsigned long window = System->GetXWindow(menu.get());
        PumpUntil([&] { return manager.Attributes(window).map_state == IsViewable; });
        const XWindowAttributes shown = manager.Attributes(window);
        const YSize size = menu->GetEffectiveSize();
        EXPECT_GT(size.x, 100);
        EXPECT_GT(size.y, 6 * 18);
        EXPECT_EQ(shown.width, size.x);
        EXPECT_EQ(shown.height, size.y);
        const YRectT<int> frame = System->GetFrame(menu.get());
        EXPECT_EQ(shown.x, frame.x1);
        EXPECT_EQ(shown.y, frame.y1);
        menu.reset();
    }
}
