// The framework's periodic timer: its ticks arrive on the main thread. A class becomes a timer
// by deriving from YTimer and overriding OnTimer, or a user handles the tick event. Derived
// classes stop the timer in their own destructor, before their members go.
#pragma once

#include "foundation/events/YEvent.h"

#include <atomic>
#include <cstdint>

class YTimer
{
public:
    YTimer() = default;
    YTimer(const YTimer&) = delete;
    YTimer& operator=(const YTimer&) = delete;
    // Removes the timer first, so no tick reaches a destroyed object.
    virtual ~YTimer();

    // (Re)starts the timer: the first tick after periodMs, then one every periodMs; a period of 0
    // gives one tick at the next pass of the main loop. Only the latest period is in effect.
    void StartTimer(int32_t periodMs);
    // Removes the timer; nothing happens when none is installed.
    void StopTimer();

    // Called on every tick on the main thread; the base executes the tick event with the timer
    // as sender.
    virtual void OnTimer();

    YEvent<YOnNotifyParams> TickEvent;

private:
    // The main loop's installation, 0 when none; atomic because a host thread may start or stop
    // the timer while the main thread reads it.
    std::atomic<uint64_t> installed{0};
};
