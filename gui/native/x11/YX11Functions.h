// The functions of the X libraries (Xlib, MIT-SHM, XRandR, Xcursor and GLX) that the window
// system calls, one table per library, each loaded by its soname on the first use of the table
// (YSharedLibrary): a plug-in that opens no editor never maps them. A table whose library or one
// of whose functions is missing throws YException on each use; the product loads all but GLX when
// its first editor starts (YWindowSystemX11::LoadLibraries), to refuse the editor instead. GLX
// loads with OpenGL, when OpenGL is to draw.
#pragma once

#include "foundation/core/YSharedLibrary.h"
// GLEW's header comes before any other of OpenGL's.
#include "graphics/opengl/YGLEW.h"

#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>

// clang-format off
#define YK_XLIB_FUNCTIONS(F)      \
    F(XAllocSizeHints)            \
    F(XChangeProperty)            \
    F(XChangeWindowAttributes)    \
    F(XCheckIfEvent)              \
    F(XCloseDisplay)              \
    F(XConvertSelection)          \
    F(XCreateColormap)            \
    F(XCreateFontCursor)          \
    F(XCreateGC)                  \
    F(XCreateImage)               \
    F(XCreateSimpleWindow)        \
    F(XCreateWindow)              \
    F(XDefineCursor)              \
    F(XDeleteProperty)            \
    F(XDestroyWindow)             \
    F(XDrawRectangle)             \
    F(XDrawString)                \
    F(XEventsQueued)              \
    F(XExtendedMaxRequestSize)    \
    F(XFlush)                     \
    F(XFree)                      \
    F(XFreeColormap)              \
    F(XFreeCursor)                \
    F(XFreeFont)                  \
    F(XFreeGC)                    \
    F(XGetInputFocus)             \
    F(XGetSelectionOwner)         \
    F(XGetVisualInfo)             \
    F(XGetWindowAttributes)       \
    F(XGetWindowProperty)         \
    F(XGrabKeyboard)              \
    F(XGrabPointer)               \
    F(XIconifyWindow)             \
    F(XInternAtom)                \
    F(XLoadQueryFont)             \
    F(XLookupKeysym)              \
    F(XLookupString)              \
    F(XMapRaised)                 \
    F(XMapWindow)                 \
    F(XMaxRequestSize)            \
    F(XMoveResizeWindow)          \
    F(XMoveWindow)                \
    F(XNextEvent)                 \
    F(XOpenDisplay)               \
    F(XPeekEvent)                 \
    F(XPending)                   \
    F(XPutImage)                  \
    F(XQueryExtension)            \
    F(XQueryPointer)              \
    F(XQueryTree)                 \
    F(XRaiseWindow)               \
    F(XReparentWindow)            \
    F(XResizeWindow)              \
    F(XSelectInput)               \
    F(XSendEvent)                 \
    F(XSetErrorHandler)           \
    F(XSetFont)                   \
    F(XSetForeground)             \
    F(XSetInputFocus)             \
    F(XSetSelectionOwner)         \
    F(XSetTransientForHint)       \
    F(XSetWMNormalHints)          \
    F(XSetWMProtocols)            \
    F(XStoreName)                 \
    F(XSync)                      \
    F(XTextWidth)                 \
    F(XTranslateCoordinates)      \
    F(XUndefineCursor)            \
    F(XUngrabKeyboard)            \
    F(XUngrabPointer)             \
    F(XUnmapWindow)               \
    F(XVisualIDFromVisual)        \
    F(XWarpPointer)               \
    F(XkbSetDetectableAutoRepeat)

#define YK_XEXT_FUNCTIONS(F) \
    F(XShmAttach)            \
    F(XShmCreateImage)       \
    F(XShmDetach)            \
    F(XShmPutImage)          \
    F(XShmQueryVersion)

#define YK_XRANDR_FUNCTIONS(F) \
    F(XRRFreeMonitors)         \
    F(XRRGetMonitors)          \
    F(XRRQueryExtension)       \
    F(XRRQueryVersion)

#define YK_XCURSOR_FUNCTIONS(F) \
    F(XcursorImageCreate)       \
    F(XcursorImageDestroy)      \
    F(XcursorImageLoadCursor)

#define YK_GLX_FUNCTIONS(F) \
    F(glXChooseVisual)      \
    F(glXCreateContext)     \
    F(glXDestroyContext)    \
    F(glXGetConfig)         \
    F(glXMakeCurrent)       \
    F(glXSwapBuffers)
// clang-format on

struct YXlibFunctions
{
    YK_XLIB_FUNCTIONS(YK_LIBRARY_FUNCTION)
};
struct YXextFunctions
{
    YK_XEXT_FUNCTIONS(YK_LIBRARY_FUNCTION)
};
struct YXrandrFunctions
{
    YK_XRANDR_FUNCTIONS(YK_LIBRARY_FUNCTION)
};
struct YXcursorFunctions
{
    YK_XCURSOR_FUNCTIONS(YK_LIBRARY_FUNCTION)
};
struct YGLXFunctions
{
    YK_GLX_FUNCTIONS(YK_LIBRARY_FUNCTION)
};

// Each library's table, loaded on the first call; throws YException while it cannot be.
const YXlibFunctions& YXlib();
const YXextFunctions& YXext();
const YXrandrFunctions& YXrandr();
const YXcursorFunctions& YXcursor();
// Loaded only when OpenGL is to draw.
const YGLXFunctions& YGLX();
