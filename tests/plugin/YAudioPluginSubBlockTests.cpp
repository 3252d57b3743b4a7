// Sub-blocks: cuts at queued in-block events, the queue across blocks and under floods, the
// song position per piece, parameter smoothing, and events of an oversampled block.
#include "tests/support/YAllocationCounter.h"
#include "YTestAudioPlugin.h"
#include "YTestAudioHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Host block length used by every test in this file.
constexpr int Frames = 512;

// Copies the recorded piece lengths into a vector, so a whole cut pattern can be compared at once.
std::vector<int> Pieces(const YTestAudioPlugin& effect)
{
    return std::vector<int>(effect.PieceLengths, effect.PieceLengths + effect.PieceCount);
}

// A change queued at offset 100 splits the 512-frame block into 100 + 412. The first piece still
// runs at the old level 1.0 and the second at 0.25.
TEST(YAudioPluginSubBlocks, ParameterChangeAtOffset100CutsTheBlockThere)
{
    YTestAudioPlugin effect;
    YTestAudioHost host(1, 2, Frames);
    effect.ScheduleParameterChange(100, 0, 0.25);
    EXPECT_EQ(effect.Level->Value, 1.0); // queued, not applied yet
    host.Run(effect);
    EXPECT_EQ(Pieces(effect), (std::vector<int>{100, 412}));
    EXPECT_EQ(effect.PieceLevels[0], 1.0);
    EXPECT_EQ(effect.PieceLevels[1], 0.25);
}

// Each piece reads and writes its own frames of the block: cut into pieces of 37 frames, with a
// delay line across them, the output is the one of the uncut block, sample for sample.
TEST(YAudioPluginSubBlocks, PiecesCoverTheBlockFrameForFrame)
{
    YTestAudioPlugin::Layout layout;
    layout.Latency = 5;
    YTestAudioPlugin cut(layout), whole(layout);
    cut.PieceLimit = 37;
    YTestAudioHost cutHost(1, 2, Frames), wholeHost(1, 2, Frames);
    for (int block = 0; block < 3; ++block)
    {
        // A deterministic pattern of absolute index and channel, with values in [0, 1).
        const auto signal = [](int channel, long n) { return float((n * 7 + channel * 3) % 101) / 101.0f; };
        cutHost.FillInputs(signal);
        wholeHost.FillInputs(signal);
        cutHost.Run(cut);
        wholeHost.Run(whole);
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(cutHost.Output(c), wholeHost.Output(c)) << "block " << block << " channel " << c;
    }
    // With a limit of 37, each block gives 13 full pieces (13 × 37 = 481) and then a 14th piece of
    // 512 − 481 = 31 frames at index 13.
    EXPECT_EQ(cut.PieceLengths[0], 37);
    EXPECT_EQ(cut.PieceLengths[13], Frames - 13 * 37);
    EXPECT_EQ(whole.PieceLengths[0], Frames);
}

// Events are cut in offset order, and events sharing an offset keep their scheduling order. At 50
// the later 0.7 therefore wins, giving pieces 50, 250 (up to 300) and 212.
TEST(YAudioPluginSubBlocks, EventsOfOneOffsetApplyInSchedulingOrder)
{
    YTestAudioPlugin effect;
    YTestAudioHost host(1, 2, Frames);
    effect.ScheduleParameterChange(300, 0, 0.9);
    effect.ScheduleParameterChange(50, 0, 0.2);
    effect.ScheduleParameterChange(50, 0, 0.7);
    host.Run(effect);
    EXPECT_EQ(Pieces(effect), (std::vector<int>{50, 250, 212}));
    EXPECT_EQ(effect.PieceLevels[1], 0.7);
    EXPECT_EQ(effect.PieceLevels[2], 0.9);
}

// Offset 0 applies immediately, before any block. Offset 600 lies past the 512-frame block, so the
// first block stays uncut and the event moves into the next block at 600 − 512 = 88, giving 88 +
// 424.
TEST(YAudioPluginSubBlocks, OffsetZeroAppliesAtOnceAndLateEventsMoveToTheNextBlock)
{
    YTestAudioPlugin effect;
    YTestAudioHost host(1, 2, Frames);
    effect.ScheduleParameterChange(0, 0, 0.5);
    EXPECT_EQ(effect.Level->Value, 0.5);
    effect.ScheduleParameterChange(600, 0, 0.125);
    host.Run(effect);
    EXPECT_EQ(Pieces(effect), (std::vector<int>{512}));
    // ClearRecords empties the piece records, so the next block's pieces start again at index 0.
    effect.ClearRecords();
    host.Run(effect);
    EXPECT_EQ(Pieces(effect), (std::vector<int>{88, 424}));
    EXPECT_EQ(effect.PieceLevels[1], 0.125);
}

// With sample-accurate events off, a queued change applies at once whatever its offset, and the
// block is not cut. Only PieceLimit still splits it, into 200, 200 and 112.
TEST(YAudioPluginSubBlocks, WithoutSampleAccurateEventsChangesApplyBeforeTheBlock)
{
    YTestAudioPlugin effect;
    effect.SetSampleAccurateEvents(false);
    YTestAudioHost host(1, 2, Frames);
    effect.ScheduleParameterChange(100, 0, 0.25);
    EXPECT_EQ(effect.Level->Value, 0.25);
    host.Run(effect);
    EXPECT_EQ(Pieces(effect), (std::vector<int>{512}));

    effect.ClearRecords();
    effect.PieceLimit = 200;
    host.Run(effect);
    EXPECT_EQ(Pieces(effect), (std::vector<int>{200, 200, 112}));
}

TEST(YAudioPluginSubBlocks, ShortPiecesAdvanceTheSongPosition)
{
    YTestAudioPlugin effect;
    effect.PieceLimit = 32;
    effect.TimeInfo.Tempo = 120.0;
    effect.TimeInfo.PositionPPQ = 4.0;
    YTestAudioHost host(1, 2, Frames);
    host.Run(effect);
    ASSERT_EQ(effect.PieceCount, 16);
    const double perSample = 120.0 / (44100.0 * 60.0);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(effect.PieceLengths[i], 32);
        EXPECT_NEAR(effect.PiecePositions[i], 4.0 + 32 * i * perSample, 1e-12);
    }

    effect.ClearRecords();
    // Without host time, the position is not advanced per piece, so the last piece still reads
    // 8.0.
    effect.SetUsesHostTime(false);
    effect.TimeInfo.PositionPPQ = 8.0;
    host.Run(effect);
    EXPECT_EQ(effect.PiecePositions[15], 8.0);
}

// A note-on, 1500 parameter changes and a note-off are queued without any allocation. The offsets
// reach 1500, about three blocks. After four blocks, both note events have applied (held, then
// released) and the last change, 1500 / 1500 = 1.0, is the level.
TEST(YAudioPluginSubBlocks, FloodOfEventsLosesNoNoteOffAndNoChange)
{
    YTestAudioPlugin effect;
    YTestAudioHost host(1, 2, Frames);
    const YMIDIMessage noteOn{0x90, 60, 100, 0}, noteOff{0x80, 60, 0, 0};
    long allocations = 0;
    {
        YAllocationCounter counter;
        effect.ScheduleMIDIEvent(5, noteOn);
        for (int i = 1; i <= 1500; ++i)
            effect.ScheduleParameterChange(i, 0, double(i) / 1500.0);
        effect.ScheduleMIDIEvent(1400, noteOff);
        allocations = counter.GetCount();
    }
    EXPECT_EQ(allocations, 0);
    for (int block = 0; block < 4; ++block)
        host.Run(effect);
    EXPECT_EQ(effect.NoteChanges, 2);
    EXPECT_EQ(effect.NotesHeld, 0);
    EXPECT_EQ(effect.Level->Value, 1.0);
}

// With a continuous level and an interpolation limit of 64, a jump from 1.0 to 0.0 is ramped
// across the block. This gives 8 pieces of 64 frames, piece i running at 1 − i/8.
TEST(YAudioPluginSubBlocks, ContinuousParameterRampsAcrossTheBlock)
{
    YTestAudioPlugin::Layout layout;
    layout.ContinuousLevel = true;
    YTestAudioPlugin effect(layout);
    effect.InterpolationLimit = 64;
    YTestAudioHost host(1, 2, Frames);
    host.Run(effect); // the first block after set-up only takes the current values
    effect.ClearRecords();

    effect.ScheduleParameterChange(0, 0, 0.0); // the host moves the level before the block
    host.Run(effect);
    ASSERT_EQ(effect.PieceCount, 8);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(effect.PieceLengths[i], 64);
        EXPECT_NEAR(effect.PieceLevels[i], 1.0 - i / 8.0, 1e-12);
    }
    EXPECT_EQ(effect.Level->Value, 0.0);
    // The ramp records two interpolation-state changes and ends not interpolating, with the target
    // value reached.
    EXPECT_EQ(effect.Level->InterpolatingChanges, 2);
    EXPECT_FALSE(effect.Level->Interpolating);

    // An unchanged value is not smoothed.
    effect.ClearRecords();
    host.Run(effect);
    EXPECT_EQ(Pieces(effect), (std::vector<int>{512}));
}

// Reinitialize takes the current value 0.5 as the new starting point. The next block is therefore
// not ramped from the old 1.0: it is one piece at 0.5.
TEST(YAudioPluginSubBlocks, SmoothingRestartsAfterASetUp)
{
    YTestAudioPlugin::Layout layout;
    layout.ContinuousLevel = true;
    YTestAudioPlugin effect(layout);
    effect.InterpolationLimit = 64;
    YTestAudioHost host(1, 2, Frames);
    host.Run(effect);
    effect.Level->Value = 0.5;
    effect.Reinitialize();
    effect.ClearRecords();
    host.Run(effect);
    EXPECT_EQ(Pieces(effect), (std::vector<int>{512}));
    EXPECT_EQ(effect.PieceLevels[0], 0.5);
}

// At factor 2, host offsets double inside a 1024-frame block: 100 becomes 200, giving 200 + 824.
// Offset 700 lies past the host block, so it moves to 700 − 512 = 188 in the next one, which is
// 376 processing frames, giving 376 + 648.
TEST(YAudioPluginSubBlocks, OversampledBlockAppliesEventsAtTheirHostOffsets)
{
    YTestAudioPlugin effect;
    effect.ChangeSettings([&] { effect.SetOversamplingFactor(2); });
    effect.InitProcessing();
    EXPECT_DOUBLE_EQ(effect.SampleRate, 88200.0);
    YTestAudioHost host(1, 2, Frames);
    effect.ScheduleParameterChange(100, 0, 0.25);
    effect.ScheduleParameterChange(700, 0, 0.5);
    host.Run(effect);
    EXPECT_EQ(Pieces(effect), (std::vector<int>{200, 824}));
    effect.ClearRecords();
    host.Run(effect);
    EXPECT_EQ(Pieces(effect), (std::vector<int>{376, 648}));
}

TEST(YAudioPluginSubBlocks, EventsQueuedWhileBusyApplyAtTheNextProcessedBlock)
{
    YTestAudioPlugin effect;
    YTestAudioHost host(1, 2, Frames);
    {
        // While the set-up guard is held, the run processes nothing and the events stay queued.
        YGuardHolder<YAudioPlugin::SetupGuard> busy(effect);
        effect.ScheduleParameterChange(100, 0, 0.25);
        effect.ScheduleParameterChange(700, 0, 0.5);
        host.Run(effect);
    }
    EXPECT_EQ(effect.PieceCount, 0);
    host.Run(effect);
    // The skipped block still counts as elapsed time. The change at 100 applies at the start of
    // the next block, and the one at 700 lands at 700 − 512 = 188.
    EXPECT_EQ(Pieces(effect), (std::vector<int>{188, 324}));
    EXPECT_EQ(effect.PieceLevels[0], 0.25);
    EXPECT_EQ(effect.PieceLevels[1], 0.5);
}

// While playing, the stored values are copied out as they are. When not playing, the record gets
// -1 for tempo, positions and signature and false for Playing and PositionValid. TempoValid stays
// true, and the TransportChanged the caller set is kept.
TEST(YAudioPluginSubBlocks, TimeInfoWithoutARunningTransport)
{
    YAudioPlugin plugin;
    plugin.TimeInfo.Tempo = 98.0;
    plugin.TimeInfo.PositionPPQ = 12.5;
    plugin.TimeInfo.Numerator = 3;
    plugin.TimeInfo.Playing = true;
    plugin.TimeInfo.PositionValid = true;
    YHostTimeInfo record;
    plugin.GetTimeInfo(&record);
    EXPECT_EQ(record.Tempo, 98.0);
    EXPECT_EQ(record.PositionPPQ, 12.5);
    EXPECT_EQ(record.Numerator, 3);

    plugin.TimeInfo.Playing = false;
    record.TransportChanged = true;
    plugin.GetTimeInfo(&record);
    EXPECT_EQ(record.Tempo, -1.0);
    EXPECT_EQ(record.PositionPPQ, -1.0);
    EXPECT_EQ(record.BarStartPPQ, -1.0);
    EXPECT_EQ(record.SamplePosition, -1.0);
    EXPECT_EQ(record.Numerator, -1);
    EXPECT_EQ(record.Denominator, -1);
    EXPECT_FALSE(record.Playing);
    EXPECT_FALSE(record.PositionValid);
    EXPECT_TRUE(record.TempoValid);
    EXPECT_TRUE(record.TransportChanged);
}
}
