// The X window system's alert on the display the launcher provides: it shows a window of its own
// with the title and the text while the caller goes on, and the close box, Return or a click on
// "OK" end it; a second text while one shows is not shown over it. A plug-in whose editor cannot
// start shows it over the host's window that was to hold the editor.
#include "gui/native/x11/YX11Alert.h"
#include "foundation/core/YException.h"
#include "module/YModuleHelpers.h"
#include "tests/plugin/YTestAudioPlugin.h"
#include "tests/support/YRunUntil.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

namespace
{
class YX11AlertTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Display = XOpenDisplay(nullptr);
        ASSERT_NE(Display, nullptr);
    }
    void TearDown() override
    {
        YX11Alert::Close();
        if (Display != nullptr)
            XCloseDisplay(Display);
    }
    bool Viewable(::Window window)
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes(Display, window, &attributes) != 0 && attributes.map_state == IsViewable;
    }
    std::string Title(::Window window)
    {
        char* name = nullptr;
        std::string title;
        if (XFetchName(Display, window, &name) != 0 && name != nullptr)
        {
            title = name;
            XFree(name);
        }
        return title;
    }
    void Send(::Window window, XEvent& event)
    {
        XSendEvent(Display, window, False, NoEventMask, &event);
        XFlush(Display);
    }

    ::Display* Display = nullptr;
};
} // namespace

TEST_F(YX11AlertTest, TheAlertShowsItsTextWithoutHoldingTheCallerAndEachWayOfClosingEndsIt)
{
    enum Way
    {
        CloseBox,
        ReturnKey,
        OkClick
    };
    for (const Way way : {CloseBox, ReturnKey, OkClick})
    {
        SCOPED_TRACE(int(way));
        ASSERT_TRUE(YX11Alert::Show(YString("Could not load required resources. The software hasn't been installed "
                                            "correctly. Please reinstall the software and contact our support if "
                                            "it won't help."),
                                    YString("Error")));
        const ::Window window = YX11Alert::GetWindow();
        ASSERT_NE(window, 0u);
        YWaitFor([&] { return Viewable(window); }, "the alert shows");
        EXPECT_EQ(Title(window), "Error");
        // One at a time: a second text does not cover the first.
        EXPECT_FALSE(YX11Alert::Show(YString("Another"), YString("Error")));
        EXPECT_EQ(YX11Alert::GetWindow(), window);

        XWindowAttributes attributes;
        ASSERT_NE(XGetWindowAttributes(Display, window, &attributes), 0);
        XEvent event{};
        switch (way)
        {
            case CloseBox:
                event.xclient.type = ClientMessage;
                event.xclient.window = window;
                event.xclient.message_type = XInternAtom(Display, "WM_PROTOCOLS", False);
                event.xclient.format = 32;
                event.xclient.data.l[0] = long(XInternAtom(Display, "WM_DELETE_WINDOW", False));
                break;
            case ReturnKey:
                event.xkey.type = KeyPress;
                event.xkey.window = window;
                event.xkey.display = Display;
                event.xkey.keycode = XKeysymToKeycode(Display, XStringToKeysym("Return"));
                break;
            case OkClick:
                // The button stands in the middle of the bottom.
                event.xbutton.type = ButtonRelease;
                event.xbutton.window = window;
                event.xbutton.button = Button1;
                event.xbutton.x = attributes.width / 2;
                event.xbutton.y = attributes.height - 20 - 13;
                break;
        }
        Send(window, event);
        YWaitFor([] { return YX11Alert::GetWindow() == 0; }, "the alert closes");
    }
}

// A host's window as a window manager leaves it (a frame around the host's top-level window,
// which carries WM_STATE) or as a bare server does (the top-level is the root's child), with the
// editor's parent two levels inside: the alert of an editor that cannot start is transient for
// the host's top-level window and stands over it.
TEST_F(YX11AlertTest, AnEditorThatCannotStartShowsItsAlertOverTheHostsWindow)
{
    const char* message = "Could not load required resources. The software hasn't been installed correctly. Please "
                          "reinstall the software and contact our support if it won't help.";
    static const char* thrown = nullptr;
    thrown = message;
    YSetSystemMessageHandler(&YX11Alert::ShowSystemMessage);
    YAudioPlugin::SetWindowSystemStarter([]() -> bool { throw YException(YString(thrown)); });
    const ::Window root = DefaultRootWindow(Display);
    struct Case
    {
        bool Managed;   // a frame around the top-level, which carries WM_STATE
        bool MapsLater; // the host maps its window after the editor's start
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}})
    {
        const bool managed = c.Managed;
        SCOPED_TRACE(std::string(managed ? "under a window manager" : "on a bare server") +
                     (c.MapsLater ? ", the host's window mapped later" : ""));
        const ::Window frame = managed ? XCreateSimpleWindow(Display, root, 300, 200, 820, 640, 0, 0, 0) : root;
        const ::Window top =
            XCreateSimpleWindow(Display, frame, managed ? 10 : 300, managed ? 30 : 200, 800, 600, 0, 0, 0);
        if (managed)
        {
            const long state[2] = {NormalState, 0};
            const Atom name = XInternAtom(Display, "WM_STATE", False);
            XChangeProperty(Display, top, name, name, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(state), 2);
        }
        const ::Window box = XCreateSimpleWindow(Display, top, 0, 40, 800, 560, 0, 0, 0);
        const ::Window parent = XCreateSimpleWindow(Display, box, 0, 0, 800, 560, 0, 0, 0);
        XMapSubwindows(Display, box);
        XMapSubwindows(Display, top);
        if (managed)
            XMapSubwindows(Display, frame);
        if (!c.MapsLater)
            XMapWindow(Display, managed ? frame : top);
        XSync(Display, False);

        YTestAudioPlugin plugin;
        EXPECT_FALSE(plugin.OpenEditor(reinterpret_cast<void*>(parent)));
        EXPECT_EQ(plugin.GetEditor(), nullptr);
        const ::Window window = YX11Alert::GetWindow();
        ASSERT_NE(window, 0u);
        if (c.MapsLater)
        {
            // Not before the host's window: a window manager would stack it below.
            EXPECT_FALSE(Viewable(window));
            XMapWindow(Display, top);
            XSync(Display, False);
        }
        YWaitFor([&] { return Viewable(window); }, "the alert shows");
        ::Window owner = 0;
        ASSERT_NE(XGetTransientForHint(Display, window, &owner), 0);
        EXPECT_EQ(owner, top);
        // Its middle lies on the host's window.
        XWindowAttributes attributes;
        ASSERT_NE(XGetWindowAttributes(Display, window, &attributes), 0);
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates(Display, window, root, attributes.width / 2, attributes.height / 2, &x, &y, &child);
        EXPECT_GE(x, 300);
        EXPECT_LT(x, 300 + 820);
        EXPECT_GE(y, 200);
        EXPECT_LT(y, 200 + 640);

        XEvent event{};
        event.xkey.type = KeyPress;
        event.xkey.window = window;
        event.xkey.display = Display;
        event.xkey.keycode = XKeysymToKeycode(Display, XStringToKeysym("Escape"));
        Send(window, event);
        YWaitFor([] { return YX11Alert::GetWindow() == 0; }, "the alert closes");
        XDestroyWindow(Display, managed ? frame : top);
        XSync(Display, False);
    }
    YAudioPlugin::SetWindowSystemStarter(nullptr);
    YSetSystemMessageHandler(nullptr);
}
