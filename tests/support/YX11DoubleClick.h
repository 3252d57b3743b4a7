// A double click of the left button at a point of a window, made on the given X connection
// through the XTest extension (libXtst, which xdotool brings): the pointer comes from the window's
// corner, so the first press pairs with no earlier one, and the two clicks go to the server in one
// write. The server stamps each press with its time when it handles it; a user's device stamps
// them itself, but xdotool's separate steps are stamped as they come and a loaded machine can
// spread them past the double-click time. Handled together, the presses are a few milliseconds
// apart, however loaded the machine. Without the X headers, which clash with the framework's.
#pragma once

struct _XDisplay;

void YX11DoubleClick(_XDisplay* display, unsigned long window, int x, int y);
