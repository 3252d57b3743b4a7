// Our own declarations of the Audio Unit (version 2) interface as the adapter and its test host
// use it: result codes, property, scope, unit and event numbers, the parameter information record,
// stream formats and buffer lists, the host's transport call-backs, the class-info dictionary and
// the MIDI packet list. Core Foundation objects stand as plain C++ values (text as UTF-8).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace au
{
using OSStatus = int32_t;
using UInt32 = uint32_t;

constexpr OSStatus kNoErr = 0;
constexpr OSStatus kErr_InvalidProperty = -10879;
constexpr OSStatus kErr_InvalidParameter = -10878;
constexpr OSStatus kErr_InvalidElement = -10877;
constexpr OSStatus kErr_NoConnection = -10876;
constexpr OSStatus kErr_FailedInitialization = -10875;
constexpr OSStatus kErr_FormatNotSupported = -10868;
constexpr OSStatus kErr_Uninitialized = -10867;
constexpr OSStatus kErr_InvalidScope = -10866;
constexpr OSStatus kErr_PropertyNotWritable = -10865;
constexpr OSStatus kErr_InvalidPropertyValue = -10851;
constexpr OSStatus kErr_Generic = -50;
constexpr OSStatus kErr_BadComponentInstance = OSStatus(0x80008001u);
constexpr OSStatus kErr_BadComponentSelector = OSStatus(0x80008002u);

constexpr UInt32 MakeCode(char a, char b, char c, char d)
{
    return (UInt32(uint8_t(a)) << 24) | (UInt32(uint8_t(b)) << 16) | (UInt32(uint8_t(c)) << 8) | UInt32(uint8_t(d));
}

// Component types.
constexpr UInt32 kType_Effect = MakeCode('a', 'u', 'f', 'x');
constexpr UInt32 kType_MusicEffect = MakeCode('a', 'u', 'm', 'f');

enum Scope : UInt32
{
    kScope_Global = 0,
    kScope_Input = 1,
    kScope_Output = 2,
};

enum Property : UInt32
{
    kProperty_ClassInfo = 0,
    kProperty_ParameterList = 3,
    kProperty_ParameterInfo = 4,
    kProperty_StreamFormat = 8,
    kProperty_ElementCount = 11,
    kProperty_Latency = 12,
    kProperty_SupportedNumChannels = 13,
    kProperty_TailTime = 20,
    kProperty_BypassEffect = 21,
    kProperty_SetRenderCallback = 23,
    kProperty_HostCallbacks = 27,
    kProperty_InPlaceProcessing = 29,
    kProperty_CocoaUI = 31,
    kProperty_ParameterStringFromValue = 33,
    kProperty_ParameterIDName = 34,
    kProperty_FactoryPresets = 24,
    kProperty_PresentPreset = 36,
    kProperty_AUHostIdentifier = 46,
    kProperty_MIDIOutputCallbackInfo = 47,
    kProperty_MIDIOutputCallback = 48,
    // Our own: where the unit's parameter events go, in place of the Audio Toolbox's listener
    // registration (the unit's AUEventListenerNotify reaches this listener).
    kProperty_ParameterEventListener = 64000,
};

enum ParameterUnit : UInt32
{
    kUnit_Generic = 0,
    kUnit_Indexed = 1,
    kUnit_Boolean = 2,
    kUnit_CustomUnit = 26,
};

// Parameter information flags.
constexpr UInt32 kParameterFlag_CFNameRelease = 0x00000010;
constexpr UInt32 kParameterFlag_ValuesHaveStrings = 0x00200000;
constexpr UInt32 kParameterFlag_IsElementMeta = 0x08000000;
constexpr UInt32 kParameterFlag_HasCFNameString = 0x20000000;
constexpr UInt32 kParameterFlag_IsReadable = 0x40000000;
constexpr UInt32 kParameterFlag_IsWritable = 0x80000000;

struct ParameterInfo
{
    char Name[52] = {};
    std::string UnitName;
    UInt32 ClumpID = 0;
    std::string CFName;
    ParameterUnit Unit = kUnit_Generic;
    float MinValue = 0, MaxValue = 0, DefaultValue = 0;
    UInt32 Flags = 0;
};

// Parameter events of the Audio Toolbox's event listener notification.
enum EventType : UInt32
{
    kEvent_ParameterValueChange = 0,
    kEvent_BeginParameterChangeGesture = 1,
    kEvent_EndParameterChangeGesture = 2,
    kEvent_PropertyChange = 3,
};

struct ParameterAddress
{
    const void* Unit = nullptr;
    UInt32 ID = 0;
    Scope ParameterScope = kScope_Global;
    UInt32 Element = 0;
};

// The listener of kProperty_ParameterEventListener.
using ParameterEventProc = void (*)(void* userData, EventType type, const ParameterAddress* parameter);
struct ParameterEventListener
{
    ParameterEventProc Proc = nullptr;
    void* UserData = nullptr;
};

// Linear PCM stream format.
constexpr UInt32 kFormat_LinearPCM = MakeCode('l', 'p', 'c', 'm');
constexpr UInt32 kFormatFlag_IsFloat = 1u << 0;
constexpr UInt32 kFormatFlag_IsPacked = 1u << 3;
constexpr UInt32 kFormatFlag_IsNonInterleaved = 1u << 5;

struct StreamFormat
{
    double SampleRate = 44100.0;
    UInt32 FormatID = kFormat_LinearPCM;
    UInt32 FormatFlags = kFormatFlag_IsFloat | kFormatFlag_IsPacked | kFormatFlag_IsNonInterleaved;
    UInt32 BytesPerPacket = 4;
    UInt32 FramesPerPacket = 1;
    UInt32 BytesPerFrame = 4;
    UInt32 ChannelsPerFrame = 2;
    UInt32 BitsPerChannel = 32;

    // The SDK's canonical form: 32-bit float, non-interleaved linear PCM.
    static StreamFormat Canonical(double rate, UInt32 channels)
    {
        StreamFormat format;
        format.SampleRate = rate;
        format.ChannelsPerFrame = channels;
        return format;
    }
    bool IsCommonFloat32() const
    {
        return FormatID == kFormat_LinearPCM && (FormatFlags & kFormatFlag_IsFloat) != 0 && BitsPerChannel == 32 &&
               (FormatFlags & kFormatFlag_IsNonInterleaved) != 0;
    }
};

struct AudioBuffer
{
    UInt32 NumberChannels = 1;
    UInt32 DataByteSize = 0;
    void* Data = nullptr;
};

// A buffer list with room for eight non-interleaved channels.
struct AudioBufferList
{
    static constexpr UInt32 MaxBuffers = 8;
    UInt32 NumberBuffers = 0;
    AudioBuffer Buffers[MaxBuffers];
};

struct TimeStamp
{
    double SampleTime = 0;
    uint64_t HostTime = 0;
    UInt32 Flags = 1; // sample time valid
};

// Render action flags.
constexpr UInt32 kRenderFlag_OutputIsSilence = 0x10;

// The host's input to an input element: a render call-back that fills the buffer list.
using RenderCallback = OSStatus (*)(void* refCon, UInt32* actionFlags, const TimeStamp* timeStamp, UInt32 bus,
                                    UInt32 frames, AudioBufferList* data);

// The host's connection of an input element (kProperty_SetRenderCallback).
struct RenderCallbackStruct
{
    RenderCallback Callback = nullptr;
    void* RefCon = nullptr;
};

// The host's transport call-backs (any may be null).
struct HostCallbacks
{
    void* UserData = nullptr;
    OSStatus (*BeatAndTempo)(void* userData, double* currentBeat, double* currentTempo) = nullptr;
    OSStatus (*MusicalTimeLocation)(void* userData, UInt32* deltaSampleOffsetToNextBeat, float* timeSigNumerator,
                                    UInt32* timeSigDenominator, double* currentMeasureDownBeat) = nullptr;
    OSStatus (*TransportState)(void* userData, bool* isPlaying, bool* transportStateChanged,
                               double* currentSampleInTimeLine, bool* isCycling, double* cycleStartBeat,
                               double* cycleEndBeat) = nullptr;
};

// Core MIDI's packet list: a count, then packets of a time stamp, a length and 256 data bytes.
struct MIDIPacket
{
    uint64_t TimeStamp = 0;
    uint16_t Length = 0;
    uint8_t Data[256];
};
struct MIDIPacketList
{
    UInt32 NumPackets = 0;
    MIDIPacket Packets[1];
};
using MIDIOutputCallback = OSStatus (*)(void* userData, const TimeStamp* timeStamp, UInt32 midiOutNum,
                                        const MIDIPacketList* packets);

struct MIDIOutputCallbackStruct
{
    MIDIOutputCallback Callback = nullptr;
    void* UserData = nullptr;
};

struct ComponentDescription
{
    UInt32 Type = 0;
    UInt32 SubType = 0;
    UInt32 Manufacturer = 0;
};

// A Core Foundation property list value as the class-info dictionary and the properties use it.
using Data = std::vector<uint8_t>;
using PropertyValue = std::variant<int32_t, std::string, Data, std::vector<std::string>>;
using Dictionary = std::map<std::string, PropertyValue>;

// The Cocoa view location: bundle path and view factory class name.
struct CocoaViewInfo
{
    std::string BundleLocation;
    std::string ViewClassName;
};

// The host identification of kProperty_AUHostIdentifier.
struct HostIdentifier
{
    std::string HostName;
    UInt32 MajorVersion = 0;
};

// A factory preset: number and name.
struct Preset
{
    int32_t Number = 0;
    std::string Name;
};

// The value-text request of kProperty_ParameterStringFromValue.
struct ParameterStringFromValue
{
    UInt32 ParameterID = 0;
    const float* Value = nullptr; // null: the current value
    std::string String;
};
} // namespace au

namespace au
{
// The name request of kProperty_ParameterIDName.
struct ParameterIDName
{
    UInt32 ParameterID = 0;
    int32_t DesiredLength = -1;
    std::string Name;
};
} // namespace au

namespace au
{
// ---- The component's entries ----

// The host's handle of an open instance.
using ComponentInstance = void*;

// Selectors of the unit's methods (Audio Component lookup and Component Manager entry).
enum Selector : int16_t
{
    kSelect_ComponentOpen = -1,
    kSelect_ComponentClose = -2,
    kSelect_ComponentCanDo = -3,
    kSelect_ComponentVersion = -4,
    kSelect_Initialize = 0x0001,
    kSelect_Uninitialize = 0x0002,
    kSelect_GetPropertyInfo = 0x0003,
    kSelect_GetProperty = 0x0004,
    kSelect_SetProperty = 0x0005,
    kSelect_GetParameter = 0x0006,
    kSelect_SetParameter = 0x0007,
    kSelect_Reset = 0x0009,
    kSelect_AddPropertyListener = 0x000A,
    kSelect_RemovePropertyListener = 0x000B,
    kSelect_Render = 0x000E,
    kSelect_MIDIEvent = 0x0101,
    kSelect_StartNote = 0x0105,
    kSelect_StopNote = 0x0106,
};

using PropertyListenerProc = void (*)(void* userData, ComponentInstance unit, Property id, Scope scope, UInt32 element);

// The note of StartNote: pitch and velocity.
struct NoteParams
{
    UInt32 ArgCount = 2;
    float Pitch = 0;
    float Velocity = 0;
};

// The unit's methods as Lookup answers them; self is the interface block the factory returned.
using InitializeMethod = OSStatus (*)(void* self);
using UninitializeMethod = OSStatus (*)(void* self);
// data points at the property's value type; size is its size in bytes.
using GetPropertyInfoMethod = OSStatus (*)(void* self, Property id, Scope scope, UInt32 element, UInt32* size,
                                           bool* writable);
using GetPropertyMethod = OSStatus (*)(void* self, Property id, Scope scope, UInt32 element, void* data, UInt32* size);
using SetPropertyMethod = OSStatus (*)(void* self, Property id, Scope scope, UInt32 element, const void* data,
                                       UInt32 size);
using GetParameterMethod = OSStatus (*)(void* self, UInt32 id, Scope scope, UInt32 element, float* value);
using SetParameterMethod = OSStatus (*)(void* self, UInt32 id, Scope scope, UInt32 element, float value,
                                        UInt32 bufferOffset);
using ResetMethod = OSStatus (*)(void* self, Scope scope, UInt32 element);
using AddPropertyListenerMethod = OSStatus (*)(void* self, Property id, PropertyListenerProc proc, void* userData);
using RemovePropertyListenerMethod = OSStatus (*)(void* self, Property id, PropertyListenerProc proc, void* userData);
using RenderMethod = OSStatus (*)(void* self, UInt32* actionFlags, const TimeStamp* timeStamp, UInt32 outputBus,
                                  UInt32 frames, AudioBufferList* data);
using MIDIEventMethod = OSStatus (*)(void* self, UInt32 status, UInt32 data1, UInt32 data2, UInt32 offset);
using StartNoteMethod = OSStatus (*)(void* self, UInt32 instrument, UInt32 group, UInt32* noteId, UInt32 offset,
                                     const NoteParams* note);
using StopNoteMethod = OSStatus (*)(void* self, UInt32 group, UInt32 noteId, UInt32 offset);

// A method of any of the types above; the caller casts it back to the selector's type.
using ComponentMethod = void (*)();

// The block the Audio Component factory returns: the host opens the instance, looks its methods
// up by selector and closes it (which frees the block).
struct AudioComponentPlugInInterface
{
    OSStatus (*Open)(void* self, ComponentInstance instance);
    OSStatus (*Close)(void* self);
    ComponentMethod (*Lookup)(int16_t selector);
    void* Reserved;
};
using AudioComponentFactoryFunction = AudioComponentPlugInInterface* (*)(const ComponentDescription* description);

// The Component Manager's call: a selector and its arguments in order, each widened to a pointer's
// size (a float travels as its 32-bit pattern). Open passes the host's instance handle and the
// address where the component leaves its storage (in place of SetComponentInstanceStorage);
// every other call gets that storage back.
struct ComponentParameters
{
    uint8_t Flags = 0;
    uint8_t ParamSize = 0;
    int16_t What = 0;
    intptr_t Params[8] = {};
};
using ComponentEntryFunction = OSStatus (*)(ComponentParameters* parameters, void* storage);
} // namespace au
