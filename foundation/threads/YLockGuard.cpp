/*
 * Takes the synchroniser when constructed and releases it when destroyed, but only if it was
 * actually taken.
 */
#include "foundation/threads/YLockGuard.h"

#include "foundation/core/YException.h"

YLockGuard::YLockGuard(YSynchronizer* synchronizer, int32_t timeoutMs)
{
    if (!synchronizer)
        return;
    // Any nonzero result from Lock counts as failure.
    if (synchronizer->Lock(timeoutMs) != 0)
        throw YException(YString("Could not acquire lock."));
    this->synchronizer = synchronizer;
}

YLockGuard::YLockGuard(YSynchronizer& synchronizer, int32_t timeoutMs) : YLockGuard(&synchronizer, timeoutMs) {}

YLockGuard::~YLockGuard()
{
    if (synchronizer)
        synchronizer->Unlock();
}
