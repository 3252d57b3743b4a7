/*
 * Takes the plug-in's three locks as bit sets. Acquire goes up from the lowest bit and, if one
 * lock fails, gives back the locks it already took. Release goes down from the highest bit.
 * KeepsOrder is the check that Acquire asserts. Each Single hands a one-lock synchroniser back to
 * Acquire, so the order check and the observer cover it as well.
 */
#include "plugin/base/YAudioPluginLocks.h"

#include "foundation/core/YException.h"

#include <cassert>

YAudioPluginLocks::YAudioPluginLocks()
{
    for (int i = 0; i < Count; ++i)
    {
        Singles[i].Owner = this;
        // Bit i is 1 << i, which matches the enum: Setup 1, Editor 2, Processing 4.
        Singles[i].Bit = uint8_t(1u << i);
    }
}

bool YAudioPluginLocks::Acquire(uint8_t set, int32_t timeoutMs)
{
    // A try (time-out 0) never waits, so it is not checked against the order.
    assert(timeoutMs == 0 || KeepsOrder(set));
    uint8_t taken = 0;
    for (int i = 0; i < Count; ++i)
    {
        const uint8_t bit = uint8_t(1u << i);
        if ((set & bit) == 0)
            continue;
        if (Locks[i].Lock(timeoutMs) != 0)
        {
            // Only the locks already taken go back. For Setup|Processing with Processing failing,
            // Setup is released, and the observer still hears of it with taken false.
            Release(taken);
            if (Observer != nullptr && (set & (Setup | Processing)) != 0)
                Observer(ObserverContext, set, false);
            return false;
        }
        taken |= bit;
    }
    if (Observer != nullptr && (set & (Setup | Processing)) != 0)
        Observer(ObserverContext, set, true);
    return true;
}

void YAudioPluginLocks::Release(uint8_t set)
{
    for (int i = Count - 1; i >= 0; --i)
        if ((set & (1u << i)) != 0)
            Locks[i].Unlock();
}

bool YAudioPluginLocks::IsHeld(uint8_t set) const
{
    for (int i = 0; i < Count; ++i)
        if ((set & (1u << i)) != 0 && !Locks[i].IsOwnedByCurrentThread())
            return false;
    return true;
}

bool YAudioPluginLocks::KeepsOrder(uint8_t set) const
{
    // The earliest lock of the set that this thread would wait for; every later one must be free.
    for (int i = 0; i < Count; ++i)
    {
        // Example: a thread holding Processing asks for Setup. Setup is not held and a later lock
        // is held, so the result is false.
        if ((set & (1u << i)) == 0 || Locks[i].IsOwnedByCurrentThread())
            continue;
        for (int later = i + 1; later < Count; ++later)
            if (Locks[later].IsOwnedByCurrentThread())
                return false;
        return true;
    }
    return true;
}

void YAudioPluginLocks::ObserveAcquire(AcquireObserver observer, void* context)
{
    Observer = observer;
    ObserverContext = context;
}

YSynchronizer& YAudioPluginLocks::GetSynchronizer(uint8_t lock)
{
    for (int i = 0; i < Count; ++i)
        if (lock == (1u << i))
            return Singles[i];
    // Only a set of exactly one bit matches; 0 or 3 ends up here.
    throw YException("A synchroniser stands for one of the plug-in's locks.");
}
