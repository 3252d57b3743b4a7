// The MPEG audio reader on streams whose frames change their channel count, and on bytes
// that hold no frame at all.
#include "AudioFileTestSupport.h"

#include "dsp/buffers/YAudioBuffer.h"
#include "dsp/files/YAudioFileLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace AudioFileTest;

namespace
{
// An MP3 file made by sox; empty when sox cannot write MP3.
Bytes MakeMP3(const TempFolder& folder, int channels, const char* sound)
{
    // Every call reuses one file name, and its bytes are read back before the next call overwrites
    // it.
    const std::string path = folder.File("made.mp3");
    if (!RunTool("sox -D -r 44100 -c " + std::to_string(channels) + " -n '" + path + "' synth 0.1 " + sound +
                 " vol 0.8"))
        return {};
    return ReadBytes(path);
}

YAudioBuffer* Decode(YAudioBuffer& buffer, const Bytes& bytes)
{
    // A thrown error is recorded as a test failure, and the pointer returned is just the buffer
    // that was passed in.
    const LoadOutcome outcome = LoadBytes(YAudioFileLoader::LoadMP3, buffer, bytes);
    EXPECT_FALSE(outcome.Failed) << outcome.Message;
    return &buffer;
}

// The largest absolute difference over the first count samples of the two arrays, widened to
// double.
double MaximumDifference(const float* a, const float* b, int count)
{
    double largest = 0.0;
    for (int i = 0; i < count; ++i)
        largest = std::max(largest, double(std::fabs(a[i] - b[i])));
    return largest;
}

class AudioFileMP3Tests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SoxHasMP3()) << "sox cannot write MP3: install libsox-fmt-mp3 (scripts/deps.sh)";
        Mono = MakeMP3(Folder, 1, "sine 500");
        Stereo = MakeMP3(Folder, 2, "sine 300 sine 700");
        ASSERT_FALSE(Mono.empty());
        ASSERT_FALSE(Stereo.empty());
        // The two streams, decoded alone, are the references for the joined streams in the tests.
        Decode(MonoAlone, Mono);
        Decode(StereoAlone, Stereo);
        ASSERT_EQ(MonoAlone.GetChannelCount(), 1);
        ASSERT_EQ(StereoAlone.GetChannelCount(), 2);
    }

    TempFolder Folder;
    Bytes Mono, Stereo;
    YAudioBuffer MonoAlone, StereoAlone;
};
} // namespace

TEST_F(AudioFileMP3Tests, MonoFramesBeforeStereoOnesPlayOnBothSides)
{
    Bytes joined = Mono;
    joined.insert(joined.end(), Stereo.begin(), Stereo.end());
    YAudioBuffer buffer;
    Decode(buffer, joined);
    const int monoLength = MonoAlone.GetLength();
    const int stereoLength = StereoAlone.GetLength();
    // A stream that starts mono and turns stereo gives two channels, and its length is the sum of
    // the two parts.
    ASSERT_EQ(buffer.GetChannelCount(), 2);
    ASSERT_EQ(buffer.GetLength(), monoLength + stereoLength);
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ(MaximumDifference(buffer.GetChannel(c), MonoAlone.GetChannel(0), monoLength), 0.0);
        // The decoder's filter state carries over the join: compare from the third frame on.
        const int settled = 2 * 1152;
        // 1152 is the number of samples in one Layer III frame at this rate, so skipping two
        // frames' worth starts the comparison at the third frame.
        EXPECT_LT(MaximumDifference(buffer.GetChannel(c) + monoLength + settled, StereoAlone.GetChannel(c) + settled,
                                    stereoLength - settled),
                  1e-4);
    }
}

TEST_F(AudioFileMP3Tests, MonoFramesAfterStereoOnesPlayOnBothSides)
{
    Bytes joined = Stereo;
    joined.insert(joined.end(), Mono.begin(), Mono.end());
    YAudioBuffer buffer;
    Decode(buffer, joined);
    const int monoLength = MonoAlone.GetLength();
    const int stereoLength = StereoAlone.GetLength();
    ASSERT_EQ(buffer.GetChannelCount(), 2);
    ASSERT_EQ(buffer.GetLength(), stereoLength + monoLength);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ(MaximumDifference(buffer.GetChannel(c), StereoAlone.GetChannel(c), stereoLength), 0.0);
    // After the switch back to mono, the two channels carry identical samples.
    EXPECT_EQ(MaximumDifference(buffer.GetChannel(0) + stereoLength, buffer.GetChannel(1) + stereoLength, monoLength),
              0.0);
}

TEST(AudioFileMP3NoFrameTests, BytesWithoutFramesGiveAnEmptyBuffer)
{
    Bytes noise(5000);
    uint32_t state = 99;
    for (uint8_t& byte : noise)
    {
        // A linear congruential generator with a fixed seed gives the same noise on every run, and
        // each byte takes bits 16 to 23 of the state.
        state = state * 214013u + 2531011u;
        byte = uint8_t(state >> 16);
    }
    for (const Bytes& bytes : {Bytes{}, Bytes(3000, 0), noise})
    {
        YAudioBuffer buffer;
        // A non-empty format set beforehand shows that the reader leaves the buffer with zero
        // frames instead of keeping its old length.
        buffer.SetFormat(2, 100, true, 48000.0);
        const LoadOutcome outcome = LoadBytes(YAudioFileLoader::LoadMP3, buffer, bytes);
        EXPECT_FALSE(outcome.Failed) << outcome.Message;
        EXPECT_EQ(buffer.GetLength(), 0);
    }

    TempFolder folder;
    WriteBytes(folder.File("noise.mp3"), noise);
    YAudioBuffer buffer;
    // The stream reader itself does not fail on bytes without frames. Loading by file name is what
    // turns zero frames into the empty-file error.
    EXPECT_EQ(LoadFile(buffer, folder.File("noise.mp3")).Message, "Empty audio file.");
}
