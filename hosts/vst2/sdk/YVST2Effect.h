// The VST 2.4 effect record through which a host drives an effect: the record itself, its
// function types, its flags and the opcodes of the effect dispatcher and of the host call-back.
// Values and layout are those of the published binary interface (x86_64 Linux, natural
// alignment); the host owns nothing in the record, the effect owns the record.
#pragma once

#include <cstdint>

namespace vst2
{

using Int16 = std::int16_t;
using Int32 = std::int32_t;
using IntPtr = std::intptr_t;

struct Effect;

// Host call-back and effect entry points. All use the platform's default C calling convention.
using HostCallback = IntPtr (*)(Effect* effect, Int32 opcode, Int32 index, IntPtr value, void* pointer, float option);
using DispatcherProc = IntPtr (*)(Effect* effect, Int32 opcode, Int32 index, IntPtr value, void* pointer, float option);
using ProcessProc = void (*)(Effect* effect, float** inputs, float** outputs, Int32 frames);
using ProcessDoubleProc = void (*)(Effect* effect, double** inputs, double** outputs, Int32 frames);
using SetParameterProc = void (*)(Effect* effect, Int32 index, float value);
using GetParameterProc = float (*)(Effect* effect, Int32 index);
// The library's exported main entry ("VSTPluginMain", older hosts also look for "main").
using MainProc = Effect* (*)(HostCallback host);

// Four characters packed most significant byte first, the form of identifiers such as 'VstP'.
constexpr Int32 MakeFourCharacterID(char a, char b, char c, char d)
{
    return static_cast<Int32>((static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
                              (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
                              (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
                              static_cast<std::uint32_t>(static_cast<unsigned char>(d)));
}

constexpr Int32 kEffectMagic = MakeFourCharacterID('V', 's', 't', 'P');
// The VST version an effect or host of this interface reports (2.4).
constexpr Int32 kVSTVersion = 2400;

// The effect record. Field order and sizes are binary interface: 192 bytes on x86_64.
struct Effect
{
    Int32 Magic; // kEffectMagic
    DispatcherProc Dispatcher;
    ProcessProc Process; // accumulating processing (no longer used by 2.4 hosts)
    SetParameterProc SetParameter;
    GetParameterProc GetParameter;
    Int32 ProgramCount;
    Int32 ParameterCount;
    Int32 InputCount;
    Int32 OutputCount;
    Int32 Flags;         // EffectFlags
    IntPtr Reserved1;    // host use, 0
    IntPtr Reserved2;    // host use, 0
    Int32 InitialDelay;  // latency in samples
    Int32 RealQualities; // unused
    Int32 OffQualities;  // unused
    float IORatio;       // unused
    void* Object;        // the effect's own object
    void* User;          // free for the host
    Int32 UniqueID;
    Int32 Version;
    ProcessProc ProcessReplacing;
    ProcessDoubleProc ProcessDoubleReplacing;
    char Future[56];
};

enum EffectFlags : Int32
{
    kEffectHasEditor = 1 << 0,
    kEffectHasClip = 1 << 1, // no longer used
    kEffectHasVu = 1 << 2,   // no longer used
    kEffectCanMono = 1 << 3, // no longer used
    kEffectCanReplacing = 1 << 4,
    kEffectProgramChunks = 1 << 5,
    kEffectIsSynth = 1 << 8,
    kEffectNoSoundInStop = 1 << 9,
    kEffectExtIsAsync = 1 << 10,   // no longer used
    kEffectExtHasBuffer = 1 << 11, // no longer used
    kEffectCanDoubleReplacing = 1 << 12,
};

// Dispatcher opcodes (host to effect). Arguments are given as index / value / pointer / option.
enum EffectOpcode : Int32
{
    kEffectOpen = 0,
    kEffectClose = 1,      // the effect deletes itself
    kEffectSetProgram = 2, // value: program
    kEffectGetProgram = 3,
    kEffectSetProgramName = 4,      // pointer: text
    kEffectGetProgramName = 5,      // pointer: buffer of kMaxProgramNameLength + 1
    kEffectGetParameterLabel = 6,   // index, pointer: buffer
    kEffectGetParameterDisplay = 7, // index, pointer: buffer
    kEffectGetParameterName = 8,    // index, pointer: buffer
    kEffectGetVu = 9,               // no longer used
    kEffectSetSampleRate = 10,      // option: rate
    kEffectSetBlockSize = 11,       // value: maximum block length
    kEffectMainsChanged = 12,       // value: 0 suspend, 1 resume
    kEffectEditGetRect = 13,        // pointer: Rect**
    kEffectEditOpen = 14,           // pointer: the host's window (X11 window id on Linux)
    kEffectEditClose = 15,
    kEffectEditDraw = 16,  // no longer used
    kEffectEditMouse = 17, // no longer used
    kEffectEditKey = 18,   // no longer used
    kEffectEditIdle = 19,
    kEffectEditTop = 20,                 // no longer used
    kEffectEditSleep = 21,               // no longer used
    kEffectIdentify = 22,                // no longer used
    kEffectGetChunk = 23,                // index: 0 bank, 1 program; pointer: void**; answer: size
    kEffectSetChunk = 24,                // index: 0 bank, 1 program; value: size; pointer: data
    kEffectProcessEvents = 25,           // pointer: Events*
    kEffectCanBeAutomated = 26,          // index
    kEffectStringToParameter = 27,       // index, pointer: text
    kEffectGetProgramCategoryCount = 28, // no longer used
    kEffectGetProgramNameIndexed = 29,   // index: program, pointer: buffer
    kEffectCopyProgram = 30,             // no longer used
    kEffectConnectInput = 31,            // no longer used
    kEffectConnectOutput = 32,           // no longer used
    kEffectGetInputProperties = 33,      // index, pointer: PinProperties*
    kEffectGetOutputProperties = 34,     // index, pointer: PinProperties*
    kEffectGetPlugCategory = 35,
    kEffectGetCurrentPosition = 36,   // no longer used
    kEffectGetDestinationBuffer = 37, // no longer used
    kEffectOfflineNotify = 38,
    kEffectOfflinePrepare = 39,
    kEffectOfflineRun = 40,
    kEffectProcessVarIO = 41,
    kEffectSetSpeakerArrangement = 42,     // value: input SpeakerArrangement*, pointer: output
    kEffectSetBlockSizeAndSampleRate = 43, // no longer used
    kEffectSetBypass = 44,                 // value: 1 bypass
    kEffectGetEffectName = 45,             // pointer: buffer of kMaxEffectNameLength + 1
    kEffectGetErrorText = 46,              // no longer used
    kEffectGetVendorString = 47,           // pointer: buffer of kMaxVendorStringLength + 1
    kEffectGetProductString = 48,          // pointer: buffer of kMaxProductStringLength + 1
    kEffectGetVendorVersion = 49,
    kEffectVendorSpecific = 50,
    kEffectCanDo = 51, // pointer: text; answer 1 yes, -1 no, 0 unknown
    kEffectGetTailSize = 52,
    kEffectIdle = 53,                   // no longer used
    kEffectGetIcon = 54,                // no longer used
    kEffectSetViewPosition = 55,        // no longer used
    kEffectGetParameterProperties = 56, // index, pointer: parameter properties
    kEffectKeysRequired = 57,           // no longer used
    kEffectGetVSTVersion = 58,
    kEffectEditKeyDown = 59,     // index: character, value: virtual key, option: modifiers
    kEffectEditKeyUp = 60,       // as kEffectEditKeyDown
    kEffectSetEditKnobMode = 61, // value: mode
    kEffectGetMidiProgramName = 62,
    kEffectGetCurrentMidiProgram = 63,
    kEffectGetMidiProgramCategory = 64,
    kEffectHasMidiProgramsChanged = 65,
    kEffectGetMidiKeyName = 66,
    kEffectBeginSetProgram = 67,
    kEffectEndSetProgram = 68,
    kEffectGetSpeakerArrangement = 69, // value: SpeakerArrangement** input, pointer: ** output
    kEffectShellGetNextPlugin = 70,
    kEffectStartProcess = 71,
    kEffectStopProcess = 72,
    kEffectSetTotalSampleToProcess = 73,
    kEffectSetPanLaw = 74,
    kEffectBeginLoadBank = 75,
    kEffectBeginLoadProgram = 76,
    kEffectSetProcessPrecision = 77, // value: ProcessPrecision
    kEffectGetMidiInputChannelCount = 78,
    kEffectGetMidiOutputChannelCount = 79,
};

// Host call-back opcodes (effect to host).
enum HostOpcode : Int32
{
    kHostAutomate = 0, // index: parameter, option: value
    kHostVersion = 1,  // answer: the host's VST version, 0 for none
    kHostCurrentID = 2,
    kHostIdle = 3,
    kHostPinConnected = 4,                  // no longer used
    kHostWantMidi = 6,                      // no longer used, still sent by resume for MIDI input
    kHostGetTime = 7,                       // value: TimeInfoFlags request mask; answer: TimeInfo*
    kHostProcessEvents = 8,                 // pointer: Events*
    kHostSetTime = 9,                       // no longer used
    kHostTempoAt = 10,                      // no longer used
    kHostGetAutomatableParameterCount = 11, // no longer used
    kHostGetParameterQuantization = 12,     // no longer used
    kHostIOChanged = 13,
    kHostNeedIdle = 14,   // no longer used
    kHostSizeWindow = 15, // index: width, value: height
    kHostGetSampleRate = 16,
    kHostGetBlockSize = 17,
    kHostGetInputLatency = 18,
    kHostGetOutputLatency = 19,
    kHostGetPreviousPlug = 20,         // no longer used
    kHostGetNextPlug = 21,             // no longer used
    kHostWillReplaceOrAccumulate = 22, // no longer used
    kHostGetCurrentProcessLevel = 23,
    kHostGetAutomationState = 24,
    kHostOfflineStart = 25,
    kHostOfflineRead = 26,
    kHostOfflineWrite = 27,
    kHostOfflineGetCurrentPass = 28,
    kHostOfflineGetCurrentMetaPass = 29,
    kHostSetOutputSampleRate = 30,         // no longer used
    kHostGetOutputSpeakerArrangement = 31, // no longer used
    kHostGetVendorString = 32,             // pointer: buffer of kMaxVendorStringLength + 1
    kHostGetProductString = 33,            // pointer: buffer of kMaxProductStringLength + 1
    kHostGetVendorVersion = 34,
    kHostVendorSpecific = 35,
    kHostSetIcon = 36, // no longer used
    kHostCanDo = 37,   // pointer: text
    kHostGetLanguage = 38,
    kHostOpenWindow = 39,  // no longer used
    kHostCloseWindow = 40, // no longer used
    kHostGetDirectory = 41,
    kHostUpdateDisplay = 42,
    kHostBeginEdit = 43, // index: parameter
    kHostEndEdit = 44,   // index: parameter
    kHostOpenFileSelector = 45,
    kHostCloseFileSelector = 46,
    kHostEditFile = 47,                   // no longer used
    kHostGetChunkFile = 48,               // no longer used
    kHostGetInputSpeakerArrangement = 49, // no longer used
};

} // namespace vst2
