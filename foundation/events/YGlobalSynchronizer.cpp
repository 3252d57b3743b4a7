/*
 * Holds the process-wide synchroniser pointer, which falls back to a lock of this library.
 * YGlobalLockGuard locks the synchroniser it captured at construction and unlocks it at most once
 * for each lock it takes.
 */
#include "foundation/events/YGlobalSynchronizer.h"

#include "foundation/core/YException.h"
#include "foundation/threads/YLock.h"

#include <atomic>

namespace
{
constinit YLock defaultSynchronizer;
// With constinit, both are ready before any dynamic initialiser runs, so code that runs early
// still finds a lock.
constinit std::atomic<YSynchronizer*> globalSynchronizer{&defaultSynchronizer};
}

YSynchronizer* YGetGlobalSynchronizer()
{
    return globalSynchronizer.load(std::memory_order_acquire);
}

void YSetGlobalSynchronizer(YSynchronizer* synchronizer)
{
    // The release store pairs with the acquire load in YGetGlobalSynchronizer. Passing null brings
    // back the default lock.
    globalSynchronizer.store(synchronizer ? synchronizer : &defaultSynchronizer, std::memory_order_release);
}

YGlobalLockGuard::YGlobalLockGuard() : synchronizer(YGetGlobalSynchronizer())
{
    Lock();
}

YGlobalLockGuard::~YGlobalLockGuard()
{
    if (held)
        synchronizer->Unlock();
}

void YGlobalLockGuard::Unlock()
{
    if (!held)
        return;
    held = false;
    synchronizer->Unlock();
}

void YGlobalLockGuard::Lock()
{
    if (held)
        return;
    // A failed wait throws while held is still false, so the destructor unlocks nothing.
    if (synchronizer->Lock(YWaitForever) != 0)
        throw YException(YString("Could not acquire lock."));
    held = true;
}
