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

private:
  // 0 free, 1 held, 2 held with sleepers that Unlock must wake.
  std::atomic<uint32_t> word{0};
};
