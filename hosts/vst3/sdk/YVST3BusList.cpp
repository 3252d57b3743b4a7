/*
 * Stores the buses of one media type and direction in the order they were added, so a bus's host
 * index is its position. Add returns a pointer that the list keeps owning. GetBusInfo and
 * ActivateBus find the bus by index and refuse an index outside the list. GetBusInfo writes the
 * list's own media type and direction into the record, then lets the bus fill the rest.
 */
#include "hosts/vst3/sdk/YVST3BusList.h"

YVST3BusList::YVST3BusList(vst3::MediaType type, vst3::BusDirection direction) : Type(type), Direction(direction) {}

YVST3AudioBus* YVST3BusList::AddAudioBus(const YString& name, vst3::BusType type, vst3::uint32 flags,
                                         vst3::SpeakerArrangement arrangement)
{
    // The returned pointer stays valid until Clear or the list's destruction, even as later pushes
    // grow the vector, because only the unique_ptrs move.
    auto bus = std::make_unique<YVST3AudioBus>(name, type, flags, arrangement);
    YVST3AudioBus* added = bus.get();
    Buses.push_back(std::move(bus));
    return added;
}

YVST3EventBus* YVST3BusList::AddEventBus(const YString& name, vst3::BusType type, vst3::uint32 flags,
                                         vst3::int32 channelCount)
{
    auto bus = std::make_unique<YVST3EventBus>(name, type, flags, channelCount);
    YVST3EventBus* added = bus.get();
    Buses.push_back(std::move(bus));
    return added;
}

YVST3Bus* YVST3BusList::GetBus(int index) const
{
    // For example, with 2 buses, indices 0 and 1 resolve, while -1 and 2 answer null.
    if (index < 0 || index >= GetCount())
        return nullptr;
    return Buses[static_cast<size_t>(index)].get();
}

YVST3AudioBus* YVST3BusList::GetAudioBus(int index) const
{
    // Null both for an out-of-range index and for an event bus at that index.
    return dynamic_cast<YVST3AudioBus*>(GetBus(index));
}

vst3::tresult YVST3BusList::GetBusInfo(int index, vst3::BusInfo& info) const
{
    const YVST3Bus* bus = GetBus(index);
    if (bus == nullptr)
        return vst3::kResultFalse;
    // The bus does not know its media type or direction, so the list supplies them before the bus
    // fills the rest.
    info.mediaType = Type;
    info.direction = Direction;
    bus->GetInfo(info);
    return vst3::kResultOk;
}

vst3::tresult YVST3BusList::ActivateBus(int index, bool active)
{
    YVST3Bus* bus = GetBus(index);
    if (bus == nullptr)
        return vst3::kResultFalse;
    // Only the stored state changes; nothing else is told of the change.
    bus->SetActive(active);
    return vst3::kResultOk;
}
