// Unfolds the right panel of an editor embedded in a host's window: a click on the fold, a wait
// (through the host's wait step) until the view took the unfolded width, and the host's window
// following the size the view took.
#pragma once

#include "tests/support/YRunUntil.h"
#include "tests/support/YX11HostWindow.h"

#include <X11/Xlib.h>

inline void YUnfoldInHost(YX11HostWindow& host, Window editor, const YRect& fold, const YSize& unfolded,
                          const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    host.Click(editor, fold, "click 1", file, line);
    YRunUntil(
        [&]
        {
            XWindowAttributes attributes{};
            return XGetWindowAttributes(host.Connection, editor, &attributes) && attributes.width == unfolded.x;
        },
        host.WaitStep, "the editor unfolds to the measured width", file, line);
    host.Resize(unfolded.x, unfolded.y);
}
