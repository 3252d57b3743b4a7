// The X window system's alert on the display the launcher provides: it shows a window of its own
// with the title and the text while the caller goes on, and the close box, Return or a click on
// "OK" end it; a second text while one shows is not shown over it.
#include "gui/native/x11/YX11Alert.h"
#include "tests/support/YRunUntil.h"

#include <gtest/gtest.h>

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
