// A counting semaphore behind the lock interface: Lock takes one count (waiting with the
// time-out convention), Unlock gives one back up to the maximum. Owned by the thread object
// that uses it for its start and stop handshakes.
#pragma once

#include "foundation/threads/YSynchronizer.h"

#include <atomic>
#include <cstdint>

class YSemaphore : public YSynchronizer
{
public:
    YSemaphore(int32_t maximum, int32_t initial);
    YSemaphore(const YSemaphore&) = delete;
    YSemaphore& operator=(const YSemaphore&) = delete;

    int32_t Lock(int32_t timeoutMs) override;
    // A signal beyond the maximum count is dropped.
    void Unlock() override;

private:
    bool TryTake();

    const uint32_t maximum;
    // The available count; the futex word sleepers wait on while it is 0.
    std::atomic<uint32_t> count;
    // Threads sleeping (or about to sleep) on the count; Unlock wakes one when any are there.
    std::atomic<uint32_t> sleepers{0};
};
