// The AIFF and AIFF-C reader on hand-made files: the 80-bit rate, header failures, chunk
// padding, compression types and the sample layouts.
#include "AudioFileTestSupport.h"

#include "dsp/buffers/YAudioBuffer.h"
#include "dsp/files/YAIFFReader.h"
#include "dsp/files/YAudioFileLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace AudioFileTest;

namespace
{
// Builds the common chunk's payload: 16-bit channel count, a 32-bit frame count left at zero,
// 16-bit sample size, then the rate as an 80-bit extended value, which gives 18 bytes. A
// compression tag and an empty name make it 23 bytes. The tests below still expect every sample in
// the sound chunk to load with that zero count.
Bytes Common(int channels, int bits, double rate, const char* compression = nullptr)
{
    ByteWriter writer;
    writer.BE16(uint32_t(channels)).BE32(0).BE16(uint32_t(bits)).Append(Extended80(rate));
    if (compression != nullptr)
        writer.Tag(compression).Append({0}); // an empty name: a count byte, padded below
    return writer.Get();
}

// Builds the sound chunk's payload: a 32-bit offset, a 32-bit block size of zero, then offset
// filler bytes before the samples. The filler is 0xEE, so a reader that ignored the offset would
// read it as sample values and fail the checks.
Bytes Sound(const Bytes& samples, uint32_t offset = 0)
{
    ByteWriter writer;
    writer.BE32(offset).BE32(0).Fill(offset, 0xEE).Append(samples);
    return writer.Get();
}

// One chunk of a hand-made form: its four-character tag and its payload without the chunk header.
struct Chunk
{
    const char* Tag;
    Bytes Payload;
};

// Writes each chunk with padding on, then wraps them in a FORM header. The size counts the body
// plus the four bytes of the form type: one 18-byte COMM chunk gives a body of 8 + 18 = 26 and a
// FORM size of 30.
Bytes Form(const char* type, const std::vector<Chunk>& chunks)
{
    ByteWriter body;
    for (const Chunk& chunk : chunks)
        body.Chunk(chunk.Tag, chunk.Payload, true);
    ByteWriter writer;
    writer.Tag("FORM").BE32(uint32_t(body.Size() + 4)).Tag(type).Append(body.Get());
    return writer.Get();
}

LoadOutcome Load(YAudioBuffer& buffer, const Bytes& bytes)
{
    // Runs the AIFF loader on the bytes through the shared helper, so each test reads the
    // outcome's Failed, Message and Code instead of catching.
    return LoadBytes(YAudioFileLoader::LoadAIFF, buffer, bytes);
}

// The bytes followed by raw text (which may hold zero bytes).
Bytes Then(Bytes bytes, const std::string& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
    return bytes;
}
} // namespace

// Round-trips every value through the test writer and the reader, including tiny, huge and
// negative ones, and expects exact equality rather than a tolerance.
TEST(AudioFileAIFFTests, ExtendedRatesConvertExactly)
{
    for (double value : {44100.0, 48000.0, 8000.0, 22050.5, 1.0, 0.5, 1e-3, 123456.789, 1e300, -96000.0})
    {
        const Bytes bytes = Extended80(value);
        EXPECT_EQ(ReadExtended80(bytes.data()), value) << value;
    }
    const uint8_t zero[10] = {};
    EXPECT_EQ(ReadExtended80(zero), 0.0);
    // An all-ones exponent with the mantissa's top bit set is expected to read as positive
    // infinity.
    const uint8_t infinite[10] = {0x7F, 0xFF, 0x80};
    EXPECT_EQ(ReadExtended80(infinite), HUGE_VAL);
    // The sign bit and an all-ones exponent with a zero mantissa are expected to read as negative
    // infinity.
    const uint8_t negativeInfinite[10] = {0xFF, 0xFF};
    EXPECT_EQ(ReadExtended80(negativeInfinite), -HUGE_VAL);
    // 44100 as AIFF writers store it: exponent 16398, mantissa 0xAC44 at the top.
    const uint8_t stored[10] = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ReadExtended80(stored), 44100.0);
}

// The rate is rounded to a whole number: 22050.5 becomes 22051 and 7999.4 becomes 7999. Each file
// holds one 16-bit mono frame, so the load itself succeeds.
TEST(AudioFileAIFFTests, RatesRoundHalvesUp)
{
    for (const auto& [rate, expected] :
         {std::pair{22050.5, 22051.0}, std::pair{44100.0, 44100.0}, std::pair{7999.4, 7999.0}})
    {
        YAudioBuffer buffer;
        const LoadOutcome outcome =
            Load(buffer, Form("AIFF", {{"COMM", Common(1, 16, rate)}, {"SSND", Sound({0, 1})}}));
        ASSERT_FALSE(outcome.Failed) << outcome.Message;
        EXPECT_EQ(buffer.GetSampleRate(), expected);
    }
}

TEST(AudioFileAIFFTests, DamagedHeadersFailWithTheirReason)
{
    const std::string prefix = "Invalid file contents. ";
    const std::string shortRead = "Could not read required data from stream.";
    const Bytes common = Common(1, 16, 44100);
    struct Case
    {
        const char* What;
        Bytes Data;
        std::string Message;
        // Cases that give no code expect 0; only the short-read failures expect 256.
        int Code = 0;
    };
    // Each case breaks one thing. A chunk announced longer than the stream is a short read. So is
    // a file without a sound chunk, since the reader runs out while looking for one. COMM must be
    // 18 bytes, or longer with a compression type in AIFF-C. The channel count 0xFFFF is read as
    // signed, so it counts as negative. Rates below one or far above audio rates are rejected. A
    // sound chunk placed before COMM fails as having no common chunk. A sound chunk that claims 16
    // bytes but has 2 after its header fails on the samples.
    const Case cases[] = {
        {"empty", {}, shortRead, 256},
        {"RIFF",
         {'R', 'I', 'F', 'F', 0, 0, 0, 4, 'W', 'A', 'V', 'E'},
         prefix + "The stream is not an AIFF standard file."},
        {"other form", Form("8SVX", {}), prefix + "The stream is not an AIFF standard file."},
        {"no chunks", Form("AIFF", {}), shortRead, 256},
        {"no sound chunk", Form("AIFF", {{"COMM", common}}), shortRead, 256},
        {"cut common chunk", Then(Form("AIFF", {}), std::string("COMM\0\0\0\x12\0\1", 10)), shortRead, 256},
        {"small common chunk", Form("AIFF", {{"COMM", Bytes(common.begin(), common.end() - 2)}}),
         prefix + "Invalid AIFF common chunk contents."},
        {"AIFF-C without compression", Form("AIFC", {{"COMM", common}, {"SSND", Sound({})}}),
         prefix + "Invalid AIFF common chunk contents."},
        {"no channels", Form("AIFF", {{"COMM", Common(0, 16, 44100)}}), prefix + "Invalid AIFF common chunk contents."},
        {"negative channels", Form("AIFF", {{"COMM", Common(0xFFFF, 16, 44100)}}),
         prefix + "Invalid AIFF common chunk contents."},
        {"no bits", Form("AIFF", {{"COMM", Common(1, 0, 44100)}}), prefix + "Invalid AIFF common chunk contents."},
        {"no rate", Form("AIFF", {{"COMM", Common(1, 16, 0)}}), prefix + "Invalid AIFF common chunk contents."},
        {"rate below one", Form("AIFF", {{"COMM", Common(1, 16, 0.4)}}),
         prefix + "Invalid AIFF common chunk contents."},
        {"huge rate", Form("AIFF", {{"COMM", Common(1, 16, 1e12)}}), prefix + "Invalid AIFF common chunk contents."},
        {"40 bits", Form("AIFF", {{"COMM", Common(1, 40, 44100)}}), "Invalid source bitrate."},
        {"mu-law", Form("AIFC", {{"COMM", Common(1, 16, 44100, "ulaw")}}),
         prefix + "Unsupported AIFF compression type."},
        {"sound first", Form("AIFF", {{"SSND", Sound({0, 1})}, {"COMM", common}}),
         prefix + "No AIFF common chunk found."},
        {"cut sound header", Then(Form("AIFF", {{"COMM", common}}), std::string("SSND\0\0\0\x10\0\0", 10)), shortRead,
         256},
        {"short sound data",
         Then(Form("AIFF", {{"COMM", common}}), std::string("SSND\0\0\0\x10\0\0\0\0\0\0\0\0\1\2", 18)),
         prefix + "Could not load AIFF samples."},
        // A count far beyond the stream fails on the data, without allocating for it.
        {"huge sound chunk",
         Then(Form("AIFF", {{"COMM", common}}), std::string("SSND\xFF\xFF\xFF\xF0\0\0\0\0\0\0\0\0\1\2", 18)),
         prefix + "Could not load AIFF samples."},
    };
    // Every case must fail with exactly its message and code, with the case name printed on any
    // mismatch.
    for (const Case& c : cases)
    {
        YAudioBuffer buffer;
        // The buffer first gets a format with 10 frames, so the zero length checked below shows
        // that a failed load does not leave the earlier contents in place.
        buffer.SetFormat(2, 10, true, 48000.0);
        const LoadOutcome outcome = Load(buffer, c.Data);
        EXPECT_TRUE(outcome.Failed) << c.What;
        EXPECT_EQ(outcome.Message, c.Message) << c.What;
        EXPECT_EQ(outcome.Code, c.Code) << c.What;
        EXPECT_EQ(buffer.GetLength(), 0) << c.What;
    }
}

// Every integer depth is scaled by the largest positive value of its container, so the most
// negative sample falls a little below -1. Floating-point compressions pass values through
// unscaled, even beyond ±1.
TEST(AudioFileAIFFTests, SampleLayouts)
{
    struct Case
    {
        const char* What;
        const char* Type;
        Bytes Common;
        Bytes Samples;
        bool FloatingPoint;
        std::vector<float> Channel0;
    };
    ByteWriter s16be, s16le, s24be, s32be, fl32, fl64, s12;
    s16be.BE16(0x7FFF).BE16(0x8000);
    s16le.LE16(0x7FFF).LE16(0x8000);
    // 24-bit big-endian: 0x400000 (4194304) then 0xFFFFFF, which is -1.
    s24be.BE16(0x4000).Append({0}).BE16(0xFFFF).Append({0xFF});
    s32be.BE32(0x40000000).BE32(0xFFFFFFFF);
    fl32.BE32(0x3E800000).BE32(0xC0000000);                 // 0.25, -2
    fl64.BE32(0x3FE00000).BE32(0).BE32(0xBFD00000).BE32(0); // 0.5, -0.25
    // A 12-bit sample sits in the top of a 16-bit word: 0x7FF0 is 32752, and the expected value
    // divides it by 32767 rather than by a 12-bit full scale.
    s12.BE16(0x7FF0).BE16(0x8000);
    // The 8-bit case shows signed bytes: 0x80 is -128, giving -128/127. The sowt case uses the
    // little-endian words, and the others big-endian. in32 matches plain 32-bit AIFF. fl32 and
    // FL32 are both accepted, and fl64 is narrowed to float.
    const Case cases[] = {
        {"8-bit signed",
         "AIFF",
         Common(1, 8, 8000),
         {0x7F, 0x80, 0x00, 0x01},
         false,
         {1.0f, -128.0f / 127.0f, 0.0f, 1.0f / 127.0f}},
        {"16-bit", "AIFF", Common(1, 16, 8000), s16be.Get(), false, {1.0f, -32768.0f / 32767.0f}},
        {"12-bit in 16", "AIFF", Common(1, 12, 8000), s12.Get(), false, {32752.0f / 32767.0f, -32768.0f / 32767.0f}},
        {"24-bit", "AIFF", Common(1, 24, 8000), s24be.Get(), false, {4194304.0f / 8388607.0f, -1.0f / 8388607.0f}},
        {"32-bit integers",
         "AIFF",
         Common(1, 32, 8000),
         s32be.Get(),
         false,
         {float(1073741824.0 / 2147483647.0), float(-1.0 / 2147483647.0)}},
        {"NONE", "AIFC", Common(1, 16, 8000, "NONE"), s16be.Get(), false, {1.0f, -32768.0f / 32767.0f}},
        {"twos", "AIFC", Common(1, 16, 8000, "twos"), s16be.Get(), false, {1.0f, -32768.0f / 32767.0f}},
        {"sowt", "AIFC", Common(1, 16, 8000, "sowt"), s16le.Get(), false, {1.0f, -32768.0f / 32767.0f}},
        {"in32",
         "AIFC",
         Common(1, 32, 8000, "in32"),
         s32be.Get(),
         false,
         {float(1073741824.0 / 2147483647.0), float(-1.0 / 2147483647.0)}},
        {"fl32", "AIFC", Common(1, 32, 8000, "fl32"), fl32.Get(), true, {0.25f, -2.0f}},
        {"FL32", "AIFC", Common(1, 32, 8000, "FL32"), fl32.Get(), true, {0.25f, -2.0f}},
        {"fl64", "AIFC", Common(1, 64, 8000, "fl64"), fl64.Get(), true, {0.5f, -0.25f}},
    };
    for (const Case& c : cases)
    {
        YAudioBuffer buffer;
        const LoadOutcome outcome = Load(buffer, Form(c.Type, {{"COMM", c.Common}, {"SSND", Sound(c.Samples)}}));
        ASSERT_FALSE(outcome.Failed) << c.What << ": " << outcome.Message;
        // Only the float compressions should mark the buffer as floating point, and integer
        // layouts of every depth should not.
        EXPECT_EQ(buffer.FloatingPoint, c.FloatingPoint) << c.What;
        EXPECT_EQ(buffer.GetSampleRate(), 8000.0) << c.What;
        // The frame count in COMM is zero, so this length must come from the bytes of the sound
        // chunk: one sample each for mono.
        ASSERT_EQ(buffer.GetLength(), int(c.Channel0.size())) << c.What;
        for (size_t i = 0; i < c.Channel0.size(); ++i)
            EXPECT_FLOAT_EQ(buffer.GetChannel(0)[i], c.Channel0[i]) << c.What << " sample " << i;
    }
}

TEST(AudioFileAIFFTests, OddChunksArePaddedAndTheSoundOffsetSkipped)
{
    ByteWriter samples;
    // The negative values wrap to uint32_t. The test expects them to read back as -1000 and -2000,
    // so the low 16 bits must hold the two's-complement pattern.
    samples.BE16(1000).BE16(uint32_t(-1000)).BE16(2000).BE16(uint32_t(-2000));
    // An odd annotation before the common chunk, an odd AIFF-C common chunk (a compression
    // name of two characters) and a sound chunk whose samples start four bytes in.
    ByteWriter common;
    // The name is a count byte 2 followed by two characters, so COMM is 18 + 4 + 3 = 25 bytes.
    // That odd size needs a pad byte before the next chunk. ANNO (3 bytes) and APPL (1 byte) are
    // odd too.
    common.Append(Common(2, 16, 32000)).Tag("NONE").Append({2, 'n', 'o'});
    const Bytes bytes = Form(
        "AIFC", {{"ANNO", {'o', 'd', 'd'}}, {"COMM", common.Get()}, {"APPL", {1}}, {"SSND", Sound(samples.Get(), 4)}});
    YAudioBuffer buffer;
    const LoadOutcome outcome = Load(buffer, bytes);
    ASSERT_FALSE(outcome.Failed) << outcome.Message;
    // Two channels interleaved frame by frame: frame 0 is (1000, -1000) and frame 1 is (2000,
    // -2000), each scaled by 1/32767.
    ASSERT_EQ(buffer.GetChannelCount(), 2);
    ASSERT_EQ(buffer.GetLength(), 2);
    EXPECT_EQ(buffer.GetSampleRate(), 32000.0);
    EXPECT_EQ(buffer.BitsPerSample, 16);
    EXPECT_FLOAT_EQ(buffer.GetChannel(0)[0], 1000.0f / 32767.0f);
    EXPECT_FLOAT_EQ(buffer.GetChannel(1)[0], -1000.0f / 32767.0f);
    EXPECT_FLOAT_EQ(buffer.GetChannel(0)[1], 2000.0f / 32767.0f);
    EXPECT_FLOAT_EQ(buffer.GetChannel(1)[1], -2000.0f / 32767.0f);
}

TEST(AudioFileAIFFTests, TenChannelsKeepTheFirstEight)
{
    ByteWriter samples;
    // Interleaved frames of ten channels, where each value is channel × 100 + frame: channel 7 of
    // frame 1 holds 701.
    for (int frame = 0; frame < 2; ++frame)
        for (int c = 0; c < 10; ++c)
            samples.BE16(uint32_t(c * 100 + frame));
    YAudioBuffer buffer;
    const LoadOutcome outcome =
        Load(buffer, Form("AIFF", {{"COMM", Common(10, 16, 44100)}, {"SSND", Sound(samples.Get())}}));
    ASSERT_FALSE(outcome.Failed) << outcome.Message;
    // Only eight channels are kept, so reading must step over channels 8 and 9 in each frame.
    // Checking frame 1 shows that the step is ten samples and not eight.
    ASSERT_EQ(buffer.GetChannelCount(), 8);
    ASSERT_EQ(buffer.GetLength(), 2);
    for (int c = 0; c < 8; ++c)
        EXPECT_FLOAT_EQ(buffer.GetChannel(c)[1], float(c * 100 + 1) / 32767.0f);
}

// A sound chunk with only its 8-byte header is a valid file of zero frames and not a failure.
TEST(AudioFileAIFFTests, AnEmptySoundChunkGivesNoFrames)
{
    YAudioBuffer buffer;
    const LoadOutcome outcome = Load(buffer, Form("AIFF", {{"COMM", Common(2, 16, 44100)}, {"SSND", Sound({})}}));
    ASSERT_FALSE(outcome.Failed) << outcome.Message;
    EXPECT_EQ(buffer.GetLength(), 0);
}
