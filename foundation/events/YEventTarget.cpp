/*
 * Keeps the list of events a target is bound to, so that its destruction can unbind it from each.
 */
#include "foundation/events/YEventTarget.h"

#include "foundation/events/YEvent.h"
#include "foundation/events/YGlobalSynchronizer.h"

YEventTarget::~YEventTarget()
{
    // Unbinding here leaves no event holding a handler bound to this target.
    RemoveAllHandlers();
}

void YEventTarget::RemoveAllHandlers()
{
    YGlobalLockGuard hold;
    while (!events.IsEmpty())
    {
        YEventBase* first = events[0];
        first->RemoveHandlersOf(this);
        // RemoveHandlersOf takes the event off the list; make sure of it, or the loop never ends.
        if (!events.IsEmpty() && events[0] == first)
            events.RemoveAt(0);
    }
    events.Clear(true);
}

void YEventTarget::RegisterEvent(YEventBase* event)
{
    YGlobalLockGuard hold;
    // One entry per event, even when the target is bound to that event several times.
    if (events.IndexOf(event) < 0)
        events.Append(event);
}

void YEventTarget::UnregisterEvent(YEventBase* event)
{
    YGlobalLockGuard hold;
    events.Remove(event);
}

int YEventTarget::GetRegisteredEventCount() const
{
    YGlobalLockGuard hold;
    return events.GetCount();
}
