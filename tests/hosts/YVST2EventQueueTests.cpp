// The MIDI event queue between the host's threads and the audio thread: order, fixed room and
// counted drops (its threads in tests/threads).
#include "hosts/vst2/YVST2EventQueue.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(YVST2EventQueue, RecordOfAMessage)
{
    const unsigned char message[4] = {0x90, 60, 100, 0};
    // The delta, 17 here, is the event's frame offset; type, byte size and the four data bytes are
    // filled, and every other field is zero.
    const vst2::MidiEvent event = YVST2EventQueue::MakeMidiEvent(17, message);
    EXPECT_EQ(event.Type, vst2::kEventMidi);
    EXPECT_EQ(event.ByteSize, 32);
    EXPECT_EQ(event.DeltaFrames, 17);
    EXPECT_EQ(event.Flags, 0);
    EXPECT_EQ(event.NoteLength, 0);
    EXPECT_EQ(event.NoteOffset, 0);
    EXPECT_EQ(static_cast<unsigned char>(event.MidiData[0]), 0x90);
    EXPECT_EQ(event.MidiData[1], 60);
    EXPECT_EQ(event.MidiData[2], 100);
    EXPECT_EQ(event.MidiData[3], 0);
    EXPECT_EQ(event.Detune, 0);
    EXPECT_EQ(event.NoteOffVelocity, 0);
}

TEST(YVST2EventQueue, TakesInOrderAndEmpties)
{
    YVST2EventQueue queue;
    EXPECT_TRUE(queue.IsEmpty());
    for (int i = 0; i < 3; ++i)
    {
        const unsigned char message[4] = {0xB0, static_cast<unsigned char>(i), 0, 0};
        EXPECT_TRUE(queue.Append(YVST2EventQueue::MakeMidiEvent(i * 10, message)));
    }
    EXPECT_FALSE(queue.IsEmpty());
    vst2::MidiEvent taken[8] = {};
    // Take copies up to the given room, answers how many it copied, and keeps the order of Append.
    ASSERT_EQ(queue.Take(taken, 8), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(taken[i].DeltaFrames, i * 10);
        EXPECT_EQ(taken[i].MidiData[1], i);
    }
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.Take(taken, 8), 0);
    // The single-event Take answers false on an empty queue.
    EXPECT_FALSE(queue.Take(taken[0]));
    EXPECT_EQ(queue.GetDroppedCount(), 0);
}

TEST(YVST2EventQueue, TakesNoMoreThanTheRoomGiven)
{
    YVST2EventQueue queue;
    const unsigned char message[4] = {0x80, 1, 0, 0};
    for (int i = 0; i < 5; ++i)
        queue.Append(YVST2EventQueue::MakeMidiEvent(i, message));
    vst2::MidiEvent taken[2] = {};
    // Two of five leave; the other three stay queued in order, so the next single take gets delta
    // 2.
    ASSERT_EQ(queue.Take(taken, 2), 2);
    EXPECT_EQ(taken[1].DeltaFrames, 1);
    vst2::MidiEvent next{};
    ASSERT_TRUE(queue.Take(next));
    EXPECT_EQ(next.DeltaFrames, 2);
}

// A full queue drops and counts what does not fit, keeps what it holds, and has room again once
// taken from; round after round, so the slots are reused across laps.
TEST(YVST2EventQueue, FullQueueDropsAndCountsWithoutAllocating)
{
    YVST2EventQueue queue;
    const unsigned char message[4] = {0x80, 1, 0, 0};
    std::vector<vst2::MidiEvent> taken(YVST2EventQueue::Capacity);
    for (int round = 0; round < 3; ++round)
    {
        long allocations = 0;
        int accepted = 0;
        {
            // The counter's scope covers only the appends, so the vector and Take are not counted.
            YAllocationCounter counter;
            for (int i = 0; i < YVST2EventQueue::Capacity + 7; ++i)
                accepted += queue.Append(YVST2EventQueue::MakeMidiEvent(i, message)) ? 1 : 0;
            allocations = counter.GetCount();
        }
        EXPECT_EQ(allocations, 0);
        // Once Capacity events are held each further append fails: Capacity + 7 appends keep
        // Capacity and drop 7.
        EXPECT_EQ(accepted, YVST2EventQueue::Capacity);
        // Drops accumulate across rounds and Take does not reset them: 7, 14, then 21.
        EXPECT_EQ(queue.GetDroppedCount(), 7 * (round + 1));
        ASSERT_EQ(queue.Take(taken.data(), YVST2EventQueue::Capacity), YVST2EventQueue::Capacity);
        // The kept events are the first ones, deltas 0 to Capacity - 1, so a full queue loses the
        // newest.
        EXPECT_EQ(taken.front().DeltaFrames, 0);
        EXPECT_EQ(taken.back().DeltaFrames, YVST2EventQueue::Capacity - 1);
        EXPECT_TRUE(queue.IsEmpty());
    }
}

} // namespace
