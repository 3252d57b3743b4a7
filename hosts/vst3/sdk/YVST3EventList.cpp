/*
 * Implements a fixed-capacity event list: the array is allocated once at construction, addEvent
 * copies each event into the next free slot until the list is full, and getEvent copies out only
 * slots below the count.
 */
#include "hosts/vst3/sdk/YVST3EventList.h"

#include <algorithm>
#include <type_traits>

// The records are made without clearing them.
static_assert(std::is_trivially_default_constructible_v<vst3::Event>);

// A capacity of zero or less becomes 1; for example, 0 gives one slot.
YVST3EventList::YVST3EventList(int capacity)
    : Capacity(std::max(capacity, 1)), Events(new vst3::Event[static_cast<size_t>(Capacity)])
{
}

vst3::tresult YVST3EventList::getEvent(vst3::int32 index, vst3::Event& event)
{
    if (index < 0 || index >= Count)
        return vst3::kInvalidArgument;
    event = Events[static_cast<size_t>(index)];
    return vst3::kResultOk;
}

vst3::tresult YVST3EventList::addEvent(vst3::Event& event)
{
    if (Count >= GetCapacity())
        return vst3::kOutOfMemory;
    // Count only grows here and only Clear resets it, so the slots below Count are the ones
    // written.
    Events[static_cast<size_t>(Count++)] = event;
    return vst3::kResultOk;
}
