// The component interface of a VST 3 plug-in: its buses, activation and state. Bus records are
// filled by the plug-in into storage the host owns.
#pragma once

#include "hosts/vst3/sdk/YVST3Unknown.h"

namespace vst3
{

enum MediaTypes : MediaType
{
    kAudio = 0,
    kEvent = 1,
    // Counts the two media types above, so it can size a per-type array.
    kNumMediaTypes = 2,
};

enum BusDirections : BusDirection
{
    kInput = 0,
    kOutput = 1,
};

enum BusTypes : BusType
{
    kMain = 0,
    kAux = 1,
};

enum IoModes : IoMode
{
    kSimple = 0,
    kAdvanced = 1,
    kOfflineProcessing = 2,
};

// Filled by YVST3BusList::GetBusInfo: mediaType and direction come from the list, and the other
// fields come from the bus.
struct BusInfo
{
    enum BusFlags : uint32
    {
        // YVST3Bus starts active only when this bit is set in its flags.
        kDefaultActive = 1 << 0,
        kIsControlVoltage = 1 << 1,
    };

    MediaType mediaType;
    BusDirection direction;
    // For an audio bus this is derived from its speaker arrangement; an event bus reports its
    // stored count.
    int32 channelCount;
    // YVST3Bus writes its name here through YVST3String::ToString128.
    String128 name;
    BusType busType;
    // A bitwise OR of BusFlags, copied unchanged from the bus.
    uint32 flags;
};

struct RoutingInfo
{
    MediaType mediaType;
    int32 busIndex;
    int32 channel;
};

class IComponent : public IPluginBase
{
public:
    using Base = IPluginBase;
    virtual tresult getControllerClassId(TUID classID) = 0;
    virtual tresult setIoMode(IoMode mode) = 0;
    virtual int32 getBusCount(MediaType type, BusDirection direction) = 0;
    virtual tresult getBusInfo(MediaType type, BusDirection direction, int32 index, BusInfo& bus) = 0;
    virtual tresult getRoutingInfo(RoutingInfo& input, RoutingInfo& output) = 0;
    // YVST3BusList::ActivateBus refuses an index outside its list with kResultFalse.
    virtual tresult activateBus(MediaType type, BusDirection direction, int32 index, TBool state) = 0;
    virtual tresult setActive(TBool state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;

    static constexpr Uid iid = MakeUid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
};

} // namespace vst3
