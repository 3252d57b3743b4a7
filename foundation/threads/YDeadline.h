// Turns a lock time-out in milliseconds into the moment at which waiting ends; shared by the
// lock classes so that they all follow the same time-out convention (see YSynchronizer.h).
#pragma once

#include "foundation/threads/YSynchronizer.h"

#include <chrono>
#include <ctime>

class YDeadline
{
public:
    using Clock = std::chrono::steady_clock;

    explicit YDeadline(int32_t timeoutMs)
        : forever(timeoutMs == YWaitForever), noWait(timeoutMs <= 0),
          end(noWait || forever ? Clock::time_point() : Clock::now() + std::chrono::milliseconds(timeoutMs))
    {
    }

    bool IsForever() const { return forever; }
    // True for one try (0) and for the other negative time-outs, which fail at once.
    bool IsNoWait() const { return noWait; }
    bool HasPassed() const { return !forever && (noWait || Clock::now() >= end); }
    Clock::time_point GetEnd() const { return end; }

    // The end as an absolute CLOCK_MONOTONIC time, the clock behind steady_clock on Linux.
    timespec ToTimespec() const
    {
        const auto sinceEpoch = end.time_since_epoch();
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
        timespec result;
        result.tv_sec = static_cast<time_t>(seconds.count());
        result.tv_nsec =
            static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch - seconds).count());
        return result;
    }

private:
    bool forever;
    bool noWait;
    Clock::time_point end;
};
