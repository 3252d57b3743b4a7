// The buses of one media type and direction of a component, in the order the host indexes
// them. The list owns its buses; main thread only.
#pragma once

#include "hosts/vst3/sdk/YVST3Bus.h"

#include <memory>
#include <vector>

class YVST3BusList
{
public:
    YVST3BusList(vst3::MediaType type, vst3::BusDirection direction);

    YVST3AudioBus* AddAudioBus(const YString& name, vst3::BusType type, vst3::uint32 flags,
                               vst3::SpeakerArrangement arrangement);
    YVST3EventBus* AddEventBus(const YString& name, vst3::BusType type, vst3::uint32 flags, vst3::int32 channelCount);
    void Clear() { Buses.clear(); }

    int GetCount() const { return static_cast<int>(Buses.size()); }
    // Null for an index outside the list.
    YVST3Bus* GetBus(int index) const;
    // The bus at index as an audio bus; null when there is none or it is an event bus.
    YVST3AudioBus* GetAudioBus(int index) const;

    // The host's bus query: kResultFalse for an index outside the list, else the whole record.
    vst3::tresult GetBusInfo(int index, vst3::BusInfo& info) const;
    // The host's bus activation: kResultFalse for an index outside the list.
    vst3::tresult ActivateBus(int index, bool active);

    vst3::MediaType GetMediaType() const { return Type; }
    vst3::BusDirection GetDirection() const { return Direction; }

private:
    vst3::MediaType Type;
    vst3::BusDirection Direction;
    std::vector<std::unique_ptr<YVST3Bus>> Buses;
};
