// The lock interface every lock of the framework implements: lock with a time-out in
// milliseconds, unlock. The owner of a synchroniser destroys it through its own type.
#pragma once

#include <cstdint>

// Time-outs of every Lock: 0 is one try without waiting, YWaitForever waits without limit, a
// positive value waits about that many milliseconds. A negative value makes YLock and YSpinLock
// refuse at once without trying (re-entry of a YLock still succeeds); the others try once.
inline constexpr int32_t YWaitForever = 0x7fffffff;

class YSynchronizer
{
public:
    // Returns 0 when the lock is now held, nonzero when it was not taken.
    virtual int32_t Lock(int32_t timeoutMs) = 0;
    virtual void Unlock() = 0;

protected:
    constexpr YSynchronizer() = default;
    ~YSynchronizer() = default;
};
