// A host's top-level window on an X connection of its own, which a plug-in's editor is embedded
// in, and what another client of the server sees of the plug-in's windows.
#pragma once

#include "foundation/core/YException.h"
#include "foundation/text/YString.h"
#include "gui/controls/YControl.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <functional>
#include <string>
#include <vector>

class YX11HostWindow
{
public:
    YX11HostWindow(int width = 1280, int height = 1000, XErrorHandler onError = nullptr)
    {
        Connection = XOpenDisplay(nullptr);
        if (Connection == nullptr)
            throw YException(YString("No X display."));
        if (onError != nullptr)
            XSetErrorHandler(onError);
        Id = XCreateSimpleWindow(Connection, DefaultRootWindow(Connection), 0, 0, unsigned(width), unsigned(height), 0,
                                 0, 0x202020);
        XMapWindow(Connection, Id);
        XSync(Connection, False);
    }
    ~YX11HostWindow()
    {
        XDestroyWindow(Connection, Id);
        XCloseDisplay(Connection);
    }
    YX11HostWindow(const YX11HostWindow&) = delete;
    YX11HostWindow& operator=(const YX11HostWindow&) = delete;

    // An error handler for hosts that outlive the windows the plug-in destroys.
    static int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

    void* View() const { return reinterpret_cast<void*>(Id); }
    void Resize(int width, int height)
    {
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

    Display* Connection = nullptr;
    Window Id = 0;
};
