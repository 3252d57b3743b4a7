#include "foundation/threads/YLock.h"

#include "foundation/threads/YThreadId.h"

int32_t YLock::Lock(int32_t timeoutMs)
{
    const uint32_t self = YGetCurrentThreadId();
    // Only this thread ever stores its own id, so the comparison needs no guard.
    if (Owner.load(std::memory_order_relaxed) == self)
    {
        ++Depth;
        return 0;
    }
    if (Word.Lock(timeoutMs) != 0)
        return 1;
    Owner.store(self, std::memory_order_relaxed);
    Depth = 1;
    return 0;
}

void YLock::Unlock()
{
    if (--Depth > 0)
        return;
    Owner.store(0, std::memory_order_relaxed);
    Word.Unlock();
}

bool YLock::IsOwnedByCurrentThread() const
{
    return Owner.load(std::memory_order_relaxed) == YGetCurrentThreadId();
}
