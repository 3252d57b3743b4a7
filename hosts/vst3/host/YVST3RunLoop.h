// The Linux run loop the in-repository hosts give a plug-in's view through their frame: it keeps
// the event handlers with their descriptors and the timers with their periods, and a host thread
// drives it pass by pass. A pass waits until a descriptor is readable, a timer falls due or the
// wait ends, then calls the handlers of the readable descriptors and of the due timers, each only
// while it is still registered (a handler may unregister another). The clock is the steady one,
// or a manual one that moves only when told, for tests that drive a timer to a given moment.
// Holds one reference to each registered handler. One host thread drives it; the registrations
// come from that thread too.
#pragma once

#include "hosts/vst3/sdk/YVST3Object.h"
#include "hosts/vst3/sdk/YVST3View.h"

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

class YVST3RunLoop : public YVST3Object<vst3::IRunLoop>
{
public:
    vst3::tresult registerEventHandler(vst3::IEventHandler* handler, vst3::FileDescriptor descriptor) override;
    vst3::tresult unregisterEventHandler(vst3::IEventHandler* handler) override;
    vst3::tresult registerTimer(vst3::ITimerHandler* handler, vst3::TimerInterval milliseconds) override;
    vst3::tresult unregisterTimer(vst3::ITimerHandler* handler) override;

    // One pass: waits up to waitMs (−1: no limit) for a readable descriptor or a due timer, then
    // calls the handlers. Answers the number of handler calls.
    int RunOnce(int waitMs);

    // The manual clock: timers fall due only as AdvanceClock moves it.
    void UseManualClock() { Manual = true; }
    void AdvanceClock(int milliseconds) { ManualNow += std::chrono::milliseconds(milliseconds); }

    int GetEventHandlerCount() const { return int(Events.size()); }
    int GetTimerCount() const { return int(Timers.size()); }
    // The handler calls so far, and the threads they were made on (each once).
    int GetCallCount() const { return Calls; }
    const std::vector<std::thread::id>& GetCallThreads() const { return CallThreads; }
    // The registered timer handlers, each with a reference for the caller.
    std::vector<vst3::ITimerHandler*> TakeTimerHandlers() const;

protected:
    ~YVST3RunLoop() override;

private:
    using Clock = std::chrono::steady_clock;

    struct EventEntry
    {
        vst3::IEventHandler* Handler;
        vst3::FileDescriptor Descriptor;
    };
    struct TimerEntry
    {
        vst3::ITimerHandler* Handler;
        std::chrono::milliseconds Period;
        Clock::time_point Due;
    };

    Clock::time_point Now() const { return Manual ? ManualNow : Clock::now(); }
    bool IsRegistered(vst3::IEventHandler* handler, vst3::FileDescriptor descriptor) const;
    void NoteCall();

    std::vector<EventEntry> Events;
    std::vector<TimerEntry> Timers;
    bool Manual = false;
    Clock::time_point ManualNow = Clock::time_point{} + std::chrono::hours(1);
    int Calls = 0;
    std::vector<std::thread::id> CallThreads;
};
