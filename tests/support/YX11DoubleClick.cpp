/*
 * Loads XTestFakeButtonEvent from libXtst once, warps the pointer to the window's corner and then
 * to the point, queues press, release, press, release of button 1, and flushes them with one
 * XSync.
 */
#include "tests/support/YX11DoubleClick.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <stdexcept>

void YX11DoubleClick(_XDisplay* display, unsigned long window, int x, int y)
{
    using FakeButton = int (*)(Display*, unsigned int, int, unsigned long);
    // Looked up once per process: when the library or symbol is missing it stays null and every
    // call throws.
    static const FakeButton fake = []
    {
        void* library = ::dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        return library != nullptr ? reinterpret_cast<FakeButton>(::dlsym(library, "XTestFakeButtonEvent")) : nullptr;
    }();
    if (fake == nullptr)
        throw std::runtime_error("XTestFakeButtonEvent of libXtst.so.6 is missing");
    XWarpPointer(display, None, window, 0, 0, 0, 0, 1, 1);
    XWarpPointer(display, None, window, 0, 0, 0, 0, x, y);
    for (int press : {1, 0, 1, 0})
        fake(display, 1, press, 0);
    XSync(display, False);
}
