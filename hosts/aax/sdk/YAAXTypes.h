// Our own declarations of the AAX interface as the adapter and its test host use them: result
// codes, four-character identifiers, stem formats, property numbers, MIDI packets and nodes, the
// state chunk record, and the host's controller and transport as interfaces.
#pragma once

#include <cstdint>

namespace aax
{
using Result = int32_t;
using CTypeID = uint32_t;
using StemFormat = uint32_t;

constexpr Result kSuccess = 0;
constexpr Result kErr_NullObject = -20004;
constexpr Result kErr_InvalidParameterID = -20006;
constexpr Result kErr_ChunkNotLoadable = -20008;

constexpr CTypeID MakeID(char a, char b, char c, char d)
{
    return (CTypeID(uint8_t(a)) << 24) | (CTypeID(uint8_t(b)) << 16) | (CTypeID(uint8_t(c)) << 8) | CTypeID(uint8_t(d));
}

constexpr StemFormat kStem_None = 0xFF9C0000;
constexpr StemFormat kStem_Mono = 0x00000001;
constexpr StemFormat kStem_Stereo = 0x00010002;

// The stem format of a channel count (the "none" format above eight channels).
constexpr StemFormat StemFormatOfChannels(int channels)
{
    constexpr StemFormat table[] = {kStem_None, kStem_Mono, kStem_Stereo, 0x00020003, 0x00040004,
                                    0x00050005, 0x00060006, 0x000B0007,   0x000C0008};
    return channels >= 0 && channels <= 8 ? table[channels] : kStem_None;
}
constexpr int ChannelsOfStemFormat(StemFormat format)
{
    return format == kStem_None ? 0 : int(format & 0xFFFF);
}

// Property numbers of a component's property map.
enum Property : uint32_t
{
    kProperty_ManufacturerID = 11,
    kProperty_ProductID = 12,
    kProperty_PlugInID_Native = 13,
    kProperty_PlugInID_AudioSuite = 14,
    kProperty_InputStemFormat = 51,
    kProperty_OutputStemFormat = 52,
    kProperty_CanBypass = 60,
    kProperty_UsesClientGUI = 304,
};

enum ProcID : uint32_t
{
    kProc_EffectParameters = 0,
    kProc_EffectGUI = 1,
};

constexpr uint32_t kCategory_Modulation = 0x20;

// The id of the host's master bypass parameter.
constexpr const char* kMasterBypassID = "MasterBypassID";

// Ticks of the transport per quarter note.
constexpr double kTicksPerQuarter = 960000.0;

struct MIDIPacket
{
    uint32_t Timestamp = 0;
    uint32_t Length = 0;
    uint8_t Data[4] = {};
    bool IsImmediate = false;
};

struct MIDIStream
{
    uint32_t BufferSize = 0;
    const MIDIPacket* Buffer = nullptr;
};

// A MIDI node of the algorithm context.
class IMIDINode
{
public:
    virtual ~IMIDINode() = default;
    virtual const MIDIStream* GetNodeBuffer() = 0;
    virtual Result PostMIDIPacket(const MIDIPacket& packet) = 0;
};

// A state chunk: the header the host fills, then Size bytes of data.
struct PlugInChunkHeader
{
    int32_t Version = 0;
    CTypeID ManufacturerID = 0, ProductID = 0, PlugInID = 0, FourCharCode = 0;
    char Name[32] = {};
    int32_t Size = 0;
};
struct PlugInChunk : PlugInChunkHeader
{
    char Data[1];
};

// The host transport.
class ITransport
{
public:
    virtual ~ITransport() = default;
    virtual Result GetCurrentNativeSampleLocation(int64_t* location) const = 0;
    virtual Result GetCurrentTempo(double* tempo) const = 0;
    virtual Result GetCurrentTickPosition(int64_t* ticks) const = 0;
    virtual Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const = 0;
    virtual Result IsTransportPlaying(bool* playing) const = 0;
    virtual Result GetCurrentLoopPosition(bool* looping, int64_t* startTicks, int64_t* endTicks) const = 0;
};

// The host's side of one effect instance.
class IController
{
public:
    virtual ~IController() = default;
    virtual Result GetSampleRate(double* rate) const = 0;
    virtual Result GetInputStemFormat(StemFormat* format) const = 0;
    virtual Result GetOutputStemFormat(StemFormat* format) const = 0;
    virtual Result SetSignalLatency(int32_t samples) = 0;
    virtual ITransport* GetTransport() = 0;
};

// The host's automation of the parameters: touches, releases and value requests, which the host
// answers through the effect's UpdateParameterNormalizedValue.
class IAutomationDelegate
{
public:
    virtual ~IAutomationDelegate() = default;
    virtual Result TouchParameter(const char* id) = 0;
    virtual Result ReleaseParameter(const char* id) = 0;
    virtual Result PostSetValueRequest(const char* id, double normalizedValue) = 0;
};
} // namespace aax
