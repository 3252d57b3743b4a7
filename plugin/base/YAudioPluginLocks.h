// The three locks that order the threads around one plug-in, and the one place that takes them.
// SetupLock guards set-ups and exchanges of settings, EditorLock the editor's view of the
// settings, ProcessingLock the block road and what it reads. They are taken in that order: a
// thread never waits for a lock while it holds a later one (taking a lock it holds already always
// succeeds, and a try does not wait). Acquire checks the rule in builds with assertions. The audio
// thread only tries SetupLock and ProcessingLock. Owned by the plug-in.
#pragma once

#include "foundation/threads/YLock.h"

#include <cstdint>

class YAudioPluginLocks
{
public:
    // The locks as the bits of a set.
    enum : uint8_t
    {
        Setup = 1,
        Editor = 2,
        Processing = 4,
        All = Setup | Editor | Processing
    };

    YAudioPluginLocks();
    YAudioPluginLocks(const YAudioPluginLocks&) = delete;
    YAudioPluginLocks& operator=(const YAudioPluginLocks&) = delete;

    // Takes the locks of a set in the order, each within the time-out: all of them (true) or none.
    bool Acquire(uint8_t set, int32_t timeoutMs = YWaitForever);
    // Gives back a set that Acquire took, in the reverse order.
    void Release(uint8_t set);
    // Whether the calling thread holds every lock of a set.
    bool IsHeld(uint8_t set) const;
    // Whether the calling thread may wait for the locks of a set: it holds no lock after one of
    // them that it does not hold yet.
    bool KeepsOrder(uint8_t set) const;

    // One lock as a synchroniser, for a part that holds it alone for a scope (the effect, the
    // arpeggiator); it takes the lock through Acquire, so the order holds for it too. A set of
    // more or fewer than one lock throws.
    YSynchronizer& GetSynchronizer(uint8_t lock);

    // Called on the calling thread after each Acquire of a set holding SetupLock or
    // ProcessingLock, with the set and whether it was taken: lets a test run a block, or hold one
    // back, at that point. Set while no other thread uses the locks; null (the default) calls
    // nothing.
    using AcquireObserver = void (*)(void* context, uint8_t set, bool taken);
    void ObserveAcquire(AcquireObserver observer, void* context);

    // Holds a set for a scope, waiting without limit; without locks it holds nothing.
    class Guard
    {
    public:
        Guard(YAudioPluginLocks* locks, uint8_t set) : Locks(locks), Set(set)
        {
            if (Locks != nullptr)
                Locks->Acquire(Set);
        }
        ~Guard()
        {
            if (Locks != nullptr)
                Locks->Release(Set);
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        YAudioPluginLocks* Locks;
        uint8_t Set;
    };

    // Gives back, at the end of a scope, a set that a successful Acquire took.
    class Held
    {
    public:
        Held(YAudioPluginLocks& locks, uint8_t set) : Locks(locks), Set(set) {}
        ~Held() { Locks.Release(Set); }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

    private:
        YAudioPluginLocks& Locks;
        uint8_t Set;
    };

private:
    static constexpr int Count = 3;

    // One lock of the set, taken through its owner.
    class Single : public YSynchronizer
    {
    public:
        int32_t Lock(int32_t timeoutMs) override { return Owner->Acquire(Bit, timeoutMs) ? 0 : 1; }
        void Unlock() override { Owner->Release(Bit); }

        YAudioPluginLocks* Owner = nullptr;
        uint8_t Bit = 0;
    };

    YLock Locks[Count];
    Single Singles[Count];
    AcquireObserver Observer = nullptr;
    void* ObserverContext = nullptr;
};
