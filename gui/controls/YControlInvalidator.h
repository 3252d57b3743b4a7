// Lets code outside the GUI thread ask for a repaint of a control without touching the control
// tree: InvalidateAll only writes the invalidator's own pending rectangle under its own lock, and
// the GUI thread turns it into InvalidateRect on its next tick (Process). Embedded in the object
// that draws the control, so it dies with it.
#pragma once

#include "foundation/containers/YRectT.h"
#include "foundation/events/YEventTarget.h"
#include "foundation/threads/YLock.h"

class YControl;

class YControlInvalidator : public YEventTarget
{
public:
    explicit YControlInvalidator(YControl* target = nullptr);
    ~YControlInvalidator() override;

    // GUI thread.
    void SetControl(YControl* target);
    // Any thread: the whole target is to be repainted.
    void InvalidateAll();
    // Any thread: an area of the target, in its own coordinates.
    void InvalidateArea(const YRectT<int>& rect);
    // GUI thread: hands the pending area to the target.
    void Process();

private:
    bool Registered = false;
    // Written on the GUI thread only; read by InvalidateAll under Lock.
    YControl* Target = nullptr;
    // Guarded by Lock.
    YRectT<int> Pending{0, 0, -1, -1};
    YLock Lock;
};
