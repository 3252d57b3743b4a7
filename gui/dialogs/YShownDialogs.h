// Dialogs shown over their owner without a modal loop of their own: the call returns at once and
// the thread's loop (a host's) goes on, while the dialog blocks the window it belongs to. Each
// dialog is kept until it closes and deleted on a later pass; its answer handler runs once it
// closed with the result it closed with, unless its owner went first. GUI thread.
#pragma once

#include <functional>
#include <memory>

class YControl;

namespace YShownDialogs
{

// Takes the dialog (a window), shows it over the owner and returns at once. The answer handler
// (may be empty) gets the modal result; it does not run when the owner the dialog was shown over
// went away or the dialog was deleted with the others.
YControl* Show(std::unique_ptr<YControl> dialog, YControl* owner, std::function<void(int result)> answer = {});
// The newest dialog still open, or null.
YControl* GetOpenDialog();
// The count of dialogs still open.
int GetOpenCount();
// Closes and deletes every dialog, open or closed, without answering (before the window system goes).
void DeleteAll();

} // namespace YShownDialogs
