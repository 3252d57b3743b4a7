#include "foundation/threads/YSynchronizationObject.h"

#include "foundation/core/YException.h"
#include "foundation/threads/YDeadline.h"

#include <sched.h>

void YSynchronizationObject::BeginWait(uint32_t) {}

void YSynchronizationObject::Acquire(uint32_t) {}

void YSynchronizationObject::EndWait(bool, uint32_t) {}

bool YSynchronizationObject::Release(uint32_t)
{
    return false;
}

int32_t YSynchronizationObject::Lock(uint32_t modeWord, int32_t timeoutMs)
{
    const uint32_t mode = modeWord & ModeMask;
    const YDeadline deadline(timeoutMs);
    std::unique_lock<std::mutex> hold(inner);
    BeginWait(mode);
    while (!CanAcquire(mode))
    {
        if (deadline.IsForever())
        {
            ++sleepers;
            released.wait(hold);
            --sleepers;
        }
        else if (deadline.HasPassed())
        {
            EndWait(false, mode);
            return 1;
        }
        else
        {
            ++sleepers;
            const bool timedOut = released.wait_until(hold, deadline.GetEnd()) == std::cv_status::timeout;
            --sleepers;
            if (timedOut && !CanAcquire(mode))
            {
                EndWait(false, mode);
                return 1;
            }
        }
    }
    EndWait(true, mode);
    Acquire(mode);
    return 0;
}

void YSynchronizationObject::Unlock(uint32_t modeWord)
{
    bool nowFree;
    bool waited;
    {
        std::lock_guard<std::mutex> hold(inner);
        nowFree = Release(modeWord & ModeMask);
        waited = sleepers > 0;
    }
    // Every release may let a waiter in (a writer that waits for the last foreign reader),
    // so all waiters look again.
    released.notify_all();
    // The free object goes to a thread that waits for it first. With none waiting, a yield would
    // only hand the processor to whatever else runs there (the audio thread, another program).
    if (nowFree && waited && !(modeWord & NoYield))
        sched_yield();
}

YSynchronizationObjectGuard::YSynchronizationObjectGuard(YSynchronizationObject* object, uint32_t modeWord,
                                                         int32_t timeoutMs)
{
    if (!object)
        return;
    if (object->Lock(modeWord, timeoutMs) != 0)
        throw YException(YString("Could not acquire emulated synchronization object."));
    this->object = object;
    this->modeWord = modeWord;
}

YSynchronizationObjectGuard::~YSynchronizationObjectGuard()
{
    if (object)
        object->Unlock(modeWord);
}
