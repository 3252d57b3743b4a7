// Dialogs shown over their owner without a modal loop of their own: the call returns at once and
// the thread's loop (a host's) goes on, while the dialog blocks the window it belongs to. Each
// dialog is kept until it closes and deleted on a later pass; its answer handler runs once it
// closed with the result it closed with, unless its owner went first. GUI thread.
#pragma once

#include "foundation/events/YEvent.h"

#include <functional>
#include <memory>

class YControl;

namespace YShownDialogs
{

// Takes the dialog (a window), shows it over the owner and returns at once. The answer handler
// (may be empty) gets the modal result; it does not run when the owner the dialog was shown over
// went away or the dialog was deleted with the others.
YControl* Show(std::unique_ptr<YControl> dialog, YControl* owner, std::function<void(int result)> answer = {});
// As Show, for an answer that touches the asker (a control or another event target): it does not
// run either once the asker went, though the owner window stayed.
YControl* Show(std::unique_ptr<YControl> dialog, YControl* owner, YEventTarget* asker,
               std::function<void(int result)> answer);
// Tells whether an event target (a control an answer touches) still lives: it holds a handler
// of the target that never runs, which the target's going removes. Null watches nothing (never
// gone). GUI thread.
class TargetWatch
{
public:
    explicit TargetWatch(YEventTarget* target);
    TargetWatch(const TargetWatch&) = delete;
    TargetWatch& operator=(const TargetWatch&) = delete;
    bool IsGone() const;

private:
    bool Watching = false;
    YEvent<YOnNotifyParams> Watch;
};

// The newest dialog still open, or null.
YControl* GetOpenDialog();
// The count of dialogs still open.
int GetOpenCount();
// Closes and deletes every dialog, open or closed, without answering (before the window system goes).
void DeleteAll();

} // namespace YShownDialogs
