/*
 * Wraps the Linux futex system call for the framework's locks. Wait sleeps only while the word
 * still equals the expected value, and the wake functions release one waiter or all waiters on the
 * same word.
 */
#include "foundation/threads/YFutex.h"

#include <cerrno>
#include <climits>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free,
              "A futex word must be a plain lock-free 32-bit value.");

namespace
{
long CallFutex(std::atomic<uint32_t>& word, int operation, uint32_t value, const timespec* time, uint32_t mask)
{
    // FUTEX_PRIVATE_FLAG limits the futex to this process, which lets the kernel skip the
    // shared-memory lookup.
    return syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), operation | FUTEX_PRIVATE_FLAG, value, time, nullptr,
                   mask);
}
}

bool YFutex::Wait(std::atomic<uint32_t>& word, uint32_t expected, const YDeadline& deadline)
{
    if (deadline.HasPassed())
        return false;
    // FUTEX_WAIT_BITSET takes an absolute CLOCK_MONOTONIC time, so repeated waits do not drift.
    timespec end;
    const timespec* time = nullptr;
    if (!deadline.IsForever())
    {
        end = deadline.ToTimespec();
        time = &end;
    }
    const long result = CallFutex(word, FUTEX_WAIT_BITSET, expected, time, FUTEX_BITSET_MATCH_ANY);
    // Only a time-out counts as failure; an early return because the word had changed, or an
    // interrupted wait, yields true, so the caller checks again.
    return !(result == -1 && errno == ETIMEDOUT);
}

void YFutex::WakeOne(std::atomic<uint32_t>& word)
{
    CallFutex(word, FUTEX_WAKE, 1, nullptr, 0);
}

void YFutex::WakeAll(std::atomic<uint32_t>& word)
{
    // INT_MAX as the count wakes every waiter.
    CallFutex(word, FUTEX_WAKE, INT_MAX, nullptr, 0);
}
