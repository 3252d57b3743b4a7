/*
 * Keeps each event's running deliveries in a singly linked list, newest first.
 */
#include "foundation/events/YEvent.h"

YEventBase::DeliveryScope::DeliveryScope(YEventBase& event, Delivery& delivery) : event(event), delivery(delivery)
{
    YGlobalLockGuard hold;
    delivery.next = event.deliveries;
    event.deliveries = &delivery;
}

YEventBase::DeliveryScope::~DeliveryScope()
{
    YGlobalLockGuard hold;
    // The destroyed event's list was already cleared, so the event must not be touched.
    if (delivery.eventGone)
        return;
    for (Delivery** link = &event.deliveries; *link; link = &(*link)->next)
    {
        if (*link == &delivery)
        {
            *link = delivery.next;
            return;
        }
    }
}

void YEventBase::HandlerRemovedAt(int index)
{
    for (Delivery* delivery = deliveries; delivery; delivery = delivery->next)
    {
        // Example: next 3, end 5; removing index 1 gives 2 and 4, so the handler formerly at 3
        // still runs next.
        if (index < delivery->nextHandler)
            --delivery->nextHandler;
        if (index < delivery->endHandler)
            --delivery->endHandler;
    }
}

void YEventBase::EndAllDeliveries()
{
    for (Delivery* delivery = deliveries; delivery; delivery = delivery->next)
        delivery->eventGone = true;
    // With the list cleared, every scope's destructor sees eventGone and skips the unlink.
    deliveries = nullptr;
}
