// The user's edit of a control's value as a host sees it: one gesture from the moment the pointer
// takes the control (a button goes down, a wheel burst starts) until it lets go (the buttons are
// up, the burst is over, the control hides or goes, another control is taken). One gesture is
// open at a time. Listeners (the plug-in editors) hear where gestures begin and end; the first
// that takes a gesture is told its end. Main thread only.
#pragma once

#include <cstdint>

class YControl;
struct YWindowMessage;

class YEditGesture
{
public:
    // A wheel burst ends after this long without a further step.
    static constexpr int32_t WheelBurstMilliseconds = 500;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        // A gesture begins on the control; true takes it (the listener is told its end).
        virtual bool OnEditGestureBegin(YControl* control) = 0;
        virtual void OnEditGestureEnd(YControl* control) = 0;
    };

    static void AddListener(Listener* listener);
    // A listener that goes is told nothing more, also of the gesture it took.
    static void RemoveListener(Listener* listener);

    // The control takes the pointer: another control's gesture ends first; the control's own
    // continues, and an end that was due later is called off.
    static void Begin(YControl* control);
    // The control lets go; nothing unless its gesture is open.
    static void End(YControl* control);
    // The control's gesture ends after ms unless Begin continues it meanwhile (a wheel burst).
    static void EndAfter(YControl* control, int32_t ms);
    // The control whose gesture is open, null for none.
    static YControl* GetControl();
    // Whether the control's gesture is open and ends by itself (EndAfter).
    static bool IsEnding(const YControl* control);
    // A pointer button of a control's own mouse message: a press (before the control handles it,
    // done false) begins its gesture, a release or the pointer leaving with no button held (after
    // it, done true) ends it.
    static void FollowButtons(YControl* control, const YWindowMessage& message, bool done);
};
