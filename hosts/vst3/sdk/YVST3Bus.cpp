/*
 * Builds the bus records a component reports. The base keeps the name, type and flags, starts
 * active only when the kDefaultActive bit is set, and fills a BusInfo. An audio bus takes its
 * channel count from its speaker arrangement, and an event bus keeps a fixed count.
 */
#include "hosts/vst3/sdk/YVST3Bus.h"

#include "hosts/vst3/sdk/YVST3Speakers.h"
#include "hosts/vst3/sdk/YVST3String.h"

// Active comes from bit 0 alone: flags 3 starts active, while flags 2 (kIsControlVoltage only)
// starts inactive.
YVST3Bus::YVST3Bus(const YString& name, vst3::BusType type, vst3::uint32 flags)
    : Name(name), Type(type), Flags(flags), Active((flags & vst3::BusInfo::kDefaultActive) != 0)
{
}

void YVST3Bus::GetInfo(vst3::BusInfo& info) const
{
    // A virtual call, so the count always matches the bus's current arrangement or its fixed
    // count.
    info.channelCount = GetChannelCount();
    YVST3String::ToString128(Name, info.name);
    info.busType = Type;
    info.flags = Flags;
}

YVST3AudioBus::YVST3AudioBus(const YString& name, vst3::BusType type, vst3::uint32 flags,
                             vst3::SpeakerArrangement arrangement)
    : YVST3Bus(name, type, flags), Arrangement(arrangement)
{
}

vst3::int32 YVST3AudioBus::GetChannelCount() const
{
    return vst3::GetChannelCount(Arrangement);
}

YVST3EventBus::YVST3EventBus(const YString& name, vst3::BusType type, vst3::uint32 flags, vst3::int32 channelCount)
    : YVST3Bus(name, type, flags), ChannelCount(channelCount)
{
}
