#include "foundation/threads/YSpinLock.h"

#include "foundation/threads/YFutex.h"

namespace
{
constexpr uint32_t Free = 0;
constexpr uint32_t Held = 1;
constexpr uint32_t Contended = 2;

thread_local int64_t waitingLocks = 0;
}

int64_t YSpinLock::GetWaitingLockCount()
{
    return waitingLocks;
}

bool YSpinLock::TryLock()
{
    uint32_t expected = Free;
    return Word.compare_exchange_strong(expected, Held, std::memory_order_acquire, std::memory_order_relaxed);
}

int32_t YSpinLock::Lock(int32_t timeoutMs)
{
    if (timeoutMs < 0)
        return 1;
    if (timeoutMs > 0)
        ++waitingLocks;
    if (TryLock())
        return 0;
    const YDeadline deadline(timeoutMs);
    if (deadline.IsNoWait())
        return 1;

    // Spin a little: most holders keep the word for a few instructions only.
    if (YFutex::Spin([this] { return Word.load(std::memory_order_relaxed) == Free && TryLock(); }))
        return 0;

    // Mark the word contended and sleep until it is handed back; whoever takes it from here on
    // keeps it marked, so that its Unlock wakes the next sleeper.
    while (Word.exchange(Contended, std::memory_order_acquire) != Free)
    {
        if (!YFutex::Wait(Word, Contended, deadline))
        {
            if (Word.exchange(Contended, std::memory_order_acquire) == Free)
                return 0;
            return 1;
        }
    }
    return 0;
}

void YSpinLock::Unlock()
{
    if (Word.exchange(Free, std::memory_order_release) == Contended)
        YFutex::WakeOne(Word);
}
