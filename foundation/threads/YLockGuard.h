// Holds a synchroniser for the length of a scope. A lock that cannot be taken in time throws
// "Could not acquire lock."; a null synchroniser makes an empty guard.
#pragma once

#include "foundation/threads/YSynchronizer.h"

class YLockGuard
{
public:
    explicit YLockGuard(YSynchronizer* synchronizer, int32_t timeoutMs = YWaitForever);
    explicit YLockGuard(YSynchronizer& synchronizer, int32_t timeoutMs = YWaitForever);
    ~YLockGuard();
    YLockGuard(const YLockGuard&) = delete;
    YLockGuard& operator=(const YLockGuard&) = delete;

private:
    YSynchronizer* synchronizer = nullptr;
};

// Releases, at the end of a scope, a synchroniser that the caller has already taken (a lock
// won by a try).
class YHeldLock
{
public:
    explicit YHeldLock(YSynchronizer& synchronizer) : Synchronizer(synchronizer) {}
    ~YHeldLock() { Synchronizer.Unlock(); }
    YHeldLock(const YHeldLock&) = delete;
    YHeldLock& operator=(const YHeldLock&) = delete;

private:
    YSynchronizer& Synchronizer;
};
