/*
 * Every operation holds Lock for its whole body, so an append on one thread and a TakeAll on
 * another never interleave.
 */
#include "hosts/common/YHostMIDIQueue.h"

#include "foundation/threads/YLockGuard.h"

bool YHostMIDIQueue::Append(int32_t offset, const YMIDIMessage& message)
{
    YLockGuard guard(Lock);
    // A full queue refuses the event and leaves the queued ones untouched.
    if (Count >= Capacity)
        return false;
    Queued[size_t(Count++)] = {offset, message};
    return true;
}

int YHostMIDIQueue::TakeAll(Events& taken)
{
    YLockGuard guard(Lock);
    const int count = Count;
    for (int i = 0; i < count; ++i)
        taken[size_t(i)] = Queued[size_t(i)];
    Count = 0;
    return count;
}

int YHostMIDIQueue::GetCount()
{
    YLockGuard guard(Lock);
    return Count;
}
