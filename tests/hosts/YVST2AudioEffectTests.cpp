// The VST 2.4 effect base driven the way a host drives it: only through the effect record's
// entry points and a host call-back function, as C code would.
#include "hosts/vst2/sdk/YVST2AudioEffect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using namespace vst2;

// The host side: records every call-back and answers from its fields.
struct TestHost
{
    // Only the automate, want-MIDI, IO-changed and size-window call-backs append a text entry; the
    // other opcodes answer without one, so tests can compare the whole ordered list.
    std::vector<std::string> Calls;
    // Answer to kHostVersion; a test sets it to 0 to see the effect report version 1 instead.
    IntPtr Version = 2400;
    TimeInfo Time{};
    // When false, kHostGetTime answers 0 instead of the address of Time, and getTimeInfo is then
    // expected to give nullptr.
    bool HasTime = true;
    // The value argument of the last time request, kept so a test can check that the mask passed
    // through unchanged.
    IntPtr LastTimeMask = 0;
    Events* LastEvents = nullptr;
};

// The call-back carries no context of its own, so it reaches the fixture's host through this
// global; SetUp sets it and TearDown clears it, and every call-back must come between the two.
TestHost* CurrentHost = nullptr;

// Answers each opcode from the current TestHost; each case reads only the arguments its opcode
// uses, such as automation's parameter index and float value, and unknown opcodes answer 0.
IntPtr TestHostCallback(Effect*, Int32 opcode, Int32 index, IntPtr value, void* pointer, float option)
{
    TestHost& host = *CurrentHost;
    switch (opcode)
    {
        case kHostVersion: return host.Version;
        case kHostAutomate:
            host.Calls.push_back("automate " + std::to_string(index) + " " + std::to_string(option));
            return 0;
        case kHostWantMidi: host.Calls.push_back("want MIDI " + std::to_string(value)); return 1;
        // The address of Time travels back as an integer that the effect turns back into a
        // TimeInfo pointer; 0 means no transport.
        case kHostGetTime: host.LastTimeMask = value; return host.HasTime ? reinterpret_cast<IntPtr>(&host.Time) : 0;
        // Copies into the effect's buffer, which must have room for the text and its terminator.
        case kHostGetProductString: std::strcpy(static_cast<char*>(pointer), "Test Host"); return 1;
        case kHostProcessEvents: host.LastEvents = static_cast<Events*>(pointer); return 1;
        case kHostIOChanged: host.Calls.push_back("IO changed"); return 1;
        case kHostSizeWindow:
            host.Calls.push_back("size window " + std::to_string(index) + " x " + std::to_string(value));
            return 1;
        case kHostGetAutomationState: return kAutomationRead;
        default: return 0;
    }
}

// An editor whose overrides keep what the dispatcher hands them, so tests can see which argument
// reached which field.
class TestEditor : public YVST2Editor
{
public:
    using YVST2Editor::YVST2Editor;

    // Hands out the address of Bounds, so the rectangle stays valid as long as the editor does and
    // the test can compare the pointer itself.
    bool getRect(Rect** rect) override
    {
        *rect = &Bounds;
        return true;
    }
    // The base open runs first; the test then expects isOpen() to be true, which this class leaves
    // to the base.
    bool open(void* window) override
    {
        YVST2Editor::open(window);
        return true;
    }
    void idle() override { ++IdleCount; }
    // The test expects the index, value and option of kEffectEditKeyDown to arrive here as
    // Character, VirtualKey and Modifiers.
    bool onKeyDown(KeyCode& key) override
    {
        LastKey = key;
        return true;
    }

    // The test reads Right as 400, the fourth value here.
    Rect Bounds{0, 0, 300, 400};
    int IdleCount = 0;
    KeyCode LastKey{};
};

// An effect with no programs and four parameters, built with the host call-back, that records what
// the entry points pass it.
class TestEffect : public YVST2AudioEffect
{
public:
    // Deleted refers to a flag outside the object, so after kEffectClose deletes the effect the
    // test can still learn that it happened without touching it.
    TestEffect(HostCallback host, bool& deleted) : YVST2AudioEffect(host, 0, 4), Deleted(deleted)
    {
        setUniqueID(MakeFourCharacterID('Y', 'K', 's', 't'));
        canProcessReplacing(true);
        programsAreChunks(true);
    }
    ~TestEffect() override { Deleted = true; }

    void setParameter(Int32 index, float value) override
    {
        // Only indices 0 to 3 exist, matching the four parameters passed to the base; others are
        // ignored, and getParameter answers 0 for them.
        if (index >= 0 && index < 4)
            Values[index] = value;
    }
    float getParameter(Int32 index) override { return index >= 0 && index < 4 ? Values[index] : 0.0f; }
    // Writes half of each input sample to two channels, replacing the output: 4 becomes 2, -2
    // becomes -1. With ThrowWhileProcessing set it throws before writing anything.
    void processReplacing(float** inputs, float** outputs, Int32 frames) override
    {
        if (ThrowWhileProcessing)
            throw std::runtime_error("processing failed");
        for (Int32 c = 0; c < 2; ++c)
            for (Int32 i = 0; i < frames; ++i)
                outputs[c][i] = inputs[c][i] * 0.5f;
    }
    // Adds the input to what the output already holds: after processReplacing left 2 in
    // outLeft[3], adding the input 4 gives 6.
    void process(float** inputs, float** outputs, Int32 frames) override
    {
        for (Int32 c = 0; c < 2; ++c)
            for (Int32 i = 0; i < frames; ++i)
                outputs[c][i] += inputs[c][i];
    }
    bool getEffectName(char* text) override
    {
        std::strcpy(text, "YKestrane");
        return true;
    }
    Int32 getVendorVersion() override { return 0x80A00; }
    // Three kinds of answer: yes, no and unknown, which the dispatcher is expected to return as 1,
    // -1 and 0.
    Int32 canDo(char* text) override
    {
        if (std::strcmp(text, EffectCanDo::kReceiveTimeInfo) == 0)
            return kCanDoYes;
        if (std::strcmp(text, EffectCanDo::kBypass) == 0)
            return kCanDoNo;
        if (std::strcmp(text, EffectCanDo::kReceiveMidiEvent) == 0)
            return ReceivesMidi ? kCanDoYes : kCanDoNo;
        return kCanDoUnknown;
    }
    // Hands out its own five bytes without copying, and records whether a preset was asked for,
    // which the dispatcher is expected to take from the index argument.
    Int32 getChunk(void** data, bool isPreset) override
    {
        ChunkAskedAsPreset = isPreset;
        *data = Chunk;
        return 5;
    }
    // Copies exactly size bytes, so the data needs no terminator.
    Int32 setChunk(void* data, Int32 size, bool) override
    {
        Received.assign(static_cast<const char*>(data), static_cast<size_t>(size));
        return 1;
    }
    Int32 processEvents(Events* events) override
    {
        LastEvents = events;
        return 1;
    }
    // Describes two stereo input pins; the test expects Flags to read 3 for active plus stereo,
    // and index 2 or more is refused.
    bool getInputProperties(Int32 index, PinProperties* properties) override
    {
        if (index >= 2)
            return false;
        std::strcpy(properties->Label, index == 0 ? "In L" : "In R");
        properties->Flags = kPinIsActive | kPinIsStereo;
        properties->ArrangementType = kArrangementStereo;
        return true;
    }
    // Keeps only the pointers, so the test can check that the opcode's value and pointer arrived
    // as input and output.
    bool setSpeakerArrangement(SpeakerArrangement* input, SpeakerArrangement* output) override
    {
        InputArrangement = input;
        OutputArrangement = output;
        return true;
    }
    void getParameterName(Int32 index, char* text) override { std::strcpy(text, index == 1 ? "Speed" : "Other"); }
    // Always throws; the test expects the dispatcher to answer 0 and let nothing escape to the
    // host.
    Int32 startProcess() override { throw std::runtime_error("not now"); }

    bool& Deleted;
    float Values[4] = {};
    // Exactly five bytes without a terminator, the size getChunk reports.
    char Chunk[5] = {'s', 't', 'a', 't', 'e'};
    std::string Received;
    bool ChunkAskedAsPreset = false;
    Events* LastEvents = nullptr;
    SpeakerArrangement* InputArrangement = nullptr;
    SpeakerArrangement* OutputArrangement = nullptr;
    // Switches the receive-MIDI answer of canDo, which decides whether resuming asks the host for
    // MIDI.
    bool ReceivesMidi = false;
    bool ThrowWhileProcessing = false;
};

class VST2AudioEffectTest : public ::testing::Test
{
protected:
    // CurrentHost is set before the effect is built, so call-backs find the host from the moment
    // the effect exists.
    void SetUp() override
    {
        CurrentHost = &Host;
        Plugin = new TestEffect(TestHostCallback, Deleted);
        Record = Plugin->getAeffect();
    }
    // A test that already closed the effect has deleted it; otherwise closing goes through the
    // dispatcher as a host does, and it must answer 1 and run the destructor.
    void TearDown() override
    {
        if (!Deleted)
        {
            EXPECT_EQ(Dispatch(kEffectClose), 1);
        }
        EXPECT_TRUE(Deleted);
        CurrentHost = nullptr;
    }

    // Calls the record's own dispatcher with the record as first argument; omitted arguments are
    // 0, null and 0.0f.
    IntPtr Dispatch(Int32 opcode, Int32 index = 0, IntPtr value = 0, void* pointer = nullptr, float option = 0.0f)
    {
        return Record->Dispatcher(Record, opcode, index, value, pointer, option);
    }

    TestHost Host;
    bool Deleted = false;
    TestEffect* Plugin = nullptr;
    Effect* Record = nullptr;
};

TEST_F(VST2AudioEffectTest, RecordStartsAsTheInterfaceExpects)
{
    EXPECT_EQ(Record->Magic, kEffectMagic);
    EXPECT_EQ(Record->Object, Plugin);
    EXPECT_EQ(Record->InputCount, 1);
    EXPECT_EQ(Record->OutputCount, 2);
    EXPECT_EQ(Record->ParameterCount, 4);
    EXPECT_EQ(Record->ProgramCount, 0);
    EXPECT_EQ(Record->Version, 1);
    // 0x594B7374 is the unique ID's four characters packed with 'Y' in the high byte.
    EXPECT_EQ(Record->UniqueID, 0x594B7374);
    EXPECT_EQ(Record->Flags, kEffectCanReplacing | kEffectProgramChunks);
    EXPECT_FLOAT_EQ(Record->IORatio, 1.0f);
    EXPECT_NE(Record->Process, nullptr);
    EXPECT_NE(Record->ProcessDoubleReplacing, nullptr);
    // FromRecord maps the record back to the object that owns it.
    EXPECT_EQ(YVST2AudioEffect::FromRecord(Record), Plugin);

    // These setters write straight into the record: the flag bit and InitialDelay change at once.
    Plugin->isSynth(true);
    Plugin->setInitialDelay(128);
    EXPECT_EQ(Record->Flags & kEffectIsSynth, kEffectIsSynth);
    EXPECT_EQ(Record->InitialDelay, 128);
    Plugin->isSynth(false);
    EXPECT_EQ(Record->Flags & kEffectIsSynth, 0);

    // A zeroed record not made by the effect class yields no object.
    Effect stranger{};
    EXPECT_EQ(YVST2AudioEffect::FromRecord(&stranger), nullptr);
}

TEST_F(VST2AudioEffectTest, DispatcherAnswersFromTheOperations)
{
    char text[256] = {};
    EXPECT_EQ(Dispatch(kEffectGetEffectName, 0, 0, text), 1);
    EXPECT_STREQ(text, "YKestrane");
    EXPECT_EQ(Dispatch(kEffectGetVendorString, 0, 0, text), 0);
    EXPECT_EQ(Dispatch(kEffectGetVendorVersion), 0x80A00);
    // The effect reports its VST version as 2400 whatever the host said.
    EXPECT_EQ(Dispatch(kEffectGetVSTVersion), 2400);
    EXPECT_EQ(Dispatch(kEffectGetPlugCategory), kCategoryUnknown);
    EXPECT_EQ(Dispatch(kEffectGetParameterName, 1, 0, text), 0);
    EXPECT_STREQ(text, "Speed");
    // The base display writes an empty string over the "Speed" left in the buffer.
    EXPECT_EQ(Dispatch(kEffectGetParameterDisplay, 1, 0, text), 0);
    EXPECT_STREQ(text, "");

    const struct
    {
        const char* Text;
        IntPtr Answer;
    } canDo[] = {{"receiveVstTimeInfo", 1}, {"bypass", -1}, {"offline", 0}};
    for (const auto& c : canDo)
    {
        std::strcpy(text, c.Text);
        EXPECT_EQ(Dispatch(kEffectCanDo, 0, 0, text), c.Answer) << c.Text;
    }

    // The sample rate travels in the float option and the block size in value.
    Dispatch(kEffectSetSampleRate, 0, 0, nullptr, 48000.0f);
    Dispatch(kEffectSetBlockSize, 0, 512);
    EXPECT_FLOAT_EQ(Plugin->getSampleRate(), 48000.0f);
    EXPECT_EQ(Plugin->getBlockSize(), 512);
    EXPECT_EQ(Dispatch(kEffectSetBypass, 0, 1), 0);
    // An opcode the dispatcher does not know answers 0.
    EXPECT_EQ(Dispatch(12345), 0);
}

TEST_F(VST2AudioEffectTest, ChunksTravelThroughPointerValueAndIndex)
{
    void* data = nullptr;
    // Index 1 asks for a preset; the chunk's address comes back through the pointer argument and
    // its size as the answer.
    EXPECT_EQ(Dispatch(kEffectGetChunk, 1, 0, &data), 5);
    EXPECT_EQ(data, Plugin->Chunk);
    EXPECT_TRUE(Plugin->ChunkAskedAsPreset);
    char state[] = "abc";
    // state holds four bytes counting its terminator, but value says 3, so only "abc" is copied.
    EXPECT_EQ(Dispatch(kEffectSetChunk, 0, 3, state), 1);
    EXPECT_EQ(Plugin->Received, "abc");
}

TEST_F(VST2AudioEffectTest, PinsEventsAndArrangementsReachTheirOperations)
{
    PinProperties pin{};
    EXPECT_EQ(Dispatch(kEffectGetInputProperties, 1, 0, &pin), 1);
    EXPECT_STREQ(pin.Label, "In R");
    EXPECT_EQ(pin.Flags, 3);
    EXPECT_EQ(Dispatch(kEffectGetInputProperties, 2, 0, &pin), 0);
    // Output properties are not overridden and answer 0.
    EXPECT_EQ(Dispatch(kEffectGetOutputProperties, 0, 0, &pin), 0);

    Events events{};
    EXPECT_EQ(Dispatch(kEffectProcessEvents, 0, 0, &events), 1);
    EXPECT_EQ(Plugin->LastEvents, &events);

    SpeakerArrangement input{};
    SpeakerArrangement output{};
    // The input arrangement's address travels in value as an integer, the output's in pointer.
    EXPECT_EQ(Dispatch(kEffectSetSpeakerArrangement, 0, reinterpret_cast<IntPtr>(&input), &output), 1);
    EXPECT_EQ(Plugin->InputArrangement, &input);
    EXPECT_EQ(Plugin->OutputArrangement, &output);

    // Both answers start pointing at real arrangements, so the test sees them cleared to null
    // while the opcode answers 0.
    SpeakerArrangement* answeredInput = &input;
    SpeakerArrangement* answeredOutput = &output;
    EXPECT_EQ(Dispatch(kEffectGetSpeakerArrangement, 0, reinterpret_cast<IntPtr>(&answeredInput), &answeredOutput), 0);
    EXPECT_EQ(answeredInput, nullptr);
    EXPECT_EQ(answeredOutput, nullptr);
}

TEST_F(VST2AudioEffectTest, ResumeAsksForMidiOnlyForSynthsAndMidiReceivers)
{
    // value 1 resumes and 0 suspends; this effect is neither a synth nor a MIDI receiver, so
    // nothing is asked.
    Dispatch(kEffectMainsChanged, 0, 1);
    EXPECT_TRUE(Host.Calls.empty());
    Plugin->ReceivesMidi = true;
    Dispatch(kEffectMainsChanged, 0, 1);
    Plugin->ReceivesMidi = false;
    Plugin->isSynth(true);
    Dispatch(kEffectMainsChanged, 0, 1);
    // Suspending asks nothing, which leaves exactly two want-MIDI entries: one for the MIDI
    // receiver and one for the synth.
    Dispatch(kEffectMainsChanged, 0, 0);
    EXPECT_EQ(Host.Calls, (std::vector<std::string>{"want MIDI 1", "want MIDI 1"}));
    // The synth flag also turns the category into synth.
    EXPECT_EQ(Dispatch(kEffectGetPlugCategory), kCategorySynth);
}

TEST_F(VST2AudioEffectTest, CallsToTheHostCarryTheirArguments)
{
    EXPECT_EQ(Plugin->getMasterVersion(), 2400);
    Host.Version = 0;
    // A host that reports version 0 is taken as version 1.
    EXPECT_EQ(Plugin->getMasterVersion(), 1);

    Host.Time.Tempo = 133.0;
    // The mask reaches the host unchanged as value, and the answer is the host's own TimeInfo.
    TimeInfo* time = Plugin->getTimeInfo(0x3EC7);
    ASSERT_EQ(time, &Host.Time);
    EXPECT_EQ(Host.LastTimeMask, 0x3EC7);
    Host.HasTime = false;
    EXPECT_EQ(Plugin->getTimeInfo(0x3EC7), nullptr);

    char product[256] = {};
    EXPECT_TRUE(Plugin->getHostProductString(product));
    EXPECT_STREQ(product, "Test Host");

    Events events{};
    EXPECT_TRUE(Plugin->sendVstEventsToHost(&events));
    EXPECT_EQ(Host.LastEvents, &events);
    EXPECT_TRUE(Plugin->ioChanged());
    EXPECT_TRUE(Plugin->sizeWindow(640, 480));
    EXPECT_EQ(Plugin->getAutomationState(), kAutomationRead);

    // The value is set on the effect first and then reported to the host with its index; the
    // expected text uses the same float formatting as the call-back.
    Plugin->setParameterAutomated(2, 0.25f);
    EXPECT_FLOAT_EQ(Plugin->Values[2], 0.25f);
    EXPECT_EQ(Host.Calls,
              (std::vector<std::string>{"IO changed", "size window 640 x 480", "automate 2 " + std::to_string(0.25f)}));
}

// Built with a null call-back outside the fixture; every host call must then answer its default
// without calling anything.
TEST(VST2AudioEffect, WithoutAHostNoCallGoesAnywhere)
{
    bool deleted = false;
    auto* plugin = new TestEffect(nullptr, deleted);
    EXPECT_EQ(plugin->getMasterVersion(), 1);
    EXPECT_EQ(plugin->getTimeInfo(0x3EC7), nullptr);
    EXPECT_FALSE(plugin->ioChanged());
    plugin->setParameterAutomated(0, 1.0f);
    EXPECT_FLOAT_EQ(plugin->Values[0], 1.0f);
    Effect* record = plugin->getAeffect();
    EXPECT_EQ(record->Dispatcher(record, kEffectClose, 0, 0, nullptr, 0.0f), 1);
    EXPECT_TRUE(deleted);
}

TEST_F(VST2AudioEffectTest, ProcessingAndParameterEntriesReachTheEffect)
{
    float inLeft[4] = {1, 2, 3, 4};
    float inRight[4] = {-1, -2, -3, -4};
    float outLeft[4] = {};
    float outRight[4] = {};
    float* inputs[2] = {inLeft, inRight};
    float* outputs[2] = {outLeft, outRight};
    // Two channels of four frames: inLeft[3] 4 becomes 2 and inRight[1] -2 becomes -1.
    Record->ProcessReplacing(Record, inputs, outputs, 4);
    EXPECT_FLOAT_EQ(outLeft[3], 2.0f);
    EXPECT_FLOAT_EQ(outRight[1], -1.0f);
    Record->Process(Record, inputs, outputs, 4);
    EXPECT_FLOAT_EQ(outLeft[3], 6.0f);

    Record->SetParameter(Record, 3, 0.75f);
    EXPECT_FLOAT_EQ(Record->GetParameter(Record, 3), 0.75f);

    // A failure inside an operation never reaches the host.
    Plugin->ThrowWhileProcessing = true;
    // The exception must not escape ProcessReplacing; reaching the next line is the check.
    Record->ProcessReplacing(Record, inputs, outputs, 4);
    EXPECT_EQ(Dispatch(kEffectStartProcess), 0);
}

TEST_F(VST2AudioEffectTest, EditorOpcodesGoToTheEditorWhenThereIsOne)
{
    Rect* rect = nullptr;
    // Without an editor the rectangle is refused and the record has no editor flag.
    EXPECT_EQ(Dispatch(kEffectEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(Record->Flags & kEffectHasEditor, 0);

    auto* editor = new TestEditor(Plugin);
    // Setting the editor raises kEffectHasEditor in the record; the test never deletes the editor
    // itself.
    Plugin->setEditor(editor);
    EXPECT_EQ(Record->Flags & kEffectHasEditor, kEffectHasEditor);
    EXPECT_EQ(editor->getEffect(), Plugin);
    EXPECT_EQ(Dispatch(kEffectEditGetRect, 0, 0, &rect), 1);
    ASSERT_EQ(rect, &editor->Bounds);
    EXPECT_EQ(rect->Right, 400);

    int window = 0;
    EXPECT_EQ(Dispatch(kEffectEditOpen, 0, 0, &window), 1);
    EXPECT_TRUE(editor->isOpen());
    Dispatch(kEffectEditIdle);
    EXPECT_EQ(editor->IdleCount, 1);
    // The key arrives in three arguments: character as index, virtual key as value, modifiers as
    // the float option, 4.0f becoming 4.
    EXPECT_EQ(Dispatch(kEffectEditKeyDown, 'a', 65, nullptr, 4.0f), 1);
    EXPECT_EQ(editor->LastKey.Character, 'a');
    EXPECT_EQ(editor->LastKey.VirtualKey, 65);
    EXPECT_EQ(editor->LastKey.Modifiers, 4);
    // Key-up and knob mode are not overridden and answer 0.
    EXPECT_EQ(Dispatch(kEffectEditKeyUp, 'a', 65), 0);
    EXPECT_EQ(Dispatch(kEffectSetEditKnobMode, 0, kKnobLinear), 0);
    // Closing through the dispatcher leaves the editor closed.
    Dispatch(kEffectEditClose);
    EXPECT_FALSE(editor->isOpen());
}

} // namespace
