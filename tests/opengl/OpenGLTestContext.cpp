/*
 * Builds one GLX context for the test program and makes it current through MakeTestContextCurrent.
 * Create runs once: it opens the default X display, picks a double-buffered RGBA visual with 8
 * bits per colour, creates a window, a colormap and a context, maps the window and waits for it,
 * then binds the context. Any failure stops Create early and leaves the reason in Error, which
 * every later call reports. A healthy context is rebound only when another one has become current.
 */
#include "tests/opengl/OpenGLTestContext.h"

#include <GL/glew.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

namespace
{

// Error is empty on success; after a failure, the fields past the failing step keep their null or
// zero values.
struct TestContext
{
    Display* XDisplay = nullptr;
    Window XWindow = 0;
    GLXContext Context = nullptr;
    std::string Error;
};

// XIfEvent predicate that accepts only the MapNotify of the window whose id the XPointer points
// at.
Bool IsMapNotify(Display*, XEvent* event, XPointer window)
{
    return event->type == MapNotify && event->xmap.window == *reinterpret_cast<Window*>(window);
}

TestContext Create()
{
    TestContext made;
    made.XDisplay = XOpenDisplay(nullptr);
    if (made.XDisplay == nullptr)
    {
        made.Error = "Cannot open the X display.";
        return made;
    }
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, None};
    XVisualInfo* visual = glXChooseVisual(made.XDisplay, DefaultScreen(made.XDisplay), attributes);
    if (visual == nullptr)
    {
        made.Error = "The X display offers no GLX visual with 8-bit colours.";
        return made;
    }
    const Window root = RootWindow(made.XDisplay, visual->screen);
    XSetWindowAttributes windowAttributes{};
    windowAttributes.colormap = XCreateColormap(made.XDisplay, root, visual->visual, AllocNone);
    // Without StructureNotifyMask the server sends no MapNotify, and the XIfEvent below would
    // block forever.
    windowAttributes.event_mask = StructureNotifyMask;
    made.XWindow = XCreateWindow(made.XDisplay, root, 0, 0, TestWindowWidth, TestWindowHeight, 0, visual->depth,
                                 InputOutput, visual->visual, CWColormap | CWEventMask, &windowAttributes);
    // True asks for a direct-rendering context.
    made.Context = glXCreateContext(made.XDisplay, visual, nullptr, True);
    XFree(visual);
    if (made.Context == nullptr)
    {
        made.Error = "GLX could not create a context.";
        return made;
    }
    XMapWindow(made.XDisplay, made.XWindow);
    XEvent event;
    // Blocks until the window is mapped, so that the context is bound to a viewable window.
    XIfEvent(made.XDisplay, &event, IsMapNotify, reinterpret_cast<XPointer>(&made.XWindow));
    if (!glXMakeCurrent(made.XDisplay, made.XWindow, made.Context))
        made.Error = "The GLX context cannot be made current.";
    return made;
}

} // namespace

bool MakeTestContextCurrent(std::string& error)
{
    // The function-local static runs Create exactly once, so a failed creation is never retried.
    static TestContext context = Create();
    error = context.Error;
    if (!error.empty())
        return false;
    // glXMakeCurrent is called only when the current context differs, for example after another
    // drawer bound its own.
    if (glXGetCurrentContext() != context.Context &&
        !glXMakeCurrent(context.XDisplay, context.XWindow, context.Context))
    {
        error = "The GLX context cannot be made current.";
        return false;
    }
    return true;
}
