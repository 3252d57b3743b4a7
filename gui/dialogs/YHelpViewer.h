// The help viewer: a viewer window named "help" over the window of the control a help document is
// about. It blocks input to that window as a modal window does, but runs no loop of its own: the
// calls return at once, so no caller (a key press a host delivers, a host's timer) waits on the
// user. "Display in web browser" closes it and then writes the control's documentation and opens
// it; "Ok" or closing does nothing more. GUI thread.
#pragma once

#include "foundation/text/YString.h"

class YControl;

namespace YHelpViewer
{

// Shows the help document (help markup) about the control; false, as nothing is decided yet.
bool Show(const YString& document, YControl* helpControl, const YString& title);
// Shows a single-line message in the same kind of window, without the browser button.
void ShowMessage(const YString& text, YControl* parent, const YString& title);
// The viewer shown last that is still open, null when none is.
YControl* GetOpenViewer();
// Deletes every viewer (closed or open) at once, without asking for documentation.
void DeleteAll();

} // namespace YHelpViewer
