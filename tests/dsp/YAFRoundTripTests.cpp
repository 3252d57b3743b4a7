// Samples written as YAF files come back through the audio file loader, by the "yaf"
// extension and as the third reader tried for other names.
#include "AudioFileTestSupport.h"

#include "dsp/buffers/YAudioBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

using namespace AudioFileTest;

namespace
{
// The planes of a buffer as YAF integers for the scale.
std::vector<std::vector<int32_t>> ToPlanes(const YAudioBuffer& buffer, float scale)
{
    std::vector<std::vector<int32_t>> planes;
    for (int c = 0; c < buffer.GetChannelCount(); ++c)
    {
        std::vector<int32_t> plane;
        for (int i = 0; i < buffer.GetLength(); ++i)
        {
            // Divides by the scale and multiplies by 2147483647, so ±scale maps to ±2147483647:
            // 0.25 at scale 0.25 gives 2147483647. The clamp keeps any rounding beyond ±1 inside
            // int32.
            const double value = std::round(buffer.GetChannel(c)[i] / double(scale) * 2147483647.0);
            plane.push_back(int32_t(std::clamp(value, double(INT32_MIN), double(INT32_MAX))));
        }
        planes.push_back(plane);
    }
    return planes;
}
} // namespace

TEST(YAFRoundTripTests, SamplesComeBackWithTheirScale)
{
    TempFolder folder;
    for (const auto& [name, scale] :
         {std::pair{"level.yaf", 1.0f}, std::pair{"quiet.YAF", 0.25f}, std::pair{"loud.sample", 4.0f}})
    {
        // A ramp over the scale's range, a second channel reversed.
        YAudioBuffer source;
        // 257 samples put i = 128 at zero and the ends at -scale and exactly +scale, since
        // (256-128)/128 = 1.
        source.SetFormat(2, 257, false, 88200.0);
        for (int i = 0; i < 257; ++i)
        {
            source.GetChannel(0)[i] = scale * float(i - 128) / 128.0f;
            source.GetChannel(1)[i] = -source.GetChannel(0)[i];
        }
        // quiet.YAF checks an upper-case extension. loud.sample has no yaf extension, so the file
        // loader has to find it through the readers it tries in turn.
        WriteBytes(folder.File(name), MakeYAF(88200, ToPlanes(source, scale), scale));

        YAudioBuffer loaded;
        const LoadOutcome outcome = LoadFile(loaded, folder.File(name));
        ASSERT_FALSE(outcome.Failed) << name << ": " << outcome.Message;
        EXPECT_EQ(loaded.GetSampleRate(), 88200.0) << name;
        // LevelScale carries the scale written in the file.
        EXPECT_EQ(loaded.LevelScale, scale) << name;
        EXPECT_EQ(loaded.BitsPerSample, 32) << name;
        ASSERT_EQ(loaded.GetChannelCount(), 2) << name;
        ASSERT_EQ(loaded.GetLength(), 257) << name;
        // The tolerance grows with the scale, since one integer step is worth scale/2147483647.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 257; ++i)
                ASSERT_NEAR(loaded.GetChannel(c)[i], source.GetChannel(c)[i], 1e-7 * scale)
                    << name << " channel " << c << " sample " << i;
    }
}

TEST(YAFRoundTripTests, ARecordingSurvivesTheRoundTrip)
{
    TempFolder folder;
    const std::string wav = folder.File("recording.wav");
    // Depends on the sox command producing a 3-channel, 24-bit, 48 kHz file of 0.05 s.
    ASSERT_TRUE(
        RunTool("sox -D -r 48000 -c 3 -n -b 24 '" + wav + "' synth 0.05 sine 200-3000 whitenoise square 440 vol 0.9"));
    YAudioBuffer recording;
    const LoadOutcome first = LoadFile(recording, wav);
    ASSERT_FALSE(first.Failed) << first.Message;

    // The loaded recording becomes YAF planes at scale 1, so the second load is compared with the
    // first load, not with the WAV bytes.
    WriteBytes(folder.File("recording.yaf"), MakeYAF(48000, ToPlanes(recording, 1.0f), 1.0f));
    YAudioBuffer loaded;
    const LoadOutcome second = LoadFile(loaded, folder.File("recording.yaf"));
    ASSERT_FALSE(second.Failed) << second.Message;
    ASSERT_EQ(loaded.GetChannelCount(), 3);
    ASSERT_EQ(loaded.GetLength(), recording.GetLength());
    EXPECT_EQ(loaded.GetSampleRate(), 48000.0);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < loaded.GetLength(); ++i)
            ASSERT_NEAR(loaded.GetChannel(c)[i], recording.GetChannel(c)[i], 1e-7)
                << "channel " << c << " sample " << i;
}

TEST(YAFRoundTripTests, TenPlanesKeepTheFirstEight)
{
    std::vector<std::vector<int32_t>> planes;
    for (int c = 0; c < 10; ++c)
        planes.push_back({c << 24, -(c << 24)});
    TempFolder folder;
    WriteBytes(folder.File("ten.yaf"), MakeYAF(44100, planes, 1.0f));
    YAudioBuffer loaded;
    ASSERT_FALSE(LoadFile(loaded, folder.File("ten.yaf")).Failed);
    ASSERT_EQ(loaded.GetChannelCount(), 8);
    for (int c = 0; c < 8; ++c)
        EXPECT_FLOAT_EQ(loaded.GetChannel(c)[1], float(-(c << 24) / 2147483647.0));
}

TEST(YAFRoundTripTests, DamagedFilesFailThroughTheLoader)
{
    const Bytes good = MakeYAF(44100, {{1, 2, 3, 4}}, 1.0f);
    Bytes hugeCount = good;
    // Bytes 44 to 47, the frame count per the case name, become 0x7FFFFFFF little-endian, far
    // beyond the 4 samples present.
    hugeCount[44] = hugeCount[45] = hugeCount[46] = 0xFF;
    hugeCount[47] = 0x7F;
    struct Case
    {
        const char* What;
        Bytes Data;
        std::string Message;
    };
    const std::string prefix = "Invalid file contents. ";
    // 59 bytes is one short of a full header. The YAF reader's reasons reach the caller through
    // LoadFile with the shared prefix.
    const Case cases[] = {
        {"59 bytes", Bytes(good.begin(), good.begin() + 59), prefix + "No YAF header found."},
        {"cut samples", Bytes(good.begin(), good.end() - 1), prefix + "Could not load samples."},
        {"huge frame count", hugeCount, prefix + "Could not load samples."},
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        WriteBytes(folder.File("damaged.yaf"), c.Data);
        YAudioBuffer buffer;
        EXPECT_EQ(LoadFile(buffer, folder.File("damaged.yaf")).Message, c.Message) << c.What;
        // Under another name every reader fails.
        WriteBytes(folder.File("damaged.bin"), c.Data);
        // Without the yaf extension every reader fails, and the result is one unknown-format
        // message naming the path instead of any reader's reason.
        EXPECT_EQ(LoadFile(buffer, folder.File("damaged.bin")).Message,
                  "Unknown audio format " + folder.File("damaged.bin") + ".")
            << c.What;
    }
}
