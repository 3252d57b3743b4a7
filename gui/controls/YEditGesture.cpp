/*
 * Tracks the one control that is in an edit gesture, in process-wide state. Begin ends any other
 * control's gesture, then asks the listeners in registration order; the first that accepts becomes
 * the owner and is the only one told of the end. EndAfter arms a single shared timer that ends the
 * gesture later, and Begin on the same control cancels that pending end. FollowButtons drives
 * Begin and End from mouse messages.
 */
#include "gui/controls/YEditGesture.h"

#include "foundation/time/YTimer.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YWindowMessage.h"

#include <algorithm>
#include <vector>

namespace
{

class EndTimer : public YTimer
{
public:
    // Stopping here means that no tick arrives after the timer is gone.
    ~EndTimer() override { StopTimer(); }
    void OnTimer() override;
};

struct State
{
    std::vector<YEditGesture::Listener*> Listeners;
    YControl* Control = nullptr;
    YEditGesture::Listener* Owner = nullptr;
    bool Ending = false;
};

State& GetState()
{
    static State state;
    return state;
}

// Made on first use and kept, so that no tick reaches a timer that went with the statics.
EndTimer& GetTimer()
{
    static EndTimer* timer = new EndTimer;
    return *timer;
}

void EndTimer::OnTimer()
{
    // The timer is stopped first, so it fires once. It ends the gesture only if Begin has not
    // since cancelled the pending end.
    StopTimer();
    if (GetState().Ending)
        YEditGesture::End(GetState().Control);
}

} // namespace

void YEditGesture::AddListener(Listener* listener)
{
    State& state = GetState();
    // Null and already registered listeners are ignored.
    if (listener != nullptr &&
        std::find(state.Listeners.begin(), state.Listeners.end(), listener) == state.Listeners.end())
        state.Listeners.push_back(listener);
}

void YEditGesture::RemoveListener(Listener* listener)
{
    State& state = GetState();
    state.Listeners.erase(std::remove(state.Listeners.begin(), state.Listeners.end(), listener), state.Listeners.end());
    // A removed owner is never told that its gesture ended.
    if (state.Owner == listener)
        state.Owner = nullptr;
}

void YEditGesture::Begin(YControl* control)
{
    State& state = GetState();
    if (control == nullptr)
        return;
    // Begin on the current control keeps its owner and asks no listener again; it only cancels a
    // pending end.
    if (state.Control == control)
    {
        if (state.Ending)
        {
            state.Ending = false;
            GetTimer().StopTimer();
        }
        return;
    }
    // The previous control's owner is told of the end before the new gesture starts.
    End(state.Control);
    state.Control = control;
    state.Owner = nullptr;
    // A listener may add or remove listeners while it is told.
    const std::vector<Listener*> listeners = state.Listeners;
    // The first listener that accepts becomes the owner. A listener removed during the loop is
    // skipped.
    for (Listener* listener : listeners)
        if (std::find(state.Listeners.begin(), state.Listeners.end(), listener) != state.Listeners.end() &&
            listener->OnEditGestureBegin(control))
        {
            state.Owner = listener;
            break;
        }
}

void YEditGesture::End(YControl* control)
{
    State& state = GetState();
    if (control == nullptr || state.Control != control)
        return;
    if (state.Ending)
        GetTimer().StopTimer();
    // State is cleared before the owner is notified, so the owner may begin a new gesture from
    // within OnEditGestureEnd.
    Listener* owner = state.Owner;
    state.Control = nullptr;
    state.Owner = nullptr;
    state.Ending = false;
    if (owner != nullptr)
        owner->OnEditGestureEnd(control);
}

void YEditGesture::EndAfter(YControl* control, int32_t ms)
{
    State& state = GetState();
    if (control == nullptr || state.Control != control)
        return;
    // Calling this again restarts the timer with the new delay.
    state.Ending = true;
    GetTimer().StartTimer(ms);
}

YControl* YEditGesture::GetControl()
{
    return GetState().Control;
}

bool YEditGesture::IsEnding(const YControl* control)
{
    return control != nullptr && GetState().Control == control && GetState().Ending;
}

void YEditGesture::FollowButtons(YControl* control, const YWindowMessage& message, bool done)
{
    // While any button is still held, a release does not end the gesture.
    const bool held =
        control->GetFlag(YFlagLeftHeld) || control->GetFlag(YFlagRightHeld) || control->GetFlag(YFlagMiddleHeld);
    switch (message.type)
    {
        case YMsgLeftDown:
        case YMsgRightDown:
        case YMsgMiddleDown:
        case YMsgLeftDoubleClick:
        case YMsgRightDoubleClick:
        case YMsgMiddleDoubleClick:
            // Presses and double clicks begin a gesture unless done is set. Releases and the mouse
            // leaving end it only when done is set and no button is held.
            if (!done)
                Begin(control);
            break;
        case YMsgLeftUp:
        case YMsgRightUp:
        case YMsgMiddleUp:
        case YMsgMouseLeave:
            if (done && !held)
                End(control);
            break;
        default: break;
    }
}
