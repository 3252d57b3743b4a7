/*
 * Tests how the MIDI processor decodes raw messages and keeps note bookkeeping, using
 * RecordingProcessor. That subclass logs every note, controller, program, aftertouch message,
 * panic, reset and outgoing message, mostly forwarding to the base class. Raw bytes enter through
 * ProcessMIDIEvent. Notes reach ProcessNote either from that path or, marked Direct, through
 * ProcessNoteDirect when the processor itself releases notes for the sustain pedal or
 * all-notes-off. Per channel and key the base keeps held counts and deferred note-offs, which the
 * tests read back. Parents pass events to enabled children whose channel mask matches before
 * handling them themselves, and exceptions thrown by receivers are contained.
 */
#include "dsp/midi/YMIDIProcessor.h"

#include "foundation/core/YException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// A processor that records what reaches it.
class RecordingProcessor : public YMIDIProcessor
{
public:
    // One logged note, together with whether it arrived inside ProcessNoteDirect.
    struct Note
    {
        YMIDINoteEvent Event;
        bool Direct;
    };

    // Logs the event and, when Order is shared among processors, which processor ran. After
    // logging, ThrowOnNote 1 throws a YException and 2 a standard exception, so the tests can show
    // both are contained.
    void ProcessNote(YMIDINoteEvent* event) override
    {
        Notes.push_back({*event, InDirect});
        if (Order != nullptr)
            Order->push_back(this);
        if (ThrowOnNote == 1)
            throw YException("Test failure.");
        if (ThrowOnNote == 2)
            throw std::runtime_error("foreign");
    }
    // Raises InDirect around the base call, which delivers to ProcessNote, so notes the processor
    // releases itself are logged as Direct.
    void ProcessNoteDirect(YMIDINoteEvent* event) override
    {
        InDirect = true;
        YMIDIProcessor::ProcessNoteDirect(event);
        InDirect = false;
    }
    void ProcessPanic() override
    {
        ++Panics;
        YMIDIProcessor::ProcessPanic();
    }
    void Reset() override
    {
        ++Resets;
        YMIDIProcessor::Reset();
    }
    void ProcessAftertouch(YMIDINoteEvent* event) override
    {
        Aftertouch.push_back(*event);
        YMIDIProcessor::ProcessAftertouch(event);
    }
    void ProcessProgramChange(int32_t offset, int channel, int program, double position) override
    {
        Programs.push_back(program);
        YMIDIProcessor::ProcessProgramChange(offset, channel, program, position);
    }
    void ProcessVolume(int32_t offset, int channel, double position, double value) override
    {
        ++VolumeCalls;
        YMIDIProcessor::ProcessVolume(offset, channel, position, value);
    }
    // Reports a controller as handled when the base does or when it equals HandledController,
    // which lets a child claim a controller the base does not know.
    bool ProcessMIDIController(int32_t offset, int channel, int controller, double position, double value) override
    {
        Controllers.push_back({controller, value});
        const bool handled = YMIDIProcessor::ProcessMIDIController(offset, channel, controller, position, value);
        return handled || controller == HandledController;
    }
    // Replaces real output with logging, so sent messages and their offsets can be compared.
    void SendMIDIEvent(int32_t offset, const YMIDIMessage& message) override
    {
        Sent.push_back(message);
        SentOffsets.push_back(offset);
    }

    // Builds a message with a zero fourth byte and returns ProcessMIDIEvent's answer, which the
    // tests treat as whether the message was handled.
    bool Event(uint8_t status, uint8_t data1, uint8_t data2, int32_t offset = 0)
    {
        const uint8_t message[4] = {status, data1, data2, 0};
        return ProcessMIDIEvent(offset, message);
    }

    std::vector<Note> Notes;
    std::vector<YMIDINoteEvent> Aftertouch;
    std::vector<int> Programs;
    std::vector<std::pair<int, double>> Controllers;
    std::vector<YMIDIMessage> Sent;
    std::vector<int32_t> SentOffsets;
    int Panics = 0;
    int Resets = 0;
    int VolumeCalls = 0;
    int ThrowOnNote = 0;
    int HandledController = -1;
    bool InDirect = false;
    // Shared among a parent and its children to record delivery order; null when unused.
    std::vector<const RecordingProcessor*>* Order = nullptr;
};
}

TEST(YMIDIProcessorTests, StartsWithDefaults)
{
    RecordingProcessor processor;
    EXPECT_TRUE(processor.Name == "MIDIprocessor");
    EXPECT_EQ(processor.Volume, 0.5);
    EXPECT_EQ(processor.Pan, 0.0);
    EXPECT_EQ(processor.PitchBend, 0.0);
    // Every channel bit is set, so a fresh processor listens to all channels.
    EXPECT_EQ(processor.ChannelMask, 0xFFFFFFFFu);
    EXPECT_EQ(processor.TimeInfo.Tempo, 120.0);
    EXPECT_EQ(processor.TimeInfo.SamplePosition, -1.0);
    EXPECT_EQ(processor.TimeInfo.Numerator, 4);
    EXPECT_EQ(processor.TimeInfo.Denominator, 4);
    EXPECT_FALSE(processor.TimeInfo.PositionValid);
    EXPECT_TRUE(processor.TimeInfo.TempoValid);
    EXPECT_EQ(processor.TimeInfo.LoopStart, -1.0);
    EXPECT_EQ(processor.TimeInfo.LoopEnd, -1.0);
    EXPECT_EQ(processor.SampleRate, 44100.0);
    EXPECT_FALSE(processor.IsSustainDown());
}

TEST(YMIDIProcessorTests, DecodesNoteVelocities)
{
    struct Case
    {
        uint8_t Status;
        uint8_t Velocity;
        uint8_t Kind;
        double Value;
    };
    // Velocities map to (v - 1) / 127, so 127 gives 126/127 and 1 gives 0. A note-on of velocity 0
    // becomes a note-off of value 0, and note-off velocity 64 gives 63/127.
    const Case cases[] = {
        {0x90, 127, YMIDINoteEvent::NoteOn, 126.0 / 127.0},
        {0x90, 1, YMIDINoteEvent::NoteOn, 0.0},
        {0x90, 0, YMIDINoteEvent::NoteOff, 0.0},
        {0x80, 64, YMIDINoteEvent::NoteOff, 63.0 / 127.0},
    };
    for (const Case& c : cases)
    {
        RecordingProcessor processor;
        // The low nibble of the status byte is the channel, here 5.
        EXPECT_TRUE(processor.Event(c.Status | 5, 60, c.Velocity));
        ASSERT_EQ(processor.Notes.size(), 1u);
        const YMIDINoteEvent& event = processor.Notes[0].Event;
        EXPECT_EQ(event.Kind, c.Kind);
        EXPECT_DOUBLE_EQ(event.Value, c.Value);
        EXPECT_EQ(event.Channel, 5);
        EXPECT_EQ(event.Key, 60);
    }
}

TEST(YMIDIProcessorTests, EventPositionFollowsTempoAndRate)
{
    RecordingProcessor processor;
    processor.TimeInfo.PositionPPQ = 4.0;
    processor.TimeInfo.Tempo = 120.0;
    processor.SampleRate = 44100.0;
    processor.Event(0x90, 60, 100, 441);
    ASSERT_EQ(processor.Notes.size(), 1u);
    // 441 samples at 44100 Hz is 0.01 s, which at 120 beats per minute is 0.02 quarters past
    // PositionPPQ 4.0, giving 4.02. The sample offset is kept as given.
    EXPECT_DOUBLE_EQ(processor.Notes[0].Event.Position, 4.02);
    EXPECT_EQ(processor.Notes[0].Event.SampleOffset, 441);
}

TEST(YMIDIProcessorTests, DecodesControllersAndPitchBend)
{
    RecordingProcessor processor;
    // Controller 7 sets Volume to value / 127, so 127 gives 1. Controller 10 at 0 puts Pan at -1.
    EXPECT_TRUE(processor.Event(0xB0, 7, 127));
    EXPECT_EQ(processor.Volume, 1.0);
    EXPECT_TRUE(processor.Event(0xB0, 10, 0));
    EXPECT_EQ(processor.Pan, -1.0);

    // The sustain controller acts as a switch: 63 reads as 0 and 64 as 1.
    processor.Event(0xB0, 64, 63);
    EXPECT_EQ(processor.Controllers.back().second, 0.0);
    EXPECT_FALSE(processor.IsSustainDown());
    processor.Event(0xB0, 64, 64);
    EXPECT_EQ(processor.Controllers.back().second, 1.0);
    EXPECT_TRUE(processor.IsSustainDown());

    struct Bend
    {
        uint8_t Low;
        uint8_t High;
        double Value;
    };
    // The 14-bit bend value high * 128 + low maps to v * 2 / 16383 - 1. So 0 gives -1, 16383 gives
    // 1, and the centre 8192 gives 1 / 16383 rather than 0.
    for (const Bend& b : {Bend{0, 0, -1.0}, Bend{127, 127, 1.0}, Bend{0, 64, 1.0 / 16383.0}})
    {
        EXPECT_TRUE(processor.Event(0xE3, b.Low, b.High));
        EXPECT_NEAR(processor.PitchBend, b.Value, 1e-12);
    }
    // 1 / 16383 is about 0.000061, so the last bend stays applied.
    EXPECT_NEAR(processor.PitchBend, 0.000061, 1e-6);
}

TEST(YMIDIProcessorTests, UnknownControllersReportWhetherAChildHandledThem)
{
    RecordingProcessor parent;
    RecordingProcessor child;
    parent.AddChild(&child);
    // Controller 20 is unknown to the base, so the parent reports false until a child claims it.
    // The child gets 100 / 127, with no offset of one, unlike velocities.
    EXPECT_FALSE(parent.Event(0xB0, 20, 100));
    child.HandledController = 20;
    EXPECT_TRUE(parent.Event(0xB0, 20, 100));
    ASSERT_FALSE(child.Controllers.empty());
    EXPECT_EQ(child.Controllers.back().first, 20);
    EXPECT_DOUBLE_EQ(child.Controllers.back().second, 100.0 / 127.0);
}

TEST(YMIDIProcessorTests, ChildrenSeeTheControllerAndTheOperationMadeFromIt)
{
    RecordingProcessor parent;
    RecordingProcessor child;
    parent.AddChild(&child);
    parent.Event(0xB2, 7, 64);
    // One volume message makes the child's ProcessVolume run twice, and the decoded 64 / 127
    // reaches both processors.
    EXPECT_EQ(child.VolumeCalls, 2);
    EXPECT_DOUBLE_EQ(child.Volume, 64.0 / 127.0);
    EXPECT_DOUBLE_EQ(parent.Volume, 64.0 / 127.0);
}

TEST(YMIDIProcessorTests, AftertouchProgramChangeAndSystemMessages)
{
    RecordingProcessor processor;
    // Polyphonic aftertouch keeps its key and uses the velocity mapping, so 127 gives 126/127.
    // Channel pressure has key -1, and its single data byte 1 maps to 0. Neither counts as a note.
    EXPECT_TRUE(processor.Event(0xA1, 61, 127));
    EXPECT_TRUE(processor.Event(0xD2, 1, 0));
    ASSERT_EQ(processor.Aftertouch.size(), 2u);
    EXPECT_EQ(processor.Aftertouch[0].Key, 61);
    EXPECT_EQ(processor.Aftertouch[0].Kind, YMIDINoteEvent::Aftertouch);
    EXPECT_DOUBLE_EQ(processor.Aftertouch[0].Value, 126.0 / 127.0);
    EXPECT_EQ(processor.Aftertouch[1].Key, -1);
    EXPECT_EQ(processor.Aftertouch[1].Channel, 2);
    EXPECT_EQ(processor.Aftertouch[1].Value, 0.0);
    EXPECT_TRUE(processor.Notes.empty());

    // A program change is passed on yet reported false, as are system statuses and a null message.
    EXPECT_FALSE(processor.Event(0xC4, 12, 0));
    ASSERT_EQ(processor.Programs.size(), 1u);
    EXPECT_EQ(processor.Programs[0], 12);
    for (uint8_t status : {0xF0, 0xF8, 0xFF})
        EXPECT_FALSE(processor.Event(status, 1, 2));
    EXPECT_FALSE(processor.ProcessMIDIEvent(0, nullptr));
}

TEST(YMIDIProcessorTests, RepeatedNotesNeedAsManyNoteOffs)
{
    RecordingProcessor processor;
    processor.Event(0x90, 60, 100);
    processor.Event(0x90, 60, 100);
    processor.Event(0x90, 62, 100);
    // Two note-ons for key 60 count twice on the key, and the channel counts all three. The counts
    // carried by an event include that event's own note.
    EXPECT_EQ(processor.GetHeldCount(0, 60), 2);
    EXPECT_EQ(processor.GetChannelHeldCount(0), 3);
    EXPECT_EQ(processor.Notes.back().Event.KeyHeldCount, 1);
    EXPECT_EQ(processor.Notes.back().Event.ChannelHeldCount, 3);

    processor.Event(0x80, 60, 0);
    EXPECT_EQ(processor.GetHeldCount(0, 60), 1);
    processor.Event(0x80, 60, 0);
    EXPECT_EQ(processor.GetHeldCount(0, 60), 0);
    EXPECT_EQ(processor.GetChannelHeldCount(0), 1);

    // A note-off for a key that is not held changes nothing but still reaches the processor.
    processor.Event(0x80, 60, 0);
    EXPECT_EQ(processor.GetHeldCount(0, 60), 0);
    EXPECT_EQ(processor.GetChannelHeldCount(0), 1);
    // Six notes are logged: three on and three off, including the last off, which changed no
    // count.
    EXPECT_EQ(processor.Notes.size(), 6u);
    EXPECT_EQ(processor.Panics, 0);
}

TEST(YMIDIProcessorTests, SustainDefersNoteOffsUntilReleasedOnTheirChannel)
{
    RecordingProcessor processor;
    processor.Event(0x90, 60, 100);
    processor.Event(0x90, 60, 100);
    processor.Event(0xB0, 64, 127);
    processor.Event(0x80, 60, 0);
    processor.Event(0x80, 60, 0);

    // Under the pedal the counts stay and the note-offs arrive marked.
    ASSERT_EQ(processor.Notes.size(), 4u);
    // Under the pedal, the second note-off still reports 2 held, and both are stored as deferred
    // for key 60.
    EXPECT_TRUE(processor.Notes[3].Event.SustainDown);
    EXPECT_EQ(processor.Notes[3].Event.KeyHeldCount, 2);
    EXPECT_EQ(processor.GetHeldCount(0, 60), 2);
    EXPECT_EQ(processor.GetDeferredNoteOffs(0, 60), 2);

    // A release on another channel clears the one flag but keeps channel 0's note-offs.
    processor.Event(0xB1, 64, 0);
    EXPECT_FALSE(processor.IsSustainDown());
    EXPECT_EQ(processor.GetDeferredNoteOffs(0, 60), 2);
    EXPECT_EQ(processor.Notes.size(), 4u);

    // Pressing and releasing the pedal on channel 0 sends the two deferred note-offs as Direct
    // with value 0, counting key 60 down through 1 to 0.
    processor.Event(0xB0, 64, 127);
    processor.Event(0xB0, 64, 0);
    ASSERT_EQ(processor.Notes.size(), 6u);
    for (int i = 4; i < 6; ++i)
    {
        const RecordingProcessor::Note& note = processor.Notes[i];
        EXPECT_TRUE(note.Direct);
        EXPECT_EQ(note.Event.Kind, YMIDINoteEvent::NoteOff);
        EXPECT_EQ(note.Event.Key, 60);
        EXPECT_EQ(note.Event.Value, 0.0);
        EXPECT_FALSE(note.Event.SustainDown);
    }
    EXPECT_EQ(processor.Notes[4].Event.KeyHeldCount, 1);
    EXPECT_EQ(processor.Notes[5].Event.KeyHeldCount, 0);
    EXPECT_EQ(processor.GetHeldCount(0, 60), 0);
    EXPECT_EQ(processor.GetChannelHeldCount(0), 0);
    EXPECT_EQ(processor.GetDeferredNoteOffs(0, 60), 0);
}

TEST(YMIDIProcessorTests, DeferredNoteOffOfAnUnheldKeyLeavesOtherKeysCounted)
{
    RecordingProcessor processor;
    processor.Event(0x90, 60, 100);
    processor.Event(0xB0, 64, 127);
    // Key 72 was never held, so releasing its two deferred note-offs must take nothing from key 60
    // or from the channel total.
    processor.Event(0x80, 72, 0);
    processor.Event(0x80, 72, 0);
    processor.Event(0xB0, 64, 0);
    EXPECT_EQ(processor.GetHeldCount(0, 60), 1);
    EXPECT_EQ(processor.GetChannelHeldCount(0), 1);

    processor.Event(0x90, 60, 100);
    // A following note-on counts normally, and no panic is raised from a wrong total.
    EXPECT_EQ(processor.Panics, 0);
    EXPECT_EQ(processor.GetChannelHeldCount(0), 2);
}

TEST(YMIDIProcessorTests, AllNotesOffSilencesEveryChannelAndResets)
{
    RecordingProcessor processor;
    processor.Event(0x90, 60, 100);
    processor.Event(0x93, 40, 100);
    processor.Event(0x93, 40, 100);
    // Channel 3 holds key 40 twice, and its one note-off is deferred under the pedal, so channel 3
    // still counts two.
    processor.Event(0xB3, 64, 127);
    processor.Event(0x83, 40, 0);
    processor.Notes.clear();

    // All-notes-off sent on channel 7 releases held notes on every channel, channel 0 first: one
    // note-off for key 60 and two for key 40, each Direct. It also clears deferrals and the
    // sustain flag and resets the processor.
    EXPECT_TRUE(processor.Event(0xB7, 123, 0));
    ASSERT_EQ(processor.Notes.size(), 3u);
    for (const RecordingProcessor::Note& note : processor.Notes)
    {
        EXPECT_TRUE(note.Direct);
        EXPECT_EQ(note.Event.Kind, YMIDINoteEvent::NoteOff);
    }
    EXPECT_EQ(processor.Notes[0].Event.Channel, 0);
    EXPECT_EQ(processor.Notes[2].Event.Channel, 3);
    EXPECT_EQ(processor.Notes[2].Event.ChannelHeldCount, 0);
    EXPECT_EQ(processor.GetChannelHeldCount(3), 0);
    EXPECT_EQ(processor.GetDeferredNoteOffs(3, 40), 0);
    EXPECT_FALSE(processor.IsSustainDown());
    EXPECT_GE(processor.Resets, 1);
}

// A processor made over memory that held other values (as reused heap does) writes its count
// tables only for the channels it counts notes of, reads the others as zeros, and counts a
// channel from zero again after a reset however its memory was left.
TEST(YMIDIProcessorTests, CountTablesAreWrittenOnlyForChannelsInUse)
{
    // Filling the raw memory with a known byte before construction shows which bytes the
    // constructor and later calls actually write.
    constexpr unsigned char Pattern = 0x7B;
    constexpr std::size_t Size = sizeof(RecordingProcessor);
    auto storage = std::make_unique<unsigned char[]>(Size + alignof(RecordingProcessor));
    void* place = storage.get();
    std::size_t room = Size + alignof(RecordingProcessor);
    place = std::align(alignof(RecordingProcessor), Size, place, room);
    ASSERT_NE(place, nullptr);
    std::memset(place, Pattern, Size);
    // The explicit destructor call at the end is needed because the unique_ptr only frees the
    // bytes.
    auto* processor = new (place) RecordingProcessor; // default-initialised: no clearing of its own
    const auto untouchedBytes = [&]
    {
        const auto* bytes = static_cast<const unsigned char*>(place);
        return std::size_t(std::count(bytes, bytes + Size, Pattern));
    };
    // Size of two int32 tables of ChannelRows by Keys; at least that many pattern bytes must
    // survive construction.
    constexpr std::size_t Tables = 2 * sizeof(int32_t) * YMIDIProcessorBase::ChannelRows * YMIDIProcessorBase::Keys;
    EXPECT_GE(untouchedBytes(), Tables);
    // The getters answer zero for every channel even though the tables still hold only the
    // pattern.
    for (int channel = 0; channel < YMIDIProcessorBase::ChannelRows; ++channel)
    {
        EXPECT_EQ(processor->GetChannelHeldCount(channel), 0) << channel;
        for (int key : {0, 40, 127})
        {
            EXPECT_EQ(processor->GetHeldCount(channel, key), 0) << channel << " " << key;
            EXPECT_EQ(processor->GetDeferredNoteOffs(channel, key), 0) << channel << " " << key;
        }
    }

    processor->Event(0x92, 40, 100);
    processor->Event(0x92, 40, 100);
    // Notes on channel 2 may overwrite at most two Keys-long rows of int32 values.
    EXPECT_GE(untouchedBytes(), Tables - 2 * sizeof(int32_t) * YMIDIProcessorBase::Keys);
    EXPECT_EQ(processor->GetHeldCount(2, 40), 2);
    EXPECT_EQ(processor->GetChannelHeldCount(2), 2);
    EXPECT_EQ(processor->GetHeldCount(2, 41), 0);
    EXPECT_EQ(processor->GetHeldCount(3, 40), 0);
    // The pedal defers the one note-off, so key 40 stays held twice on channel 2.
    processor->Event(0xB2, 64, 127);
    processor->Event(0x82, 40, 0);
    EXPECT_EQ(processor->GetDeferredNoteOffs(2, 40), 1);

    processor->Notes.clear();
    // All-notes-off visits only channel 2, the one channel in use, and sends its two note-offs.
    EXPECT_TRUE(processor->Event(0xB0, 123, 0));
    ASSERT_EQ(processor->Notes.size(), 2u);
    for (const RecordingProcessor::Note& note : processor->Notes)
        EXPECT_EQ(note.Event.Channel, 2);
    EXPECT_EQ(processor->GetHeldCount(2, 40), 0);

    processor->Event(0x92, 40, 100);
    // After Reset, channel 2 counts from zero again, whatever its table held.
    processor->Reset();
    EXPECT_EQ(processor->GetHeldCount(2, 40), 0);
    processor->Event(0x92, 40, 100);
    EXPECT_EQ(processor->GetHeldCount(2, 40), 1);
    EXPECT_EQ(processor->GetChannelHeldCount(2), 1);
    processor->~RecordingProcessor();
}

TEST(YMIDIProcessorTests, MonoModeReleasesAllNotes)
{
    RecordingProcessor processor;
    processor.Event(0x90, 60, 100);
    processor.Notes.clear();
    // Controller 126 releases the held note, sending one note-off and leaving the channel count at
    // 0.
    EXPECT_TRUE(processor.Event(0xB0, 126, 1));
    ASSERT_EQ(processor.Notes.size(), 1u);
    EXPECT_EQ(processor.GetChannelHeldCount(0), 0);
}

TEST(YMIDIProcessorTests, ChildrenGetEventsOfTheirChannelsFirst)
{
    RecordingProcessor parent;
    RecordingProcessor listening;
    RecordingProcessor all;
    // This child listens only to channels 1 and 2.
    listening.ChannelMask = (1u << 1) | (1u << 2);
    parent.AddChild(&listening);
    parent.AddChild(&all);
    EXPECT_EQ(parent.GetChildCount(), 2);
    std::vector<const RecordingProcessor*> order;
    parent.Order = listening.Order = all.Order = &order;

    parent.Event(0x92, 60, 100);
    // Children receive an event in the order they were added, and the parent comes last.
    EXPECT_EQ(order, (std::vector<const RecordingProcessor*>{&listening, &all, &parent}));
    // Channel 3 is outside listening's mask, so only all and parent log this note.
    parent.Event(0x93, 61, 100);
    ASSERT_EQ(listening.Notes.size(), 1u);
    EXPECT_EQ(listening.Notes[0].Event.Channel, 2);
    EXPECT_EQ(all.Notes.size(), 2u);
    EXPECT_EQ(parent.Notes.size(), 2u);
    EXPECT_EQ(listening.GetHeldCount(2, 60), 1);
    EXPECT_EQ(listening.GetHeldCount(3, 61), 0);

    // The mask bit is the channel modulo 32.
    EXPECT_TRUE(listening.ListensTo(34));
    EXPECT_FALSE(listening.ListensTo(3));

    // Removing a child closes the gap, so the remaining child moves to index 0.
    parent.RemoveChild(&listening);
    EXPECT_EQ(parent.GetChildCount(), 1);
    EXPECT_EQ(parent.GetChild(0), &all);
}

TEST(YMIDIProcessorTests, ADisabledChildReceivesNothing)
{
    RecordingProcessor parent;
    RecordingProcessor child;
    std::atomic<bool> enabled{false};
    // While this flag is false, the child gets no notes, controllers, programs, aftertouch, panic
    // or reset from its parent.
    child.EnableFlag = &enabled;
    parent.AddChild(&child);

    parent.Event(0x90, 60, 100);
    parent.Event(0xB0, 7, 100);
    parent.Event(0xC0, 3, 0);
    parent.Event(0xD0, 50, 0);
    parent.ProcessPanic();
    parent.Reset();
    EXPECT_TRUE(child.Notes.empty());
    EXPECT_TRUE(child.Controllers.empty());
    EXPECT_TRUE(child.Programs.empty());
    EXPECT_TRUE(child.Aftertouch.empty());
    EXPECT_EQ(child.Panics, 0);
    EXPECT_EQ(child.Resets, 0);

    // Setting the flag takes effect for the next event without adding the child again.
    enabled = true;
    parent.Event(0x90, 60, 100);
    EXPECT_EQ(child.Notes.size(), 1u);
}

TEST(YMIDIProcessorTests, PanicResetsChildrenAndItself)
{
    RecordingProcessor parent;
    RecordingProcessor child;
    parent.AddChild(&child);
    parent.Event(0x90, 60, 100);
    // Panic reaches the child and clears the held counts in both processors.
    parent.ProcessPanic();
    EXPECT_EQ(child.Panics, 1);
    EXPECT_EQ(child.GetHeldCount(0, 60), 0);
    EXPECT_EQ(parent.GetHeldCount(0, 60), 0);
}

TEST(YMIDIProcessorTests, ExceptionsOfReceiversAreDropped)
{
    for (int kind : {1, 2})
    {
        RecordingProcessor processor;
        // The held count is 1 even though ProcessNote threw, so counts are updated regardless of
        // the receiver. Both kinds of exception are caught.
        processor.ThrowOnNote = kind;
        processor.Event(0x90, 60, 100);
        EXPECT_EQ(processor.GetHeldCount(0, 60), 1);
        processor.ThrowOnNote = 0;
        EXPECT_TRUE(processor.Event(0x80, 60, 0));
        EXPECT_EQ(processor.GetHeldCount(0, 60), 0);
    }
}

TEST(YMIDIProcessorTests, NotesOutsideTheCounterTablesAreIgnored)
{
    RecordingProcessor processor;
    // Channel 17, and then key -1, lie outside the count tables, so neither call reaches
    // ProcessNote or changes a count.
    YMIDINoteEvent event{0, 0.0, 17, 60, YMIDINoteEvent::NoteOn, 1.0};
    processor.ProcessNotePerform(&event, true);
    event.Channel = 0;
    event.Key = -1;
    processor.ProcessNotePerform(&event, true);
    EXPECT_TRUE(processor.Notes.empty());
    EXPECT_EQ(processor.GetHeldCount(17, 60), 0);
}

TEST(YMIDIProcessorTests, SendNoteBuildsNoteMessages)
{
    struct Case
    {
        int Channel;
        int Key;
        bool On;
        double Velocity;
        YMIDIMessage Expected;
    };
    // The velocity becomes a data byte of velocity * 127, limited to 0..127: 0.5 gives 63 from
    // 63.5, 2.0 gives 127 and -1.0 gives 0. The status is 0x90 or 0x80 plus the channel.
    const Case cases[] = {
        {3, 60, true, 1.0, {0x93, 60, 127, 1}}, {3, 60, false, 0.0, {0x83, 60, 0, 1}},
        {0, 48, true, 0.5, {0x90, 48, 63, 1}},  {15, 127, true, 2.0, {0x9F, 127, 127, 1}},
        {0, 1, true, -1.0, {0x90, 1, 0, 1}},
    };
    for (const Case& c : cases)
    {
        RecordingProcessor processor;
        processor.SendNote(17, c.Channel, c.Key, c.On, c.Velocity);
        ASSERT_EQ(processor.Sent.size(), 1u);
        EXPECT_EQ(processor.Sent[0], c.Expected);
        // The sample offset passes to SendMIDIEvent unchanged.
        EXPECT_EQ(processor.SentOffsets[0], 17);
    }
}
