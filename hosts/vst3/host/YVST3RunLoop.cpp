/*
 * Keeps the event handlers and timers a plug-in registers, each holding one reference, and drives
 * them from RunOnce. RunOnce polls the registered descriptors with a wait cut short by the next
 * timer, calls the handlers whose descriptors became ready, then calls the due timers earliest
 * first. Because handlers may register or unregister during their calls, RunOnce works on copies
 * and looks each registration up again before calling it. It counts its calls and the threads that
 * made them.
 */
#include "hosts/vst3/host/YVST3RunLoop.h"

#include <poll.h>

#include <algorithm>

YVST3RunLoop::~YVST3RunLoop()
{
    for (const EventEntry& entry : Events)
        entry.Handler->release();
    for (const TimerEntry& entry : Timers)
        entry.Handler->release();
}

vst3::tresult YVST3RunLoop::registerEventHandler(vst3::IEventHandler* handler, vst3::FileDescriptor descriptor)
{
    if (handler == nullptr || descriptor < 0)
        return vst3::kInvalidArgument;
    // One handler may watch several descriptors; only a repeated handler and descriptor pair is
    // refused.
    if (IsRegistered(handler, descriptor))
        return vst3::kResultFalse;
    handler->addRef();
    Events.push_back({handler, descriptor});
    return vst3::kResultOk;
}

vst3::tresult YVST3RunLoop::unregisterEventHandler(vst3::IEventHandler* handler)
{
    // stable_partition moves every entry of the handler to the end, keeping the others in order,
    // so one call removes all its descriptors and releases the one reference taken for each.
    const auto kept = std::stable_partition(Events.begin(), Events.end(),
                                            [handler](const EventEntry& entry) { return entry.Handler != handler; });
    if (kept == Events.end())
        return vst3::kResultFalse;
    for (auto entry = kept; entry != Events.end(); ++entry)
        entry->Handler->release();
    Events.erase(kept, Events.end());
    return vst3::kResultOk;
}

vst3::tresult YVST3RunLoop::registerTimer(vst3::ITimerHandler* handler, vst3::TimerInterval milliseconds)
{
    if (handler == nullptr || milliseconds == 0)
        return vst3::kInvalidArgument;
    if (std::any_of(Timers.begin(), Timers.end(),
                    [handler](const TimerEntry& entry) { return entry.Handler == handler; }))
        return vst3::kResultFalse;
    handler->addRef();
    // The period is capped at one day: 100000000 ms becomes 86400000; the first call is due one
    // period after registering.
    const std::chrono::milliseconds period(std::min<vst3::TimerInterval>(milliseconds, 24 * 3600 * 1000));
    Timers.push_back({handler, period, Now() + period});
    return vst3::kResultOk;
}

vst3::tresult YVST3RunLoop::unregisterTimer(vst3::ITimerHandler* handler)
{
    const auto found = std::find_if(Timers.begin(), Timers.end(),
                                    [handler](const TimerEntry& entry) { return entry.Handler == handler; });
    if (found == Timers.end())
        return vst3::kResultFalse;
    found->Handler->release();
    Timers.erase(found);
    return vst3::kResultOk;
}

int YVST3RunLoop::RunOnce(int waitMs)
{
    // Wait no longer than the next timer (the manual clock does not move while waiting).
    int timeout = waitMs;
    if (!Manual && !Timers.empty())
    {
        const auto next = std::min_element(Timers.begin(), Timers.end(),
                                           [](const TimerEntry& a, const TimerEntry& b) { return a.Due < b.Due; })
                              ->Due;
        // Rounding up keeps the wait from ending just before the timer is due; an overdue timer
        // clamps to 0, so poll does not wait at all.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - Now()).count();
        const int untilTimer = int(std::clamp<long long>(left, 0, 0x7fffffff));
        // A negative waitMs means no limit, so any timer's wait replaces it.
        if (timeout < 0 || untilTimer < timeout)
            timeout = untilTimer;
    }
    std::vector<pollfd> watched;
    for (const EventEntry& entry : Events)
        watched.push_back({entry.Descriptor, POLLIN, 0});
    const int before = Calls;
    // The pollfd entries line up with Events as they were here, and ready copies that list because
    // handler calls can change Events.
    if (poll(watched.data(), watched.size(), timeout) > 0)
    {
        const std::vector<EventEntry> ready = Events;
        for (size_t i = 0; i < ready.size(); ++i)
            if ((watched[i].revents & (POLLIN | POLLHUP | POLLERR)) &&
                IsRegistered(ready[i].Handler, ready[i].Descriptor))
            {
                // The handler may unregister itself in its call.
                NoteCall();
                // The extra reference keeps the handler alive if it unregisters itself and so
                // drops the loop's reference during its call.
                ready[i].Handler->addRef();
                ready[i].Handler->onFDIsSet(ready[i].Descriptor);
                ready[i].Handler->release();
            }
    }

    // The due timers, earliest first; each is looked up again before its call.
    const Clock::time_point now = Now();
    // Collected first so that timers registered during these calls wait for the next round.
    std::vector<std::pair<Clock::time_point, vst3::ITimerHandler*>> due;
    for (const TimerEntry& entry : Timers)
        if (entry.Due <= now)
            due.emplace_back(entry.Due, entry.Handler);
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [when, handler] : due)
    {
        const auto found =
            std::find_if(Timers.begin(), Timers.end(),
                         [handler = handler](const TimerEntry& entry) { return entry.Handler == handler; });
        if (found == Timers.end())
            continue;
        // A timer that fell behind is moved to one period from now instead of firing once per
        // missed period: with period 10 ms, due at 0 and now at 35, the next due time is 45.
        found->Due += found->Period;
        if (found->Due <= now)
            found->Due = now + found->Period;
        NoteCall();
        handler->addRef();
        handler->onTimer();
        handler->release();
    }
    // The number of handler and timer calls made in this round.
    return Calls - before;
}

// Each handler comes with an added reference that the caller has to release.
std::vector<vst3::ITimerHandler*> YVST3RunLoop::TakeTimerHandlers() const
{
    std::vector<vst3::ITimerHandler*> handlers;
    for (const TimerEntry& entry : Timers)
    {
        entry.Handler->addRef();
        handlers.push_back(entry.Handler);
    }
    return handlers;
}

bool YVST3RunLoop::IsRegistered(vst3::IEventHandler* handler, vst3::FileDescriptor descriptor) const
{
    return std::any_of(Events.begin(), Events.end(),
                       [&](const EventEntry& entry)
                       { return entry.Handler == handler && entry.Descriptor == descriptor; });
}

void YVST3RunLoop::NoteCall()
{
    ++Calls;
    if (std::find(CallThreads.begin(), CallThreads.end(), std::this_thread::get_id()) == CallThreads.end())
        CallThreads.push_back(std::this_thread::get_id());
}
