// Text limits, capability ("can do") texts and the small enumerations of the VST 2.4 interface.
// Limits count characters without the terminator; buffers are one byte longer.
#pragma once

#include "hosts/vst2/sdk/YVST2Effect.h"

namespace vst2
{

// Nominal text limits; hosts commonly pass larger buffers (see each opcode).
constexpr int kMaxProgramNameLength = 24;
constexpr int kMaxParameterStringLength = 8;
constexpr int kMaxVendorStringLength = 64;
constexpr int kMaxProductStringLength = 64;
constexpr int kMaxEffectNameLength = 32;
constexpr int kMaxNameLength = 64;
constexpr int kMaxLabelLength = 64;
constexpr int kMaxShortLabelLength = 8;
constexpr int kMaxCategoryLabelLength = 24;
constexpr int kMaxFileNameLength = 100;

// Answers to kEffectCanDo and kHostCanDo.
enum CanDoAnswer : IntPtr
{
    kCanDoNo = -1,
    kCanDoUnknown = 0,
    kCanDoYes = 1,
};

// Texts an effect is asked about with kEffectCanDo.
namespace EffectCanDo
{
constexpr const char* kSendEvents = "sendVstEvents";
constexpr const char* kSendMidiEvent = "sendVstMidiEvent";
constexpr const char* kReceiveEvents = "receiveVstEvents";
constexpr const char* kReceiveMidiEvent = "receiveVstMidiEvent";
constexpr const char* kReceiveTimeInfo = "receiveVstTimeInfo";
constexpr const char* kOffline = "offline";
constexpr const char* kMidiProgramNames = "midiProgramNames";
constexpr const char* kBypass = "bypass";
// Older texts still asked by some hosts.
constexpr const char* kSendEvent = "sendVstEvent";
constexpr const char* kSendMidiEvents = "sendVstMidiEvents";
constexpr const char* kReceiveEvent = "receiveVstEvent";
constexpr const char* kReceiveMidiEvents = "receiveVstMidiEvents";
constexpr const char* kPlugAsChannelInsert = "plugAsChannelInsert";
constexpr const char* kPlugAsSend = "plugAsSend";
constexpr const char* kCanMono = "canMono";
} // namespace EffectCanDo

// Texts an effect asks the host about with kHostCanDo.
namespace HostCanDo
{
constexpr const char* kSendEvents = "sendVstEvents";
constexpr const char* kSendMidiEvent = "sendVstMidiEvent";
constexpr const char* kSendTimeInfo = "sendVstTimeInfo";
constexpr const char* kReceiveEvents = "receiveVstEvents";
constexpr const char* kReceiveMidiEvent = "receiveVstMidiEvent";
constexpr const char* kReportConnectionChanges = "reportConnectionChanges";
constexpr const char* kAcceptIOChanges = "acceptIOChanges";
constexpr const char* kSizeWindow = "sizeWindow";
constexpr const char* kOffline = "offline";
constexpr const char* kOpenFileSelector = "openFileSelector";
constexpr const char* kCloseFileSelector = "closeFileSelector";
constexpr const char* kStartStopProcess = "startStopProcess";
constexpr const char* kShellCategory = "shellCategory";
constexpr const char* kSendMidiEventFlagIsRealtime = "sendVstMidiEventFlagIsRealtime";
} // namespace HostCanDo

enum PlugCategory : Int32
{
    kCategoryUnknown = 0,
    kCategoryEffect = 1,
    kCategorySynth = 2,
    kCategoryAnalysis = 3,
    kCategoryMastering = 4,
    kCategorySpacializer = 5,
    kCategoryRoomFx = 6,
    kCategorySurroundFx = 7,
    kCategoryRestoration = 8,
    kCategoryOfflineProcess = 9,
    kCategoryShell = 10,
    kCategoryGenerator = 11,
};

enum AutomationState : Int32
{
    kAutomationUnsupported = 0,
    kAutomationOff = 1,
    kAutomationRead = 2,
    kAutomationWrite = 3,
    kAutomationReadWrite = 4,
};

enum ProcessLevel : Int32
{
    kProcessLevelUnknown = 0,
    kProcessLevelUser = 1,
    kProcessLevelRealtime = 2,
    kProcessLevelPrefetch = 3,
    kProcessLevelOffline = 4,
};

enum ProcessPrecision : Int32
{
    kProcessPrecision32 = 0,
    kProcessPrecision64 = 1,
};

} // namespace vst2
