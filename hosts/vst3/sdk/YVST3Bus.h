// The buses a component describes to the host: the common part (name, type, flags, active
// state) and the audio bus (a speaker arrangement) and event bus (a channel count). Owned by
// a YVST3BusList; main thread only.
#pragma once

#include "foundation/text/YString.h"
#include "hosts/vst3/sdk/YVST3Component.h"

class YVST3Bus
{
public:
    YVST3Bus(const YString& name, vst3::BusType type, vst3::uint32 flags);
    virtual ~YVST3Bus() = default;

    // Fills the name, channel count, bus type and flags of info (not its media type or direction).
    void GetInfo(vst3::BusInfo& info) const;
    virtual vst3::int32 GetChannelCount() const = 0;

    const YString& GetName() const { return Name; }
    void SetName(const YString& name) { Name = name; }
    vst3::BusType GetBusType() const { return Type; }
    vst3::uint32 GetFlags() const { return Flags; }
    // A bus starts active when its flags say kDefaultActive.
    bool IsActive() const { return Active; }
    void SetActive(bool active) { Active = active; }

private:
    YString Name;
    vst3::BusType Type;
    vst3::uint32 Flags;
    bool Active;
};

class YVST3AudioBus : public YVST3Bus
{
public:
    YVST3AudioBus(const YString& name, vst3::BusType type, vst3::uint32 flags, vst3::SpeakerArrangement arrangement);

    vst3::int32 GetChannelCount() const override;
    vst3::SpeakerArrangement GetArrangement() const { return Arrangement; }
    void SetArrangement(vst3::SpeakerArrangement arrangement) { Arrangement = arrangement; }

private:
    vst3::SpeakerArrangement Arrangement;
};

class YVST3EventBus : public YVST3Bus
{
public:
    YVST3EventBus(const YString& name, vst3::BusType type, vst3::uint32 flags, vst3::int32 channelCount);

    vst3::int32 GetChannelCount() const override { return ChannelCount; }

private:
    vst3::int32 ChannelCount;
};
