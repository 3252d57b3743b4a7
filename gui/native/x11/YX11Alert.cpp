#include "gui/native/x11/YX11Alert.h"

#include "gui/native/x11/YX11Functions.h"
#include "module/YModuleHelpers.h"

#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int Margin = 20;
constexpr int ButtonWidth = 80;
constexpr int ButtonHeight = 26;
constexpr size_t LineLength = 60;

// The text broken at blanks into lines of at most LineLength characters (a longer word stands
// alone); line feeds are kept.
std::vector<std::string> WrapText(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string paragraph = text.substr(start, end - start);
        while (paragraph.size() > LineLength)
        {
            size_t cut = paragraph.rfind(' ', LineLength);
            if (cut == std::string::npos || cut == 0)
                cut = LineLength;
            lines.push_back(paragraph.substr(0, cut));
            paragraph.erase(0, std::min(paragraph.size(), cut + (paragraph[cut] == ' ' ? 1 : 0)));
        }
        lines.push_back(paragraph);
        start = end + 1;
    }
    return lines;
}

// Errors of the alert's connection are dropped while it asks about a window that is not its own
// (the host's, which may go away meanwhile); others go to the handler that was there before.
std::atomic<::Display*> QueryDisplay{nullptr};
XErrorHandler PreviousHandler = nullptr;

int OnQueryError(::Display* display, XErrorEvent* error)
{
    if (display == QueryDisplay.load())
        return 0;
    return PreviousHandler != nullptr ? PreviousHandler(display, error) : 0;
}

// The top-level window holding the window: the first one upwards that the window manager
// manages (it carries WM_STATE), else the root's child on its way; 0 when the window is none.
::Window FindTopLevel(::Display* display, ::Window window)
{
    const Atom state = YXlib().XInternAtom(display, "WM_STATE", False);
    ::Window rootChild = 0;
    for (int depth = 0; window != 0 && depth < 64; ++depth)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (YXlib().XGetWindowProperty(display, window, state, 0, 2, False, AnyPropertyType, &type, &format, &count,
                                       &after, &data) == Success)
        {
            if (data != nullptr)
                YXlib().XFree(data);
            if (type != None)
                return window;
        }
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int childCount = 0;
        if (YXlib().XQueryTree(display, window, &root, &parent, &children, &childCount) == 0)
            return 0;
        if (children != nullptr)
            YXlib().XFree(children);
        if (parent == root)
            rootChild = window;
        window = parent == root ? 0 : parent;
    }
    return rootChild;
}

// The host's top-level window holding the owner, whether it shows, and its place on the screen.
struct OwnerPlace
{
    ::Window Top = 0;
    bool Shown = false;
    int X = 0, Y = 0, Width = 0, Height = 0;
};

// Runs the work with the errors of the alert's connection dropped.
template <class Work>
void WithoutErrors(::Display* display, Work work)
{
    PreviousHandler = YXlib().XSetErrorHandler(OnQueryError);
    QueryDisplay.store(display);
    work();
    YXlib().XSync(display, False);
    QueryDisplay.store(nullptr);
    // Another handler installed meanwhile stays.
    const XErrorHandler current = YXlib().XSetErrorHandler(PreviousHandler);
    if (current != OnQueryError)
        YXlib().XSetErrorHandler(current);
}

// Where the top-level window is and whether it shows; a window that is gone shows nowhere.
void ReadPlace(::Display* display, OwnerPlace& place)
{
    XWindowAttributes attributes;
    ::Window child = 0;
    place.Shown = false;
    if (YXlib().XGetWindowAttributes(display, place.Top, &attributes) != 0 &&
        YXlib().XTranslateCoordinates(display, place.Top, attributes.root, 0, 0, &place.X, &place.Y, &child) != 0)
    {
        place.Width = attributes.width;
        place.Height = attributes.height;
        place.Shown = attributes.map_state == IsViewable;
    }
    else
        place.Top = 0;
}

// The owner's top-level window and its place; while it does not show yet (a host that maps its
// window after the editor's start), its mapping is reported to the alert's connection.
OwnerPlace FindOwnerPlace(::Display* display, ::Window owner)
{
    OwnerPlace place;
    WithoutErrors(display,
                  [&]
                  {
                      place.Top = FindTopLevel(display, owner);
                      if (place.Top != 0)
                          ReadPlace(display, place);
                      if (place.Top != 0 && !place.Shown)
                          YXlib().XSelectInput(display, place.Top, StructureNotifyMask);
                  });
    return place;
}

class Alert
{
public:
    ~Alert() { Close(); }

    bool Show(const YString& text, const YString& title, unsigned long owner)
    {
        std::lock_guard<std::mutex> lock(Lock);
        if (Window.load() != 0)
            return false;
        if (Thread.joinable())
            Thread.join();
        ::Display* display = YXlib().XOpenDisplay(nullptr);
        if (display == nullptr)
            return false;
        Lines = WrapText(text.ToStdString());
        Font = YXlib().XLoadQueryFont(display, "fixed");
        const int charWidth = Font != nullptr ? Font->max_bounds.width : 6;
        LineHeight = Font != nullptr ? Font->ascent + Font->descent + 2 : 14;
        size_t longest = 0;
        for (const std::string& line : Lines)
            longest = std::max(longest, line.size());
        Width = std::max(int(longest) * charWidth, ButtonWidth) + 2 * Margin;
        Height = int(Lines.size()) * LineHeight + ButtonHeight + 3 * Margin;
        const int screen = DefaultScreen(display);
        const OwnerPlace place = owner != 0 ? FindOwnerPlace(display, owner) : OwnerPlace();
        const ::Window window =
            YXlib().XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, unsigned(Width), unsigned(Height),
                                        1, BlackPixel(display, screen), WhitePixel(display, screen));
        YXlib().XStoreName(display, window, title.ToStdString().c_str());
        // The window manager keeps it above the host's window.
        if (place.Top != 0)
            YXlib().XSetTransientForHint(display, window, place.Top);
        const Atom type = YXlib().XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
        const Atom dialog = YXlib().XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        YXlib().XChangeProperty(display, window, type, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&dialog), 1);
        DeleteWindow = YXlib().XInternAtom(display, "WM_DELETE_WINDOW", False);
        YXlib().XSetWMProtocols(display, window, &DeleteWindow, 1);
        YXlib().XSelectInput(display, window, ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask);
        // A host's window that does not show yet is waited for: a window manager places and
        // stacks a transient window only over a window it manages.
        Waiting = place.Top != 0 && !place.Shown ? place.Top : 0;
        if (Waiting == 0)
            MapOver(display, window, place);
        YXlib().XSync(display, False);
        Display = display;
        Stop.store(false);
        Window.store(window);
        Thread = std::thread([this] { Run(); });
        return true;
    }

    unsigned long GetWindow() const { return Window.load(); }

    void Close()
    {
        std::lock_guard<std::mutex> lock(Lock);
        Stop.store(true);
        if (Thread.joinable())
            Thread.join();
    }

private:
    // The alert's thread: serves the window until it is closed, then lets the connection go.
    void Run()
    {
        const ::Window window = Window.load();
        bool open = true;
        pollfd descriptor{ConnectionNumber(Display), POLLIN, 0};
        // Polls of 100 ms before an alert whose host window never shows shows over the screen.
        int patience = 50;
        while (open && !Stop.load())
        {
            if (YXlib().XPending(Display) == 0)
            {
                // A short wait, so that the library's unload ends the alert promptly.
                if (poll(&descriptor, 1, 100) == 0 && Waiting != 0 && --patience == 0)
                    ShowWaiting(window, false);
                continue;
            }
            XEvent event;
            YXlib().XNextEvent(Display, &event);
            if (Waiting != 0 && event.xany.window == Waiting)
            {
                if (event.type == MapNotify || event.type == DestroyNotify)
                    ShowWaiting(window, event.type == MapNotify);
                continue;
            }
            switch (event.type)
            {
                case Expose:
                    if (event.xexpose.count == 0)
                        Paint(window);
                    break;
                case KeyPress:
                {
                    const KeySym key = YXlib().XLookupKeysym(&event.xkey, 0);
                    open = !(key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space);
                    break;
                }
                case ButtonRelease:
                    open = !(event.xbutton.button == Button1 && InButton(event.xbutton.x, event.xbutton.y));
                    break;
                case ClientMessage: open = !(Atom(event.xclient.data.l[0]) == DeleteWindow); break;
                default: break;
            }
        }
        if (Font != nullptr)
            YXlib().XFreeFont(Display, Font);
        Font = nullptr;
        YXlib().XDestroyWindow(Display, window);
        YXlib().XCloseDisplay(Display);
        Display = nullptr;
        Window.store(0);
    }

    // Places the alert over the middle of the host's window, else of the screen, and shows it.
    void MapOver(::Display* display, ::Window window, const OwnerPlace& place)
    {
        const int screen = DefaultScreen(display);
        const bool over = place.Top != 0 && place.Width > 1 && place.Height > 1;
        const int x =
            std::max(0, over ? place.X + (place.Width - Width) / 2 : (DisplayWidth(display, screen) - Width) / 2);
        const int y =
            std::max(0, over ? place.Y + (place.Height - Height) / 2 : (DisplayHeight(display, screen) - Height) / 2);
        YXlib().XMoveWindow(display, window, x, y);
        // A dialog of fixed size.
        XSizeHints* hints = YXlib().XAllocSizeHints();
        hints->flags = PPosition | PMinSize | PMaxSize;
        hints->x = x;
        hints->y = y;
        hints->min_width = hints->max_width = Width;
        hints->min_height = hints->max_height = Height;
        YXlib().XSetWMNormalHints(display, window, hints);
        YXlib().XFree(hints);
        YXlib().XMapRaised(display, window);
        YXlib().XFlush(display);
    }

    // The host's window showed (or went away, or never showed): the alert shows.
    void ShowWaiting(::Window window, bool shown)
    {
        OwnerPlace place;
        place.Top = shown ? Waiting : 0;
        if (place.Top != 0)
            WithoutErrors(Display, [&] { ReadPlace(Display, place); });
        Waiting = 0;
        MapOver(Display, window, place);
    }

    int ButtonX() const { return (Width - ButtonWidth) / 2; }
    int ButtonY() const { return Height - Margin - ButtonHeight; }
    bool InButton(int x, int y) const
    {
        return x >= ButtonX() && x < ButtonX() + ButtonWidth && y >= ButtonY() && y < ButtonY() + ButtonHeight;
    }

    void Paint(::Window window)
    {
        GC gc = YXlib().XCreateGC(Display, window, 0, nullptr);
        const int screen = DefaultScreen(Display);
        YXlib().XSetForeground(Display, gc, BlackPixel(Display, screen));
        if (Font != nullptr)
            YXlib().XSetFont(Display, gc, Font->fid);
        const int ascent = Font != nullptr ? Font->ascent : 11;
        int y = Margin + ascent;
        for (const std::string& line : Lines)
        {
            YXlib().XDrawString(Display, window, gc, Margin, y, line.c_str(), int(line.size()));
            y += LineHeight;
        }
        YXlib().XDrawRectangle(Display, window, gc, ButtonX(), ButtonY(), ButtonWidth - 1, ButtonHeight - 1);
        const int textWidth = Font != nullptr ? YXlib().XTextWidth(Font, "OK", 2) : 12;
        YXlib().XDrawString(Display, window, gc, ButtonX() + (ButtonWidth - textWidth) / 2,
                            ButtonY() + (ButtonHeight + ascent) / 2 - 1, "OK", 2);
        YXlib().XFreeGC(Display, gc);
        YXlib().XFlush(Display);
    }

    std::mutex Lock;
    std::thread Thread;
    std::atomic<bool> Stop{false};
    std::atomic<unsigned long> Window{0};
    // The thread's alone while it runs.
    ::Display* Display = nullptr;
    XFontStruct* Font = nullptr;
    Atom DeleteWindow = 0;
    // The host's top-level window that the alert waits for, 0 when it shows.
    ::Window Waiting = 0;
    std::vector<std::string> Lines;
    int Width = 0, Height = 0, LineHeight = 14;
};

Alert& TheAlert()
{
    static Alert alert;
    return alert;
}
} // namespace

namespace YX11Alert
{
bool Show(const YString& text, const YString& title, unsigned long owner)
{
    return TheAlert().Show(text, title, owner);
}

unsigned long GetWindow()
{
    return TheAlert().GetWindow();
}

void Close()
{
    TheAlert().Close();
}

void ShowSystemMessage(const YString& text)
{
    if (!Show(text, YString("Error"), static_cast<unsigned long>(YSystemMessageOwner::Get())))
        std::fprintf(stderr, "%s\n", text.ToStdString().c_str());
}
} // namespace YX11Alert
