/*
 * Builds each X library's function table once, on the first call of its accessor. It opens the
 * library by its soname and resolves every function named by that library's list macro into the
 * table's fields of the same names.
 */
#include "gui/native/x11/YX11Functions.h"

const YXlibFunctions& YXlib()
{
    // A function-local static, so C++ runs the lambda only once. If the lambda throws, the table
    // stays unbuilt and the next call tries again, which is how a missing library or function
    // throws on each use.
    static const YXlibFunctions functions = []
    {
        const YSharedLibrary library(YK_SONAME_X11);
        YXlibFunctions functions;
        // The macro expands to one lookup per listed function, filling the field of the same name
        // from the open library.
        YK_XLIB_FUNCTIONS(YK_FIND_LIBRARY_FUNCTION)
        return functions;
    }();
    return functions;
}

const YXextFunctions& YXext()
{
    static const YXextFunctions functions = []
    {
        const YSharedLibrary library(YK_SONAME_XEXT);
        YXextFunctions functions;
        YK_XEXT_FUNCTIONS(YK_FIND_LIBRARY_FUNCTION)
        return functions;
    }();
    return functions;
}

const YXrandrFunctions& YXrandr()
{
    static const YXrandrFunctions functions = []
    {
        const YSharedLibrary library(YK_SONAME_XRANDR);
        YXrandrFunctions functions;
        YK_XRANDR_FUNCTIONS(YK_FIND_LIBRARY_FUNCTION)
        return functions;
    }();
    return functions;
}

const YXcursorFunctions& YXcursor()
{
    static const YXcursorFunctions functions = []
    {
        const YSharedLibrary library(YK_SONAME_XCURSOR);
        YXcursorFunctions functions;
        YK_XCURSOR_FUNCTIONS(YK_FIND_LIBRARY_FUNCTION)
        return functions;
    }();
    return functions;
}

const YGLXFunctions& YGLX()
{
    static const YGLXFunctions functions = []
    {
        const YSharedLibrary library(YK_SONAME_GLX);
        YGLXFunctions functions;
        YK_GLX_FUNCTIONS(YK_FIND_LIBRARY_FUNCTION)
        return functions;
    }();
    return functions;
}
