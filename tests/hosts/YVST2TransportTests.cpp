// The host's transport of a block turned into the plug-in's time record.
#include "hosts/vst2/YVST2Transport.h"

#include <gtest/gtest.h>

namespace
{

vst2::TimeInfo PlayingAt(double position, vst2::Int32 extraFlags = 0)
{
    // Value-initialising zeroes every field not set below, so bar start and cycle positions count
    // only where a test sets them; the flags mark transport, position, tempo and meter as valid,
    // but not bars.
    vst2::TimeInfo info{};
    info.SamplePosition = 96000.0;
    info.SampleRate = 48000.0;
    info.PositionPPQ = position;
    info.Tempo = 90.0;
    info.TimeSignatureNumerator = 4;
    info.TimeSignatureDenominator = 4;
    info.Flags = vst2::kTimeTransportPlaying | vst2::kTimePPQPositionValid | vst2::kTimeTempoValid |
                 vst2::kTimeSignatureValid | extraFlags;
    return info;
}

TEST(YVST2Transport, RequestMask)
{
    using namespace vst2;
    // The exact set of flags asked of the host: adding or dropping one must change this list too.
    EXPECT_EQ(YVST2Transport::RequestMask, kTimeTransportChanged | kTimeTransportPlaying | kTimeTransportCycleActive |
                                               kTimeAutomationWriting | kTimeAutomationReading | kTimePPQPositionValid |
                                               kTimeTempoValid | kTimeBarsValid | kTimeCyclePositionValid |
                                               kTimeSignatureValid);
}

TEST(YVST2Transport, WithoutHostTimeRunsA120BpmSongFromZero)
{
    YVST2Transport transport;
    YHostTimeInfo record;
    // With no host record the first block reads as position 0, tempo 120 and 4/4, with sample
    // position and loop at -1.
    transport.Read(nullptr, 480, 48000.0, record);
    EXPECT_EQ(record.PositionPPQ, 0.0);
    EXPECT_EQ(record.Tempo, 120.0);
    EXPECT_EQ(record.SamplePosition, -1.0);
    EXPECT_EQ(record.Numerator, 4);
    EXPECT_EQ(record.Denominator, 4);
    EXPECT_EQ(record.LoopStart, -1.0);
    EXPECT_EQ(record.LoopEnd, -1.0);
    EXPECT_FALSE(record.Playing);
    EXPECT_TRUE(record.PositionValid);
    EXPECT_TRUE(record.TempoValid);
    transport.Read(nullptr, 480, 48000.0, record);
    // 480 samples at 48 kHz is 0.01 s, and at 120 bpm that is 0.02 quarters, so the position moves
    // by that step after each block is reported.
    EXPECT_DOUBLE_EQ(record.PositionPPQ, 0.02);
    for (int i = 0; i < 248; ++i)
        transport.Read(nullptr, 480, 48000.0, record);
    // 250 reads in all put the last block at 249 × 0.02 = 4.98, inside the second 4/4 bar, which
    // starts at 4.0.
    EXPECT_NEAR(record.PositionPPQ, 4.98, 1e-9);
    EXPECT_DOUBLE_EQ(record.BarStartPPQ, 4.0);
    transport.Restart();
    transport.Read(nullptr, 480, 48000.0, record);
    EXPECT_EQ(record.PositionPPQ, 0.0);
}

TEST(YVST2Transport, TakesTheHostsFieldsWhereValid)
{
    YVST2Transport transport;
    YHostTimeInfo record;
    vst2::TimeInfo info = PlayingAt(10.5);
    info.TimeSignatureNumerator = 3;
    transport.Read(&info, 512, 48000.0, record);
    EXPECT_EQ(record.SamplePosition, 96000.0);
    EXPECT_EQ(record.Tempo, 90.0);
    EXPECT_EQ(record.PositionPPQ, 10.5);
    EXPECT_EQ(record.Numerator, 3);
    EXPECT_TRUE(record.Playing);
    EXPECT_TRUE(record.TransportChanged);
    // Three quarters to the bar: 10.5 / 3 = 3.5, whose whole part 3 gives a bar start at 9.0.
    EXPECT_DOUBLE_EQ(record.BarStartPPQ, 9.0);

    // Without valid flags: tempo 120, 4/4 and the running position.
    info.Flags = 0;
    transport.Read(&info, 24000, 48000.0, record);
    EXPECT_EQ(record.Tempo, 120.0);
    // The running position starts at 0 and does not take the host's 10.5 from the block before.
    EXPECT_EQ(record.PositionPPQ, 0.0);
    EXPECT_EQ(record.Numerator, 4);
    EXPECT_FALSE(record.Playing);
    EXPECT_TRUE(record.TransportChanged);
    transport.Read(&info, 24000, 48000.0, record);
    // 24000 samples at 48 kHz is 0.5 s, one quarter at 120 bpm.
    EXPECT_DOUBLE_EQ(record.PositionPPQ, 1.0);
    EXPECT_FALSE(record.TransportChanged);
}

TEST(YVST2Transport, ZeroNumeratorFromTheHostCountsAsFourFour)
{
    YVST2Transport transport;
    YHostTimeInfo record;
    vst2::TimeInfo info = PlayingAt(9.0);
    info.TimeSignatureNumerator = 0;
    transport.Read(&info, 64, 44100.0, record);
    EXPECT_EQ(record.Numerator, 4);
    EXPECT_EQ(record.Denominator, 4);
    // Read as 4/4: 9.0 / 4 = 2.25, whose whole part 2 gives 8.0.
    EXPECT_DOUBLE_EQ(record.BarStartPPQ, 8.0);
}

TEST(YVST2Transport, HostBarStartOnTheMetersGrid)
{
    YVST2Transport transport;
    YHostTimeInfo record;
    vst2::TimeInfo info = PlayingAt(4.2, vst2::kTimeBarsValid);
    info.BarStartPPQ = 3.49;
    info.TimeSignatureDenominator = 8;
    transport.Read(&info, 64, 44100.0, record);
    // In 4/8 the grid step is half a quarter, so the host's 3.49 lands on 3.5.
    EXPECT_DOUBLE_EQ(record.BarStartPPQ, 3.5);
}

TEST(YVST2Transport, JumpsAreReportedWhilePlayingOnly)
{
    YVST2Transport transport;
    YHostTimeInfo record;
    vst2::TimeInfo info = PlayingAt(1.0);
    transport.Read(&info, 64, 44100.0, record);
    EXPECT_FALSE(record.PositionJumped);
    info.PositionPPQ = 3.5;
    transport.Read(&info, 64, 44100.0, record);
    // A leap of 2.5 quarters while playing is a jump; a step of 0.1 quarters is not.
    EXPECT_TRUE(record.PositionJumped);
    info.PositionPPQ = 3.6;
    transport.Read(&info, 64, 44100.0, record);
    EXPECT_FALSE(record.PositionJumped);

    info.Flags &= ~vst2::kTimeTransportPlaying;
    info.PositionPPQ = 40.0;
    transport.Read(&info, 64, 44100.0, record);
    // The move to 40 happens while stopped, so only the stop is reported, as a transport change.
    EXPECT_FALSE(record.PositionJumped);
    EXPECT_FALSE(record.Playing);
    EXPECT_TRUE(record.TransportChanged);
}

TEST(YVST2Transport, LoopNeedsALength)
{
    YVST2Transport transport;
    YHostTimeInfo record;
    vst2::TimeInfo info = PlayingAt(1.0);
    info.CycleStartPPQ = 4.0;
    info.CycleEndPPQ = 8.0;
    transport.Read(&info, 64, 44100.0, record);
    EXPECT_EQ(record.LoopStart, 4.0);
    EXPECT_EQ(record.LoopEnd, 8.0);
    info.CycleEndPPQ = 4.0;
    transport.Read(&info, 64, 44100.0, record);
    // A cycle whose end equals its start has no length and reports no loop.
    EXPECT_EQ(record.LoopStart, -1.0);
    EXPECT_EQ(record.LoopEnd, -1.0);
}

} // namespace
