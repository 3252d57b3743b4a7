// The recursive lock used for most shared data: the audio thread may try it once without
// blocking, the main thread may wait on it without limit. A waiter spins briefly, then sleeps.
// All fields start at zero, so static locks work before any code runs.
#pragma once

#include "foundation/threads/YSpinLock.h"

#include <atomic>
#include <cstdint>

class YLock : public YSynchronizer
{
public:
    constexpr YLock() = default;
    YLock(const YLock&) = delete;
    YLock& operator=(const YLock&) = delete;

    // Re-entry by the owning thread always succeeds, whatever the time-out.
    int32_t Lock(int32_t timeoutMs) override;
    // Only the owner calls it, once per successful Lock.
    void Unlock() override;

    // True when the calling thread owns the lock.
    bool IsOwnedByCurrentThread() const;

private:
    // Held while any thread owns the lock.
    YSpinLock Word;
    // The owning thread's id, 0 when free. Written by the owner only; atomic because other
    // threads compare it with their own id.
    std::atomic<uint32_t> Owner{0};
    // Recursion depth; read and written only by the owning thread.
    int32_t Depth = 0;
};
