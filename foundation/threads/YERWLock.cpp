/*
 * Implements the recursive read-write lock in shared counters plus a per-thread word of this
 * thread's own holds. The per-thread word lets CanAcquire admit a thread that already holds the
 * lock while still keeping other threads out. A writer that waits adds its own read holds to
 * waitingWritersReadHolds, so a reader can upgrade once every other reader has left.
 */
#include "foundation/threads/YERWLock.h"

#include "foundation/core/YException.h"

#include <cstdint>

namespace
{
uint32_t ReadHolds(uint32_t holds)
{
    // Read holds sit in the low 16 bits and write holds in the high 16 bits, so 2 reads and 1
    // write give 0x10002.
    return holds & 0xffff;
}
uint32_t WriteHolds(uint32_t holds)
{
    return holds >> 16;
}
constexpr uint32_t OneRead = 1;
constexpr uint32_t OneWrite = 0x10000;
}

YERWLock::YERWLock()
{
    if (pthread_key_create(&key, nullptr) != 0)
        YThrowTranslated("Could not create thread local storage.");
    hasKey = true;
}

YERWLock::~YERWLock()
{
    if (hasKey)
        pthread_key_delete(key);
}

uint32_t YERWLock::GetMyHolds() const
{
    // The thread-local slot stores the count as a pointer value; a thread that never set it reads
    // null, which is 0 holds.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pthread_getspecific(key)));
}

void YERWLock::SetMyHolds(uint32_t holds)
{
    pthread_setspecific(key, reinterpret_cast<void*>(static_cast<uintptr_t>(holds)));
}

void YERWLock::BeginWait(uint32_t mode)
{
    if (mode != Write)
        return;
    ++waitingWriters;
    // This records the writer's own read holds so that CanAcquire does not count them as readers
    // blocking the write.
    waitingWritersReadHolds += static_cast<int32_t>(ReadHolds(GetMyHolds()));
}

bool YERWLock::CanAcquire(uint32_t mode)
{
    const uint32_t mine = GetMyHolds();
    if (mode == Write)
    {
        if (WriteHolds(mine) > 0)
            return true;
        if (writers > 0)
            return false;
        // Every read hold left belongs to a thread that itself waits for write.
        return readers == waitingWritersReadHolds;
    }
    if (WriteHolds(mine) > 0 || ReadHolds(mine) > 0)
        return true;
    if (writers != 0)
        return false;
    // Waiting writers have preference over new readers.
    return waitingWriters == 0;
}

void YERWLock::Acquire(uint32_t mode)
{
    if (mode == Write)
    {
        ++writers;
        SetMyHolds(GetMyHolds() + OneWrite);
    }
    else
    {
        ++readers;
        SetMyHolds(GetMyHolds() + OneRead);
    }
}

void YERWLock::EndWait(bool, uint32_t mode)
{
    if (mode != Write)
        return;
    --waitingWriters;
    waitingWritersReadHolds -= static_cast<int32_t>(ReadHolds(GetMyHolds()));
}

bool YERWLock::Release(uint32_t mode)
{
    if (mode == Write)
    {
        --writers;
        SetMyHolds(GetMyHolds() - OneWrite);
    }
    else
    {
        --readers;
        SetMyHolds(GetMyHolds() - OneRead);
    }
    // This is true only when no thread holds the lock at all, for example after the last read is
    // released while no write is held.
    return readers == 0 && writers == 0;
}
