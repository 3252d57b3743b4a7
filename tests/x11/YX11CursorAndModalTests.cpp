// Cursors as the X server shows them (read back through XFixes at the pointer), modal runs nested
// in one another while the module tick goes on, a framework button clicked by another program,
// and the X window system made by the GUI object itself.
// Framework headers before the X headers, whose macros (None) clash with framework names.
#include "graphics/bitmaps/YCursor.h"
#include "gui/controls/YWindowsModule.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YClipboard.h"
#include "gui/styles/YTexturedStyle.h"
#include "streams/memory/YMemoryStream.h"
#include "plugin/base/YAudioPlugin.h"

#include "../gui/styles/YStyleTestSupport.h"
#include "YX11TestSupport.h"
#include "foundation/threads/YMainThread.h"
#include "tests/support/YHostThread.h"

#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>

#include <atomic>
#include <csignal>
#include <thread>
#include <sys/wait.h>

namespace
{

// The cursor picture the server shows, with its hot spot; premultiplied ARGB pixels.
struct YShownCursor
{
    int Width = 0, Height = 0, HotX = 0, HotY = 0;
    std::vector<uint32_t> Pixels;
    bool operator==(const YShownCursor& other) const
    {
        return Width == other.Width && Height == other.Height && HotX == other.HotX && HotY == other.HotY &&
               Pixels == other.Pixels;
    }
};

YShownCursor CursorAtPointer(Display* display)
{
    YShownCursor shown;
    if (XFixesCursorImage* image = XFixesGetCursorImage(display))
    {
        shown.Width = image->width;
        shown.Height = image->height;
        shown.HotX = image->xhot;
        shown.HotY = image->yhot;
        for (int i = 0; i < image->width * image->height; i++)
            shown.Pixels.push_back(static_cast<uint32_t>(image->pixels[i]));
        XFree(image);
    }
    return shown;
}

// A connection of the test's own with the XFixes extension.
struct YProbe
{
    YProbe()
    {
        Connection = XOpenDisplay(nullptr);
        int event, error;
        Fixes = Connection && XFixesQueryExtension(Connection, &event, &error);
    }
    ~YProbe()
    {
        for (Window window : Made)
            XDestroyWindow(Connection, window);
        if (Connection)
            XCloseDisplay(Connection);
    }
    // A mapped window of the probe showing a font cursor.
    Window MakeWindowWithCursor(unsigned int shape)
    {
        Window window = XCreateSimpleWindow(Connection, DefaultRootWindow(Connection), 700, 600, 60, 60, 0, 0, 0);
        Cursor cursor = XCreateFontCursor(Connection, shape);
        XDefineCursor(Connection, window, cursor);
        XFreeCursor(Connection, cursor);
        XMapRaised(Connection, window);
        XSync(Connection, False);
        Made.push_back(window);
        return window;
    }
    void PointAt(Window window, int x, int y)
    {
        XWarpPointer(Connection, None, window, 0, 0, 0, 0, x, y);
        XSync(Connection, False);
    }
    // What the server shows for a font cursor, read at a window of the probe's own.
    YShownCursor FontCursor(unsigned int shape)
    {
        PointAt(MakeWindowWithCursor(shape), 10, 10);
        return CursorAtPointer(Connection);
    }
    Display* Connection = nullptr;
    bool Fixes = false;
    std::vector<Window> Made;
};

// A window shown where it is placed: without centring on its first showing, windows placed
// apart do not cover each other.
std::unique_ptr<YWindow> MakeWindow(const char* name, int x, int y, YBandsControl** bands = nullptr)
{
    auto window = std::make_unique<YWindow>(nullptr, name, name);
    window->SetFlag(YFlagAutoSaveState, false);
    window->SetFlag(YFlagMoveToScreenCenter, false);
    YLayoutTop* layout = new YLayoutTop(window.get());
    auto* content = new YBandsControl(window.get(), {80, 60});
    layout->AddControl(content);
    window->MoveWindow(x, y);
    if (bands)
        *bands = content;
    return window;
}

} // namespace

TEST_F(YX11Test, AStyleCursorShowsItsPictureAndHotSpotAndIsMadeOncePerStyleCursor)
{
    YProbe probe;
    ASSERT_TRUE(probe.Fixes);
    // A style whose pen cursor is 16 x 16, left half opaque red, right half clear, with the
    // click point 3 right of and 5 below the corner.
    YBitmap pen({16, 16});
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            pen.GetRow(y)[x] = x < 8 ? YColor(255, 0, 0, 255) : YColor(0, 0, 0, 0);
    YTestStyleFile file;
    file.WithCursors = false;
    for (const char* name : {"arrow", "wait", "cross", "ibeam", "link", "no", "pen", "eraser", "selection", "move",
                             "size", "arrowud", "arrowlr", "hollow"})
        file.AddPicture(std::string("cursor") + name, std::string(name) == "pen" ? pen : YBitmap({4, 4}),
                        std::string(name) == "pen" ? R"(hotx="3" hoty="5")" : R"(hotx="1" hoty="1")");
    auto style = std::make_unique<YTexturedStyle>();
    YMemoryStream stream;
    file.Load(stream);
    style->LoadResources(stream);
    style->LoadStyleDefinition(Windows.get());
    YCursor* cursor = style->GetStdCursor(YStdCursor::Pen);
    Windows->SetDefaultStyle(std::move(style));

    auto first = MakeWindow("first", 20, 20);
    auto second = MakeWindow("second", 300, 20);
    first->ShowWindow();
    second->ShowWindow();
    PumpUntil([&] { return System->IsVisible(first.get()) && System->IsVisible(second.get()); });
    // The server's picture: premultiplied ARGB.
    YShownCursor expected{16, 16, 3, 5, {}};
    for (int i = 0; i < 16 * 16; i++)
        expected.Pixels.push_back(i % 16 < 8 ? 0xFFFF0000u : 0u);
    // Every cursor update of the windows asks for the pen now.
    Windows->ForcedCursor = static_cast<int>(YStdCursor::Pen);
    YObject* made = nullptr;
    for (YControl* window : {first.get(), second.get()})
    {
        probe.PointAt(System->GetXWindow(window), 30, 30);
        window->UpdateCursor();
        YShownCursor shown;
        PumpUntil(
            [&]
            {
                shown = CursorAtPointer(probe.Connection);
                return shown == expected;
            },
            "the style cursor at the pointer");
        // Both windows show the one native cursor made for the style cursor.
        if (!made)
            made = cursor->GetAttached().GetObject(0x44433357);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(cursor->GetAttached().GetObject(0x44433357), made);
    }
    Windows->ForcedCursor = -1;
}

TEST_F(YX11Test, CursorsWithoutAPictureShowTheSystemCursorOfTheirType)
{
    YProbe probe;
    ASSERT_TRUE(probe.Fixes);
    YBandsControl* bands = nullptr;
    auto window = MakeWindow("plain", 20, 20, &bands);
    window->ShowWindow();
    PumpUntil([&] { return System->IsVisible(window.get()); });

    struct Case
    {
        YStdCursor type;
        unsigned int shape;
    };
    const Case cases[] = {{YStdCursor::Link, XC_hand2},
                          {YStdCursor::IBeam, XC_xterm},
                          {YStdCursor::ArrowUD, XC_sb_v_double_arrow},
                          {YStdCursor::No, XC_fleur},
                          {YStdCursor::Size, XC_sb_h_double_arrow}};
    for (const Case& test : cases)
    {
        YShownCursor expected = probe.FontCursor(test.shape);
        ASSERT_GT(expected.Width, 0);
        // The framework's cursor update names only the type (the override here, so that every
        // update of the window agrees); the window's style has no picture for it, so the system
        // cursor of the type shows.
        Windows->ForcedCursor = static_cast<int>(test.type);
        probe.PointAt(System->GetXWindow(window.get()), 30, 30);
        window->UpdateCursor();
        PumpUntil([&] { return CursorAtPointer(probe.Connection) == expected; },
                  "the cursor of type " + std::to_string(static_cast<int>(test.type)));
        // The same for a style cursor given without a picture.
        System->ResetCursor(window.get());
        YCursor empty;
        System->SetCursor(window.get(), &empty, test.type);
        PumpUntil([&] { return CursorAtPointer(probe.Connection) == expected; },
                  "the cursor of type " + std::to_string(static_cast<int>(test.type)));
    }
    Windows->ForcedCursor = -1;
}

namespace
{

// Counts the module ticks; on each tick it may start a program once (as a user acting while a
// modal window is open).
struct YTickWatcher : YEventTarget
{
    void OnTick(YOnNotifyParams*)
    {
        Ticks++;
        if (Action)
            Action();
    }
    int Ticks = 0;
    std::function<void()> Action;
};

// Starts a shell command without waiting for it.
pid_t Launch(const std::string& command)
{
    pid_t child = ::fork();
    if (child == 0)
    {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return child;
}

// Calls a function on every click of a control.
struct YClickAction : YEventTarget
{
    void OnClick(YOnClickParams*)
    {
        Clicks++;
        if (Action)
            Action();
    }
    int Clicks = 0;
    std::function<void()> Action;
};

} // namespace

// The windows of these tests lie where they were placed, apart, as the server reports.
TEST_F(YX11Test, WindowsWithoutCentringShowWhereTheyWerePlaced)
{
    YProbe probe;
    auto left = MakeWindow("left", 20, 20);
    auto right = MakeWindow("right", 300, 20);
    left->ShowWindow();
    right->ShowWindow();
    PumpUntil([&] { return System->IsVisible(left.get()) && System->IsVisible(right.get()); });
    for (const auto& [window, x] : {std::pair{left.get(), 20}, std::pair{right.get(), 300}})
    {
        int rootX = -1, rootY = -1;
        Window child;
        XTranslateCoordinates(probe.Connection, System->GetXWindow(window), DefaultRootWindow(probe.Connection), 0, 0,
                              &rootX, &rootY, &child);
        EXPECT_EQ(rootX, x);
        EXPECT_EQ(rootY, 20);
    }
}

TEST_F(YX11Test, ModalRunsNestAndTheModuleTickGoesOnUntilTheyAreAborted)
{
    YWindowsModule module;
    YTickWatcher watcher;
    module.TickEvent.AddHandler(&watcher, &YTickWatcher::OnTick);
    module.StartTimer(YWindowsModule::TickMilliseconds);

    YBandsControl *ownerBands = nullptr, *outerBands = nullptr, *innerBands = nullptr;
    auto owner = MakeWindow("owner", 20, 20, &ownerBands);
    owner->ShowWindow();
    PumpUntil([&] { return System->IsVisible(owner.get()); });
    auto outer = MakeWindow("outer", 300, 20, &outerBands);
    auto inner = MakeWindow("inner", 600, 20, &innerBands);

    YClickAction ownerClicks, outerClicks, innerClicks;
    ownerBands->OnClick.AddHandler(&ownerClicks, &YClickAction::OnClick);
    outerBands->OnClick.AddHandler(&outerClicks, &YClickAction::OnClick);
    innerBands->OnClick.AddHandler(&innerClicks, &YClickAction::OnClick);

    int innerResult = -1, ticksBeforeInner = 0, ticksAfterInner = 0;
    // A click in the outer window opens the inner one modally inside the outer run; its click
    // ends it (the first abort wins), after which the outer run goes on until its own abort.
    outerClicks.Action = [&]
    {
        if (outerClicks.Clicks == 1)
        {
            ticksBeforeInner = watcher.Ticks;
            innerResult = inner->ShowModal(outer.get());
            ticksAfterInner = watcher.Ticks;
        }
        else
        {
            System->AbortModal(outer.get(), 1);
        }
    };
    innerClicks.Action = [&]
    {
        System->AbortModal(inner.get(), 2);
        System->AbortModal(inner.get(), 3);
    };
    auto clickCommand = [&](YControl* window)
    { return "xdotool mousemove --window " + Hex(System->GetXWindow(window)) + " 20 20 click 1"; };
    std::vector<pid_t> launched;
    bool outerClicked = false, innerClicked = false, outerClickedAgain = false;
    // The runs end as soon as their clicks arrive.
    watcher.Action = [&]
    {
        if (!outerClicked && System->IsVisible(outer.get()))
        {
            // A press on the owner while the outer window runs modally is not delivered.
            outerClicked = true;
            launched.push_back(Launch(clickCommand(owner.get()) + " && " + clickCommand(outer.get())));
        }
        else if (!innerClicked && System->IsVisible(inner.get()))
        {
            innerClicked = true;
            launched.push_back(Launch(clickCommand(inner.get())));
        }
        // Once the server has unmapped the inner window.
        else if (innerResult >= 0 && !outerClickedAgain && !System->IsVisible(inner.get()))
        {
            outerClickedAgain = true;
            launched.push_back(Launch(clickCommand(outer.get())));
        }
    };

    const YBlockingWait wait("the modal runs end on their clicks");
    int outerResult = outer->ShowModal(owner.get());
    watcher.Action = nullptr;
    for (pid_t child : launched)
        ::waitpid(child, nullptr, 0);

    EXPECT_EQ(outerResult, 1);
    EXPECT_EQ(innerResult, 2);
    EXPECT_EQ(ownerClicks.Clicks, 0);
    EXPECT_EQ(innerClicks.Clicks, 1);
    EXPECT_EQ(outerClicks.Clicks, 2);
    // The tick went on inside the inner run.
    EXPECT_GT(ticksAfterInner, ticksBeforeInner);
    module.StopTimer();
}

TEST_F(YX11Test, AButtonClickedByXdotoolSendsItsClickEvent)
{
    auto window = std::make_unique<YWindow>(nullptr, "w", "Window");
    window->SetFlag(YFlagAutoSaveState, false);
    YLayoutTop* layout = new YLayoutTop(window.get());
    YClickAction clicks;
    auto* button = new YButton(window.get(), "Ok", YContent("Ok", 25), &clicks, &YClickAction::OnClick);
    layout->AddControl(button);
    window->MoveWindow(60, 60);
    window->ShowWindow();
    PumpUntil([&] { return System->IsVisible(window.get()); });
    YRect rect = button->GetRectInWindow();
    RunServed("xdotool mousemove --window " + Hex(System->GetXWindow(window.get())) + " " +
              std::to_string((rect.x1 + rect.x2) / 2) + " " + std::to_string((rect.y1 + rect.y2) / 2) + " click 1");
    PumpUntil([&] { return clicks.Clicks == 1; });
}

TEST_F(YX11Test, ThePluginStartsTheGuiObjectWithTheXWindowSystem)
{
    Windows.reset();
    System = nullptr;
    // The styles that the build installs machine-wide.
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string savedDirs = dirs ? dirs : "";
    ::setenv("XDG_DATA_DIRS", YK_BINARY_DIR "/data", 1);
    YWindowSystemX11::InstallAsDefault();
    bool started = YAudioPlugin().InitializeYWindows();
    YWindows::WindowSystemFactory = nullptr;
    YAudioPlugin::SetWindowSystemStarter(nullptr);
    if (dirs)
        ::setenv("XDG_DATA_DIRS", savedDirs.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_DIRS");
    ASSERT_TRUE(started);
    ASSERT_NE(YWindows::Get(), nullptr);
    Windows.reset(YWindows::Get());
    System = dynamic_cast<YWindowSystemX11*>(Windows->GetWindowSystem());
    ASSERT_NE(System, nullptr);
    EXPECT_NE(dynamic_cast<YTexturedStyle*>(Windows->GetDefaultStyle()), nullptr);
    // The X clipboard serves the edits' text clipboard while the system lives.
    YClipboard::SetText(YString("from an edit"));
    EXPECT_EQ(RunServed("xclip -selection clipboard -o -target UTF8_STRING"), "from an edit");
}

namespace
{

// Counts its paints.
class YPaintCounter : public YControl
{
public:
    explicit YPaintCounter(YControl* parent) : YControl(parent, "painter") {}
    void GetContentSize(int& w, int& h) override
    {
        w = 60;
        h = 40;
    }
    void Paint(YDrawer& drawer) override
    {
        Paints++;
        YSize size = GetEffectiveSize();
        drawer.FillRectangle({0, 0, size.x - 1, size.y - 1}, YColor(Paints * 40, 0, 0, 255), YColorOp::Copy);
    }
    int Paints = 0;
};

// A timer of the test: its tick runs a step.
struct YStepTimer : YTimer
{
    ~YStepTimer() override { StopTimer(); }
    void OnTimer() override { Step(); }
    std::function<void()> Step;
};

} // namespace

TEST_F(YX11Test, AModalRunWithoutAWindowModuleStillMovesInvalidRegionsToTheScreen)
{
    auto dialog = std::make_unique<YWindow>(nullptr, "dialog", "Dialog");
    dialog->SetFlag(YFlagAutoSaveState, false);
    YLayoutTop* layout = new YLayoutTop(dialog.get());
    auto* painter = new YPaintCounter(dialog.get());
    layout->AddControl(painter);
    dialog->MoveWindow(80, 80);

    // Once the dialog has painted, a control marks itself for painting as controls do; the run
    // ends when that reached the screen.
    int paintsBefore = -1;
    YStepTimer steps;
    steps.Step = [&]
    {
        if (paintsBefore < 0 && painter->Paints > 0)
        {
            paintsBefore = painter->Paints;
            painter->InvalidateRect({0, 0, 9, 9});
        }
        else if (paintsBefore >= 0 && painter->Paints > paintsBefore)
            System->AbortModal(dialog.get(), 1);
    };
    steps.StartTimer(10);
    const YBlockingWait wait("the modal run ends once the marked region reached the screen");
    EXPECT_EQ(dialog->ShowModal(nullptr), 1);
}

TEST_F(YX11Test, TheWindowUnderThePointerIsTheTopmostOne)
{
    YProbe probe;
    auto lower = MakeWindow("lower", 100, 100);
    auto upper = MakeWindow("upper", 130, 120);
    lower->ShowWindow();
    upper->ShowWindow();
    PumpUntil([&] { return System->IsVisible(lower.get()) && System->IsVisible(upper.get()); });
    // A point that both windows cover, and one that only the lower covers.
    probe.PointAt(System->GetXWindow(upper.get()), 5, 5);
    PumpUntil([&] { return System->GetWindowUnderCursor() == upper.get(); });
    System->BringToFront(lower.get());
    PumpUntil([&] { return System->GetWindowUnderCursor() == lower.get(); });
    probe.PointAt(probe.MakeWindowWithCursor(XC_xterm), 5, 5);
    PumpUntil([&] { return System->GetWindowUnderCursor() == nullptr; });
}

TEST_F(YX11Test, AModalRunOnTheMessageThreadEndsWhenTheLoopStops)
{
    auto dialog = std::make_unique<YWindow>(nullptr, "dialog", "Dialog");
    dialog->SetFlag(YFlagAutoSaveState, false);
    dialog->MoveWindow(80, 80);
    YHostThread host;
    YMainLoop::Start();
    std::atomic<int> result{-1};
    std::atomic<bool> running{false};
    YMainThread::Post(
        [&]
        {
            // Runs within the modal run's loop.
            YMainThread::Post([&] { running = true; });
            result = dialog->ShowModal(nullptr);
        });
    YRunUntil([&] { return running.load(); }, [] { std::this_thread::yield(); },
              "the modal run serves the main thread");
    // The library's release does not wait for a user: the run ends cancelled.
    host.Call("YMainLoop::Stop", [] { YMainLoop::Stop(); });
    EXPECT_EQ(result.load(), int(YModalValue::Cancel));
    EXPECT_FALSE(YMainLoop::IsRunning());
}
