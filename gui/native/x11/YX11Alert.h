// YX11Alert: the system alert of the X window system, for a message that must reach the user when
// no window of the framework can show it (the editor's resources did not load). A small window of
// its own, on an X connection of its own, shows the text and an "OK" button; a thread of its own
// serves it, so the caller (a host's thread) never waits for the user. The button, Return, Escape
// or the window's close box end it. One alert shows at a time: a text that comes while one shows
// goes to standard error. The library's unload closes an open alert and waits for its thread.
#pragma once

#include "foundation/text/YString.h"

namespace YX11Alert
{
// Shows the text with the title; false when no display could be opened (nothing shows then).
// The window is mapped when it returns. With an owner (a window of another client, such as a
// host's window holding an editor) it is transient for the owner's top-level window and stands
// over its middle; while that window does not show yet (a host maps it after the editor's
// start), the alert waits for it, and shows over the screen's middle when it goes away or has
// not shown within about 5 s.
bool Show(const YString& text, const YString& title, unsigned long owner = 0);
// The shown alert's X window, 0 when none shows.
unsigned long GetWindow();
// Closes a shown alert and waits for its thread.
void Close();
// The handler for YSetSystemMessageHandler: the alert titled "Error", owned by the window of the
// thread's YSystemMessageOwner, else standard error.
void ShowSystemMessage(const YString& text);
} // namespace YX11Alert
