// Processing set-up: processing rate, latency and tail told to the host with and without
// oversampling, delay lines across set-ups, and the MIDI share (children by channel mask).
#include "YTestAudioPlugin.h"
#include "YTestAudioHost.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
// The latency told to the host is the effect's own latency in host samples plus the oversampling
// filters' delay: 50 + 768 = 818.
TEST(YAudioPluginSetup, OversamplingFactorTwoReportsTheFilterDelay)
{
    YTestAudioPlugin::Layout layout;
    layout.Latency = 100;
    YTestAudioPlugin effect(layout);
    // The factor is changed inside ChangeSettings. The expectations below read the values after
    // InitProcessing has run with the new factor and rate.
    effect.ChangeSettings([&] { effect.SetOversamplingFactor(2); });
    effect.SetSampleRate(44100.0);
    effect.InitProcessing();
    // The processing rate is the host rate times the factor: 44100 × 2 = 88200.
    EXPECT_DOUBLE_EQ(effect.SampleRate, 88200.0);
    // 100 processing samples are 50 host samples; the 513-tap linear-phase filters add 1536 / 2.
    EXPECT_EQ(effect.GetOversamplingLatency(), 768);
    EXPECT_EQ(effect.GetLatency(), 50 + 768);
    // The value told to the host matches GetLatency here: 818.
    EXPECT_EQ(effect.GetReportedLatency(), 818);

    // Without linear-phase filters the oversampling adds no delay.
    effect.ChangeSettings([&] { effect.SetOversamplingQuality(false); });
    effect.InitProcessing();
    // After the second set-up, only the effect's own 50 host samples remain.
    EXPECT_EQ(effect.GetLatency(), 50);
}

// At factor 8 and 48 kHz the processing rate is 384 kHz, and the longer filter is expected. Its
// delay of 6144 processing samples becomes 6144 / 8 = 768 host samples.
TEST(YAudioPluginSetup, HighOversampledRatesUseTheLongFilter)
{
    YTestAudioPlugin effect;
    effect.ChangeSettings([&] { effect.SetOversamplingFactor(8); });
    effect.SetSampleRate(48000.0); // 384 kHz
    effect.InitProcessing();
    EXPECT_EQ(effect.GetOversamplingLatency(), 6144 / 8);
    // Tail is given in processing samples: 800 / 8 = 100 host samples. The long filter's allowance
    // adds 512 / 8 = 64, for 164.
    effect.Tail = 800;
    EXPECT_EQ(effect.GetTailLength(), 100 + 512 / 8);
}

// A tail of -1 means unknown and is passed through unchanged, with or without oversampling. A
// known tail is converted to host samples and gets the filters' allowance added.
TEST(YAudioPluginSetup, TailAllowances)
{
    YTestAudioPlugin effect;
    EXPECT_EQ(effect.GetTailLength(), -1); // the effect does not know its tail
    effect.Tail = 441;
    EXPECT_EQ(effect.GetTailLength(), 441);
    EXPECT_EQ(effect.GetOversamplingLatency(), 0);

    effect.ChangeSettings([&] { effect.SetOversamplingFactor(2); });
    effect.InitProcessing();
    // 441 processing samples at factor 2 become 220 host samples, since integer division drops the
    // half. The linear-phase filters add 2048 / 2 = 1024.
    EXPECT_EQ(effect.GetTailLength(), 220 + 2048 / 2);
    effect.ChangeSettings([&] { effect.SetOversamplingQuality(false); });
    effect.InitProcessing();
    // Unlike the latency, the tail allowance stays at 1024 when linear phase is switched off.
    EXPECT_EQ(effect.GetTailLength(), 220 + 1024);
    effect.Tail = -1;
    EXPECT_EQ(effect.GetTailLength(), -1);
}

// Each 256-frame host block reaches the effect as one piece of 256 × 2 = 512 processing frames.
TEST(YAudioPluginSetup, OversampledBlocksSeeTwiceTheFrames)
{
    YTestAudioPlugin effect;
    effect.ChangeSettings([&] { effect.SetOversamplingFactor(2); });
    effect.InitProcessing();
    YTestAudioHost host(1, 2, 256);
    host.Run(effect);
    ASSERT_EQ(effect.PieceCount, 1);
    EXPECT_EQ(effect.PieceLengths[0], 512);
}

// A slow sine goes through eight oversampled blocks of 512 frames. Output sample n must match
// input sample n − latency within 2e-3, which shows GetLatency includes the filter delay. The
// window 3000 to 3999 lies past the start-up and inside the 4096 frames produced.
TEST(YAudioPluginSetup, OversampledSignalComesBackDelayedByTheReportedLatency)
{
    YTestAudioPlugin effect;
    effect.ChangeSettings([&] { effect.SetOversamplingFactor(2); });
    effect.InitProcessing();
    const int latency = effect.GetLatency();
    YTestAudioHost host(1, 2, 512);
    std::vector<float> output;
    for (int block = 0; block < 8; ++block)
    {
        // The generator gets the absolute sample index, so the sine continues across blocks.
        host.FillInputs([](int, long n) { return float(0.5 * std::sin(0.01 * double(n))); });
        host.Run(effect);
        output.insert(output.end(), host.Output(0).begin(), host.Output(0).end());
    }
    for (long n = 3000; n < 4000; ++n)
        ASSERT_NEAR(output[size_t(n)], 0.5 * std::sin(0.01 * double(n - latency)), 2e-3) << n;
}

// The oversampling filters take memory only once a set-up switches linear-phase oversampling on;
// that set-up makes them, so the blocks after it allocate nothing.
TEST(YAudioPluginSetup, OversamplingFiltersAreMadeByTheSetUpThatSwitchesThemOn)
{
    YTestAudioPlugin effect;
    effect.InitProcessing();
    YTestAudioHost host(1, 2, 256);
    host.FillInputs(TestSine);
    host.Run(effect);
    // With oversampling off, neither filter exists, even after a block has been processed.
    EXPECT_EQ(effect.GetOversampler().GetSmallFilter(), nullptr);
    EXPECT_EQ(effect.GetOversampler().GetLargeFilter(), nullptr);

    // Switching factor 2 on at 44.1 kHz makes only the small filter; the large one stays null at
    // this rate.
    effect.ChangeSettings([&] { effect.SetOversamplingFactor(2); });
    effect.InitProcessing();
    EXPECT_NE(effect.GetOversampler().GetSmallFilter(), nullptr);
    EXPECT_EQ(effect.GetOversampler().GetLargeFilter(), nullptr);
    long allocations = 0;
    {
        // The counter is scoped so that it counts only the allocations made during the four
        // blocks.
        YAllocationCounter counter;
        for (int block = 0; block < 4; ++block)
        {
            host.FillInputs(TestSine);
            host.Run(effect);
        }
        allocations = counter.GetCount();
    }
    EXPECT_EQ(allocations, 0);
    ASSERT_GT(effect.PieceCount, 0);
    // The last piece spans 512 frames, which shows the counted blocks ran oversampled.
    EXPECT_EQ(effect.PieceLengths[effect.PieceCount - 1], 512); // oversampled blocks
}

// The bypassed effect delays its input by its latency of 64 samples. A set-up in the middle of the
// run, with the latency unchanged, must leave that delay intact: the output stays the ramp shifted
// by 64, with zeros for the first 64 samples.
TEST(YAudioPluginSetup, AnotherSetUpKeepsTheBypassedSignalWhole)
{
    YTestAudioPlugin::Layout layout;
    layout.Latency = 64;
    YTestAudioPlugin effect(layout);
    effect.SetBypass(true);
    effect.InitProcessing();
    YTestAudioHost host(1, 2, 200);
    for (int block = 0; block < 6; ++block)
    {
        if (block == 3)
            effect.InitProcessing(); // unchanged latency
        // Position is the absolute index of the block's first frame, so n counts across blocks.
        const long start = host.Position;
        host.FillInputs(TestRamp);
        host.Run(effect);
        for (int j = 0; j < 200; ++j)
        {
            const long n = start + j;
            ASSERT_NEAR(host.Output(1)[size_t(j)], n < 64 ? 0.0f : TestRamp(1, n - 64), 1e-7) << n;
        }
    }
}

// After the maximum is raised to 8192, a block of that length passes whole. Frame 8000, deep in
// the block, must equal its input.
TEST(YAudioPluginSetup, MaxBlockLengthSizesTheBuffersForLongBlocks)
{
    YTestAudioPlugin effect;
    effect.SetMaxBlockLength(8192);
    EXPECT_EQ(effect.GetMaxBlockLength(), 8192);
    YTestAudioHost host(1, 2, 8192);
    host.FillInputs(TestSine);
    host.Run(effect);
    EXPECT_NEAR(host.Output(0)[8000], TestSine(0, 8000), 1e-6);
}

// ---- MIDI share ----

class ChildProcessor : public YMIDIProcessorBase
{
public:
    // Counts every note delivered to this child.
    void ProcessNote(YMIDINoteEvent*) override { Notes++; }
    int Notes = 0;
};

// The listening child's mask has bits 1 and 2 set. It therefore gets the note on channel index 2
// but not the one on index 3. The child whose enable flag is false gets neither, while the effect
// itself holds both notes.
TEST(YAudioPluginSetup, ChildrenReceiveNotesOfTheirChannels)
{
    YTestAudioPlugin effect;
    ChildProcessor listening, disabled;
    listening.ChannelMask = (1u << 1) | (1u << 2);
    std::atomic<bool> off{false};
    disabled.EnableFlag = &off;
    effect.AddChild(&listening);
    effect.AddChild(&disabled);
    // The status byte's low nibble is the zero-based channel: 0x92 is index 2, covered by mask bit
    // 2; 0x93 is index 3, outside the mask.
    const uint8_t onChannel2[4] = {0x92, 60, 100, 0}, onChannel3[4] = {0x93, 61, 100, 0};
    // An event at offset 0 applies at once, so the counts can be checked without running a block.
    effect.ScheduleMIDIEvent(0, YMIDIMessage{onChannel2[0], onChannel2[1], onChannel2[2], 0});
    effect.ScheduleMIDIEvent(0, YMIDIMessage{onChannel3[0], onChannel3[1], onChannel3[2], 0});
    EXPECT_EQ(listening.Notes, 1);
    EXPECT_EQ(disabled.Notes, 0);
    EXPECT_EQ(effect.NotesHeld, 2);
    // The children are removed before the locals holding them are destroyed.
    effect.RemoveChild(&listening);
    effect.RemoveChild(&disabled);
}

// A set-up clears the held-note count of channel 0, which the note-on at offset 0 had raised to 1.
TEST(YAudioPluginSetup, SetUpReleasesHeldNotes)
{
    YTestAudioPlugin effect;
    effect.ScheduleMIDIEvent(0, YMIDIMessage{0x90, 60, 100, 0});
    EXPECT_EQ(effect.GetChannelHeldCount(0), 1);
    effect.InitProcessing();
    EXPECT_EQ(effect.GetChannelHeldCount(0), 0);
}
}
