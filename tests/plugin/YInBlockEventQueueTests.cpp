// The in-block event queue: stable order by offset, removal, offset shifts and scaling, and a
// fixed capacity that never allocates.
#include "tests/support/YAllocationCounter.h"

#include "plugin/base/YInBlockEventQueue.h"

#include <gtest/gtest.h>

namespace
{
TEST(YInBlockEventQueue, SortKeepsTheOrderOfEqualOffsets)
{
    YInBlockEventQueue queue;
    // This is a stable sort, so equal offsets keep their append order. Offset 0 holds index 3,
    // offset 10 holds 1 and 4, and offset 30 holds 0, 2 and 5, giving 3, 1, 4, 0, 2, 5.
    const int offsets[] = {30, 10, 30, 0, 10, 30};
    for (int i = 0; i < 6; ++i)
        queue.Append(YInBlockEvent::MakeParameter(offsets[i], uint32_t(i), 0.0));
    queue.SortByOffset();
    const uint32_t order[] = {3, 1, 4, 0, 2, 5};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(queue[i].ParameterIndex, order[i]);
}

TEST(YInBlockEventQueue, RemoveShiftAndScale)
{
    YInBlockEventQueue queue;
    const YMIDIMessage message{0x90, 64, 1, 0};
    queue.Append(YInBlockEvent::MakeMIDI(5, message));
    queue.Append(YInBlockEvent::MakeParameter(50, 7, 0.5));
    queue.Append(YInBlockEvent::MakeParameter(90, 8, 0.25));
    // Drops the MIDI record at offset 5.
    queue.RemoveFront(1);
    ASSERT_EQ(queue.GetCount(), 2);
    EXPECT_EQ(queue[0].ParameterIndex, 7u);
    // ShiftOffsets subtracts, turning 50 and 90 into 30 and 70; scaling by 4 then gives 280, and
    // unscaling by 4 gives back 70.
    queue.ShiftOffsets(20);
    EXPECT_EQ(queue[0].Offset, 30);
    queue.ScaleOffsets(4);
    EXPECT_EQ(queue[1].Offset, 280);
    queue.UnscaleOffsets(4);
    EXPECT_EQ(queue[1].Offset, 70);
    // Asking to remove more records than remain simply empties the queue.
    queue.RemoveFront(5);
    EXPECT_TRUE(queue.IsEmpty());

    // The oldest change of one index goes; MIDI records and other indexes stay in order.
    queue.Append(YInBlockEvent::MakeParameter(1, 7, 0.1));
    queue.Append(YInBlockEvent::MakeMIDI(2, message));
    queue.Append(YInBlockEvent::MakeParameter(3, 7, 0.2));
    queue.Append(YInBlockEvent::MakeParameter(4, 9, 0.3));
    // Only the first record of index 7 (value 0.1) is removed; the later one, with value 0.2,
    // stays in place.
    EXPECT_TRUE(queue.RemoveParameter(7));
    ASSERT_EQ(queue.GetCount(), 3);
    EXPECT_EQ(queue[0].Kind, YInBlockEvent::MIDIEvent);
    EXPECT_DOUBLE_EQ(queue[1].Value, 0.2);
    EXPECT_EQ(queue[2].ParameterIndex, 9u);
    EXPECT_FALSE(queue.RemoveParameter(8));
    queue.Clear();

    const YInBlockEvent midi = YInBlockEvent::MakeMIDI(3, message);
    EXPECT_EQ(midi.Kind, YInBlockEvent::MIDIEvent);
    EXPECT_EQ(midi.MIDI[1], 64);
}

TEST(YInBlockEventQueue, FixedCapacityWithoutAllocation)
{
    YInBlockEventQueue queue;
    // The counter is created after the queue, so filling the queue up to Capacity, the refused
    // extra append and the sort must all happen without any allocation.
    YAllocationCounter counter;
    for (int i = 0; i < YInBlockEventQueue::Capacity; ++i)
        EXPECT_TRUE(queue.Append(YInBlockEvent::MakeParameter(i, 0, 0.0)));
    EXPECT_TRUE(queue.IsFull());
    EXPECT_FALSE(queue.Append(YInBlockEvent::MakeParameter(1, 0, 0.0)));
    queue.SortByOffset();
    EXPECT_EQ(counter.GetCount(), 0);
}
}
