// The VST 3 structures against their published Linux x86_64 layout (natural alignment; the
// SDK's packing pragmas apply on Windows and macOS only): sizes and offsets are typed from the
// documented member lists, not taken from our declarations.
#include "hosts/vst3/sdk/YVST3Component.h"
#include "hosts/vst3/sdk/YVST3Controller.h"
#include "hosts/vst3/sdk/YVST3Factory.h"
#include "hosts/vst3/sdk/YVST3Processor.h"
#include "hosts/vst3/sdk/YVST3Speakers.h"
#include "hosts/vst3/sdk/YVST3Units.h"
#include "hosts/vst3/sdk/YVST3View.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace
{

using namespace vst3;

// One measured size or offset, taken from our declarations, next to the documented number. Field
// is only the label printed when the two differ.
struct LayoutCase
{
    const char* Field;
    size_t Actual;
    size_t Published;
};

// EXPECT_EQ does not stop the test, so every entry is checked and each wrong field is reported by
// name in a single run.
void ExpectLayout(const LayoutCase* cases, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(cases[i].Actual, cases[i].Published) << cases[i].Field;
}

// Expands to two initializers: the label and the offset. Adjacent string literals join, so
// YK_FIELD(PClassInfo, name) gives "PClassInfo::name" and offsetof(PClassInfo, name). Each brace
// entry then needs only the published number as its third value.
#define YK_FIELD(type, field) #type "::" #field, offsetof(type, field)
#define YK_SIZE(type) "sizeof " #type, sizeof(type)

// The published offsets fix each field's width. In PFactoryInfo, url at 64 and email at 320 leave
// 256 bytes for url, and email runs 128 bytes to flags at 448. Adding flags' 4 bytes gives the
// size of 452 with no tail padding.
TEST(VST3Layout, FactoryRecordsMatchThePublishedLayout)
{
    const LayoutCase cases[] = {
        {YK_SIZE(PFactoryInfo), 452},
        {YK_FIELD(PFactoryInfo, url), 64},
        {YK_FIELD(PFactoryInfo, email), 320},
        {YK_FIELD(PFactoryInfo, flags), 448},
        {YK_SIZE(PClassInfo), 116},
        {YK_FIELD(PClassInfo, cardinality), 16},
        {YK_FIELD(PClassInfo, category), 20},
        {YK_FIELD(PClassInfo, name), 52},
        {YK_SIZE(PClassInfo2), 440},
        {YK_FIELD(PClassInfo2, classFlags), 116},
        {YK_FIELD(PClassInfo2, subCategories), 120},
        {YK_FIELD(PClassInfo2, vendor), 248},
        {YK_FIELD(PClassInfo2, version), 312},
        {YK_FIELD(PClassInfo2, sdkVersion), 376},
    };
    ExpectLayout(cases, std::size(cases));
}

// ParameterInfo's title spans 256 bytes, from 4 to 260. defaultNormalizedValue sits at 776, a
// multiple of 8, after stepCount at 772. flags at 788 plus 4 bytes reaches 792, which is already
// 8-aligned, so no padding follows.
TEST(VST3Layout, ComponentAndControllerRecordsMatchThePublishedLayout)
{
    const LayoutCase cases[] = {
        {YK_SIZE(BusInfo), 276},
        {YK_FIELD(BusInfo, channelCount), 8},
        {YK_FIELD(BusInfo, name), 12},
        {YK_FIELD(BusInfo, busType), 268},
        {YK_FIELD(BusInfo, flags), 272},
        {YK_SIZE(RoutingInfo), 12},
        {YK_SIZE(ParameterInfo), 792},
        {YK_FIELD(ParameterInfo, title), 4},
        {YK_FIELD(ParameterInfo, shortTitle), 260},
        {YK_FIELD(ParameterInfo, units), 516},
        {YK_FIELD(ParameterInfo, stepCount), 772},
        {YK_FIELD(ParameterInfo, defaultNormalizedValue), 776},
        {YK_FIELD(ParameterInfo, unitId), 784},
        {YK_FIELD(ParameterInfo, flags), 788},
        {YK_SIZE(UnitInfo), 268},
        {YK_FIELD(UnitInfo, name), 8},
        {YK_FIELD(UnitInfo, programListId), 264},
        {YK_SIZE(ProgramListInfo), 264},
        {YK_FIELD(ProgramListInfo, programCount), 260},
        {YK_SIZE(ViewRect), 16},
    };
    ExpectLayout(cases, std::size(cases));
}

// channelBuffers32 and channelBuffers64 share offset 16, so the two pointers overlay one another.
// In ProcessContext, frameRate at 96 gets 8 bytes before samplesToNextClock at 104, and 104 plus 8
// gives the size of 112.
TEST(VST3Layout, ProcessingRecordsMatchThePublishedLayout)
{
    const LayoutCase cases[] = {
        {YK_SIZE(ProcessSetup), 24},
        {YK_FIELD(ProcessSetup, maxSamplesPerBlock), 8},
        {YK_FIELD(ProcessSetup, sampleRate), 16},
        {YK_SIZE(AudioBusBuffers), 24},
        {YK_FIELD(AudioBusBuffers, silenceFlags), 8},
        {YK_FIELD(AudioBusBuffers, channelBuffers32), 16},
        {YK_FIELD(AudioBusBuffers, channelBuffers64), 16},
        {YK_SIZE(ProcessData), 80},
        {YK_FIELD(ProcessData, numSamples), 8},
        {YK_FIELD(ProcessData, numOutputs), 16},
        {YK_FIELD(ProcessData, inputs), 24},
        {YK_FIELD(ProcessData, outputs), 32},
        {YK_FIELD(ProcessData, inputParameterChanges), 40},
        {YK_FIELD(ProcessData, outputParameterChanges), 48},
        {YK_FIELD(ProcessData, inputEvents), 56},
        {YK_FIELD(ProcessData, outputEvents), 64},
        {YK_FIELD(ProcessData, processContext), 72},
        {YK_SIZE(ProcessContext), 112},
        {YK_FIELD(ProcessContext, sampleRate), 8},
        {YK_FIELD(ProcessContext, projectTimeSamples), 16},
        {YK_FIELD(ProcessContext, systemTime), 24},
        {YK_FIELD(ProcessContext, continousTimeSamples), 32},
        {YK_FIELD(ProcessContext, projectTimeMusic), 40},
        {YK_FIELD(ProcessContext, barPositionMusic), 48},
        {YK_FIELD(ProcessContext, cycleStartMusic), 56},
        {YK_FIELD(ProcessContext, cycleEndMusic), 64},
        {YK_FIELD(ProcessContext, tempo), 72},
        {YK_FIELD(ProcessContext, timeSigNumerator), 80},
        {YK_FIELD(ProcessContext, timeSigDenominator), 84},
        {YK_FIELD(ProcessContext, chord), 88},
        {YK_FIELD(ProcessContext, smpteOffsetSubframes), 92},
        {YK_FIELD(ProcessContext, frameRate), 96},
        {YK_FIELD(ProcessContext, samplesToNextClock), 104},
    };
    ExpectLayout(cases, std::size(cases));
}

// Both payload names sit at 24, so the payloads share one union. The largest listed payload,
// NoteExpressionTextEvent, is 24 bytes, and 24 plus 24 gives the record's 48. NoteOnEvent at 20
// bytes fits within that.
TEST(VST3Layout, EventRecordIs48BytesWithItsUnionAtByte24)
{
    const LayoutCase cases[] = {
        {YK_SIZE(Event), 48},
        {YK_FIELD(Event, sampleOffset), 4},
        {YK_FIELD(Event, ppqPosition), 8},
        {YK_FIELD(Event, flags), 16},
        {YK_FIELD(Event, type), 18},
        {YK_FIELD(Event, noteOn), 24},
        {YK_FIELD(Event, data), 24},
        {YK_SIZE(NoteOnEvent), 20},
        {YK_FIELD(NoteOnEvent, pitch), 2},
        {YK_FIELD(NoteOnEvent, tuning), 4},
        {YK_FIELD(NoteOnEvent, velocity), 8},
        {YK_FIELD(NoteOnEvent, length), 12},
        {YK_FIELD(NoteOnEvent, noteId), 16},
        {YK_SIZE(NoteOffEvent), 16},
        {YK_FIELD(NoteOffEvent, velocity), 4},
        {YK_FIELD(NoteOffEvent, noteId), 8},
        {YK_FIELD(NoteOffEvent, tuning), 12},
        {YK_SIZE(DataEvent), 16},
        {YK_FIELD(DataEvent, bytes), 8},
        {YK_SIZE(PolyPressureEvent), 12},
        {YK_SIZE(NoteExpressionTextEvent), 24},
        {YK_SIZE(LegacyMIDICCOutEvent), 4},
    };
    ExpectLayout(cases, std::size(cases));
}

// kResultOk and kResultTrue are both 0, so a check against either one accepts the same result.
TEST(VST3Constants, ResultCodesAreTheNonWindowsValues)
{
    EXPECT_EQ(kNoInterface, -1);
    EXPECT_EQ(kResultOk, 0);
    EXPECT_EQ(kResultTrue, 0);
    EXPECT_EQ(kResultFalse, 1);
    EXPECT_EQ(kInvalidArgument, 2);
    EXPECT_EQ(kNotImplemented, 3);
    EXPECT_EQ(kInternalError, 4);
    EXPECT_EQ(kNotInitialized, 5);
    EXPECT_EQ(kOutOfMemory, 6);
}

// The ProcessContext validity flags are single bits 9 to 13, so they can be combined with |
// without overlapping. kInfiniteTail has all 32 bits set.
TEST(VST3Constants, EnumerationsAndFlagsHaveTheirPublishedValues)
{
    EXPECT_EQ(kAudio, 0);
    EXPECT_EQ(kEvent, 1);
    EXPECT_EQ(kInput, 0);
    EXPECT_EQ(kOutput, 1);
    EXPECT_EQ(kMain, 0);
    EXPECT_EQ(kAux, 1);
    EXPECT_EQ(kSample32, 0);
    EXPECT_EQ(kSample64, 1);
    EXPECT_EQ(kRealtime, 0);
    EXPECT_EQ(kOffline, 2);
    EXPECT_EQ(kNoTail, 0u);
    EXPECT_EQ(kInfiniteTail, 0xFFFFFFFFu);
    EXPECT_EQ(kLatencyChanged, 8);
    EXPECT_EQ(ParameterInfo::kCanAutomate, 1);
    EXPECT_EQ(ParameterInfo::kIsBypass, 1 << 16);
    EXPECT_EQ(BusInfo::kDefaultActive, 1u);
    EXPECT_EQ(PClassInfo::kManyInstances, 0x7FFFFFFF);
    EXPECT_EQ(PFactoryInfo::kUnicode, 16);
    EXPECT_EQ(Event::kNoteOnEvent, 0);
    EXPECT_EQ(Event::kNoteOffEvent, 1);
    EXPECT_EQ(Event::kDataEvent, 2);
    EXPECT_EQ(ProcessContext::kPlaying, 2u);
    EXPECT_EQ(ProcessContext::kCycleActive, 4u);
    EXPECT_EQ(ProcessContext::kProjectTimeMusicValid, 1u << 9);
    EXPECT_EQ(ProcessContext::kTempoValid, 1u << 10);
    EXPECT_EQ(ProcessContext::kBarPositionValid, 1u << 11);
    EXPECT_EQ(ProcessContext::kCycleValid, 1u << 12);
    EXPECT_EQ(ProcessContext::kTimeSigValid, 1u << 13);
    EXPECT_EQ(kAfterTouch, 128);
    EXPECT_EQ(kPitchBend, 129);
    EXPECT_EQ(kCountCtrlNumber, 130);
    EXPECT_STREQ(kVstAudioEffectClass, "Audio Module Class");
    EXPECT_STREQ(kPlatformTypeX11EmbedWindowID, "X11EmbedWindowID");
}

// An arrangement is a mask with one bit per speaker. kStereo is 3, bits 0 and 1, giving 2
// channels. kMono is bit 19 alone, giving 1. k80Music, 1847, is 1024+512+256+32+16+4+2+1: eight
// bits set, giving 8 channels.
TEST(VST3Constants, SpeakerArrangementsCountOneChannelPerSpeaker)
{
    EXPECT_EQ(SpeakerArr::kStereo, 3u);
    EXPECT_EQ(SpeakerArr::k80Music, 1847u);
    EXPECT_EQ(SpeakerArr::kMono, 1u << 19);
    const struct
    {
        SpeakerArrangement Arrangement;
        int32 Channels;
    } cases[] = {{SpeakerArr::kEmpty, 0}, {SpeakerArr::kMono, 1},    {SpeakerArr::kStereo, 2}, {SpeakerArr::k50, 5},
                 {SpeakerArr::k51, 6},    {SpeakerArr::k71Music, 8}, {SpeakerArr::k80Music, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(GetChannelCount(c.Arrangement), c.Channels) << c.Arrangement;
}

} // namespace
