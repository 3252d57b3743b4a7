// Events: a member object of its sender holding handlers (member functions of targets) in
// binding order. Executing runs the handlers at once in the caller's thread; posting queues a
// copy of the parameter record on an event processor, whose drain on the main thread delivers
// it. Every list change happens under the global synchroniser; handlers never run under it.
#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/core/YException.h"
#include "foundation/events/YEventParams.h"
#include "foundation/events/YEventProcessor.h"
#include "foundation/events/YEventTarget.h"
#include "foundation/events/YGlobalSynchronizer.h"

#include <climits>

// The handler policy of all events but the keyboard shortcut: nothing beyond target and function.
struct YHandlerNoAdditionals
{
};

// One bound handler: the target, its member function and the invoker generated for the
// target's class, which calls the one on the other with a pointer to the parameter record.
template <class P, class Target = YEventTarget, class A = YHandlerNoAdditionals>
struct YHandler : A
{
    using Function = void (Target::*)(P*);
    using Invoker = void (*)(const YHandler& handler, P* params);

    template <class T>
    static YHandler Make(T* target, void (T::*function)(P*), const A& additionals = A())
    {
        YHandler handler;
        static_cast<A&>(handler) = additionals;
        handler.target = target;
        handler.function = reinterpret_cast<Function>(function);
        handler.invoker = &Invoke<T>;
        return handler;
    }

    void Call(P* params) const { invoker(*this, params); }

    Target* target = nullptr;
    Function function = nullptr;
    Invoker invoker = nullptr;

private:
    template <class T>
    static void Invoke(const YHandler& handler, P* params)
    {
        // A virtual member function dispatches virtually, as any pointer-to-member call does.
        (static_cast<T*>(handler.target)->*reinterpret_cast<void (T::*)(P*)>(handler.function))(params);
    }
};

// The part of every event that the processor and the targets see.
class YEventBase : public YEventTarget
{
public:
    // Delivers the oldest posted record to the handlers.
    virtual void ProcessPosted() = 0;
    // Drops every posted record and its queue entries.
    virtual void CancelPosted() = 0;
    // Unbinds every handler of the target.
    virtual void RemoveHandlersOf(YEventTarget* target) = 0;

protected:
    friend class YEventProcessor;

    // One running delivery of this event (an Execute or a posted record), kept on the delivering
    // thread's stack so that handler removals and the event's destruction can adjust or end it.
    struct Delivery
    {
        Delivery* next = nullptr;
        // Index of the next handler to call.
        int nextHandler = 0;
        // Handlers at or beyond this index are not called in this delivery.
        int endHandler = INT_MAX;
        // Set when the event was destroyed during the delivery; the event is not touched again.
        bool eventGone = false;
    };

    // Registers a delivery for its lifetime; the global synchroniser is taken on both ends.
    class DeliveryScope
    {
    public:
        DeliveryScope(YEventBase& event, Delivery& delivery);
        ~DeliveryScope();
        DeliveryScope(const DeliveryScope&) = delete;
        DeliveryScope& operator=(const DeliveryScope&) = delete;

    private:
        YEventBase& event;
        Delivery& delivery;
    };

    // Called by the processor holding the global synchroniser once, through hold: takes the oldest
    // record and delivers it, releasing the synchroniser before the first handler runs.
    virtual void DeliverOldest(YGlobalLockGuard& hold) = 0;
    // Forgets the posted records when their processor goes away (under the synchroniser).
    virtual void DropPosted() = 0;

    // The following run under the global synchroniser.
    void HandlerRemovedAt(int index);
    void EndAllDeliveries();

    // The processor this event last posted to, null before; guarded by the global synchroniser.
    YEventProcessor* processor = nullptr;

private:
    // The deliveries running now, on any thread; guarded by the global synchroniser.
    Delivery* deliveries = nullptr;
};

template <class P, class A = YHandlerNoAdditionals>
class YEvent : public YEventBase
{
public:
    using Handler = YHandler<P, YEventTarget, A>;

    YEvent() = default;
    ~YEvent() override;

    // Binds a member function of a target; the same target may be bound several times.
    template <class T>
    void AddHandler(T* target, void (T::*function)(P*), const A& additionals = A())
    {
        AddHandler(Handler::Make(target, function, additionals));
    }
    void AddHandler(const Handler& handler);

    // Calls every handler in binding order with a pointer to the caller's record; a handler bound
    // during the call runs too. Returns whether at least one handler ran.
    bool Execute(P& params);
    bool Execute(P&& params) { return Execute(params); }

    // Queues a copy of the record, its processor field set, for delivery by the processor. Any
    // thread. Without handlers nothing is queued and the result is false.
    bool Post(YEventProcessor* processor, const P& params);
    // As Post, but queues nothing while a record of this event still waits.
    bool PostIfIdle(YEventProcessor* processor, const P& params);

    void ProcessPosted() override;
    void CancelPosted() override;
    void RemoveHandlersOf(YEventTarget* target) override;

    int GetHandlerCount() const;
    int GetPostedCount() const;

protected:
    void DeliverOldest(YGlobalLockGuard& hold) override;
    void DropPosted() override;

private:
    // Copies the delivery's next handler; false when the delivery is over. Static, as a handler
    // may have destroyed the event: it is touched only while the delivery says it lives.
    static bool TakeNextHandler(const YEvent* event, Delivery& delivery, Handler& handler);
    // Calls the delivery's handlers; returns whether any ran.
    static bool Deliver(const YEvent* event, Delivery& delivery, P& params);

    // The bound handlers in binding order; guarded by the global synchroniser.
    YStaticListWithRelease<Handler> handlers;
    // Records waiting for delivery, oldest first; guarded by the global synchroniser.
    YStaticList<P> posted;
};

template <class P, class A>
YEvent<P, A>::~YEvent()
{
    YGlobalLockGuard hold;
    if (processor && !posted.IsEmpty())
        processor->RemoveEvent(this);
    for (const Handler& handler : handlers)
        handler.target->UnregisterEvent(this);
    EndAllDeliveries();
}

template <class P, class A>
void YEvent<P, A>::AddHandler(const Handler& handler)
{
    if (!handler.target || !handler.invoker)
        throw YException(YString("An event handler needs a target and a function."));
    YGlobalLockGuard hold;
    handlers.Append(handler);
    handler.target->RegisterEvent(this);
}

template <class P, class A>
bool YEvent<P, A>::TakeNextHandler(const YEvent* event, Delivery& delivery, Handler& handler)
{
    YGlobalLockGuard hold;
    if (delivery.eventGone || delivery.nextHandler >= delivery.endHandler ||
        delivery.nextHandler >= event->handlers.GetCount())
        return false;
    handler = event->handlers[delivery.nextHandler++];
    return true;
}

template <class P, class A>
bool YEvent<P, A>::Deliver(const YEvent* event, Delivery& delivery, P& params)
{
    bool ran = false;
    Handler handler;
    while (TakeNextHandler(event, delivery, handler))
    {
        handler.Call(&params);
        ran = true;
    }
    return ran;
}

template <class P, class A>
bool YEvent<P, A>::Execute(P& params)
{
    Delivery delivery;
    DeliveryScope scope(*this, delivery);
    return Deliver(this, delivery, params);
}

template <class P, class A>
bool YEvent<P, A>::Post(YEventProcessor* processor, const P& params)
{
    if (!processor)
        return false;
    YGlobalLockGuard hold;
    if (handlers.IsEmpty())
        return false;
    this->processor = processor;
    P& record = posted.Append(params);
    record.processor = processor;
    processor->AddEvent(this);
    return true;
}

template <class P, class A>
bool YEvent<P, A>::PostIfIdle(YEventProcessor* processor, const P& params)
{
    YGlobalLockGuard hold;
    if (!posted.IsEmpty())
        return false;
    return Post(processor, params);
}

template <class P, class A>
void YEvent<P, A>::DeliverOldest(YGlobalLockGuard& hold)
{
    if (posted.IsEmpty())
        return;
    P record = posted[0];
    posted.RemoveAt(0, true);
    Delivery delivery;
    // The handlers bound when the delivery starts are the ones that receive the record.
    delivery.endHandler = handlers.GetCount();
    DeliveryScope scope(*this, delivery);
    hold.Unlock();
    Deliver(this, delivery, record);
}

template <class P, class A>
void YEvent<P, A>::ProcessPosted()
{
    YGlobalLockGuard hold;
    DeliverOldest(hold);
}

template <class P, class A>
void YEvent<P, A>::CancelPosted()
{
    YGlobalLockGuard hold;
    if (posted.IsEmpty())
        return;
    if (processor)
        processor->RemoveEvent(this);
    posted.Clear(true);
}

template <class P, class A>
void YEvent<P, A>::DropPosted()
{
    posted.Clear(true);
    processor = nullptr;
}

template <class P, class A>
void YEvent<P, A>::RemoveHandlersOf(YEventTarget* target)
{
    YGlobalLockGuard hold;
    bool removed = false;
    for (int i = handlers.GetCount() - 1; i >= 0; --i)
    {
        if (handlers[i].target != target)
            continue;
        handlers.RemoveAt(i, true);
        HandlerRemovedAt(i);
        removed = true;
    }
    if (removed)
        target->UnregisterEvent(this);
}

template <class P, class A>
int YEvent<P, A>::GetHandlerCount() const
{
    YGlobalLockGuard hold;
    return handlers.GetCount();
}

template <class P, class A>
int YEvent<P, A>::GetPostedCount() const
{
    YGlobalLockGuard hold;
    return posted.GetCount();
}
