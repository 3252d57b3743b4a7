// Kernel waiting on a 32-bit atomic word (Linux futex), the sleeping half of the framework's
// locks: they spin briefly in user space and then wait here instead of burning a core.
#pragma once

#include "foundation/threads/YDeadline.h"

#include <atomic>
#include <cstdint>

namespace YFutex
{
// Number of user-space tries before a lock goes to sleep in the kernel.
inline constexpr int SpinCount = 100;

// A hint to the processor that the caller is spinning.
inline void Relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Spins SpinCount times, pausing before each try; true as soon as a try succeeds.
template <class Try>
bool Spin(Try tryOnce)
{
    for (int i = 0; i < SpinCount; ++i)
    {
        Relax();
        if (tryOnce())
            return true;
    }
    return false;
}

// Sleeps while the word holds the expected value, until woken or the deadline has passed
// (a deadline that waits forever never passes). Returns false only on time-out; a return
// may be spurious, so callers check their condition again.
bool Wait(std::atomic<uint32_t>& word, uint32_t expected, const YDeadline& deadline);

void WakeOne(std::atomic<uint32_t>& word);
void WakeAll(std::atomic<uint32_t>& word);
}
