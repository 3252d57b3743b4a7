// The MIDI event queue between the host's threads and the audio thread.
#include "hosts/vst2/YVST2EventQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(YVST2EventQueue, RecordOfAMessage)
{
    const unsigned char message[4] = {0x90, 60, 100, 0};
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

TEST(YVST2EventQueue, TakesAllInOrderAndEmpties)
{
    YVST2EventQueue queue;
    EXPECT_TRUE(queue.IsEmpty());
    for (int i = 0; i < 3; ++i)
    {
        const unsigned char message[4] = {0xB0, static_cast<unsigned char>(i), 0, 0};
        queue.Append(YVST2EventQueue::MakeMidiEvent(i * 10, message));
    }
    std::vector<vst2::MidiEvent> taken;
    queue.TakeAll(taken);
    ASSERT_EQ(taken.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(taken[i].DeltaFrames, i * 10);
        EXPECT_EQ(taken[i].MidiData[1], i);
    }
    EXPECT_TRUE(queue.IsEmpty());
    queue.TakeAll(taken);
    EXPECT_TRUE(taken.empty());
}

TEST(YVST2EventQueue, MoreEventsThanReservedAreKept)
{
    YVST2EventQueue queue;
    const unsigned char message[4] = {0x80, 1, 0, 0};
    const int count = YVST2EventQueue::ReservedEvents * 2 + 5;
    for (int i = 0; i < count; ++i)
        queue.Append(YVST2EventQueue::MakeMidiEvent(i, message));
    std::vector<vst2::MidiEvent> taken;
    queue.TakeAll(taken);
    ASSERT_EQ(int(taken.size()), count);
    EXPECT_EQ(taken.back().DeltaFrames, count - 1);
}

} // namespace
