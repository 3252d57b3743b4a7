// The VST 2.4 records against the published x86_64 layout (the SDK's aeffect.h / aeffectx.h as
// documented and as reverse-engineered for Linux hosts): sizes, field offsets and constant values
// are typed here from those descriptions, not taken from our declarations.
#include "hosts/vst2/sdk/YVST2Constants.h"
#include "hosts/vst2/sdk/YVST2Effect.h"
#include "hosts/vst2/sdk/YVST2Events.h"
#include "hosts/vst2/sdk/YVST2Rect.h"
#include "hosts/vst2/sdk/YVST2Speakers.h"
#include "hosts/vst2/sdk/YVST2TimeInfo.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace
{

// One row per checked number: Field names the record member for the failure message, Actual is
// what the compiler laid out for our declaration, and Published is the value typed in from the
// published layout.
struct LayoutCase
{
    const char* Field;
    size_t Actual;
    size_t Published;
};

// Uses non-fatal EXPECT_EQ, so every mismatching row is reported in one run, each tagged with its
// field name. A width error in one field shifts every later offset, so the first failing row
// usually points at the culprit. count must equal the array length; callers pass std::size of the
// same array.
void ExpectLayout(const LayoutCase* cases, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(cases[i].Actual, cases[i].Published) << cases[i].Field;
}

// Expands to two initializers, a label built by stringizing plus literal concatenation (for
// example "Effect::Magic") and the offsetof value. {YK_FIELD(Effect, Magic), 0} therefore fills
// all three LayoutCase members. offsetof is only fully defined for standard-layout types, so the
// records must stay standard-layout.
#define YK_FIELD(type, field) #type "::" #field, offsetof(type, field)
// Same two-initializer shape as YK_FIELD, with the label "sizeof Effect" and the type's size.
#define YK_SIZE(type) "sizeof " #type, sizeof(type)

// Checks the whole main effect record at 192 bytes. Future starts at 136, so it fills the final 56
// bytes. The jump from Flags at 56 to Reserved1 at 64 is part of the published layout and must be
// reproduced exactly.
TEST(VST2Layout, EffectRecordMatchesThePublishedLayout)
{
    using vst2::Effect;
    const LayoutCase cases[] = {
        {YK_SIZE(Effect), 192},
        {YK_FIELD(Effect, Magic), 0},
        {YK_FIELD(Effect, Dispatcher), 8},
        {YK_FIELD(Effect, Process), 16},
        {YK_FIELD(Effect, SetParameter), 24},
        {YK_FIELD(Effect, GetParameter), 32},
        {YK_FIELD(Effect, ProgramCount), 40},
        {YK_FIELD(Effect, ParameterCount), 44},
        {YK_FIELD(Effect, InputCount), 48},
        {YK_FIELD(Effect, OutputCount), 52},
        {YK_FIELD(Effect, Flags), 56},
        {YK_FIELD(Effect, Reserved1), 64},
        {YK_FIELD(Effect, Reserved2), 72},
        {YK_FIELD(Effect, InitialDelay), 80},
        {YK_FIELD(Effect, RealQualities), 84},
        {YK_FIELD(Effect, OffQualities), 88},
        {YK_FIELD(Effect, IORatio), 92},
        {YK_FIELD(Effect, Object), 96},
        {YK_FIELD(Effect, User), 104},
        {YK_FIELD(Effect, UniqueID), 112},
        {YK_FIELD(Effect, Version), 116},
        {YK_FIELD(Effect, ProcessReplacing), 120},
        {YK_FIELD(Effect, ProcessDoubleReplacing), 128},
        {YK_FIELD(Effect, Future), 136},
    };
    ExpectLayout(cases, std::size(cases));
}

// Checks the time record at 88 bytes. It has eight 8-byte slots from 0 to 56, followed by six
// 4-byte fields from 64 to 84, so Flags ends exactly at byte 88.
TEST(VST2Layout, TimeInfoMatchesThePublishedLayout)
{
    using vst2::TimeInfo;
    const LayoutCase cases[] = {
        {YK_SIZE(TimeInfo), 88},
        {YK_FIELD(TimeInfo, SamplePosition), 0},
        {YK_FIELD(TimeInfo, SampleRate), 8},
        {YK_FIELD(TimeInfo, NanoSeconds), 16},
        {YK_FIELD(TimeInfo, PositionPPQ), 24},
        {YK_FIELD(TimeInfo, Tempo), 32},
        {YK_FIELD(TimeInfo, BarStartPPQ), 40},
        {YK_FIELD(TimeInfo, CycleStartPPQ), 48},
        {YK_FIELD(TimeInfo, CycleEndPPQ), 56},
        {YK_FIELD(TimeInfo, TimeSignatureNumerator), 64},
        {YK_FIELD(TimeInfo, TimeSignatureDenominator), 68},
        {YK_FIELD(TimeInfo, SMPTEOffset), 72},
        {YK_FIELD(TimeInfo, SMPTEFrameRate), 76},
        {YK_FIELD(TimeInfo, SamplesToNextClock), 80},
        {YK_FIELD(TimeInfo, Flags), 84},
    };
    ExpectLayout(cases, std::size(cases));
}

// Event and MidiEvent are both 32 bytes and agree on DeltaFrames at 8. A MidiEvent can therefore
// be read through the generic Event header. MidiData at 24 gets 4 bytes before the one-byte fields
// at 28 to 31.
TEST(VST2Layout, EventRecordsMatchThePublishedLayout)
{
    using vst2::Event;
    using vst2::Events;
    using vst2::MidiEvent;
    using vst2::MidiSysExEvent;
    // MidiSysExEvent is 48 bytes and reuses the 16-byte header, with its own fields every 8 bytes
    // from 16. Events is also 32 bytes, and its List starts at 16 and takes the last 16 bytes.
    const LayoutCase cases[] = {
        {YK_SIZE(Event), 32},
        {YK_FIELD(Event, DeltaFrames), 8},
        {YK_FIELD(Event, Data), 16},
        {YK_SIZE(MidiEvent), 32},
        {YK_FIELD(MidiEvent, Type), 0},
        {YK_FIELD(MidiEvent, ByteSize), 4},
        {YK_FIELD(MidiEvent, DeltaFrames), 8},
        {YK_FIELD(MidiEvent, Flags), 12},
        {YK_FIELD(MidiEvent, NoteLength), 16},
        {YK_FIELD(MidiEvent, NoteOffset), 20},
        {YK_FIELD(MidiEvent, MidiData), 24},
        {YK_FIELD(MidiEvent, Detune), 28},
        {YK_FIELD(MidiEvent, NoteOffVelocity), 29},
        {YK_FIELD(MidiEvent, Reserved1), 30},
        {YK_FIELD(MidiEvent, Reserved2), 31},
        {YK_SIZE(MidiSysExEvent), 48},
        {YK_FIELD(MidiSysExEvent, DumpBytes), 16},
        {YK_FIELD(MidiSysExEvent, Reserved1), 24},
        {YK_FIELD(MidiSysExEvent, SysExDump), 32},
        {YK_FIELD(MidiSysExEvent, Reserved2), 40},
        {YK_SIZE(Events), 32},
        {YK_FIELD(Events, EventCount), 0},
        {YK_FIELD(Events, Reserved), 8},
        {YK_FIELD(Events, List), 16},
    };
    ExpectLayout(cases, std::size(cases));
}

// PinProperties is 128 bytes: Label takes 0 to 63, ShortLabel 72 to 79, and Future the last 48.
// SpeakerArrangement is 904 bytes with Speakers at 8, which leaves 896 bytes. That is exactly
// eight 112-byte SpeakerProperties records. Rect is four 2-byte fields in 8 bytes.
TEST(VST2Layout, PinSpeakerAndRectRecordsMatchThePublishedLayout)
{
    using vst2::PinProperties;
    using vst2::Rect;
    using vst2::SpeakerArrangement;
    using vst2::SpeakerProperties;
    const LayoutCase cases[] = {
        {YK_SIZE(PinProperties), 128},
        {YK_FIELD(PinProperties, Label), 0},
        {YK_FIELD(PinProperties, Flags), 64},
        {YK_FIELD(PinProperties, ArrangementType), 68},
        {YK_FIELD(PinProperties, ShortLabel), 72},
        {YK_FIELD(PinProperties, Future), 80},
        {YK_SIZE(SpeakerProperties), 112},
        {YK_FIELD(SpeakerProperties, Name), 16},
        {YK_FIELD(SpeakerProperties, Type), 80},
        {YK_FIELD(SpeakerProperties, Future), 84},
        {YK_SIZE(SpeakerArrangement), 904},
        {YK_FIELD(SpeakerArrangement, ChannelCount), 4},
        {YK_FIELD(SpeakerArrangement, Speakers), 8},
        {YK_SIZE(Rect), 8},
        {YK_FIELD(Rect, Top), 0},
        {YK_FIELD(Rect, Left), 2},
        {YK_FIELD(Rect, Bottom), 4},
        {YK_FIELD(Rect, Right), 6},
    };
    ExpectLayout(cases, std::size(cases));
}

// Identifiers pack their first character into the most significant byte. 'Y' (0x59) lands in bits
// 24 to 31 and 't' (0x74) in bits 0 to 7, giving 0x594B7374.
TEST(VST2Constants, MagicAndIdentifiersAreStoredMostSignificantByteFirst)
{
    EXPECT_EQ(vst2::kEffectMagic, 0x56737450);
    EXPECT_EQ(vst2::MakeFourCharacterID('Y', 'K', 's', 't'), 0x594B7374);
    // The version constant is checked as the plain decimal 2400.
    EXPECT_EQ(vst2::kVSTVersion, 2400);
}

// The ten flags OR to 0x3EC7, which has exactly ten set bits: 0 to 2, 6, 7 and 9 to 13. A flag
// that overlapped another or had the wrong bit would change this value.
TEST(VST2Constants, TimeRequestMaskOfTheProcessingCallNamesTheTenFlagsItAsksFor)
{
    const vst2::Int32 mask = vst2::kTimeTransportChanged | vst2::kTimeTransportPlaying |
                             vst2::kTimeTransportCycleActive | vst2::kTimeAutomationWriting |
                             vst2::kTimeAutomationReading | vst2::kTimePPQPositionValid | vst2::kTimeTempoValid |
                             vst2::kTimeBarsValid | vst2::kTimeCyclePositionValid | vst2::kTimeSignatureValid;
    EXPECT_EQ(mask, 0x3EC7);
    // The four flags that are not requested must share no bit with the mask. Adding any of them to
    // the request set would break this line.
    EXPECT_EQ(
        mask & (vst2::kTimeTransportRecording | vst2::kTimeNanosValid | vst2::kTimeSMPTEValid | vst2::kTimeClockValid),
        0);
}

// Effect opcodes and host opcodes reuse the same small numbers, for example open and host automate
// are both 0. The table checks each entry against its own published value, not uniqueness, so such
// repeats are expected.
TEST(VST2Constants, OpcodesHaveTheirPublishedValues)
{
    // An anonymous struct of the same shape as LayoutCase, but with 32-bit values because opcodes
    // are compared as vst2::Int32 rather than size_t.
    const struct
    {
        const char* Name;
        vst2::Int32 Actual;
        vst2::Int32 Published;
    } cases[] = {
        {"open", vst2::kEffectOpen, 0},
        {"close", vst2::kEffectClose, 1},
        {"get parameter label", vst2::kEffectGetParameterLabel, 6},
        {"get parameter display", vst2::kEffectGetParameterDisplay, 7},
        {"get parameter name", vst2::kEffectGetParameterName, 8},
        {"set sample rate", vst2::kEffectSetSampleRate, 10},
        {"set block size", vst2::kEffectSetBlockSize, 11},
        {"mains changed", vst2::kEffectMainsChanged, 12},
        {"edit get rect", vst2::kEffectEditGetRect, 13},
        {"edit open", vst2::kEffectEditOpen, 14},
        {"edit close", vst2::kEffectEditClose, 15},
        {"edit idle", vst2::kEffectEditIdle, 19},
        {"get chunk", vst2::kEffectGetChunk, 23},
        {"set chunk", vst2::kEffectSetChunk, 24},
        {"process events", vst2::kEffectProcessEvents, 25},
        {"string to parameter", vst2::kEffectStringToParameter, 27},
        {"get program name indexed", vst2::kEffectGetProgramNameIndexed, 29},
        {"get input properties", vst2::kEffectGetInputProperties, 33},
        {"get output properties", vst2::kEffectGetOutputProperties, 34},
        {"get plug category", vst2::kEffectGetPlugCategory, 35},
        {"set speaker arrangement", vst2::kEffectSetSpeakerArrangement, 42},
        {"set bypass", vst2::kEffectSetBypass, 44},
        {"get effect name", vst2::kEffectGetEffectName, 45},
        {"get vendor string", vst2::kEffectGetVendorString, 47},
        {"get product string", vst2::kEffectGetProductString, 48},
        {"get vendor version", vst2::kEffectGetVendorVersion, 49},
        {"can do", vst2::kEffectCanDo, 51},
        {"get tail size", vst2::kEffectGetTailSize, 52},
        {"get VST version", vst2::kEffectGetVSTVersion, 58},
        {"edit key down", vst2::kEffectEditKeyDown, 59},
        {"edit key up", vst2::kEffectEditKeyUp, 60},
        {"set edit knob mode", vst2::kEffectSetEditKnobMode, 61},
        {"get speaker arrangement", vst2::kEffectGetSpeakerArrangement, 69},
        {"start process", vst2::kEffectStartProcess, 71},
        {"stop process", vst2::kEffectStopProcess, 72},
        {"set process precision", vst2::kEffectSetProcessPrecision, 77},
        {"get MIDI output channel count", vst2::kEffectGetMidiOutputChannelCount, 79},
        {"host automate", vst2::kHostAutomate, 0},
        {"host version", vst2::kHostVersion, 1},
        {"host idle", vst2::kHostIdle, 3},
        {"host want MIDI", vst2::kHostWantMidi, 6},
        {"host get time", vst2::kHostGetTime, 7},
        {"host process events", vst2::kHostProcessEvents, 8},
        {"host IO changed", vst2::kHostIOChanged, 13},
        {"host size window", vst2::kHostSizeWindow, 15},
        {"host get sample rate", vst2::kHostGetSampleRate, 16},
        {"host get block size", vst2::kHostGetBlockSize, 17},
        {"host get current process level", vst2::kHostGetCurrentProcessLevel, 23},
        {"host get automation state", vst2::kHostGetAutomationState, 24},
        {"host get vendor string", vst2::kHostGetVendorString, 32},
        {"host get product string", vst2::kHostGetProductString, 33},
        {"host get vendor version", vst2::kHostGetVendorVersion, 34},
        {"host can do", vst2::kHostCanDo, 37},
        {"host update display", vst2::kHostUpdateDisplay, 42},
        {"host begin edit", vst2::kHostBeginEdit, 43},
        {"host end edit", vst2::kHostEndEdit, 44},
    };
    // Each row reports its own name on failure, and the loop keeps going after a mismatch.
    for (const auto& c : cases)
        EXPECT_EQ(c.Actual, c.Published) << c.Name;
}

TEST(VST2Constants, FlagsAndEnumerationsHaveTheirPublishedValues)
{
    // The effect flags are checked as single bits: 1, 16, 32, 256, 512 and 4096.
    EXPECT_EQ(vst2::kEffectHasEditor, 1);
    EXPECT_EQ(vst2::kEffectCanReplacing, 16);
    EXPECT_EQ(vst2::kEffectProgramChunks, 32);
    EXPECT_EQ(vst2::kEffectIsSynth, 256);
    EXPECT_EQ(vst2::kEffectNoSoundInStop, 512);
    EXPECT_EQ(vst2::kEffectCanDoubleReplacing, 4096);
    // Pin flags are checked in the two combinations 3 and 5, not one by one.
    EXPECT_EQ(vst2::kPinIsActive | vst2::kPinIsStereo, 3);
    EXPECT_EQ(vst2::kPinIsActive | vst2::kPinUseSpeaker, 5);
    // Arrangement values are spot-checked, and kArrangementCount must be 29.
    EXPECT_EQ(vst2::kArrangementMono, 0);
    EXPECT_EQ(vst2::kArrangementStereo, 1);
    EXPECT_EQ(vst2::kArrangement51, 15);
    EXPECT_EQ(vst2::kArrangement80Music, 25);
    EXPECT_EQ(vst2::kArrangementCount, 29);
    EXPECT_EQ(vst2::kEventMidi, 1);
    EXPECT_EQ(vst2::kEventSysEx, 6);
    EXPECT_EQ(vst2::kAutomationReadWrite, 4);
    EXPECT_EQ(vst2::kCategoryEffect, 1);
    EXPECT_EQ(vst2::kCategoryShell, 10);
    // The maximum string lengths are compared only as numbers; nothing here writes text of those
    // lengths.
    EXPECT_EQ(vst2::kMaxProgramNameLength, 24);
    EXPECT_EQ(vst2::kMaxParameterStringLength, 8);
    EXPECT_EQ(vst2::kMaxEffectNameLength, 32);
    EXPECT_EQ(vst2::kMaxVendorStringLength, 64);
    EXPECT_EQ(vst2::kMaxProductStringLength, 64);
    // EXPECT_STREQ compares the characters, so the can-do strings must match byte for byte,
    // including case. The pointers do not need to be equal.
    EXPECT_STREQ(vst2::EffectCanDo::kReceiveTimeInfo, "receiveVstTimeInfo");
    EXPECT_STREQ(vst2::EffectCanDo::kReceiveMidiEvent, "receiveVstMidiEvent");
}

} // namespace
