/*
 * Keeps the count in one atomic word that is also the futex word: TryTake lowers it by
 * compare-exchange, Lock tries, spins, then sleeps on the word while it is 0, and Unlock raises it
 * up to the maximum and wakes one announced sleeper.
 */
#include "foundation/threads/YSemaphore.h"

#include "foundation/threads/YFutex.h"

#include <algorithm>

// A maximum below 1 becomes 1 and the initial count is clamped to 0..maximum: (0, 5) gives maximum
// 1 and count 1.
YSemaphore::YSemaphore(int32_t maximum, int32_t initial)
    : maximum(static_cast<uint32_t>(std::max(maximum, 1))),
      count(static_cast<uint32_t>(std::clamp(initial, 0, std::max(maximum, 1))))
{
}

bool YSemaphore::TryTake()
{
    uint32_t current = count.load(std::memory_order_relaxed);
    while (current > 0)
    {
        // A failed exchange reloads current, so the loop retries with the fresh value.
        if (count.compare_exchange_weak(current, current - 1, std::memory_order_acquire, std::memory_order_relaxed))
            return true;
    }
    return false;
}

int32_t YSemaphore::Lock(int32_t timeoutMs)
{
    if (TryTake())
        return 0;
    const YDeadline deadline(timeoutMs);
    if (deadline.IsNoWait())
        return 1;
    if (YFutex::Spin([this] { return TryTake(); }))
        return 0;
    for (;;)
    {
        // Announce the sleeper before the last look at the count: Unlock raises the count before
        // it looks for sleepers, so one of the two sides always sees the other.
        sleepers.fetch_add(1, std::memory_order_seq_cst);
        const bool woken = count.load(std::memory_order_seq_cst) != 0 || YFutex::Wait(count, 0, deadline);
        sleepers.fetch_sub(1, std::memory_order_relaxed);
        // A wake reserves no count; another thread may take it first, and then this one sleeps
        // again.
        if (TryTake())
            return 0;
        if (!woken)
            return 1;
    }
}

void YSemaphore::Unlock()
{
    uint32_t current = count.load(std::memory_order_relaxed);
    do
    {
        if (current >= maximum)
            return;
    } while (!count.compare_exchange_weak(current, current + 1, std::memory_order_seq_cst, std::memory_order_relaxed));
    if (sleepers.load(std::memory_order_seq_cst) != 0)
        YFutex::WakeOne(count);
}
