// A host's top-level window on an X connection of its own, which a plug-in's editor is embedded
// in, what another client of the server sees of the plug-in's windows, and the user's pointer on
// them through xdotool. Where the server has no window manager, windows stack in the order they
// were mapped or raised, and nobody raises a window the pointer clicks. A toolkit's host (GTK's
// socket, Qt's window container) embeds the plug-in in a child of its top-level window and selects
// the pointer, key and focus events of that child for itself.
#pragma once

#include "foundation/core/YException.h"
#include "foundation/text/YString.h"
#include "gui/controls/YControl.h"
#include "tests/support/YRunUntil.h"
#include "tests/support/YX11DoubleClick.h"

// gtest names None and Bool, which Xlib defines as macros: it comes first.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Xutil's geometry mask would rename the framework's value class.
#undef YValue

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

class YX11HostWindow
{
public:
    enum class Embedding
    {
        TopLevel,
        Toolkit
    };
    YX11HostWindow(int width = 1280, int height = 1000, XErrorHandler onError = nullptr,
                   Embedding embedding = Embedding::TopLevel)
    {
        Connection = XOpenDisplay(nullptr);
        if (Connection == nullptr)
            throw YException(YString("No X display."));
        if (onError != nullptr)
            XSetErrorHandler(onError);
        Top = XCreateSimpleWindow(Connection, DefaultRootWindow(Connection), 0, 0, unsigned(width), unsigned(height), 0,
                                  0, 0x202020);
        XStoreName(Connection, Top, "Host");
        Id = Top;
        if (embedding == Embedding::Toolkit)
        {
            Id = XCreateSimpleWindow(Connection, Top, 0, 0, unsigned(width), unsigned(height), 0, 0, 0x202020);
            XSelectInput(Connection, Id,
                         ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask | FocusChangeMask |
                             EnterWindowMask | LeaveWindowMask | StructureNotifyMask | SubstructureNotifyMask);
            XSelectInput(Connection, Top, FocusChangeMask | StructureNotifyMask);
            XMapWindow(Connection, Id);
        }
        XMapWindow(Connection, Top);
        XSync(Connection, False);
    }
    ~YX11HostWindow()
    {
        XDestroyWindow(Connection, Top);
        XCloseDisplay(Connection);
    }
    YX11HostWindow(const YX11HostWindow&) = delete;
    YX11HostWindow& operator=(const YX11HostWindow&) = delete;

    // An error handler for hosts that outlive the windows the plug-in destroys.
    static int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

    void* View() const { return reinterpret_cast<void*>(Id); }
    void Resize(int width, int height)
    {
        if (Top != Id)
            XResizeWindow(Connection, Top, unsigned(width), unsigned(height));
        XResizeWindow(Connection, Id, unsigned(width), unsigned(height));
        XSync(Connection, False);
    }
    // The plug-in's window inside the host's, 0 while there is none.
    Window Child() const
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(Connection, Id, &root, &parent, &children, &count) && count > 0)
            found = children[0];
        if (children)
            XFree(children);
        return found;
    }
    int ChildCount() const
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        XQueryTree(Connection, Id, &root, &parent, &children, &count);
        if (children)
            XFree(children);
        return int(count);
    }
    bool ChildShows() const
    {
        const Window child = Child();
        XWindowAttributes attributes{};
        return child != 0 && XGetWindowAttributes(Connection, child, &attributes) && attributes.map_state == IsViewable;
    }
    YSize ChildSize() const
    {
        XWindowAttributes attributes{};
        const Window child = Child();
        if (child == 0 || !XGetWindowAttributes(Connection, child, &attributes))
            return {0, 0};
        return {attributes.width, attributes.height};
    }
    // The pixels of a rectangle of the plug-in's window as the screen shows them; empty when it
    // cannot be read.
    std::vector<unsigned long> Pixels(const YRect& rect) const
    {
        std::vector<unsigned long> pixels;
        XImage* image = XGetImage(Connection, Child(), rect.x1, rect.y1, unsigned(rect.x2 - rect.x1 + 1),
                                  unsigned(rect.y2 - rect.y1 + 1), AllPlanes, ZPixmap);
        if (image == nullptr)
            return pixels;
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                pixels.push_back(XGetPixel(image, x, y));
        XDestroyImage(image);
        return pixels;
    }
    // Whether the rectangle shows more than a plain colour (the editor has painted it).
    bool Painted(const YRect& rect) const
    {
        const std::vector<unsigned long> pixels = Pixels(rect);
        for (unsigned long pixel : pixels)
            if (pixel != pixels.front())
                return true;
        return false;
    }
    // Every window of the server (all clients), counted from the root.
    int CountServerWindows() const
    {
        std::function<int(Window)> count = [&](Window window)
        {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned n = 0;
            int total = 1;
            if (XQueryTree(Connection, window, &root, &parent, &children, &n))
                for (unsigned i = 0; i < n; ++i)
                    total += count(children[i]);
            if (children)
                XFree(children);
            return total;
        };
        return count(DefaultRootWindow(Connection));
    }

    // The plug-in's window inside the host's when it is viewable, else 0.
    Window ShownChild() const { return ChildShows() ? Child() : 0; }
    // The X name of a window as the server gives it to another client.
    std::string Name(unsigned long window) const
    {
        XTextProperty property{};
        std::string name;
        const Atom utf8 = XInternAtom(Connection, "_NET_WM_NAME", False);
        if (XGetTextProperty(Connection, window, &property, utf8) && property.value != nullptr)
        {
            name.assign(reinterpret_cast<const char*>(property.value), property.nitems);
            XFree(property.value);
        }
        else if (XGetWMName(Connection, window, &property) && property.value != nullptr)
        {
            name.assign(reinterpret_cast<const char*>(property.value), property.nitems);
            XFree(property.value);
        }
        return name;
    }
    bool Viewable(unsigned long window) const
    {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(Connection, window, &attributes) && attributes.map_state == IsViewable;
    }
    bool Exists(unsigned long window) const
    {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(Connection, window, &attributes) != 0;
    }
    YSize WindowSize(unsigned long window) const
    {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(Connection, window, &attributes))
            return {0, 0};
        return {attributes.width, attributes.height};
    }

    // ---- The windows of the screen ----

    // The viewable windows directly below the root, bottom first: the hosts' and the windows the
    // plug-in opens.
    std::vector<Window> TopLevels() const { return ViewableTopLevels(Connection); }
    static std::vector<Window> ViewableTopLevels(Display* connection)
    {
        std::vector<Window> found;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(connection, DefaultRootWindow(connection), &root, &parent, &children, &count))
            for (unsigned i = 0; i < count; ++i)
            {
                XWindowAttributes attributes{};
                if (XGetWindowAttributes(connection, children[i], &attributes) && attributes.map_state == IsViewable)
                    found.push_back(children[i]);
            }
        if (children)
            XFree(children);
        return found;
    }
    // A viewable top-level window that is not in the list, 0 while there is none.
    Window NewTopLevel(const std::vector<Window>& before) const
    {
        for (Window window : TopLevels())
            if (std::find(before.begin(), before.end(), window) == before.end())
                return window;
        return 0;
    }
    // Whether the window is a viewable top-level window.
    bool Shows(Window window) const
    {
        const std::vector<Window> shown = TopLevels();
        return std::find(shown.begin(), shown.end(), window) != shown.end();
    }
    // The top-level window that holds the window (itself when it is one), 0 when it is gone.
    Window TopLevelOf(Window window) const
    {
        for (;;)
        {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(Connection, window, &root, &parent, &children, &count))
                return 0;
            if (children)
                XFree(children);
            if (parent == root || parent == 0)
                return window;
            window = parent;
        }
    }
    // The deepest viewable window at a point of a window, where a click there goes; 0 when the
    // window is gone.
    Window WindowAt(Window window, int x, int y) const
    {
        const Window root = DefaultRootWindow(Connection);
        int rootX = 0, rootY = 0, childX = 0, childY = 0;
        Window at = root, next = 0;
        if (!XTranslateCoordinates(Connection, window, root, x, y, &rootX, &rootY, &next))
            return 0;
        while (XTranslateCoordinates(Connection, root, at, rootX, rootY, &childX, &childY, &next) && next != 0)
            at = next;
        return at;
    }
    // Whether the window is the ancestor or inside it.
    bool Holds(Window ancestor, Window window) const
    {
        while (window != 0 && window != ancestor)
        {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(Connection, window, &root, &parent, &children, &count))
                return false;
            if (children)
                XFree(children);
            window = parent == root ? 0 : parent;
        }
        return window != 0;
    }
    // A window above the others, as a window manager brings the window clicked on there.
    void Raise(Window window) const
    {
        XRaiseWindow(Connection, window);
        XSync(Connection, False);
    }
    // The host's window above the windows the plug-in opened.
    void Raise() const { Raise(Top); }

    // ---- Pictures ----

    // A pixel of a window as the screen shows it, as red, green and blue; -1 when unreadable.
    std::vector<int> Colour(Window window, const YSize& at) const
    {
        XImage* image = XGetImage(Connection, window, at.x, at.y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr)
            return {-1, -1, -1};
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return {int((pixel >> 16) & 0xff), int((pixel >> 8) & 0xff), int(pixel & 0xff)};
    }
    // Whether a rectangle of a window shows more than one colour (the window has painted it).
    bool PaintedIn(Window window, const YRect& rect) const
    {
        XImage* image = XGetImage(Connection, window, rect.x1, rect.y1, unsigned(rect.x2 - rect.x1 + 1),
                                  unsigned(rect.y2 - rect.y1 + 1), AllPlanes, ZPixmap);
        if (image == nullptr)
            return false;
        bool painted = false;
        for (int y = 0; y < image->height && !painted; ++y)
            for (int x = 0; x < image->width && !painted; ++x)
                painted = XGetPixel(image, x, y) != XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return painted;
    }
    // A screenshot of a window for a look at it, when YK_HOSTED_SCREENSHOT names a file:
    // "<file>.<what>.png".
    static void Shoot(unsigned long window, const std::string& what)
    {
        if (const char* shots = std::getenv("YK_HOSTED_SCREENSHOT"))
            std::system(("import -window " + Hex(window) + " '" + shots + "." + what + ".png'").c_str());
    }

    // ---- The user's pointer ----

    // The width of the default display's screen, 0 without a display.
    static int ScreenWidth()
    {
        int width = 0;
        if (Display* display = XOpenDisplay(nullptr))
        {
            width = DisplayWidth(display, DefaultScreen(display));
            XCloseDisplay(display);
        }
        return width;
    }
    static std::string Hex(unsigned long window)
    {
        char text[32];
        std::snprintf(text, sizeof text, "0x%lx", window);
        return text;
    }
    static YSize Centre(const YRect& rect) { return {(rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2}; }

    // Pointer and key actions of xdotool that start at a point of a window, run to their end.
    // First the test waits until a click at the point would reach the window: the window is
    // mapped and has painted there, and nothing covers the point. A window that covers it brings
    // the target's top-level window above the others, as a window manager does with the window
    // the user clicks on; what keeps the point from the window is written when it changes. Only a
    // covered window is raised: the plug-in's window embedded in a host's takes the host
    // window's size when the host's window is restacked. The pointer comes from the window's
    // corner, so that a click is never taken for the second of a double click.
    void Pointer(Window window, const YSize& at, const std::string& actions, const char* file = __builtin_FILE(),
                 int line = __builtin_LINE()) const
    {
        Window hit = 0, raisedOver = 0;
        std::string said;
        const auto reaches = [&]
        {
            hit = WindowAt(window, at.x, at.y);
            if (Holds(window, hit) && PaintedAt(window, at))
                return true;
            const std::string state = hit == 0 ? std::string("not on the screen")
                                      : Holds(window, hit)
                                          ? std::string("not painted")
                                          : "under window " + Hex(hit) + " (\"" + Name(TopLevelOf(hit)) + "\")";
            if (state != said)
                YSayWait("the point is " + state, file, line);
            said = state;
            if (Holds(window, hit))
                return false;
            const Window over = hit != 0 ? TopLevelOf(hit) : 0, top = TopLevelOf(window);
            if (top != 0 && over != top && over != raisedOver)
            {
                Raise(top);
                raisedOver = over;
            }
            return false;
        };
        YRunUntil(reaches, WaitStep,
                  "the point " + std::to_string(at.x) + " " + std::to_string(at.y) + " of window " + Hex(window) +
                      " (\"" + Name(TopLevelOf(window)) + "\") shows under the pointer",
                  file, line);
        if (actions == DoubleClickActions)
        {
            YX11DoubleClick(Connection, window, at.x, at.y);
            return;
        }
        const std::string command = "xdotool mousemove --window " + Hex(window) + " 1 1 mousemove --window " +
                                    Hex(window) + " " + std::to_string(at.x) + " " + std::to_string(at.y) + " " +
                                    actions;
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("Failed: " + command);
    }
    // The actions of Pointer, Click and Open that double-click the left button (YX11DoubleClick).
    static constexpr const char* DoubleClickActions = "double click";
    // A double click of the left button at a point of a window once it shows there (as for
    // Pointer), its presses handled together by the server (YX11DoubleClick).
    void DoubleClick(Window window, const YSize& at, const char* file = __builtin_FILE(),
                     int line = __builtin_LINE()) const
    {
        Pointer(window, at, DoubleClickActions, file, line);
    }
    // A click of the left button at the centre of a rectangle of a window.
    void Click(Window window, const YRect& rect, const std::string& click = "click 1",
               const char* file = __builtin_FILE(), int line = __builtin_LINE()) const
    {
        Pointer(window, Centre(rect), click, file, line);
    }
    // Clicks at a point of a window and waits for the top-level window the click opens.
    Window Open(Window window, const YSize& at, const std::string& click = "click 1",
                const char* file = __builtin_FILE(), int line = __builtin_LINE()) const
    {
        const std::vector<Window> before = TopLevels();
        Pointer(window, at, click, file, line);
        Window opened = 0;
        YRunUntil([&] { return (opened = NewTopLevel(before)) != 0; }, WaitStep,
                  "a window opens on " + click + " at " + std::to_string(at.x) + " " + std::to_string(at.y) +
                      " of window " + Hex(window),
                  file, line);
        return opened;
    }
    // Keys xdotool sends to a window.
    // The window a top-level window of the screen shows: under a window manager, the managed
    // window inside its frame (the one with WM_STATE); else the window itself.
    static Window ClientWindow(Window window)
    {
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return window;
        const Atom state = XInternAtom(display, "WM_STATE", False);
        std::function<Window(Window, int)> find = [&](Window at, int depth) -> Window
        {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            const bool managed = XGetWindowProperty(display, at, state, 0, 0, False, AnyPropertyType, &type, &format,
                                                    &count, &after, &data) == Success &&
                                 type != 0;
            if (data)
                XFree(data);
            if (managed)
                return at;
            Window root = 0, parent = 0, *children = nullptr, found = 0;
            unsigned n = 0;
            if (depth < 3 && XQueryTree(display, at, &root, &parent, &children, &n))
                for (unsigned i = 0; i < n && found == 0; ++i)
                    found = find(children[i], depth + 1);
            if (children)
                XFree(children);
            return found;
        };
        const Window found = find(window, 0);
        XCloseDisplay(display);
        return found != 0 ? found : window;
    }
    // Keys sent to a window (to the one its window manager's frame holds, as a user's keys go to
    // the focused client window).
    static void Keys(Window window, const std::string& keys)
    {
        const std::string command = "xdotool key --window " + Hex(ClientWindow(window)) + " " + keys;
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("Failed: " + command);
    }
    // Keys to a window that goes with one of them (a menu with Escape). xdotool sends a release to
    // the window it was given: when that window closed on the press, the release fails and the
    // server keeps the key held, repeating it into whatever window has the focus next. The
    // releases go once more through the server's test extension, which drops those of keys up.
    static void KeysClosing(Window window, const std::string& keys)
    {
        std::system(("xdotool key --window " + Hex(ClientWindow(window)) + " " + keys + " 2>/dev/null").c_str());
        const std::string release = "xdotool keyup " + keys;
        if (std::system(release.c_str()) != 0)
            throw std::runtime_error("Failed: " + release);
    }

    // Drives the host's own events as its toolkit does: reads them, answers none.
    void ReadEvents() const
    {
        while (XPending(Connection) > 0)
        {
            XEvent event;
            XNextEvent(Connection, &event);
        }
    }

    Display* Connection = nullptr;
    // The window the plug-in's is embedded in, and the host's top-level window that holds it.
    Window Id = 0;
    Window Top = 0;
    // What the pointer's waits do between their looks: a host that runs the editor on its own
    // loop drives that loop here.
    std::function<void()> WaitStep = YWaitStep;

private:
    // Whether the window has painted around a point: a window the server has only just mapped
    // shows its background colour alone. Only what lies on the screen can be read.
    bool PaintedAt(Window window, const YSize& at) const
    {
        const YSize size = WindowSize(window);
        int x = 0, y = 0;
        Window child = 0;
        if (!XTranslateCoordinates(Connection, window, DefaultRootWindow(Connection), 0, 0, &x, &y, &child))
            return false;
        const int screenWidth = DisplayWidth(Connection, DefaultScreen(Connection));
        const int screenHeight = DisplayHeight(Connection, DefaultScreen(Connection));
        const YRect band{std::max(0, -x), std::max({0, -y, at.y - 8}), std::min(size.x, screenWidth - x) - 1,
                         std::min({size.y, screenHeight - y, at.y + 9}) - 1};
        return band.x2 > band.x1 && band.y2 >= band.y1 && PaintedIn(window, band);
    }
};

// The host's window of the hosted tests: errors about windows the plug-in has destroyed are the
// host's to ignore.
class YX11TolerantHostWindow : public YX11HostWindow
{
public:
    YX11TolerantHostWindow(int width, int height, Embedding embedding = Embedding::TopLevel)
        : YX11HostWindow(width, height, &IgnoreErrors, embedding)
    {
    }
};
