// The frame cutter of the FFT analysers: when the hooks run, what they receive, and that a block
// allocates nothing once Init has prepared the transform.
#include "dsp/analysis/YAudioFFTReader.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
// Records the sample count at which each hook ran and the first values it saw.
class RecordingReader : public YAudioFFTReader
{
public:
    // Each entry is Position + CurrentBlock at the moment ProcessFrame ran, which is the sample
    // count at the end of the block that closed the frame; with one-sample blocks this is exact.
    std::vector<long> FrameEnds;
    std::vector<float> FirstFrameValues;
    std::vector<float> LastSpectrum;
    int Windowed = 0;
    long Fed = 0;

    // Splits samples into blocks of block samples, with the last one possibly shorter. It sets
    // Position before each Process so the hooks know where the block starts, and Fed carries the
    // running count across calls.
    void Feed(const std::vector<float>& samples, int block)
    {
        for (size_t i = 0; i < samples.size(); i += size_t(block))
        {
            const int n = int(std::min(samples.size() - i, size_t(block)));
            Position = Fed + long(i);
            CurrentBlock = n;
            Process(samples.data() + i, n);
        }
        Fed += long(samples.size());
    }

protected:
    void ProcessFrame(int frameSize, const float* frame) override
    {
        FrameEnds.push_back(Position + CurrentBlock);
        // Keeps only the first frame, so later frames cannot overwrite the values the tests check.
        if (FirstFrameValues.empty())
            FirstFrameValues.assign(frame, frame + frameSize);
    }
    void ProcessWindowedFrame(int, const float*) override { ++Windowed; }
    void ProcessSpectrum(int frameSize, const float* spectrum) override
    {
        LastSpectrum.assign(spectrum, spectrum + frameSize);
    }

private:
    long Position = 0;
    int CurrentBlock = 0;
};

std::vector<float> Ramp(int n)
{
    std::vector<float> values(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        values[size_t(i)] = float(i);
    return values;
}

TEST(YAudioFFTReader, OverlapOfThreeQuartersRunsTheHooksEveryQuarterFrame)
{
    RecordingReader reader;
    reader.FrameSize = 4096;
    reader.Overlap = 0.75;
    reader.Init();
    EXPECT_DOUBLE_EQ(reader.GetActualOverlap(), 0.75);
    // 4096 x (1 - 0.75) = 1024 samples between frames.
    EXPECT_EQ(reader.GetHop(), 1024);
    reader.Feed(Ramp(4096 + 3 * 1024), 1);
    ASSERT_EQ(reader.FrameEnds.size(), 4u);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(reader.FrameEnds[k], 4096 + long(k) * 1024);
    EXPECT_EQ(reader.Windowed, 4);
    // The first frame holds the first samples in order.
    EXPECT_EQ(reader.FirstFrameValues[0], 0.0f);
    EXPECT_EQ(reader.FirstFrameValues[4095], 4095.0f);
}

TEST(YAudioFFTReader, OverlapOfOneKeepsAllButOneSample)
{
    RecordingReader reader;
    reader.FrameSize = 256;
    reader.Overlap = 1;
    reader.Init();
    // An overlap of the whole frame would leave no hop, so it stops at 255 of 256 samples and the
    // reader hops by one sample.
    EXPECT_EQ(reader.GetOverlapSamples(), 255);
    EXPECT_EQ(reader.GetHop(), 1);
    reader.Feed(Ramp(260), 7);
    // 260 samples close frames at 256, 257, 258, 259 and 260, five in all, whatever block size
    // carries them.
    EXPECT_EQ(reader.FrameEnds.size(), 5u);
}

TEST(YAudioFFTReader, OneLargeBlockCompletesSeveralFramesAndKeepsTheRest)
{
    RecordingReader reader;
    reader.FrameSize = 4096;
    reader.Init();
    reader.Feed(Ramp(10000), 10000);
    // Two frames and a fill of 1808 match a hop of the whole frame: frames close at 4096 and 8192,
    // leaving 10000 - 8192 = 1808 samples.
    EXPECT_EQ(reader.FrameEnds.size(), 2u);
    EXPECT_EQ(reader.GetFill(), 1808);
}

TEST(YAudioFFTReader, SpectrumOfSilenceIsTheAntiDenormalOffsetEverywhere)
{
    RecordingReader reader;
    reader.FrameSize = 1024;
    reader.Init();
    reader.Feed(std::vector<float>(1024, 0.0f), 1024);
    ASSERT_EQ(reader.LastSpectrum.size(), 1024u);
    for (float v : reader.LastSpectrum)
        ASSERT_EQ(v, 1e-15f);
}

TEST(YAudioFFTReader, SpectrumIsTheTransformOfTheHannWindowedFrame)
{
    // A cosine on bin 8 of a 256-sample frame: after the Hann window the energy sits in bins 7 to 9.
    RecordingReader reader;
    reader.FrameSize = 256;
    reader.Init();
    std::vector<float> tone(256);
    for (int i = 0; i < 256; ++i)
        tone[size_t(i)] = float(std::cos(2 * std::numbers::pi * 8 * i / 256));
    reader.Feed(tone, 256);
    const std::vector<float>& s = reader.LastSpectrum;
    // Bin b is stored as an interleaved pair, with its real part at 2b and its imaginary part at
    // 2b + 1, so 256 floats hold 128 bins.
    const auto magnitude = [&s](int bin) { return std::hypot(s[size_t(2 * bin)], s[size_t(2 * bin + 1)]); };
    EXPECT_NEAR(magnitude(8), 64.0, 0.5); // 256 / 2 x the window's mean 0.5
    // The Hann window spreads the tone into each neighbouring bin at half the centre's 64.
    EXPECT_NEAR(magnitude(7), 32.0, 0.5);
    EXPECT_LT(magnitude(20), 0.05);
}

TEST(YAudioFFTReader, BlocksAfterInitAllocateNothing)
{
    YAudioFFTReader reader;
    reader.FrameSize = 2048;
    reader.Overlap = 0.5;
    reader.Init();
    std::vector<float> block(512, 0.25f);
    // Counting starts after Init, so only Process and the hooks are measured; 64 blocks of 512 are
    // 32768 samples, enough to close many 2048-sample frames.
    YAllocationCounter counting;
    for (int b = 0; b < 64; ++b)
        reader.Process(block.data(), 512);
    EXPECT_EQ(counting.GetCount(), 0);
}

TEST(YAudioFFTReader, ALargerFrameKeepsTheCollectedSamples)
{
    // The buffers grow with the frame size at Init.
    {
        RecordingReader reader;
        reader.FrameSize = 256;
        reader.Init();
        // 100 samples are collected at size 256, then Init grows the frame and must keep them at
        // its front.
        reader.Feed(Ramp(100), 100);
        reader.FrameSize = YAudioFFTReader::MaxFrameSize;
        reader.Init();
        std::vector<float> rest(size_t(YAudioFFTReader::MaxFrameSize - 100));
        for (size_t i = 0; i < rest.size(); ++i)
            rest[i] = float(100 + i);
        reader.Feed(rest, 1000);
        ASSERT_EQ(reader.FrameEnds.size(), 1u);
        const std::vector<float>& frame = reader.FirstFrameValues;
        ASSERT_EQ(frame.size(), size_t(YAudioFFTReader::MaxFrameSize));
        // Every 997th sample is checked to keep the loop short, and the last one is checked below.
        for (size_t i = 0; i < frame.size(); i += 997)
            ASSERT_EQ(frame[i], float(i)) << i;
        EXPECT_EQ(frame.back(), float(frame.size() - 1));
        EXPECT_EQ(reader.LastSpectrum.size(), frame.size());
    }
}

TEST(YAudioFFTReader, BlocksAfterInitAtTheLargestFrameAllocateNothing)
{
    YAudioFFTReader reader;
    reader.FrameSize = YAudioFFTReader::MaxFrameSize;
    reader.Init();
    std::vector<float> block(4096, 0.25f);
    // As above, counting starts after Init, so the large buffers prepared there are not counted.
    YAllocationCounter counting;
    for (int b = 0; b < 24; ++b)
        reader.Process(block.data(), 4096);
    EXPECT_EQ(counting.GetCount(), 0);
}
}
