// The block road's in-block events on their own: pieces cut at queued records, records due at a
// piece's start applied in queue order, a full queue applied rather than emptied, and records kept
// while busy superseding older values of their parameter.
#include "plugin/base/road/YInBlockEventScheduler.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

struct Applied
{
    uint32_t Index;
    int Offset;
};

class InBlockEvents : public ::testing::Test
{
protected:
    std::vector<Applied> Done;
    YInBlockEventScheduler Scheduler{[this](const YInBlockEvent& record) {
        Done.push_back({record.ParameterIndex, record.Offset});
    }};
};

TEST_F(InBlockEvents, PiecesAreCutAtQueuedOffsets)
{
    Scheduler.Queue(YInBlockEvent::MakeParameter(100, 1, 0.5));
    Scheduler.Queue(YInBlockEvent::MakeParameter(40, 2, 0.5));
    Scheduler.Queue(YInBlockEvent::MakeParameter(40, 3, 0.5));
    Scheduler.BeginPieces(1);
    std::vector<int> pieces;
    for (int remaining = 256; remaining > 0;)
    {
        const int length = Scheduler.ApplyDue(remaining);
        pieces.push_back(length);
        remaining -= length;
    }
    Scheduler.EndPieces(1);
    EXPECT_EQ(pieces, (std::vector<int>{40, 60, 156}));
    ASSERT_EQ(Done.size(), 3u);
    EXPECT_EQ(Done[0].Index, 2u);
    EXPECT_EQ(Done[1].Index, 3u);
    EXPECT_EQ(Done[2].Index, 1u);
    EXPECT_TRUE(Scheduler.IsEmpty());
}

TEST_F(InBlockEvents, ScaledOffsetsCutAtProcessingFrames)
{
    Scheduler.Queue(YInBlockEvent::MakeParameter(10, 1, 0.5));
    Scheduler.Queue(YInBlockEvent::MakeParameter(300, 2, 0.5));
    Scheduler.BeginPieces(4);
    EXPECT_EQ(Scheduler.ApplyDue(1024), 40);
    EXPECT_EQ(Scheduler.ApplyDue(984), 984);
    Scheduler.EndPieces(4);
    // The later record is left over, 1024 processing frames on: 1200 - 1024 = 176, 44 host frames.
    ASSERT_EQ(Scheduler.GetCount(), 1);
    Scheduler.ApplyAllNow();
    ASSERT_EQ(Done.size(), 2u);
    EXPECT_EQ(Done[1].Offset, 44);
}

TEST_F(InBlockEvents, FullQueueIsAppliedInsteadOfEmptied)
{
    for (int i = 0; i < YInBlockEventQueue::Capacity + 1; ++i)
        Scheduler.Queue(YInBlockEvent::MakeParameter(YInBlockEventQueue::Capacity - i, uint32_t(i), 0.5));
    // The first Capacity records applied in offset order, the last one waits.
    ASSERT_EQ(int(Done.size()), YInBlockEventQueue::Capacity);
    EXPECT_EQ(Done.front().Index, uint32_t(YInBlockEventQueue::Capacity - 1));
    EXPECT_EQ(Done.back().Index, 0u);
    EXPECT_EQ(Scheduler.GetCount(), 1);
}

TEST_F(InBlockEvents, KeptRecordsSupersedeOlderValuesWhenFull)
{
    for (int i = 0; i < YInBlockEventQueue::Capacity; ++i)
        Scheduler.Keep(YInBlockEvent::MakeParameter(0, uint32_t(i % 4), double(i)));
    // Full: a new value of parameter 2 replaces its oldest one, a MIDI record is dropped.
    Scheduler.Keep(YInBlockEvent::MakeParameter(0, 2, -1.0));
    Scheduler.Keep(YInBlockEvent::MakeMIDI(0, YMIDIMessage{0x90, 60, 1, 0}));
    EXPECT_EQ(Scheduler.GetCount(), YInBlockEventQueue::Capacity);
    // Blocks passed while busy: the offsets run on into the next block.
    Scheduler.Skip(64);
    Scheduler.ApplyAllNow();
    ASSERT_EQ(int(Done.size()), YInBlockEventQueue::Capacity);
    EXPECT_EQ(Done[2].Index, 3u) << "the oldest record of parameter 2 should be gone";
    EXPECT_EQ(Done.back().Index, 2u);
    EXPECT_EQ(Done.back().Offset, -64);
}

} // namespace
