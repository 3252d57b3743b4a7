// The VST 2.4 adapter around a small test plug-in: the shared factory is replaced here by one that
// makes the test plug-in with the layout a test asks for, so that the adapter's answers for side
// chains, surround buses, instruments, long texts, MIDI in and out, transport and state can be
// checked against what the plug-in really holds.
#include "hosts/common/YPluginFactory.h"
#include "hosts/vst2/YAudioPluginVSTAdapter.h"
#include "plugin/base/YAudioPlugin.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "plugin/base/road/YAudioBlockView.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"
#include "foundation/threads/YSpinLock.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace vst2;

// ---- The test plug-in ----

// Three parameters: a level that scales the signal, and two with long texts.
class TestParameters : public YAudioPlugin::AutomationAdapter
{
public:
    // Count is the number of parameters the adapter exposes; it matches the three entries of
    // Values and of the name table, and RegistersWithThePluginAndCountsItself expects
    // ParameterCount 3.
    TestParameters() { Count = 3; }
    void SetParameter(int sub, bool, double value) override { Values[sub] = value; }
    double GetParameter(int sub) override { return Values[sub]; }
    YString GetParameterName(int sub) override
    {
        // Parameter 1's name is longer than the 24 characters ParameterTexts expects the adapter
        // to keep ("Horn Acceleration Time I").
        static const char* const names[3] = {"Level", "Horn Acceleration Time In Slow Mode", "Depth"};
        return YString(names[sub]);
    }
    YString GetParameterValueName(int sub) override
    {
        // Parameter 1 gives a fixed text too long for the host; the others format their value with
        // two decimals, so Values[0] = 1.0 reads "1.00".
        return sub == 1 ? YString("a display text far longer than any host buffer")
                        : YString::FromDouble(Values[sub], 2);
    }
    YString GetParameterUnitsName(int sub) override
    {
        // As with the display text, parameter 1's label is long enough to be cut; the others read
        // "dB".
        return sub == 1 ? YString("milliseconds per quarter note of the song") : YString("dB");
    }

    // The plug-in's state: SetParameter writes it, Store saves and loads it, and Process uses
    // entry 0 as the gain, so the default 1.0 passes input through unchanged.
    double Values[3] = {1.0, 0.25, 0.5};
};

// Tests fill this in order, e.g. {2, 2, 1} is a stereo main input plus a stereo side chain, with
// one stereo output; {2, 0, 1, true} is an instrument that takes MIDI.
struct Layout
{
    int PerBus = 2;
    int InputBuses = 1;
    int OutputBuses = 1;
    bool MIDIInput = false;
    int Latency = 0;
};

class TestPlugin : public YAudioPlugin
{
public:
    // Names PerBus × buses channels "Input n" and "Output n"; {8, 2, 1} gives 16 inputs and 8
    // outputs. MIDI output is always on, which is why every effect here answers sendVstMidiEvent.
    explicit TestPlugin(const Layout& layout) : Latency(layout.Latency)
    {
        YStringList inputs, outputs;
        for (int i = 0; i < layout.PerBus * layout.InputBuses; ++i)
            inputs.Append(YString("Input ") + YString::FromInteger(i + 1));
        for (int i = 0; i < layout.PerBus * layout.OutputBuses; ++i)
            outputs.Append(YString("Output ") + YString::FromInteger(i + 1));
        SetBuses(inputs, outputs, layout.PerBus, 0);
        SetAcceptsMIDIInput(layout.MIDIInput);
        SetGeneratesMIDIOutput(true);
        Parameters = new TestParameters;
        Parameters->Plugin = this;
        AddAutomationAdapter(Parameters);
        // Runs after AddAutomationAdapter, so the three parameters are already there when the
        // table is built.
        BuildParameterTable();
    }

    // Read from a field so LatencyIsReported can change it and then call ReportLatency.
    int GetProcessingLatency() override { return Latency; }

    // Records each call's frame count and time info, so tests can see where the adapter cut the
    // host block. Writes bus 0's input times the level, or silence when there is no input bus.
    void Process(const YAudioBlockView& block) override
    {
        const int frames = block.GetFrameCount();
        Pieces.push_back(frames);
        Times.push_back(TimeInfo);
        const float level = float(Parameters->Values[0]);
        // Input channel c feeds output channel c; with a mono host arrangement the adapter is
        // expected to have put the one host channel on both.
        for (int c = 0; c < GetProcessingChannels().OutputChannels; ++c)
            for (int i = 0; i < frames; ++i)
                block.GetOutput(0, c)[size_t(i)] =
                    block.GetInputBusCount() > 0 ? block.GetInput(0, c)[size_t(i)] * level : 0.0f;
        // Note-ons with key 60 + e at offset e + 1: MIDIOfThePluginReachesTheHostAfterTheBlock
        // checks DeltaFrames i + 1 and key 60 + i.
        for (int e = 0; e < EmitEvents; ++e)
            GenerateMIDIEvent(e + 1, YMIDIMessage{0x90, uint8_t(60 + e), 100, 0});
        // Only the block after EmitEvents is set emits; the next block sends no list.
        EmitEvents = 0;
    }

    // Note-ons are kept as the key and anything else as its negative, so a note-on then note-off
    // of key 62 records {62, -62}.
    void ProcessNote(YMIDINoteEvent* event) override
    {
        Notes.push_back(event->Key * (event->Kind == YMIDINoteEvent::NoteOn ? 1 : -1));
    }

    // One method serves both directions, chosen by context.Storing: it writes P0 to P2 with six
    // decimals, or reads them, taking "0" for a missing one.
    void Store(YXMLStoreContext& context) override
    {
        // The throw lets FailedStoreGivesNoChunk check that a failed store yields size 0 and a
        // null chunk.
        if (FailStore)
            throw YException(YString("The test plug-in cannot store."));
        for (int i = 0; i < 3; ++i)
        {
            const YString name = YString("P") + YString::FromInteger(i);
            if (context.Storing)
                context.Element->SetAttribute(name, YString::FromDouble(Parameters->Values[i], 6));
            else
                Parameters->Values[i] = context.Element->GetAttributeWithDefault(name, YString("0")).ToDouble();
        }
        YAudioPlugin::Store(context);
    }

    // Pieces, Times and Notes grow on the audio path; allocation tests reserve them first, so only
    // the adapter's own allocations are counted.
    TestParameters* Parameters;
    int Latency;
    int EmitEvents = 0;
    bool FailStore = false;
    std::vector<int> Pieces;
    std::vector<YHostTimeInfo> Times;
    std::vector<int> Notes;
};

// The factory takes no arguments, so Adapter's constructor sets NextLayout before building the
// adapter and reads LastPlugin back after it.
Layout NextLayout;
TestPlugin* LastPlugin = nullptr;

// ---- The host side ----

struct HostState
{
    // What kHostVersion answers; Adapter changes it only while it constructs.
    IntPtr Version = 2400;
    // One (index, value) pair for each kHostAutomate call, in order.
    std::vector<std::pair<Int32, float>> Automated;
    // Lists of events received, kept in fixed room so that receiving allocates nothing.
    MidiEvent Received[64] = {};
    // Never passes 64, however many events arrive.
    int ReceivedCount = 0;
    // The EventCount of each list the plug-in sends, for the first 16 lists; ListCount is how many
    // of those were kept.
    int ListSizes[16] = {};
    int ListCount = 0;
    // Counts kHostIOChanged calls: once at construction with a latency and once per ReportLatency.
    int IOChanged = 0;
    int WantMidi = 0;
    // Only given out when GivesTime is set; otherwise kHostGetTime answers 0, and the adapter is
    // expected to run its own transport at 120 beats per minute.
    TimeInfo Time{};
    bool GivesTime = false;
};

// The callback has no pointer to the test, so its state is one global, reset by SetUp before each
// test.
HostState Host;

// Unhandled opcodes answer 0.
IntPtr HostCallback(Effect*, Int32 opcode, Int32 index, IntPtr, void* pointer, float option)
{
    switch (opcode)
    {
        case kHostVersion: return Host.Version;
        case kHostAutomate: Host.Automated.emplace_back(index, option); return 0;
        case kHostWantMidi: ++Host.WantMidi; return 1;
        // The address of Host.Time as an IntPtr, or 0 for "no time".
        case kHostGetTime: return Host.GivesTime ? reinterpret_cast<IntPtr>(&Host.Time) : 0;
        // Copies each event by value so it outlives the list the adapter passed; every event is
        // read as a MidiEvent, as only MIDI is expected from the plug-in.
        case kHostProcessEvents:
        {
            const Events* events = static_cast<const Events*>(pointer);
            // The list runs on past its declared length: read it through a pointer.
            Event* const* list = events->List;
            for (int i = 0; i < events->EventCount && Host.ReceivedCount < 64; ++i)
                Host.Received[Host.ReceivedCount++] = *reinterpret_cast<const MidiEvent*>(list[i]);
            if (Host.ListCount < 16)
                Host.ListSizes[Host.ListCount++] = events->EventCount;
            return 1;
        }
        case kHostIOChanged: ++Host.IOChanged; return 1;
        // The adapter reads this at construction; the plug-in then reports it as its host name.
        case kHostGetProductString: std::strcpy(static_cast<char*>(pointer), "Adapter Test Host"); return 1;
        default: return 0;
    }
}

// An adapter made as VSTPluginMain makes it, with the layout asked for.
struct Adapter
{
    // The version is set only while the adapter constructs and reads it, then goes back to 2400,
    // so ChannelCountsByHostVersion sees the layout an older host gets.
    explicit Adapter(const Layout& layout = Layout(), IntPtr version = 2400)
    {
        NextLayout = layout;
        Host.Version = version;
        Object = new YAudioPluginVSTAdapter(HostCallback);
        Host.Version = 2400;
        Plugin = LastPlugin;
        Record = Object->getAeffect();
    }
    // kEffectClose is what gets the plug-in detached; TearDown's check of zero instances relies on
    // it.
    ~Adapter() { Record->Dispatcher(Record, kEffectClose, 0, 0, nullptr, 0.0f); }
    // A copy would send kEffectClose twice.
    Adapter(const Adapter&) = delete;
    Adapter& operator=(const Adapter&) = delete;

    IntPtr Dispatch(Int32 opcode, Int32 index = 0, IntPtr value = 0, void* pointer = nullptr, float option = 0.0f)
    {
        return Record->Dispatcher(Record, opcode, index, value, pointer, option);
    }

    // The buffer is filled with 0x7F first, so an untouched buffer does not read as an empty
    // string; strnlen stops at 256 if no terminator was written. An index past the parameters is
    // expected to give "".
    std::string Text(Int32 opcode, Int32 index)
    {
        char buffer[256];
        std::memset(buffer, 0x7F, sizeof(buffer));
        Dispatch(opcode, index, 0, buffer);
        return std::string(buffer, strnlen(buffer, sizeof(buffer)));
    }

    // The same arrays can go to ProcessReplacing or to Process, which adds to what the outputs
    // held.
    void Process(std::vector<std::vector<float>>& inputs, std::vector<std::vector<float>>& outputs, int frames,
                 bool replacing = true)
    {
        std::vector<float*> in, out;
        for (auto& channel : inputs)
            in.push_back(channel.data());
        for (auto& channel : outputs)
            out.push_back(channel.data());
        (replacing ? Record->ProcessReplacing : Record->Process)(Record, in.data(), out.data(), frames);
    }

    YAudioPluginVSTAdapter* Object;
    TestPlugin* Plugin;
    Effect* Record;
};

// count channels of frames samples, each set to value.
std::vector<std::vector<float>> Channels(int count, int frames, float value)
{
    return std::vector<std::vector<float>>(size_t(count), std::vector<float>(size_t(frames), value));
}

class YVST2Adapter : public ::testing::Test
{
protected:
    // TearDown checks that every adapter of the test was closed and its plug-in detached.
    void SetUp() override { Host = HostState(); }
    void TearDown() override { EXPECT_EQ(YPluginInstanceCount.load(), 0); }
};

// ---- Construction and identity ----

TEST_F(YVST2Adapter, RegistersWithThePluginAndCountsItself)
{
    {
        // The inner scope destroys the adapter before the count is checked for zero.
        Adapter adapter;
        EXPECT_EQ(YPluginInstanceCount.load(), 1);
        EXPECT_EQ(adapter.Plugin->GetHostFormat(), YString("VST"));
        EXPECT_EQ(adapter.Plugin->GetHostName(), YString("Adapter Test Host"));
        EXPECT_EQ(adapter.Plugin->GetHostAdapter(), static_cast<YAudioPluginAdapter*>(adapter.Object));
        EXPECT_EQ(adapter.Record->ParameterCount, 3);
        EXPECT_EQ(adapter.Record->UniqueID, MakeFourCharacterID('Y', 'K', 's', 't'));
        // The flags must be exactly these: the stereo effect layout sets no kEffectIsSynth.
        EXPECT_EQ(adapter.Record->Flags, kEffectHasEditor | kEffectCanReplacing | kEffectProgramChunks);
    }
    EXPECT_EQ(YPluginInstanceCount.load(), 0);
}

struct ChannelCase
{
    const char* Name;
    Layout Shape;
    IntPtr Version;
    int Inputs, Outputs, PerBus;
};

TEST_F(YVST2Adapter, ChannelCountsByHostVersion)
{
    // Side chains keep 4 inputs even for a 2.2 host; surround gives 16 in and 8 out at 2300, but a
    // 2299 host gets stereo, 4 and 2, with the plug-in re-laid out at 2 per bus; an instrument has
    // 0 inputs, but 2 for a version 99 host.
    const ChannelCase cases[] = {
        {"stereo", {2, 1, 1}, 2400, 2, 2, 2},
        {"side chain", {2, 2, 1}, 2400, 4, 2, 2},
        {"side chain, VST 2.2 host", {2, 2, 1}, 2299, 4, 2, 2},
        {"surround", {8, 2, 1}, 2300, 16, 8, 8},
        {"surround, VST 2.2 host", {8, 2, 1}, 2299, 4, 2, 2},
        {"instrument", {2, 0, 1, true}, 2400, 0, 2, 2},
        {"instrument, VST 1 host", {2, 0, 1, true}, 99, 2, 2, 2},
    };
    for (const ChannelCase& c : cases)
    {
        Adapter adapter(c.Shape, c.Version);
        EXPECT_EQ(adapter.Record->InputCount, c.Inputs) << c.Name;
        EXPECT_EQ(adapter.Record->OutputCount, c.Outputs) << c.Name;
        EXPECT_EQ(adapter.Plugin->GetChannelsPerBus(), c.PerBus) << c.Name;
        EXPECT_EQ(adapter.Plugin->GetOutputChannelNames().GetCount(), c.Outputs) << c.Name;
        // Skipped for instruments, where a version 99 host sees 2 inputs that the plug-in has no
        // names for.
        if (c.Shape.InputBuses > 0)
        {
            EXPECT_EQ(adapter.Plugin->GetInputChannelNames().GetCount(), c.Inputs) << c.Name;
        }
    }
}

TEST_F(YVST2Adapter, InstrumentTakesMIDI)
{
    Adapter adapter({2, 0, 1, true});
    EXPECT_NE(adapter.Record->Flags & kEffectIsSynth, 0);
    // Non-const arrays, because the dispatcher takes void*.
    char text[] = "receiveVstMidiEvent";
    EXPECT_EQ(adapter.Dispatch(kEffectCanDo, 0, 0, text), 1);
    EXPECT_GE(Host.WantMidi, 1) << "the host was not asked for MIDI events";
    Adapter effect;
    EXPECT_EQ(effect.Record->Flags & kEffectIsSynth, 0);
    // -1 answers "cannot": this effect takes no MIDI, though it still sends it.
    EXPECT_EQ(effect.Dispatch(kEffectCanDo, 0, 0, text), -1);
    char send[] = "sendVstMidiEvent";
    EXPECT_EQ(effect.Dispatch(kEffectCanDo, 0, 0, send), 1);
}

TEST_F(YVST2Adapter, PinsByChannelsPerBus)
{
    // Stereo, mono, and 8 per bus, which is given as speakers with the 8.0 music arrangement.
    const struct
    {
        Layout Shape;
        Int32 Flags, Arrangement;
    } cases[] = {{{2, 1, 1}, kPinIsActive | kPinIsStereo, kArrangementStereo},
                 {{1, 1, 1}, kPinIsActive, kArrangementMono},
                 {{8, 1, 1}, kPinIsActive | kPinUseSpeaker, kArrangement80Music}};
    for (const auto& c : cases)
    {
        Adapter adapter(c.Shape);
        PinProperties pin{};
        // Index PerBus - 1 is the last channel of the first bus, so the label is "Output
        // <PerBus>", e.g. "Output 8".
        ASSERT_EQ(adapter.Dispatch(kEffectGetOutputProperties, c.Shape.PerBus - 1, 0, &pin), 1);
        EXPECT_EQ(pin.Flags, c.Flags);
        EXPECT_EQ(pin.ArrangementType, c.Arrangement);
        EXPECT_STREQ(pin.Label, (std::string("Output ") + std::to_string(c.Shape.PerBus)).c_str());
        EXPECT_EQ(adapter.Dispatch(kEffectGetInputProperties, 0, 0, &pin), 1);
        EXPECT_STREQ(pin.Label, "Input 1");
    }
}

TEST_F(YVST2Adapter, LatencyIsReported)
{
    // A latency of 32 is reported as InitialDelay at construction, with one kHostIOChanged; a
    // change plus ReportLatency updates it and sends another.
    Adapter adapter({2, 1, 1, false, 32});
    EXPECT_EQ(adapter.Record->InitialDelay, 32);
    EXPECT_EQ(Host.IOChanged, 1);
    adapter.Plugin->Latency = 64;
    adapter.Object->ReportLatency();
    EXPECT_EQ(adapter.Record->InitialDelay, 64);
    EXPECT_EQ(Host.IOChanged, 2);
}

// ---- Parameters ----

TEST_F(YVST2Adapter, ParameterTexts)
{
    Adapter adapter;
    // Names, displays and labels are cut to 24 characters, and an index past the three parameters
    // gives "".
    EXPECT_EQ(adapter.Text(kEffectGetParameterName, 0), "Level");
    EXPECT_EQ(adapter.Text(kEffectGetParameterName, 1), "Horn Acceleration Time I");
    EXPECT_EQ(adapter.Text(kEffectGetParameterDisplay, 0), "1.00");
    EXPECT_EQ(adapter.Text(kEffectGetParameterDisplay, 1), "a display text far longe");
    EXPECT_EQ(adapter.Text(kEffectGetParameterLabel, 0), "dB");
    EXPECT_EQ(adapter.Text(kEffectGetParameterLabel, 1), "milliseconds per quarter");
    EXPECT_EQ(adapter.Text(kEffectGetParameterName, 3), "");
}

TEST_F(YVST2Adapter, HostValuesAndEchoSuppression)
{
    Adapter adapter;
    // A value set by the host reaches the plug-in and reads back, without being reported back to
    // the host.
    adapter.Record->SetParameter(adapter.Record, 2, 0.75f);
    EXPECT_DOUBLE_EQ(adapter.Plugin->Parameters->Values[2], 0.75);
    EXPECT_FLOAT_EQ(adapter.Record->GetParameter(adapter.Record, 2), 0.75f);
    EXPECT_TRUE(Host.Automated.empty());

    // The plug-in reports a value: the host hears it, the echo does not come back in.
    adapter.Plugin->SendAutomation(2, 0.125);
    ASSERT_EQ(Host.Automated.size(), 1u);
    EXPECT_EQ(Host.Automated[0].first, 2);
    EXPECT_FLOAT_EQ(Host.Automated[0].second, 0.125f);
    EXPECT_DOUBLE_EQ(adapter.Plugin->Parameters->Values[2], 0.75);
    EXPECT_FALSE(adapter.Plugin->IsAutomationSuppressed());

    // Indices 3 and -1 are outside the three parameters and must not reach the host.
    adapter.Object->SendAutomation(3, 0.5);
    adapter.Object->SendAutomation(-1, 0.5);
    EXPECT_EQ(Host.Automated.size(), 1u) << "an index beyond the parameters reached the host";

    Host.Automated.clear();
    // Reports every parameter in index order with its current value.
    adapter.Plugin->SendAllAutomation();
    ASSERT_EQ(Host.Automated.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Host.Automated[i].first, i);
        EXPECT_FLOAT_EQ(Host.Automated[i].second, float(adapter.Plugin->Parameters->Values[i]));
    }
    // After the report, host values count again.
    adapter.Record->SetParameter(adapter.Record, 2, 0.5f);
    EXPECT_DOUBLE_EQ(adapter.Plugin->Parameters->Values[2], 0.5);
}

// ---- Set-up ----

TEST_F(YVST2Adapter, SampleRateAndBlockSize)
{
    Adapter adapter;
    // A rate of 50 is not taken: the plug-in's host rate stays 44100.
    adapter.Dispatch(kEffectSetSampleRate, 0, 0, nullptr, 50.0f);
    EXPECT_EQ(adapter.Plugin->GetHostSampleRate(), 44100.0);
    adapter.Dispatch(kEffectSetSampleRate, 0, 0, nullptr, 96000.0f);
    EXPECT_EQ(adapter.Plugin->GetHostSampleRate(), 96000.0);
    adapter.Dispatch(kEffectSetBlockSize, 0, 4096);
    EXPECT_EQ(adapter.Plugin->GetMaxBlockLength(), 4096);
}

TEST_F(YVST2Adapter, SpeakerArrangements)
{
    Adapter adapter({2, 2, 1});
    SpeakerArrangement in{}, out{};
    in.ChannelCount = 5;
    out.ChannelCount = 2;
    // Five input channels on a side-chained stereo plug-in are refused (0), and -1 shows that no
    // host channel count was set.
    EXPECT_EQ(adapter.Dispatch(kEffectSetSpeakerArrangement, 0, reinterpret_cast<IntPtr>(&in), &out), 0);
    EXPECT_EQ(adapter.Plugin->GetHostInputChannels(), -1) << "a refused arrangement changed the plug-in";

    // A mono track: the one host channel feeds both channels of the main bus.
    in.ChannelCount = 1;
    out.ChannelCount = 2;
    ASSERT_EQ(adapter.Dispatch(kEffectSetSpeakerArrangement, 0, reinterpret_cast<IntPtr>(&in), &out), 1);
    EXPECT_EQ(adapter.Plugin->GetHostInputChannels(), 1);
    EXPECT_EQ(adapter.Plugin->GetHostOutputChannels(), 2);
    // The plug-in must be resumed before it processes.
    adapter.Dispatch(kEffectMainsChanged, 0, 1);
    auto inputs = Channels(1, 64, 0.5f);
    auto outputs = Channels(2, 64, 0.0f);
    adapter.Process(inputs, outputs, 64);
    EXPECT_FLOAT_EQ(outputs[0][10], 0.5f);
    EXPECT_FLOAT_EQ(outputs[1][10], 0.5f);
}

// ---- The block road ----

TEST_F(YVST2Adapter, ReplacingAndAccumulatingBlocks)
{
    Adapter adapter({2, 2, 1});
    adapter.Dispatch(kEffectMainsChanged, 0, 1);
    // Trace: input 0.5 × level 0.5 = 0.25 replaces the 1.0 in the outputs; the accumulating call
    // adds another 0.25, giving 0.5.
    adapter.Record->SetParameter(adapter.Record, 0, 0.5f);
    auto inputs = Channels(4, 128, 0.5f);
    auto outputs = Channels(2, 128, 1.0f);
    adapter.Process(inputs, outputs, 128);
    EXPECT_FLOAT_EQ(outputs[0][5], 0.25f);
    EXPECT_FLOAT_EQ(outputs[1][127], 0.25f);
    adapter.Process(inputs, outputs, 128, false);
    EXPECT_FLOAT_EQ(outputs[0][5], 0.5f);
    EXPECT_FLOAT_EQ(outputs[1][127], 0.5f);
}

TEST_F(YVST2Adapter, MIDIFromTheHostReachesThePluginAtItsOffset)
{
    Adapter adapter({2, 1, 1, true});
    adapter.Dispatch(kEffectMainsChanged, 0, 1);
    MidiEvent note{};
    note.Type = kEventMidi;
    note.ByteSize = sizeof(MidiEvent);
    note.DeltaFrames = 100;
    // A note-on, key 64, velocity 90, at offset 100, listed after a sysex event, which must
    // produce no note.
    note.MidiData[0] = char(0x90);
    note.MidiData[1] = 64;
    note.MidiData[2] = 90;
    MidiSysExEvent sysex{};
    sysex.Type = kEventSysEx;
    sysex.ByteSize = sizeof(MidiSysExEvent);
    struct
    {
        Int32 EventCount;
        IntPtr Reserved;
        Event* List[2];
    } list = {2, 0, {reinterpret_cast<Event*>(&sysex), reinterpret_cast<Event*>(&note)}};
    EXPECT_EQ(adapter.Dispatch(kEffectProcessEvents, 0, 0, &list), 1);

    auto inputs = Channels(2, 256, 0.1f);
    auto outputs = Channels(2, 256, 0.0f);
    // A zero-frame call must leave the events queued for the next block.
    adapter.Process(inputs, outputs, 0);
    EXPECT_TRUE(adapter.Plugin->Notes.empty()) << "an empty call took the events";
    adapter.Process(inputs, outputs, 256);
    ASSERT_EQ(adapter.Plugin->Notes, std::vector<int>{64});
    ASSERT_GE(adapter.Plugin->Pieces.size(), 2u);
    // The 256 frames are cut at the note: a first piece of 100, then the rest.
    EXPECT_EQ(adapter.Plugin->Pieces[0], 100) << "the block was not cut at the note";
}

TEST_F(YVST2Adapter, MIDIOfThePluginReachesTheHostAfterTheBlock)
{
    Adapter adapter;
    adapter.Dispatch(kEffectMainsChanged, 0, 1);
    adapter.Plugin->EmitEvents = 3;
    auto inputs = Channels(2, 64, 0.0f);
    auto outputs = Channels(2, 64, 0.0f);
    // The three events reach the host after the block, as one list, with the offsets and keys
    // Process gave them.
    adapter.Process(inputs, outputs, 64);
    ASSERT_EQ(Host.ListCount, 1);
    ASSERT_EQ(Host.ListSizes[0], 3);
    for (int i = 0; i < 3; ++i)
    {
        const MidiEvent& event = Host.Received[i];
        EXPECT_EQ(event.Type, kEventMidi);
        EXPECT_EQ(event.ByteSize, 32);
        EXPECT_EQ(event.DeltaFrames, i + 1);
        EXPECT_EQ(static_cast<unsigned char>(event.MidiData[0]), 0x90);
        EXPECT_EQ(event.MidiData[1], 60 + i);
    }
    adapter.Process(inputs, outputs, 64);
    EXPECT_EQ(Host.ListCount, 1) << "a block without events sent a list";
}

TEST_F(YVST2Adapter, BlocksWithMIDIAllocateNothing)
{
    // One block is processed first and the vectors reserved, so setting-up allocations and the
    // plug-in's own recording stay out of the count; time from the host is on.
    Adapter adapter({2, 1, 1, true});
    adapter.Dispatch(kEffectSetSampleRate, 0, 0, nullptr, 48000.0f);
    adapter.Dispatch(kEffectSetBlockSize, 0, 256);
    adapter.Dispatch(kEffectMainsChanged, 0, 1);
    Host.GivesTime = true;
    Host.Time.Tempo = 120.0;
    Host.Time.Flags = kTimeTransportPlaying | kTimePPQPositionValid | kTimeTempoValid;
    auto inputs = Channels(2, 256, 0.25f);
    auto outputs = Channels(2, 256, 0.0f);
    adapter.Plugin->Pieces.reserve(64);
    adapter.Plugin->Times.reserve(64);
    adapter.Plugin->Notes.reserve(64);
    adapter.Process(inputs, outputs, 256);

    MidiEvent notes[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        notes[i].Type = kEventMidi;
        notes[i].ByteSize = sizeof(MidiEvent);
        notes[i].DeltaFrames = 10 + i * 50;
        // A note-on at offset 10 and a note-off at 60, both key 62.
        notes[i].MidiData[0] = char(i == 0 ? 0x90 : 0x80);
        notes[i].MidiData[1] = 62;
        notes[i].MidiData[2] = 80;
    }
    struct
    {
        Int32 EventCount;
        IntPtr Reserved;
        Event* List[2];
    } list = {2, 0, {reinterpret_cast<Event*>(&notes[0]), reinterpret_cast<Event*>(&notes[1])}};
    long allocations = 0;
    int64_t waits = 0;
    {
        float* in[2] = {inputs[0].data(), inputs[1].data()};
        float* out[2] = {outputs[0].data(), outputs[1].data()};
        // Allocations and spin-lock waits are counted across event delivery, two blocks and a
        // parameter change between them.
        const int64_t locksBefore = YSpinLock::GetWaitingLockCount();
        YAllocationCounter counter;
        adapter.Dispatch(kEffectProcessEvents, 0, 0, &list);
        adapter.Plugin->EmitEvents = 2;
        adapter.Record->ProcessReplacing(adapter.Record, in, out, 256);
        adapter.Record->SetParameter(adapter.Record, 0, 0.5f);
        adapter.Record->ProcessReplacing(adapter.Record, in, out, 256);
        allocations = counter.GetCount();
        waits = YSpinLock::GetWaitingLockCount() - locksBefore;
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(adapter.Plugin->Notes, (std::vector<int>{62, -62}));
    // The second block emits nothing, as EmitEvents went back to 0, so the host gets one list of
    // 2.
    EXPECT_EQ(Host.ListCount, 1);
    EXPECT_EQ(Host.ReceivedCount, 2);
}

// More events than the queues hold, both ways: the first ones pass in order, the rest are dropped
// and counted, and the audio thread neither allocates nor waits on a lock meanwhile.
TEST_F(YVST2Adapter, EventsPastTheQueuesRoomAreDroppedAndCounted)
{
    // Nine events past the queue's room, in each direction.
    constexpr int extra = 9, total = YVST2EventQueue::Capacity + extra;
    Adapter adapter({2, 1, 1, true});
    adapter.Dispatch(kEffectSetBlockSize, 0, 256);
    adapter.Dispatch(kEffectMainsChanged, 0, 1);
    auto inputs = Channels(2, 256, 0.25f);
    auto outputs = Channels(2, 256, 0.0f);
    // Room for every piece, time and note, so recording in the plug-in allocates nothing while
    // counted.
    adapter.Plugin->Pieces.reserve(4 * total);
    adapter.Plugin->Times.reserve(4 * total);
    adapter.Plugin->Notes.reserve(2 * total);
    adapter.Process(inputs, outputs, 256);

    // The host's list: note-ons at offset 0.
    std::vector<MidiEvent> notes(static_cast<size_t>(total));
    std::vector<Event*> pointers(static_cast<size_t>(total));
    for (int i = 0; i < total; ++i)
    {
        MidiEvent& note = notes[size_t(i)];
        note.Type = kEventMidi;
        note.ByteSize = sizeof(MidiEvent);
        note.MidiData[0] = char(0x90);
        // Keys cycle through 1 to 100; every event keeps DeltaFrames 0 from its zeroed
        // construction.
        note.MidiData[1] = char(i % 100 + 1);
        note.MidiData[2] = 80;
        pointers[size_t(i)] = reinterpret_cast<Event*>(&note);
    }
    // The list runs past Events' declared array, so it is laid out in a byte buffer sized for the
    // header plus total pointers.
    std::vector<char> list(offsetof(Events, List) + sizeof(Event*) * size_t(total));
    Events* events = reinterpret_cast<Events*>(list.data());
    events->EventCount = total;
    std::memcpy(events->List, pointers.data(), sizeof(Event*) * size_t(total));

    long allocations = 0;
    int64_t waits = 0;
    {
        float* in[2] = {inputs[0].data(), inputs[1].data()};
        float* out[2] = {outputs[0].data(), outputs[1].data()};
        const int64_t locksBefore = YSpinLock::GetWaitingLockCount();
        YAllocationCounter counter;
        adapter.Dispatch(kEffectProcessEvents, 0, 0, events);
        adapter.Plugin->EmitEvents = total;
        adapter.Record->ProcessReplacing(adapter.Record, in, out, 256);
        allocations = counter.GetCount();
        waits = YSpinLock::GetWaitingLockCount() - locksBefore;
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(waits, 0);
    // Exactly the nine extra events are dropped each way, while the host still gets Capacity
    // events in order, at offsets 1, 2, …
    EXPECT_EQ(adapter.Object->GetDroppedIncomingEvents(), extra);
    EXPECT_EQ(adapter.Object->GetDroppedOutgoingEvents(), extra);
    ASSERT_EQ(Host.ListCount, 1);
    EXPECT_EQ(Host.ListSizes[0], YVST2EventQueue::Capacity);
    for (int i = 0; i < Host.ReceivedCount; ++i)
        EXPECT_EQ(Host.Received[i].DeltaFrames, i + 1);

    // Both queues have their room again for the next block.
    adapter.Dispatch(kEffectProcessEvents, 0, 0, events);
    adapter.Plugin->EmitEvents = 3;
    adapter.Process(inputs, outputs, 256);
    EXPECT_EQ(adapter.Object->GetDroppedIncomingEvents(), 2 * extra);
    EXPECT_EQ(adapter.Object->GetDroppedOutgoingEvents(), extra);
    ASSERT_EQ(Host.ListCount, 2);
    EXPECT_EQ(Host.ListSizes[1], 3);
}

TEST_F(YVST2Adapter, TransportReachesThePlugin)
{
    Adapter adapter;
    adapter.Dispatch(kEffectSetSampleRate, 0, 0, nullptr, 48000.0f);
    adapter.Dispatch(kEffectMainsChanged, 0, 1);
    auto inputs = Channels(2, 480, 0.0f);
    auto outputs = Channels(2, 480, 0.0f);

    // No transport: 120 beats per minute from 0, 0.02 quarter notes per block of 480 at 48 kHz.
    adapter.Process(inputs, outputs, 480);
    adapter.Process(inputs, outputs, 480);
    ASSERT_GE(adapter.Plugin->Times.size(), 2u);
    EXPECT_EQ(adapter.Plugin->Times.back().Tempo, 120.0);
    EXPECT_DOUBLE_EQ(adapter.Plugin->Times.back().PositionPPQ, 0.02);
    // A second resume restarts the adapter's own position at 0.
    adapter.Dispatch(kEffectMainsChanged, 0, 1);
    adapter.Plugin->Times.clear();
    adapter.Process(inputs, outputs, 480);
    ASSERT_FALSE(adapter.Plugin->Times.empty());
    EXPECT_EQ(adapter.Plugin->Times.back().PositionPPQ, 0.0) << "resume did not restart the position";

    // A 6/8 song: bars of three quarter notes; a zero numerator counts as 4/4.
    Host.GivesTime = true;
    Host.Time.PositionPPQ = 4.0;
    Host.Time.Tempo = 100.0;
    Host.Time.TimeSignatureNumerator = 6;
    Host.Time.TimeSignatureDenominator = 8;
    Host.Time.Flags = kTimeTransportPlaying | kTimePPQPositionValid | kTimeTempoValid | kTimeSignatureValid;
    adapter.Plugin->Times.clear();
    adapter.Process(inputs, outputs, 480);
    ASSERT_FALSE(adapter.Plugin->Times.empty());
    EXPECT_EQ(adapter.Plugin->Times.back().Tempo, 100.0);
    EXPECT_EQ(adapter.Plugin->Times.back().Numerator, 6);
    // Trace: a 6/8 bar is three quarter notes; at 4.0 the bar began at 3.0. With a 0 numerator,
    // bars of 4 give 4.0.
    EXPECT_DOUBLE_EQ(adapter.Plugin->Times.back().BarStartPPQ, 3.0);
    Host.Time.TimeSignatureNumerator = 0;
    adapter.Plugin->Times.clear();
    adapter.Process(inputs, outputs, 480);
    ASSERT_FALSE(adapter.Plugin->Times.empty());
    EXPECT_DOUBLE_EQ(adapter.Plugin->Times.back().BarStartPPQ, 4.0);
}

// ---- State ----

TEST_F(YVST2Adapter, ChunkRoundTrip)
{
    Adapter first, second;
    first.Plugin->Parameters->Values[0] = 0.3;
    first.Plugin->Parameters->Values[1] = 0.9;
    void* data = nullptr;
    // GetChunk answers the size and sets data; SetChunk takes the size in value.
    const IntPtr size = first.Dispatch(kEffectGetChunk, 0, 0, &data);
    ASSERT_GT(size, 0);
    EXPECT_EQ(second.Dispatch(kEffectSetChunk, 0, size, data), 1);
    EXPECT_DOUBLE_EQ(second.Plugin->Parameters->Values[0], 0.3);
    EXPECT_DOUBLE_EQ(second.Plugin->Parameters->Values[1], 0.9);

    // Plain XML text is taken as a chunk too.
    std::string plain = "<settings P0=\"0.125\" P1=\"0.5\" P2=\"1\"/>";
    EXPECT_EQ(second.Dispatch(kEffectSetChunk, 0, IntPtr(plain.size()), plain.data()), 1);
    EXPECT_DOUBLE_EQ(second.Plugin->Parameters->Values[0], 0.125);

    // Unfinished XML is refused with 0 and leaves the values as they were.
    std::string broken = "<settings P0=\"0.75\"";
    EXPECT_EQ(second.Dispatch(kEffectSetChunk, 0, IntPtr(broken.size()), broken.data()), 0);
    EXPECT_DOUBLE_EQ(second.Plugin->Parameters->Values[0], 0.125);
}

TEST_F(YVST2Adapter, FailedStoreGivesNoChunk)
{
    Adapter adapter;
    adapter.Plugin->FailStore = true;
    // Not null at first, so the test sees the adapter set it to null.
    void* data = &adapter;
    EXPECT_EQ(adapter.Dispatch(kEffectGetChunk, 0, 0, &data), 0);
    EXPECT_EQ(data, nullptr);
}

} // namespace

// ---- The factory, replaced for these tests ----

std::atomic<int32_t> YPluginInstanceCount{0};

// Makes the test plug-in with NextLayout and keeps it in LastPlugin for the Adapter that asked.
YAudioPlugin* YCreatePluginInstance()
{
    LastPlugin = new TestPlugin(NextLayout);
    return LastPlugin;
}

// Each attach adds one to YPluginInstanceCount and each detach takes one off, which is what
// TearDown checks against 0.
YAudioPlugin* YAttachPluginInstance(const char* hostFormat)
{
    YAudioPlugin* plugin = YCreatePluginInstance();
    plugin->SetHostFormat(hostFormat);
    YPluginInstanceCount.fetch_add(1);
    return plugin;
}

void YDetachPluginInstance(YAudioPlugin* plugin)
{
    delete plugin;
    YPluginInstanceCount.fetch_sub(1);
}
