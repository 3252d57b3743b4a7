#include "foundation/threads/YLock.h"

#include "foundation/threads/YThreadId.h"

int32_t YLock::Lock(int32_t timeoutMs)
{
  const uint32_t self = YGetCurrentThreadId();
  // Only this thread ever stores its own id, so the comparison needs no guard.
  if (owner.load(std::memory_order_relaxed) == self)
  {
    ++depth;
    return 0;
  }
  if (word.Lock(timeoutMs) != 0)
    return 1;
  owner.store(self, std::memory_order_relaxed);
  depth = 1;
  return 0;
}

void YLock::Unlock()
{
  if (--depth > 0)
    return;
  owner.store(0, std::memory_order_relaxed);
  word.Unlock();
}

bool YLock::IsOwnedByCurrentThread() const
{
  return owner.load(std::memory_order_relaxed) == YGetCurrentThreadId();
}
