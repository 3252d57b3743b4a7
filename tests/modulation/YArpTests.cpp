// The step arpeggiator: the note generators over held chords, step timing with shuffle, the
// settings element with its clamps and matrix fall-backs, the matrix randomisers, and a block
// without heap allocation.
#include "dsp/midi/YMIDIProcessor.h"
#include "foundation/core/YRandomState.h"
#include "modulation/arp/YArp.h"
#include "streams/xml/YXMLStoreContext.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
struct YHeardNote
{
    // Frame is the block start plus the event's offset within the block.
    long Frame; // absolute frame of the event
    int Key;
    bool On;
    double Velocity;
};

// The children of the plug-in's MIDI processor: records what the arpeggiator plays.
class YNoteRecorder : public YMIDIProcessorBase
{
public:
    // The block-relative SampleOffset is made absolute by adding BlockStart, which RunBlocks sets
    // before each block.
    void ProcessNote(YMIDINoteEvent* event) override
    {
        Heard.push_back(
            {BlockStart + event->SampleOffset, event->Key, event->Kind == YMIDINoteEvent::NoteOn, event->Value});
    }
    long BlockStart = 0;
    std::vector<YHeardNote> Heard;
};

// The plug-in's MIDI processor with its output to the host.
class YArpSink : public YMIDIProcessor
{
public:
    // Adding Recorder as a child lets notes passing through this processor reach it. SendMIDIEvent
    // separately collects the raw messages meant for the host.
    YArpSink() { AddChild(&Recorder); }
    void SendMIDIEvent(int32_t, const YMIDIMessage& message) override { Sent.push_back(message); }
    YNoteRecorder Recorder;
    std::vector<YMIDIMessage> Sent;
};

// Velocity travels in the event's Value field, and the event goes straight to the arpeggiator's
// note handler as if it were a held key.
void Play(YArp& arp, int key, bool on, double velocity = 1.0)
{
    YMIDINoteEvent event;
    event.Key = int8_t(key);
    event.Kind = on ? YMIDINoteEvent::NoteOn : YMIDINoteEvent::NoteOff;
    event.Value = velocity;
    arp.ProcessNotePerformCore(&event, true);
}

// Runs blocks of the given length at 48 kHz and 120 bpm, from beat 0, for the given frames.
void RunBlocks(YArp& arp, YArpSink& sink, long frames, int block = 512)
{
    YHostTimeInfo time;
    time.Tempo = 120.0;
    time.PositionValid = true;
    time.Playing = true;
    for (long start = 0; start < frames; start += block)
    {
        // At 120 bpm a quarter note lasts 0.5 s, which is 24000 frames at 48 kHz, so the block
        // start divided by 24000 gives the position in quarters.
        time.PositionPPQ = start / 24000.0;
        sink.Recorder.BlockStart = start;
        // The last block is shortened to the frames that remain. For example, 48000 frames in
        // blocks of 512 end with a block of 384.
        arp.Process(int(std::min<long>(block, frames - start)), 48000.0, &time, sink);
    }
}

std::vector<int> NoteOnKeys(const YArpSink& sink)
{
    std::vector<int> keys;
    for (const YHeardNote& note : sink.Recorder.Heard)
        if (note.On)
            keys.push_back(note.Key);
    return keys;
}

std::vector<long> NoteOnFrames(const YArpSink& sink)
{
    std::vector<long> frames;
    for (const YHeardNote& note : sink.Recorder.Heard)
        if (note.On)
            frames.push_back(note.Frame);
    return frames;
}

// An arpeggiator with one note row set in every column.
void UseOnlyRow(YArp& arp, int row)
{
    // The matrices are row-major, with a cell at row * Columns + column. Clearing them first
    // leaves exactly one row set in every column.
    std::fill(std::begin(arp.NoteMatrix), std::end(arp.NoteMatrix), uint8_t(0));
    for (int c = 0; c < YArp::Columns; ++c)
        arp.NoteMatrix[row * YArp::Columns + c] = 1;
}

void HoldChord(YArp& arp, std::initializer_list<int> keys)
{
    for (int key : keys)
        Play(arp, key, true);
}

TEST(YArp, UpOverTwoOctavesPlaysTheChordThenItsOctave)
{
    YArp arp;
    YStoreValue(arp.Enabled.AsSwitch.Value, true);
    YStoreValue(arp.Octaves.AsInt.Value, 2);
    HoldChord(arp, {48, 52, 55});
    YArpSink sink;
    // Octaves 2 plays the chord, then the chord 12 up (60, 64, 67), then wraps back to 48.
    RunBlocks(arp, sink, 6000L * 8); // eight sixteenths
    const std::vector<int> expected = {48, 52, 55, 60, 64, 67, 48, 52};
    EXPECT_EQ(NoteOnKeys(sink), expected);
    // A sixteenth at 120 bpm and 48 kHz is 6000 frames.
    const std::vector<long> frames = NoteOnFrames(sink);
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i], long(i) * 6000) << i;
    // Every note-on reaches the host too, with its note-off.
    EXPECT_EQ(sink.Sent.size(), 16u);
    EXPECT_EQ(sink.Sent[0][0], 0x90);
    EXPECT_EQ(sink.Sent[0][1], 48);
}

TEST(YArp, SequenceLengthCutsTheRun)
{
    YArp arp;
    YStoreValue(arp.Enabled.AsSwitch.Value, true);
    YStoreValue(arp.Octaves.AsInt.Value, 2);
    // With a sequence length of 4, the run stops after 48, 52, 55, 60 and restarts at 48.
    YStoreValue(arp.SequenceLength.AsInt.Value, 4);
    HoldChord(arp, {48, 52, 55});
    YArpSink sink;
    RunBlocks(arp, sink, 6000L * 6);
    const std::vector<int> expected = {48, 52, 55, 60, 48, 52};
    EXPECT_EQ(NoteOnKeys(sink), expected);
}

TEST(YArp, GeneratorRowsRunTheirOrder)
{
    struct Case
    {
        int Row;
        int Octaves;
        std::vector<int> Keys;
    };
    // UpDown does not repeat its end keys, while UpDownRepeated plays them twice. UpByTwo takes
    // every second key of the two-octave run, 48, 55, 64, then 52, 60, 67. RowLowestPlus12 gives
    // 48 + 12, and RowLowest + 2 gives 55, the third held key.
    const Case cases[] = {
        {YArp::RowUpDown, 1, {48, 52, 55, 52, 48, 52, 55}},
        {YArp::RowUpDownRepeated, 1, {48, 52, 55, 55, 52, 48, 48, 52, 55}},
        {YArp::RowDown, 2, {67, 64, 60, 55, 52, 48, 67}},
        {YArp::RowUpByTwo, 2, {48, 55, 64, 52, 60, 67, 48}},
        {YArp::RowLowestPlus12, 1, {60, 60}},
        {YArp::RowLowest + 2, 1, {55, 55}},
    };
    for (const Case& c : cases)
    {
        YArp arp;
        YStoreValue(arp.Enabled.AsSwitch.Value, true);
        YStoreValue(arp.Octaves.AsInt.Value, c.Octaves);
        UseOnlyRow(arp, c.Row);
        HoldChord(arp, {48, 52, 55});
        YArpSink sink;
        RunBlocks(arp, sink, 6000L * long(c.Keys.size()));
        EXPECT_EQ(NoteOnKeys(sink), c.Keys) << "row " << c.Row;
    }
}

TEST(YArp, ChordRowPlaysEveryHeldKeyAndOctaveRowsShift)
{
    // The chord row sounds every held key at each step. Column 0 gives 48 and 55, column 1 shifted
    // up by 12 gives 60 and 67, and column 2 shifted down by 24 gives 24 and 31.
    YArp arp;
    YStoreValue(arp.Enabled.AsSwitch.Value, true);
    UseOnlyRow(arp, YArp::RowChord);
    // Column 1 one octave up (row 1), column 2 two octaves down (row 4).
    for (int r = 0; r < YArp::OctaveRows; ++r)
        arp.OctaveMatrix[r * YArp::Columns + 1] = arp.OctaveMatrix[r * YArp::Columns + 2] = 0;
    arp.OctaveMatrix[1 * YArp::Columns + 1] = 1;
    arp.OctaveMatrix[4 * YArp::Columns + 2] = 1;
    HoldChord(arp, {48, 55});
    YArpSink sink;
    RunBlocks(arp, sink, 6000L * 3);
    const std::vector<int> expected = {48, 55, 60, 67, 24, 31};
    EXPECT_EQ(NoteOnKeys(sink), expected);
}

TEST(YArp, KeysOutsideTheMIDIRangeAreSkipped)
{
    YArp arp;
    YStoreValue(arp.Enabled.AsSwitch.Value, true);
    UseOnlyRow(arp, YArp::RowLowestPlus12);
    // 120 + 12 = 132 lies above MIDI key 127, so that step plays nothing.
    HoldChord(arp, {120});
    YArpSink sink;
    RunBlocks(arp, sink, 6000L * 2);
    EXPECT_TRUE(NoteOnKeys(sink).empty());
}

TEST(YArp, ShuffleDelaysEveryOddStep)
{
    YArp arp;
    YStoreValue(arp.Enabled.AsSwitch.Value, true);
    // An eighth is 12000 frames. Full shuffle moves the odd steps from 12000 and 36000 to 16000
    // and 40000, and the even steps stay on the beat.
    YStoreValue(arp.Rate.AsEnum.Value, 2); // eighths
    YStoreValue(arp.Shuffle.AsFloat.Value, 1.0);
    HoldChord(arp, {60});
    YArpSink sink;
    RunBlocks(arp, sink, 48000);
    // Steps at 0, 2/3, 1 and 5/3 beats; a beat is 24000 frames.
    const std::vector<long> expected = {0, 16000, 24000, 40000};
    EXPECT_EQ(NoteOnFrames(sink), expected);
    EXPECT_DOUBLE_EQ(YArp::ShuffleDelay(2.0), 0.5);
    // The two static helpers are checked directly: a shuffle of 2.0 gives 0.5, and rate 9 gives 24
    // steps per quarter.
    EXPECT_DOUBLE_EQ(YArp::StepsPerQuarter(9), 24.0);
}

TEST(YArp, NoteLengthVelocityAndDisabledState)
{
    YArp arp;
    // A note length of 0.5 with velocity kept and the arpeggiator switched off must produce
    // nothing at all.
    YStoreValue(arp.NoteLength.AsFloat.Value, 0.5);
    arp.IgnoreVelocity = false;
    HoldChord(arp, {60});
    YArpSink sink;
    RunBlocks(arp, sink, 6000);
    EXPECT_TRUE(sink.Recorder.Heard.empty()); // disabled
    YStoreValue(arp.Enabled.AsSwitch.Value, true);
    // Column 0 at half velocity (row 2).
    arp.VelocityMatrix[0] = 0;
    arp.VelocityMatrix[2 * YArp::Columns] = 1;
    YArpSink played;
    // ResetProcessing runs between the disabled pass and the enabled one, before the key is played
    // again at velocity 0.8.
    arp.ResetProcessing();
    Play(arp, 60, true, 0.8);
    RunBlocks(arp, played, 6000);
    ASSERT_EQ(played.Recorder.Heard.size(), 2u);
    // Row 2 halves the played velocity, so 0.8 becomes 0.4.
    EXPECT_DOUBLE_EQ(played.Recorder.Heard[0].Velocity, 0.8 * 0.5);
    EXPECT_FALSE(played.Recorder.Heard[1].On);
    // Half a sixteenth minus two frames.
    EXPECT_EQ(played.Recorder.Heard[1].Frame, 2998);
}

TEST(YArp, ProbabilityRowPlaysAboutTwoStepsInFive)
{
    // A fixed seed makes the random steps repeatable, so the bounds hold on every run.
    YRandomState::Seed(12345);
    YArp arp;
    YStoreValue(arp.Enabled.AsSwitch.Value, true);
    for (int c = 0; c < YArp::Columns; ++c)
    {
        arp.ProbabilityMatrix[c] = 0;
        arp.ProbabilityMatrix[3 * YArp::Columns + c] = 1;
    }
    HoldChord(arp, {60});
    YArpSink sink;
    // Blocks of 6000 frames are one sixteenth each, so 500 blocks give 500 steps. The note share
    // must fall between 0.3 and 0.5.
    RunBlocks(arp, sink, 6000L * 500, 6000);
    const double share = double(NoteOnKeys(sink).size()) / 500.0;
    EXPECT_GT(share, 0.3);
    EXPECT_LT(share, 0.5);
}

TEST(YArp, StoreLoadClampsAndFallsBack)
{
    YArp arp;
    YXmlItem element("Arp");
    YXMLStoreContext store{true, &element};
    // Storing the defaults writes no attribute, only the matrix sub-items that the test later
    // edits.
    arp.Store(store, true);
    // Defaults leave no attribute but the matrices.
    EXPECT_EQ(element.GetAttributeCount(), 0);
    EXPECT_NE(element.FindSubItem("ProbabilityMatrix"), nullptr);

    // Every value here is out of range, and loading clamps them: Steps 0 to 1, Rate 12 to 9,
    // Shuffle 3.5 to 2.0 and Octaves 9 to 5.
    element.SetAttribute("Steps", "0");
    element.SetAttribute("Rate", "12");
    element.SetAttribute("Shuffle", "3.5");
    element.SetAttribute("Octaves", "9");
    element.SetAttribute("IgnoreVelocity", "0");
    element.SetAttribute("Enabled", "1");
    // These 64 bytes alternate 0 and 1. They replace both the velocity matrix and the note matrix
    // to test how a short matrix loads.
    uint8_t bytes[64];
    for (int i = 0; i < 64; ++i)
        bytes[i] = uint8_t(i % 2);
    element.FindSubItem("VelocityMatrix")->SetBinaryValueFromMemory(bytes, 64, true);
    element.FindSubItem("Matrix")->SetBinaryValueFromMemory(bytes, 64, true);
    YArp loaded;
    YXMLStoreContext load{false, &element};
    loaded.Store(load, true);
    EXPECT_EQ(loaded.Steps.AsInt.Value, 1);
    EXPECT_EQ(loaded.Rate.AsEnum.Value, 9);
    EXPECT_DOUBLE_EQ(loaded.Shuffle.AsFloat.Value, 2.0);
    EXPECT_EQ(loaded.Octaves.AsInt.Value, 5);
    EXPECT_FALSE(loaded.IgnoreVelocity);
    EXPECT_TRUE(loaded.Enabled.AsSwitch.Value);
    // A short velocity matrix is refused whole; a short note matrix keeps what it holds.
    for (int c = 0; c < YArp::Columns; ++c)
        EXPECT_EQ(loaded.VelocityMatrix[c], 1) << c;
    // The note matrix takes the 64 bytes it was given, and every cell after them is 0.
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(loaded.NoteMatrix[i], i % 2) << i;
    for (int i = 64; i < YArp::NoteRows * YArp::Columns; ++i)
        ASSERT_EQ(loaded.NoteMatrix[i], 0) << i;

    // Presets leave "Enabled" out; a round trip keeps everything.
    YXmlItem preset("preset");
    // The saved preset leaves Enabled out, so the preset reloaded into a fresh object stays
    // disabled while the rate and the note matrix come back unchanged.
    loaded.SavePreset(preset, 0, nullptr, true);
    EXPECT_EQ(preset.FindAttribute("Enabled"), nullptr);
    YArp again;
    ASSERT_TRUE(again.LoadPreset(preset, nullptr));
    EXPECT_EQ(again.Rate.AsEnum.Value, 9);
    EXPECT_EQ(0, std::memcmp(again.NoteMatrix, loaded.NoteMatrix, sizeof(again.NoteMatrix)));
    EXPECT_FALSE(again.Enabled.AsSwitch.Value);
}

TEST(YArp, RandomisersKeepOneRowPerColumnWhereTheyMust)
{
    YRandomState::Seed(7);
    YArp arp;
    // Monophonic makes the note randomiser set exactly one note row per column, which the count
    // below checks.
    arp.Monophonic = true;
    arp.RandomizeNoteMatrix();
    arp.RandomizeOctaveMatrix();
    arp.RandomizeMatrix(YArp::MatrixProbability);
    int octaveShifts = 0;
    for (int c = 0; c < YArp::Columns; ++c)
    {
        int notes = 0, octaves = 0, levels = 0;
        for (int r = 0; r < YArp::NoteRows; ++r)
            notes += arp.NoteMatrix[r * YArp::Columns + c];
        for (int r = 0; r < YArp::OctaveRows; ++r)
            octaves += arp.OctaveMatrix[r * YArp::Columns + c];
        for (int r = 0; r < YArp::LevelRows; ++r)
            levels += arp.ProbabilityMatrix[r * YArp::Columns + c];
        EXPECT_EQ(notes, 1) << c;
        EXPECT_EQ(octaves, 1) << c;
        EXPECT_EQ(levels, 1) << c;
        // A column counts as shifted when its first set octave row is not row 2.
        octaveShifts += arp.FirstSetRow(YArp::MatrixOctave, c) != 2;
    }
    // Four shifts in nine on average: neither none nor all.
    EXPECT_GT(octaveShifts, 0);
    EXPECT_LT(octaveShifts, YArp::Columns);
}

TEST(YArp, BlocksAllocateNothing)
{
    YArp arp;
    YStoreValue(arp.Enabled.AsSwitch.Value, true);
    for (int r = 0; r < YArp::NoteRows; ++r)
        arp.NoteMatrix[r * YArp::Columns] = 1;
    HoldChord(arp, {48, 52, 55, 59});
    YArpSink sink;
    // Reserving the recording vectors up front keeps them from allocating, so the counter sees
    // only allocations made by the arpeggiator itself.
    sink.Recorder.Heard.reserve(100000);
    sink.Sent.reserve(100000);
    YAllocationCounter counter;
    // The counter covers one second of 256-frame blocks with four held keys and four rows set in
    // column 0, and it must record no allocation.
    RunBlocks(arp, sink, 48000, 256);
    EXPECT_EQ(counter.GetCount(), 0);
    EXPECT_FALSE(sink.Recorder.Heard.empty());
}
}
