// What the window system asks of the desktop and its host: activation through the window manager,
// the work area of the monitor a window is on, clipboard contents too large for one request, and
// keys an embedded editor hands back to its host.
#include "gui/standard/YClipboard.h"
#include "gui/native/x11/YClipboardX11.h"
#include "presets/YClipboardStore.h"

#include "YX11TestSupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

#include <fstream>
#include <poll.h>

namespace
{

// The test's own connection in the role of a window manager: it announces what it supports and
// the work area on the root window, and removes both again.
struct YFakeWindowManager
{
    YFakeWindowManager()
    {
        Connection = XOpenDisplay(nullptr);
        Root = DefaultRootWindow(Connection);
        Supported = XInternAtom(Connection, "_NET_SUPPORTED", False);
        ActiveWindow = XInternAtom(Connection, "_NET_ACTIVE_WINDOW", False);
        WorkArea = XInternAtom(Connection, "_NET_WORKAREA", False);
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        XGetWindowProperty(Connection, Root, Supported, 0, 1, False, AnyPropertyType, &type, &format, &count, &after,
                           &data);
        // A real window manager runs on this display: leave it alone.
        Foreign = type != None;
        if (data)
            XFree(data);
    }
    ~YFakeWindowManager()
    {
        if (!Foreign)
        {
            XDeleteProperty(Connection, Root, Supported);
            XDeleteProperty(Connection, Root, WorkArea);
        }
        XCloseDisplay(Connection);
    }
    void Support(Atom atom)
    {
        XChangeProperty(Connection, Root, Supported, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&atom), 1);
        XSync(Connection, False);
    }
    void SetWorkArea(long x, long y, long width, long height)
    {
        long area[4] = {x, y, width, height};
        XChangeProperty(Connection, Root, WorkArea, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(area), 4);
        XSync(Connection, False);
    }
    Display* Connection;
    Window Root;
    Atom Supported, ActiveWindow, WorkArea;
    bool Foreign = false;
};

std::unique_ptr<YWindow> MakeWindow(int x, int y, int width)
{
    auto window = std::make_unique<YWindow>(nullptr, "w", "Window");
    window->SetFlag(YFlagAutoSaveState, false);
    // Shown where it is placed, not centred.
    window->SetFlag(YFlagMoveToScreenCenter, false);
    YLayoutTop* layout = new YLayoutTop(window.get());
    layout->AddControl(new YBandsControl(window.get(), {width, 60}));
    window->MoveWindow(x, y);
    return window;
}

} // namespace

TEST_F(YX11Test, AWindowIsActivatedThroughTheWindowManagerWhenItSupportsIt)
{
    YFakeWindowManager manager;
    if (manager.Foreign)
        GTEST_SKIP() << "A window manager runs on this display.";
    auto window = MakeWindow(40, 40, 80);
    window->ShowWindow();
    PumpUntil([&] { return System->IsVisible(window.get()); });
    Window own = System->GetXWindow(window.get());

    // Without a window manager the window takes the focus itself.
    System->BringToFront(window.get());
    PumpUntil(
        [&]
        {
            Window focus;
            int revert;
            XGetInputFocus(manager.Connection, &focus, &revert);
            return focus == own;
        });

    // With one, it asks the manager (an application's request) and leaves the focus to it.
    manager.Support(manager.ActiveWindow);
    XSelectInput(manager.Connection, manager.Root, SubstructureNotifyMask);
    XSync(manager.Connection, False);
    XSetInputFocus(manager.Connection, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(manager.Connection, False);
    System->BringToFront(window.get());
    XEvent request{};
    PumpUntil(
        [&]
        {
            while (XPending(manager.Connection))
            {
                XNextEvent(manager.Connection, &request);
                if (request.type == ClientMessage && request.xclient.message_type == manager.ActiveWindow)
                    return true;
            }
            return false;
        });
    EXPECT_EQ(request.xclient.window, own);
    EXPECT_EQ(request.xclient.data.l[0], 1);
    Window focus;
    int revert;
    XGetInputFocus(manager.Connection, &focus, &revert);
    EXPECT_NE(focus, own);
}

TEST_F(YX11Test, TheDesktopOfAWindowIsTheWorkAreaOfItsMonitor)
{
    YFakeWindowManager manager;
    if (manager.Foreign)
        GTEST_SKIP() << "A window manager runs on this display.";
    Display* display = manager.Connection;
    int major = 0, minor = 0;
    ASSERT_TRUE(XRRQueryVersion(display, &major, &minor));
    ASSERT_TRUE(major > 1 || minor >= 5) << "RandR 1.5 is needed for monitors.";
    XRRScreenResources* resources = XRRGetScreenResources(display, manager.Root);
    ASSERT_NE(resources, nullptr);
    ASSERT_GE(resources->noutput, 1);
    RROutput output = resources->outputs[0];

    // Two monitors side by side: a narrow one of 500 pixels on the left and the primary one of
    // 780 on the right.
    Atom leftName = XInternAtom(display, "YK-LEFT", False), rightName = XInternAtom(display, "YK-RIGHT", False);
    XRRMonitorInfo* left = XRRAllocateMonitor(display, 1);
    left->name = leftName;
    left->x = 0;
    left->y = 0;
    left->width = 500;
    left->height = 1024;
    left->mwidth = 130;
    left->mheight = 270;
    left->outputs[0] = output;
    XRRSetMonitor(display, manager.Root, left);
    XRRMonitorInfo* right = XRRAllocateMonitor(display, 0);
    right->name = rightName;
    right->primary = True;
    right->x = 500;
    right->y = 0;
    right->width = 780;
    right->height = 1024;
    right->mwidth = 200;
    right->mheight = 270;
    XRRSetMonitor(display, manager.Root, right);
    XSync(display, False);

    auto narrow = MakeWindow(40, 40, 600);
    auto wide = MakeWindow(700, 40, 600);
    narrow->ShowWindow();
    wide->ShowWindow();
    PumpUntil([&] { return System->IsVisible(narrow.get()) && System->IsVisible(wide.get()); });
    EXPECT_EQ(System->GetDesktopRect(narrow.get()), (YRectT<int>{0, 0, 499, 1023}));
    EXPECT_EQ(System->GetDesktopRect(wide.get()), (YRectT<int>{500, 0, 1279, 1023}));
    EXPECT_EQ(System->GetDesktopRect(nullptr), (YRectT<int>{500, 0, 1279, 1023}));

    // The manager's panels take the top 20 and the bottom 24 rows of the screen.
    manager.SetWorkArea(0, 20, 1280, 980);
    EXPECT_EQ(System->GetDesktopRect(narrow.get()), (YRectT<int>{0, 20, 499, 999}));
    EXPECT_EQ(System->GetDesktopRect(wide.get()), (YRectT<int>{500, 20, 1279, 999}));

    // A window of 600 pixels and more fits on the right monitor only.
    EXPECT_FALSE(Windows->EnsureWindowFitsTheScreen(narrow.get(), false, {0, 0}, nullptr));
    EXPECT_TRUE(Windows->EnsureWindowFitsTheScreen(wide.get(), false, {0, 0}, nullptr));

    XRRDeleteMonitor(display, manager.Root, leftName);
    XRRDeleteMonitor(display, manager.Root, rightName);
    XRRFreeMonitors(left);
    XRRFreeMonitors(right);
    XRRFreeScreenResources(resources);
    XSync(display, False);
}

TEST_F(YX11Test, LargeTextTravelsInPiecesBothWays)
{
    auto* clipboard = dynamic_cast<YClipboardX11*>(&YClipboardStore::Get());
    ASSERT_NE(clipboard, nullptr);
    // Three megabytes of numbered lines, with a character of two UTF-8 bytes in each.
    std::string text;
    for (int line = 0; text.size() < 3000000; line++)
        text += "line " + std::to_string(line) + " \xC3\xA9\n";
    YString sent;
    sent.SetUTF8(text.c_str());

    // Copied in an edit here. A requestor of the test's own is told that the text comes in pieces
    // and of its size; it goes away before taking them, and the transfer with it.
    YClipboard::SetText(sent);
    Display* requestor = XOpenDisplay(nullptr);
    Window asking = XCreateSimpleWindow(requestor, DefaultRootWindow(requestor), 0, 0, 1, 1, 0, 0, 0);
    Atom property = XInternAtom(requestor, "YK_PROBE", False);
    XConvertSelection(requestor, XInternAtom(requestor, "CLIPBOARD", False),
                      XInternAtom(requestor, "UTF8_STRING", False), property, asking, CurrentTime);
    XSync(requestor, False);
    XEvent answer{};
    PumpUntil([&] { return XCheckTypedWindowEvent(requestor, asking, SelectionNotify, &answer); });
    ASSERT_EQ(answer.xselection.property, property);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(requestor, asking, property, 0, 1, False, AnyPropertyType, &type, &format, &count, &after,
                       &data);
    EXPECT_EQ(type, XInternAtom(requestor, "INCR", False));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(static_cast<size_t>(reinterpret_cast<long*>(data)[0]), text.size());
    XFree(data);
    EXPECT_EQ(clipboard->GetPendingTransfers(), 1u);
    XDestroyWindow(requestor, asking);
    XCloseDisplay(requestor);
    PumpUntil([&] { return clipboard->GetPendingTransfers() == 0; });

    // Pasted by xclip.
    std::string pasted = RunServed("xclip -selection clipboard -o -target UTF8_STRING");
    EXPECT_EQ(pasted.size(), text.size());
    EXPECT_TRUE(pasted == text);
    PumpUntil([&] { return clipboard->GetPendingTransfers() == 0; });

    // Copied by xclip, pasted here.
    std::string reversed(text.rbegin(), text.rend());
    // Reversing turned each two-byte character around; put them back in order.
    for (size_t at = reversed.find("\xA9\xC3"); at != std::string::npos; at = reversed.find("\xA9\xC3", at + 2))
        reversed.replace(at, 2, "\xC3\xA9");
    std::string file = (Folder / "large.txt").string();
    std::ofstream(file, std::ios::binary) << reversed;
    RunServed("xclip -selection clipboard -i -loops 1 -quiet <'" + file + "' >/dev/null 2>&1 & sleep 0");
    PumpUntil(
        [&]
        {
            Display* probe = System->GetDisplay();
            Window owner = XGetSelectionOwner(probe, XInternAtom(probe, "CLIPBOARD", False));
            return owner != None && owner != clipboard->GetWindow();
        });
    YString received;
    PumpUntil(
        [&]
        {
            try
            {
                received = YClipboard::GetText();
            }
            catch (const YException&)
            {
            }
            return received.GetLength() > 0;
        });
    EXPECT_TRUE(received.ToStdString() == reversed);
}

namespace
{

// The editor as a host adapter makes it: a window control created for embedding.
class YEmbeddedPanel : public YControl
{
public:
    YEmbeddedPanel() : YControl(nullptr, "editor")
    {
        SetSizeField({200, 100});
        CreateEmbeddedWindow(0, true);
        SetFlag(YFlagAutoSaveState, false);
        YLayoutTop* layout = new YLayoutTop(this);
        layout->AddControl(new YBandsControl(this, {100, 50}));
    }
};

} // namespace

TEST_F(YX11Test, KeysAnEmbeddedEditorDoesNotTakeGoBackToTheHost)
{
    Display* host = XOpenDisplay(nullptr);
    ASSERT_NE(host, nullptr);
    Window hostWindow = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, 300, 200, 0, 0, 0);
    XSelectInput(host, hostWindow, KeyPressMask);
    XMapWindow(host, hostWindow);
    XSync(host, False);

    YEmbeddedPanel editor;
    System->EmbedWindow(&editor, reinterpret_cast<void*>(hostWindow), false);
    editor.ShowWindow();
    PumpUntil([&] { return System->IsVisible(&editor); });
    // A digit is always taken by the editor; a letter that no control takes goes to the host, and
    // so does Escape, which leaves the editor open: its window is the host's to close.
    RunServed("xdotool key --window " + Hex(System->GetXWindow(&editor)) + " 5 Escape x");
    std::vector<KeySym> received;
    PumpUntil(
        [&]
        {
            while (XPending(host))
            {
                XEvent event;
                XNextEvent(host, &event);
                if (event.type == KeyPress)
                    received.push_back(XLookupKeysym(&event.xkey, 0));
            }
            return !received.empty() && received.back() == XK_x;
        });
    EXPECT_EQ(received, (std::vector<KeySym>{XK_Escape, XK_x}));
    EXPECT_TRUE(System->IsVisible(&editor));
    EXPECT_TRUE(editor.IsVisible());
    System->EmbedWindow(&editor, nullptr, false);
    XDestroyWindow(host, hostWindow);
    XCloseDisplay(host);
}
