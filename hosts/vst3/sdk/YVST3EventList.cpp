#include "hosts/vst3/sdk/YVST3EventList.h"

#include <algorithm>

YVST3EventList::YVST3EventList(int capacity) : Events(static_cast<size_t>(std::max(capacity, 1))) {}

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
    Events[static_cast<size_t>(Count++)] = event;
    return vst3::kResultOk;
}
