/*
 * Tests of the meter sources and of the YMeters set that drives them, mostly through
 * CountingSource, which logs the length of every chunk it measures. MakeSet attaches a source to a
 * set with 256-sample chunks at 48000 Hz, so feeding N samples with a history yields N / 256
 * history values plus a partly filled chunk. History unrolls the ring that GetHistory returns into
 * oldest-first order. Later tests cover the running window, the set's zero buffers, and the
 * limits, round trip and defaults of the stored settings.
 */
#include "dsp/analysis/YRunningWindow.h"
#include "dsp/meters/YMeterSource.h"
#include "dsp/meters/YMeters.h"
#include "streams/xml/YXMLStoreContext.h"
#include "tests/dsp/meters/MeterTestSupport.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace MeterTest;

namespace
{
// Records the chunk lengths it measures.
class CountingSource : public YMeters::YSourceSingleValueMaximize
{
public:
    // The count is logged before the base class measures, so Blocks lists every measured chunk
    // length in order.
    void ProcessBlock(const float* const* channels, int count, int channelCount) override
    {
        Blocks.push_back(count);
        YSourceSingleValueMaximize::ProcessBlock(channels, count, channelCount);
    }
    // Reports the frames reserved in a channel's input copy; zero means no copy was reserved.
    int GetCopyFrames(int channel) const { return InputCopies[channel].GetCount(); }
    std::vector<int> Blocks;
};

// A meter set whose chunks are 256 samples at 48000 Hz, with scrolling time graphs.
void MakeSet(YMeters& meters, YMeters::YSource* source, int channels = 1)
{
    // Tests hand over a newly made source and never delete it themselves.
    meters.AddSource(source, "Test");
    // 256 / 48000 s per pixel at 48000 Hz gives 256-sample chunks.
    meters.SetSecondsPerPixel(256 / Rate);
    meters.SetTimeGraphStatic(false);
    meters.SetChannelCount(channels, Rate);
}

// start comes back as the ring index of the oldest value; with 4 values and start 2 the order read
// is 2, 3, 0, 1.
std::vector<float> History(YMeters::YSource& source)
{
    YArray<float> history;
    int start = -1;
    source.GetHistory(history, start);
    std::vector<float> ordered;
    for (int i = 0; i < history.GetCount(); ++i)
        ordered.push_back(history[(start + i) % history.GetCount()]);
    return ordered;
}
}

TEST(YMeterSource, ChunksAcrossBlocksGiveOneHistoryValuePerChunk)
{
    YMeters meters;
    auto* source = new CountingSource;
    MakeSet(meters, source);
    ASSERT_EQ(meters.GetSamplesPerPixel(), 256);
    source->SetHistoryLength(10);
    const std::vector<float> block = Constant(1000, 0.5f);
    const float* channels[1] = {block.data()};

    // 1000 samples make three full chunks (768) and leave 232 in the chunk being filled; the write
    // position moves to 3.
    source->Process(channels, 1000, 1);
    EXPECT_EQ(source->Blocks, (std::vector<int>{256, 256, 256}));
    EXPECT_EQ(source->GetChunkFill(), 232);
    int start = 0;
    YArray<float> history;
    source->GetHistory(history, start);
    EXPECT_EQ(start, 3);

    // 232 + 24 = 256 completes the fourth chunk exactly, so the fill drops to 0 and that chunk's
    // peak lands at index 3.
    source->Process(channels, 24, 1);
    EXPECT_EQ(source->Blocks.size(), 4u);
    EXPECT_EQ(source->Blocks.back(), 256);
    EXPECT_EQ(source->GetChunkFill(), 0);
    source->GetHistory(history, start);
    EXPECT_EQ(start, 4);
    EXPECT_FLOAT_EQ(history[3], 0.5f);
}

// A chunk being filled when the set's chunks grow keeps what it holds: its peak, fed before the
// change, is measured with the longer chunk. The chunks of both channels are kept apart.
TEST(YMeterSource, LongerChunksKeepTheSamplesOfTheChunkBeingFilled)
{
    YMeters meters;
    auto* source = new CountingSource;
    MakeSet(meters, source, 2);
    source->SetHistoryLength(10);
    std::vector<float> left = Constant(200, 0.25f), right = Constant(200, 0.5f);
    // Only the right channel holds 0.75, and it does so before the chunk length changes.
    right[10] = 0.75f;
    const float* first[2] = {left.data(), right.data()};
    source->Process(first, 200, 2);
    ASSERT_EQ(source->GetChunkFill(), 200);

    meters.SetSecondsPerPixel(1024 / Rate);
    ASSERT_EQ(meters.GetSamplesPerPixel(), 1024);
    const std::vector<float> quiet = Constant(824, 0.125f);
    const float* rest[2] = {quiet.data(), quiet.data()};
    // 200 + 824 = 1024, so the kept partial chunk plus this call make exactly one measured chunk.
    source->Process(rest, 824, 2);
    EXPECT_EQ(source->Blocks, (std::vector<int>{1024}));
    const std::vector<float> history = History(*source);
    ASSERT_FALSE(history.empty());
    EXPECT_FLOAT_EQ(history.back(), 0.75f);
}

TEST(YMeterSource, WithoutTimeGraphTheWholeBlockIsMeasuredOnce)
{
    YMeters meters;
    auto* source = new CountingSource;
    MakeSet(meters, source);
    const std::vector<float> block = Constant(1000, 0.25f);
    const float* channels[1] = {block.data()};
    // MakeSet sets no history length, so this source has none and measures the 1000-sample call as
    // a single block.
    source->Process(channels, 1000, 1);
    EXPECT_EQ(source->Blocks, (std::vector<int>{1000}));
    EXPECT_EQ(source->GetHistoryLength(), 0);
    EXPECT_DOUBLE_EQ(source->GetValue(), 0.25);
}

TEST(YMeterSource, GrowingTheHistoryKeepsTheNewestValuesInTimeOrder)
{
    YMeters meters;
    auto* source = new CountingSource;
    MakeSet(meters, source);
    // Six chunks into a ring of 4 leave only the peaks 0.3 to 0.6.
    source->SetHistoryLength(4);
    for (int i = 1; i <= 6; ++i)
    {
        const std::vector<float> chunk = Constant(256, 0.1f * float(i));
        const float* channels[1] = {chunk.data()};
        source->Process(channels, 256, 1);
    }
    // Growing puts the two new zero slots in front of the oldest value and rewrites the ring to
    // start at index 0.
    source->SetHistoryLength(6);
    const std::vector<float> history = History(*source);
    const std::vector<float> expected{0, 0, 0.3f, 0.4f, 0.5f, 0.6f};
    ASSERT_EQ(history.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(history[i], expected[i]) << i;
    YArray<float> raw;
    int start = -1;
    source->GetHistory(raw, start);
    EXPECT_EQ(start, 0);

    // Shrinking drops the oldest.
    source->SetHistoryLength(2);
    EXPECT_EQ(History(*source), (std::vector<float>{0.5f, 0.6f}));
}

TEST(YMeterSource, StaticModeReportsTheWritePositionAndStartZero)
{
    YMeters meters;
    auto* source = new CountingSource;
    MakeSet(meters, source);
    // In static mode GetHistory reports start 0 and the set keeps the write position instead.
    meters.SetTimeGraphStatic(true);
    source->SetHistoryLength(4);
    const std::vector<float> chunk = Constant(256 * 3, 0.5f);
    const float* channels[1] = {chunk.data()};
    source->Process(channels, 256 * 3, 1);
    YArray<float> history;
    int start = -1;
    source->GetHistory(history, start);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(meters.GetStaticWritePosition(), 3);
    // Growing in static mode pads at the end without reordering.
    source->SetHistoryLength(6);
    source->GetHistory(history, start);
    EXPECT_FLOAT_EQ(history[0], 0.5f);
    EXPECT_FLOAT_EQ(history[3], 0.0f);
    EXPECT_EQ(meters.GetStaticWritePosition(), 3);
}

TEST(YMeterSource, HistoryPositionRotatesOrFrees)
{
    YMeters meters;
    auto* source = new CountingSource;
    MakeSet(meters, source);
    meters.SetTimeGraphStatic(true);
    source->SetHistoryLength(4);
    for (int i = 1; i <= 2; ++i)
    {
        const std::vector<float> chunk = Constant(256, 0.1f * float(i));
        const float* channels[1] = {chunk.data()};
        // Ring after two chunks: [0.1, 0.2, 0, 0], write index 2.
        source->Process(channels, 256, 1);
    }
    // Write index 2 moves to 0: the ring rotates left by 2.
    source->SetHistoryPosition(0);
    YArray<float> history;
    int start = -1;
    source->GetHistory(history, start);
    EXPECT_EQ(meters.GetStaticWritePosition(), 0);
    // Rotated left by 2 the ring reads [0, 0, 0.1, 0.2].
    EXPECT_FLOAT_EQ(history[2], 0.1f);
    EXPECT_FLOAT_EQ(history[3], 0.2f);
    // A position equal to the length of 4 frees the history instead of rotating.
    source->SetHistoryPosition(4);
    EXPECT_EQ(source->GetHistoryLength(), 0);
}

TEST(YMeterSource, MinimisingSourceTracksTheSmallestValue)
{
    YMeters meters;
    auto* source = new YMeters::YSourceSingleValueMultiChannelMinimize;
    MakeSet(meters, source, 2);
    // Reset starts the minimising source at 1, the largest reading, so any input lowers it.
    source->Reset();
    const std::vector<float> half = Constant(512, 0.5f);
    const float* channels[2] = {half.data(), half.data()};
    source->Process(channels, 512, 2);
    EXPECT_NEAR(source->GetValue(), 0.5, 1e-9);
    // For this source GetMaximum follows the extreme it tracks, here the smallest value 0.5.
    EXPECT_NEAR(source->GetMaximum(), 0.5, 1e-9);
    EXPECT_NEAR(source->GetChannelValue(1), 0.5, 1e-6);
    // The combined value has no hold: it reads the reset value 1.
    EXPECT_DOUBLE_EQ(source->GetHold(), 1.0);
    EXPECT_NEAR(source->GetChannelHold(0), 0.5, 1e-9);
    source->Reset();
    EXPECT_DOUBLE_EQ(source->GetMaximum(), 1.0);
    EXPECT_DOUBLE_EQ(source->GetValue(), 1.0);

    // No input reads the minimum value 1; a history is cleared to it.
    source->SetHistoryLength(3);
    source->ClearHistory();
    EXPECT_EQ(History(*source), (std::vector<float>{1, 1, 1}));
}

TEST(YMeterSource, SingleValueClassesHaveNoChannelValues)
{
    YMeters::YSourceSingleValueMaximize source;
    // Single-value sources show one bar and answer -1 to every per-channel query.
    EXPECT_EQ(source.GetBarLimit(), 1);
    EXPECT_EQ(source.GetChannelValue(0), -1);
    EXPECT_EQ(source.GetChannelHold(0), -1);
    EXPECT_EQ(source.GetChannelMaximum(0), -1);
    YMeters::YSourceSingleValueMultiChannelMaximize multi;
    // The multi-channel variant shows up to eight bars.
    EXPECT_EQ(multi.GetBarLimit(), 8);
}

TEST(YMeterSource, ChannelHoldLastsTwoSecondsInWholeCalls)
{
    YMeters meters;
    auto* source = new YMeters::YSourceSingleValueMultiChannelMaximize;
    MakeSet(meters, source);
    source->Reset();
    const std::vector<float> loud = Constant(480, 0.8f), quiet = Constant(480, 0.1f);
    const float* a[1] = {loud.data()};
    const float* b[1] = {quiet.data()};
    source->Process(a, 480, 1);
    // 2 s = 96000 samples = 200 calls of 480: the hold stays through 199 quiet calls.
    for (int i = 0; i < 199; ++i)
        source->Process(b, 480, 1);
    // One loud call plus 199 quiet calls is exactly 200 calls, the whole 2 s, so the hold still
    // reads 0.8.
    EXPECT_DOUBLE_EQ(source->GetChannelHold(0), 0.8f);
    // The 201st call ends the hold, which falls to the current level 0.1.
    source->Process(b, 480, 1);
    EXPECT_DOUBLE_EQ(source->GetChannelHold(0), 0.1f);
    // The value released towards 0.1 long ago; the maximum stays.
    EXPECT_NEAR(source->GetChannelValue(0), 0.1, 1e-3);
    EXPECT_DOUBLE_EQ(source->GetChannelMaximum(0), 0.8f);
}

TEST(YMeterSource, SetChannelDataRunsTheLastChannel)
{
    YMeters meters;
    auto* source = new CountingSource;
    MakeSet(meters, source, 2);
    const std::vector<float> a = Constant(100, 0.2f), b = Constant(100, 0.6f);
    // Channel 0 of 2 is only stored; nothing is measured until the last channel of the count
    // arrives.
    source->SetChannelData(0, a.data(), 100);
    EXPECT_TRUE(source->Blocks.empty());
    source->SetChannelData(1, b.data(), 100);
    EXPECT_EQ(source->Blocks, (std::vector<int>{100}));
    // Both channels are measured together in one 100-sample block, and the maximising source reads
    // the larger value 0.6.
    EXPECT_FLOAT_EQ(float(source->GetValue()), 0.6f);
}

// Input copies are reserved for the channels fed, whichever of the channel count and the block
// length is set first; feeding them allocates nothing, and channels beyond the count are ignored.
TEST(YMeterSource, InputCopiesAreReservedForTheChannelsFed)
{
    YMeters meters;
    auto* source = new CountingSource;
    MakeSet(meters, source, 2);
    // Reserve gives copies only to channels below the count of 2; the other channels keep zero
    // frames.
    meters.Reserve(4096);
    for (int c = 0; c < YMeters::MaxChannels; ++c)
        EXPECT_EQ(source->GetCopyFrames(c), c < 2 ? 4096 : 0) << c;
    // Raising the count reserves channel 2 at the length already reserved, without a new Reserve
    // call.
    meters.SetChannelCount(3, Rate);
    EXPECT_EQ(source->GetCopyFrames(2), 4096);
    EXPECT_EQ(source->GetCopyFrames(3), 0);

    // The copies of the channels before the last one take the blocks without allocating (the
    // last one runs the measurement).
    const std::vector<float> quiet = Constant(4096, 0.1f), loud = Constant(4096, 0.9f);
    {
        YAllocationCounter counting;
        // Channel 5 is beyond the count of 3, so its data is dropped and its loud 0.9 never
        // reaches the measurement.
        source->SetChannelData(5, loud.data(), 4096);
        source->SetChannelData(0, quiet.data(), 4096);
        source->SetChannelData(1, quiet.data(), 4096);
        EXPECT_EQ(counting.GetCount(), 0);
    }
    // Channel 2 is the last of three, so this call runs the measurement; it is left out of the
    // counter because measuring may allocate.
    source->SetChannelData(2, quiet.data(), 4096);
    EXPECT_EQ(source->GetCopyFrames(5), 0);
    EXPECT_FLOAT_EQ(float(source->GetValue()), 0.1f);
}

TEST(YMeterSource, IntervalKeepsTwoHistories)
{
    YMeters meters;
    auto* source = new YMeters::YSourceSingleValueInterval;
    MakeSet(meters, source);
    source->SetHistoryLength(2);
    // The lower value goes to history 0 and the upper value to history 1.
    source->SetValue(0.25, 1);
    source->SetUpperValue(0.75, 1);
    source->SetMaximum(3);
    source->PushHistory();
    // The hold reads the upper value 0.75.
    EXPECT_DOUBLE_EQ(source->GetHold(), 0.75);
    EXPECT_DOUBLE_EQ(source->GetMaximum(), 3);
    YArray<float> lower, upper;
    int start0 = -1, start1 = -1;
    source->GetHistoryOf(0, lower, start0);
    source->GetHistoryOf(1, upper, start1);
    // Each history wrote one value, so both rings start at 1.
    EXPECT_EQ(start0, 1);
    EXPECT_EQ(start1, 1);
    EXPECT_FLOAT_EQ(lower[0], 0.25f);
    EXPECT_FLOAT_EQ(upper[0], 0.75f);
}

TEST(YRunningWindowFeeding, SquaresAndConstants)
{
    YRunningWindow window;
    window.SetLength(4);
    const float samples[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // A length-4 window of squares keeps the last four: 49, 64, 81 and 100, with the write index
    // back at 0.
    window.PushSquares(samples, 10);
    EXPECT_DOUBLE_EQ(window.RunningSum, 49 + 64 + 81 + 100);
    EXPECT_EQ(window.WriteIndex, 0);
    window.PushSquares(samples, 2); // replaces 49 and 64 by 1 and 4
    EXPECT_DOUBLE_EQ(window.RunningSum, 1 + 4 + 81 + 100);
    EXPECT_EQ(window.WriteIndex, 2);

    // A count of 7 covers the whole window of 4, so every slot becomes 0.5 squared, 0.25.
    window.PushConstant(7, 0.5);
    EXPECT_DOUBLE_EQ(window.RunningSum, 4 * 0.25);
    EXPECT_DOUBLE_EQ(window.GetMean(), 0.25);
    // One constant replaces one slot: 3 x 0.25 + 1 x 1.
    window.PushConstant(1, 1.0);
    EXPECT_DOUBLE_EQ(window.RunningSum, 3 * 0.25 + 1);
    // A count of 0 changes nothing.
    window.PushConstant(0, 3.0);
    EXPECT_DOUBLE_EQ(window.RunningSum, 3 * 0.25 + 1);
}

TEST(YMetersSet, ZeroBuffersGrowAndStay)
{
    YMeters meters;
    const float* const* big = meters.GetZeroBuffers(1024);
    const float* first = big[0];
    const float* const* small = meters.GetZeroBuffers(512);
    // The smaller request returns the buffer already made for 1024, and every channel pointer,
    // here the eighth, points to that one zero buffer.
    EXPECT_EQ(small[7], first);
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(first[i], 0.0f);
}

TEST(YMetersSet, ChannelsAndSamplesPerPixel)
{
    YMeters meters;
    // Twelve channels are shown as eight; the default 0.005 s at 44100 Hz is 220.5 samples, read
    // as 221.
    meters.SetChannelCount(12, 44100);
    EXPECT_EQ(meters.GetShownChannelCount(), 8);
    EXPECT_EQ(meters.GetSamplesPerPixel(), 221); // 220.5 rounded half up
    meters.SetChannelCount(1, 44100);
    EXPECT_EQ(meters.GetShownChannelCount(), 1);
    // Seconds per pixel is kept within 1e-6 to 1; 1e-6 s at 44100 Hz is below one sample, so it
    // reads as 1.
    meters.SetSecondsPerPixel(1e-9);
    EXPECT_EQ(meters.GetSecondsPerPixel(), 1e-6);
    EXPECT_EQ(meters.GetSamplesPerPixel(), 1);
    meters.SetSecondsPerPixel(5);
    EXPECT_EQ(meters.GetSecondsPerPixel(), 1);
    // NaN leaves the previous value of 1 in place.
    meters.SetSecondsPerPixel(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(meters.GetSecondsPerPixel(), 1);
}

TEST(YMetersSet, LoadedSecondsPerPixelIsLimitedToTheSpeedRange)
{
    // A damaged state must not make the audio thread collect chunks of billions of samples.
    const struct
    {
        const char* text;
        double expected;
    } cases[] = {
        {"nan", 0.005}, {"-5", 1e-6}, {"1e300", 1}, {"inf", 1}, {"0.01", 0.01}, {"0", 1e-6},
    };
    for (const auto& c : cases)
    {
        YMeters meters;
        meters.SetChannelCount(2, Rate);
        YXmlItem element("Meters");
        element.SetAttribute("SecondsPerPixel", c.text);
        YXMLStoreContext load{false, &element};
        meters.StoreSettings(load);
        EXPECT_DOUBLE_EQ(meters.GetSecondsPerPixel(), c.expected) << c.text;
        // At 48000 Hz the limits give 1 to 48000 samples per chunk.
        EXPECT_LE(meters.GetSamplesPerPixel(), 48000) << c.text;
        EXPECT_GE(meters.GetSamplesPerPixel(), 1) << c.text;
    }
}

TEST(YMetersSet, SettingsRoundTripKeepsWhatTheSetDoesNotKnow)
{
    YMeters meters;
    meters.SetChannelCount(2, Rate);
    YXmlItem loaded("Meters");
    // Axis1 and the TInput sub-item are not settings of the set; the store must write them back
    // unchanged.
    loaded.SetAttribute("Axis1", "-40dB");
    loaded.SetAttribute("Enabled", "0");
    loaded.SetAttribute("SecondsPerPixel", "0.02");
    loaded.GetOrAddSubItem("TInput")->SetAttribute("Visible", "0");
    YXMLStoreContext load{false, &loaded};
    meters.StoreSettings(load);
    EXPECT_FALSE(meters.IsEnabled());
    // 0.02 s at 48000 Hz gives 960 samples per pixel.
    EXPECT_EQ(meters.GetSamplesPerPixel(), 960);

    YXmlItem stored("Meters");
    YXMLStoreContext store{true, &stored};
    meters.StoreSettings(store);
    ASSERT_NE(stored.FindAttribute("Axis1"), nullptr);
    EXPECT_EQ(stored.FindAttribute("Axis1")->Value, "-40dB");
    EXPECT_EQ(stored.FindAttribute("Enabled")->Value, "0");
    EXPECT_NEAR(stored.FindAttribute("SecondsPerPixel")->Value.ToDouble(), 0.02, 1e-12);
    ASSERT_NE(stored.FindSubItem("TInput"), nullptr);

    // Defaults are written as absence.
    YMeters fresh;
    YXmlItem empty("Meters");
    YXMLStoreContext storeFresh{true, &empty};
    fresh.StoreSettings(storeFresh);
    EXPECT_EQ(empty.FindAttribute("SecondsPerPixel"), nullptr);
    EXPECT_EQ(empty.FindAttribute("Enabled"), nullptr);
    EXPECT_EQ(empty.FindAttribute("TimeGraphStatic"), nullptr);
}
