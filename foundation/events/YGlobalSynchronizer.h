// The global synchroniser: the one lock of the process that guards every event handler list,
// posted-record list, target event list and event queue. It starts as a lock of this library;
// library start-up may replace it with the synchroniser of the library that loads this one.
#pragma once

#include "foundation/threads/YSynchronizer.h"

YSynchronizer* YGetGlobalSynchronizer();
// Written only while the library starts (a single-threaded moment).
void YSetGlobalSynchronizer(YSynchronizer* synchronizer);

// Holds the global synchroniser, waiting without limit; the holder may release it early and
// take it again (event delivery does so around each handler call).
class YGlobalLockGuard
{
public:
    YGlobalLockGuard();
    ~YGlobalLockGuard();
    YGlobalLockGuard(const YGlobalLockGuard&) = delete;
    YGlobalLockGuard& operator=(const YGlobalLockGuard&) = delete;

    void Unlock();
    void Lock();

private:
    // The synchroniser this guard locked, so that a later replacement does not confuse it.
    YSynchronizer* synchronizer;
    bool held = false;
};
