/*
 * Builds YAF files by hand in memory and checks LoadYAF against them. Each file is a 60-byte
 * header starting with "YAF1", holding a little-endian 32-bit sample rate, channel count and frame
 * count plus the bits of a float level scale. One plane of 32-bit samples per channel follows the
 * header. Load runs the loader over a memory stream and turns a thrown YException into its
 * message, so each test compares an empty string for success or the exact reason for failure.
 * Successful loads are checked for format, scaling and how far the stream was read, and failed
 * ones must leave the buffer empty.
 */
#include "dsp/buffers/YAudioBuffer.h"

#include "foundation/core/YException.h"
#include "streams/memory/YMemoryStream.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Writes the value least significant byte first into four existing bytes starting at at, so the
// vector must already be large enough.
void PutInt32(std::vector<uint8_t>& bytes, size_t at, int32_t value)
{
    const uint32_t bits = uint32_t(value);
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(bits >> (8 * i));
}

std::vector<uint8_t> YAFHeader(int32_t rate, int32_t channels, int32_t frames, float scale)
{
    // Bytes not set below keep the 0xAB fill, so the loader is only shown to depend on the magic
    // and the four fields.
    std::vector<uint8_t> bytes(60, 0xAB);
    std::memcpy(bytes.data(), "YAF1", 4);
    PutInt32(bytes, 36, rate);
    PutInt32(bytes, 40, channels);
    PutInt32(bytes, 44, frames);
    int32_t scaleBits;
    // The float's bit pattern is copied into an integer rather than converted, so the scale is
    // stored exactly.
    std::memcpy(&scaleBits, &scale, 4);
    PutInt32(bytes, 48, scaleBits);
    return bytes;
}

void AppendSample(std::vector<uint8_t>& bytes, int32_t value)
{
    bytes.resize(bytes.size() + 4);
    PutInt32(bytes, bytes.size() - 4, value);
}

// Loads the bytes and answers the error message, empty when loading succeeded.
std::string Load(YAudioBuffer& buffer, const std::vector<uint8_t>& bytes, YMemoryStream* stream = nullptr)
{
    // A stream passed in by the caller lets a test inspect the read position after loading;
    // otherwise a local stream is used.
    YMemoryStream local;
    YMemoryStream& source = stream != nullptr ? *stream : local;
    source.SetData(bytes.data(), int(bytes.size()));
    try
    {
        buffer.LoadYAF(source);
    }
    catch (const YException& e)
    {
        // Load failures are expected to carry code 0 and no context, only a message.
        EXPECT_EQ(e.GetCode(), 0);
        EXPECT_TRUE(e.GetContext().IsEmpty());
        return e.GetMessage().ToStdString();
    }
    return {};
}
}

TEST(YAudioBufferYAFTests, LoadsPlanarSamplesWithTheScale)
{
    std::vector<uint8_t> bytes = YAFHeader(48000, 2, 3, 0.5f);
    // Planar order: these three samples form channel 0 and the next three form channel 1.
    for (int32_t v : {INT32_MAX, 0, -1073741824})
        AppendSample(bytes, v);
    for (int32_t v : {1, 2, 3})
        AppendSample(bytes, v);

    YAudioBuffer buffer;
    EXPECT_EQ(Load(buffer, bytes), "");
    EXPECT_EQ(buffer.GetChannelCount(), 2);
    EXPECT_EQ(buffer.GetLength(), 3);
    EXPECT_EQ(buffer.GetSampleRate(), 48000.0);
    EXPECT_EQ(buffer.LevelScale, 0.5f);
    EXPECT_EQ(buffer.BitsPerSample, 32);
    // Samples are divided by 2147483647 and multiplied by the scale. INT32_MAX at scale 0.5 gives
    // exactly 0.5, and -1073741824 gives about -0.25.
    EXPECT_EQ(buffer.GetChannel(0)[0], 0.5f);
    EXPECT_EQ(buffer.GetChannel(0)[1], 0.0f);
    EXPECT_FLOAT_EQ(buffer.GetChannel(0)[2], -0.25f);
    EXPECT_FLOAT_EQ(buffer.GetChannel(1)[2], float(3 * 0.5 / 2147483647.0));
    // Index 3 lies past the three frames, so it reads the trailing zero guard.
    EXPECT_EQ(buffer.GetChannel(1)[3], 0.0f);
}

TEST(YAudioBufferYAFTests, MostNegativeSampleAtFullScaleIsMinusOne)
{
    // INT32_MIN is one step larger in magnitude than INT32_MAX, yet at scale 1 it must load as
    // exactly -1.
    std::vector<uint8_t> bytes = YAFHeader(44100, 1, 1, 1.0f);
    AppendSample(bytes, INT32_MIN);
    YAudioBuffer buffer;
    EXPECT_EQ(Load(buffer, bytes), "");
    EXPECT_EQ(buffer.GetChannel(0)[0], -1.0f);
}

TEST(YAudioBufferYAFTests, TenChannelsKeepTheFirstEightPlanes)
{
    std::vector<uint8_t> bytes = YAFHeader(44100, 10, 2, 1.0f);
    for (int c = 0; c < 10; ++c)
        for (int i = 0; i < 2; ++i)
            AppendSample(bytes, (c + 1) * 1000000);

    YMemoryStream stream;
    YAudioBuffer buffer;
    EXPECT_EQ(Load(buffer, bytes, &stream), "");
    // Only eight planes are kept, and the stream stops at 60 + 8 * 2 * 4 = 124, so the last two
    // planes are never read. Channel 7 held (7 + 1) * 1000000, which gives 8e6 / 2147483647.
    EXPECT_EQ(buffer.GetChannelCount(), 8);
    EXPECT_FLOAT_EQ(buffer.GetChannel(7)[1], float(8e6 / 2147483647.0));
    EXPECT_EQ(stream.GetPosition(), 60 + 8 * 2 * 4);
}

TEST(YAudioBufferYAFTests, DamagedFilesFailWithTheirReason)
{
    // A valid one-channel file of two frames, from which most of the damaged cases are cut.
    std::vector<uint8_t> valid = YAFHeader(44100, 1, 2, 1.0f);
    AppendSample(valid, 1);
    AppendSample(valid, 2);

    struct Case
    {
        const char* What;
        std::vector<uint8_t> Bytes;
        const char* Reason;
    };
    std::vector<uint8_t> badMagic = valid;
    // Changing the last magic character keeps a full-length header, which is rejected as invalid
    // rather than missing.
    badMagic[3] = '2';
    std::vector<Case> cases = {
        {"59 bytes", std::vector<uint8_t>(valid.begin(), valid.begin() + 59), "No YAF header found."},
        {"empty", {}, "No YAF header found."},
        {"magic", badMagic, "Invalid YAF header."},
        {"no frames", YAFHeader(44100, 1, 0, 1.0f), "Invalid YAF header."},
        {"no channels", YAFHeader(44100, 0, 2, 1.0f), "Invalid YAF header."},
        {"negative rate", YAFHeader(-1, 1, 2, 1.0f), "Invalid YAF header."},
        {"short samples", std::vector<uint8_t>(valid.begin(), valid.end() - 1), "Could not load samples."},
        // Counts far beyond the data must fail on the data, without allocating for them.
        {"huge counts", YAFHeader(44100, 8, INT_MAX, 1.0f), "Could not load samples."},
    };
    for (Case& c : cases)
    {
        YAudioBuffer buffer;
        // Each buffer starts formatted, so the test can show that a failed load clears it to
        // length 0 with no channel memory.
        buffer.SetFormat(2, 16, true, 96000.0);
        // Every message is the fixed prefix followed by the case's reason. A 59-byte file, one
        // byte short of a header, counts as having no header.
        EXPECT_EQ(Load(buffer, c.Bytes), std::string("Invalid file contents. ") + c.Reason) << c.What;
        EXPECT_EQ(buffer.GetLength(), 0) << c.What;
        EXPECT_EQ(buffer.GetChannel(0), nullptr) << c.What;
    }
}
