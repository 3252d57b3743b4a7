// A plain, non-recursive lock for data held a few instructions at a time: it spins briefly
// and then sleeps in the kernel. Its holder must not lock it again.
#pragma once

#include "foundation/threads/YSynchronizer.h"

#include <atomic>
#include <cstdint>

class YSpinLock : public YSynchronizer
{
public:
    constexpr YSpinLock() = default;
    YSpinLock(const YSpinLock&) = delete;
    YSpinLock& operator=(const YSpinLock&) = delete;

    int32_t Lock(int32_t timeoutMs) override;
    void Unlock() override;

    // One try without waiting.
    bool TryLock();

    // Lock calls of the calling thread so far that were allowed to wait (a time-out above 0),
    // whether or not the lock was free; a YLock's re-entry does not count. The audio thread's
    // count stays where it is: it only ever tries locks.
    static int64_t GetWaitingLockCount();

private:
    // 0 free, 1 held, 2 held with sleepers that Unlock must wake.
    std::atomic<uint32_t> Word{0};
};
