// An emulated lock with modes (the read-write lock is its one kind): a derived class decides
// under the inner mutex whether a mode can be granted; waiters sleep on a condition until a
// release lets them try again. YSynchronizationObjectGuard holds one mode for a scope.
#pragma once

#include "foundation/core/YObject.h"
#include "foundation/threads/YSynchronizer.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

class YSynchronizationObject : public YObject
{
public:
    // The low 28 bits of a mode word are the mode; this bit asks Unlock not to yield.
    static constexpr uint32_t ModeMask = 0x0fffffff;
    static constexpr uint32_t NoYield = 0x40000000;

    YSynchronizationObject() = default;
    YSynchronizationObject(const YSynchronizationObject&) = delete;
    YSynchronizationObject& operator=(const YSynchronizationObject&) = delete;

    // Returns 0 when the mode was acquired, 1 on time-out (time-outs as in YSynchronizer.h).
    int32_t Lock(uint32_t modeWord, int32_t timeoutMs);
    void Unlock(uint32_t modeWord);

protected:
    // The slots run under the inner mutex.
    virtual void BeginWait(uint32_t mode);
    virtual bool CanAcquire(uint32_t mode) = 0;
    virtual void Acquire(uint32_t mode);
    virtual void EndWait(bool acquired, uint32_t mode);
    // Returns true when the object is now free.
    virtual bool Release(uint32_t mode);

private:
    // Guards the derived class's counters.
    std::mutex inner;
    // Signalled on every release, so that waiters look at their mode again.
    std::condition_variable released;
    // The threads asleep in Lock (under the inner mutex): a release yields only to one of them.
    int sleepers = 0;
};

class YSynchronizationObjectGuard
{
public:
    // A null object leaves the guard empty; a time-out throws "Could not acquire emulated
    // synchronization object.".
    YSynchronizationObjectGuard(YSynchronizationObject* object, uint32_t modeWord, int32_t timeoutMs = YWaitForever);
    ~YSynchronizationObjectGuard();
    YSynchronizationObjectGuard(const YSynchronizationObjectGuard&) = delete;
    YSynchronizationObjectGuard& operator=(const YSynchronizationObjectGuard&) = delete;

private:
    YSynchronizationObject* object = nullptr;
    uint32_t modeWord = 0;
};
