// The WAV reader on hand-made files: every header failure, chunk skipping, the extensible
// format and the sample layouts.
#include "AudioFileTestSupport.h"

#include "dsp/buffers/YAudioBuffer.h"
#include "dsp/files/YAudioFileLoader.h"
#include "foundation/core/YException.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>

using namespace AudioFileTest;

namespace
{
// Fourteen bytes that ExtensibleFormat writes after the two-byte sub-format tag, so tag and tail
// together fill 16 bytes.
constexpr uint8_t SubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Builds a plain 16-byte format chunk body: tag, channels, rate, then the byte rate and block size
// derived from them. Format(1, 2, 22050, 16) gives a byte rate of 22050*2*16/8 = 88200 and a block
// size of 4. The arithmetic is unsigned integer division, so sizes below a byte truncate: 4-bit
// mono gives a block size of 0.
Bytes Format(uint32_t tag, uint32_t channels, uint32_t rate, uint32_t bits)
{
    ByteWriter writer;
    writer.LE16(tag).LE16(channels).LE32(rate).LE32(rate * channels * bits / 8);
    writer.LE16(channels * bits / 8).LE16(bits);
    return writer.Get();
}

// Tags the plain body 0xFFFE and appends an extension whose size field is 22. The 22 bytes that
// follow are the bits again (2), a 32-bit 3 (4), the real tag (2) and SubFormatTail (14), so the
// whole body is 40 bytes.
Bytes ExtensibleFormat(uint32_t subTag, uint32_t channels, uint32_t rate, uint32_t bits)
{
    ByteWriter writer;
    writer.Append(Format(0xFFFE, channels, rate, bits)).LE16(22).LE16(bits).LE32(3);
    writer.LE16(subTag).Append(Bytes(SubFormatTail, SubFormatTail + 14));
    return writer.Get();
}

using Chunk = std::pair<const char*, Bytes>;

// Chunks go out in the order given, which lets a test put data before format. The RIFF size counts
// the chunk bodies plus the 4 bytes of the WAVE tag.
Bytes Wave(const std::vector<Chunk>& chunks)
{
    ByteWriter body;
    for (const Chunk& chunk : chunks)
        body.Chunk(chunk.first, chunk.second, false);
    ByteWriter writer;
    writer.Tag("RIFF").LE32(uint32_t(body.Size() + 4)).Tag("WAVE").Append(body.Get());
    return writer.Get();
}

// Negative ints wrap through uint32_t, so -100 reaches LE16 as 0xFFFFFF9C. The tests then expect
// the two low bytes, 0xFF9C, to read back as -100.
Bytes Samples16(std::initializer_list<int> values)
{
    ByteWriter writer;
    for (int v : values)
        writer.LE16(uint32_t(v));
    return writer.Get();
}

// Every test in this file calls the WAV reader directly rather than going through extension
// lookup.
LoadOutcome Load(YAudioBuffer& buffer, const Bytes& bytes)
{
    return LoadBytes(YAudioFileLoader::LoadWAV, buffer, bytes);
}

// Takes the first vector by value, so a const base such as riff can be extended without being
// changed.
Bytes Append(Bytes bytes, const Bytes& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
    return bytes;
}
} // namespace

TEST(AudioFileWAVTests, DamagedHeadersFailWithTheirReason)
{
    // 16-bit mono PCM at 44100 Hz, the format most cases below build on.
    const Bytes format = Format(1, 1, 44100, 16);
    // A bare 12-byte RIFF/WAVE header with a size field of zero and no chunks after it.
    const Bytes riff = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    // The header plus one complete format chunk and nothing after it, so the walk runs out while
    // looking for the next chunk.
    const Bytes withFormat = Append(riff, ByteWriter().Chunk("fmt ", format, false).Get());
    const std::string prefix = "Invalid file contents. ";
    struct Case
    {
        const char* What;
        Bytes Data;
        std::string Message;
    };
    // Each case breaks one step of the header walk, and the expected message names that step.
    // Bitrate failures carry no prefix. "cut format" holds 8 of the 16 format bytes. An
    // unknown-chunk length of 0xFFFFFFFE reads as -2 and is rejected. 0x7FFFFFFF is accepted but
    // skips past the stream, so the next identifier is missing. A data length of 0x80000000 reads
    // as negative. 0x7FFFFFF0 is positive but far longer than the 2 bytes present.
    const Case cases[] = {
        {"empty", {}, prefix + "No WAVe header found."},
        {"11 bytes", Bytes(riff.begin(), riff.end() - 1), prefix + "No WAVe header found."},
        {"RIFX", Append({'R', 'I', 'F', 'X'}, Bytes(riff.begin() + 4, riff.end())),
         prefix + "The stream is not a RIFF standard file."},
        {"AVI", Append(Bytes(riff.begin(), riff.begin() + 8), {'A', 'V', 'I', ' '}), prefix + "Note a WAVe file."},
        {"no chunk", riff, prefix + "No chunk identifier found."},
        {"cut identifier", Append(riff, {'f', 'm'}), prefix + "No chunk identifier found."},
        {"no data chunk", withFormat, prefix + "No chunk identifier found."},
        {"cut format", Append(riff, {'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0}), prefix + "No format chunk found."},
        {"ADPCM", Wave({{"fmt ", Format(2, 1, 44100, 4)}}), prefix + "Invalid WAVe file format tag contents."},
        {"extensible ADPCM", Wave({{"fmt ", ExtensibleFormat(2, 1, 44100, 16)}}),
         prefix + "Invalid WAVe file format tag contents."},
        {"extensible without extension", Wave({{"fmt ", Format(0xFFFE, 1, 44100, 16)}}),
         prefix + "Invalid WAVe file format tag contents."},
        {"short format chunk", Wave({{"fmt ", Bytes(format.begin(), format.end() - 2)}, {"data", Samples16({1})}}),
         prefix + "Invalid WAVe format chunk contents."},
        {"no channels", Wave({{"fmt ", Format(1, 0, 44100, 16)}}), prefix + "Invalid WAVe format chunk contents."},
        {"4 bits", Wave({{"fmt ", Format(1, 1, 44100, 4)}}), prefix + "Invalid WAVe format chunk contents."},
        {"no rate", Wave({{"fmt ", Format(1, 1, 0, 16)}}), prefix + "Invalid WAVe format chunk contents."},
        {"40 bits", Wave({{"fmt ", Format(1, 1, 44100, 40)}}), "Invalid source bitrate."},
        {"16-bit floats", Wave({{"fmt ", Format(3, 1, 44100, 16)}}), "Invalid source bitrate."},
        {"data first", Wave({{"data", Samples16({1, 2})}, {"fmt ", format}}), prefix + "No format chunk found."},
        {"cut data length", Append(withFormat, {'d', 'a', 't', 'a', 4, 0}), prefix + "No data chunk length found."},
        {"empty data", Wave({{"fmt ", format}, {"data", {}}}), prefix + "Invalid data chunk length."},
        {"negative data length", Append(withFormat, {'d', 'a', 't', 'a', 0, 0, 0, 0x80, 1, 2}),
         prefix + "Invalid data chunk length."},
        {"cut unknown chunk", Append(riff, {'L', 'I', 'S', 'T', 4}), prefix + "No unknown chunk length found."},
        {"negative unknown chunk", Append(riff, {'L', 'I', 'S', 'T', 0xFE, 0xFF, 0xFF, 0xFF}),
         prefix + "Invalid unknown chunk length."},
        {"largest unknown chunk", Append(riff, {'L', 'I', 'S', 'T', 0xFF, 0xFF, 0xFF, 0x7F}),
         prefix + "No chunk identifier found."},
        {"short samples", Append(withFormat, {'d', 'a', 't', 'a', 8, 0, 0, 0, 1, 2, 3}),
         prefix + "Could not load WAV samples."},
        // A count far beyond the stream fails on the data, without allocating for it.
        {"huge data length", Append(withFormat, {'d', 'a', 't', 'a', 0xF0, 0xFF, 0xFF, 0x7F, 1, 2}),
         prefix + "Could not load WAV samples."},
    };
    // Every case starts from a fresh buffer, so one failure cannot leave state behind for the
    // next.
    for (const Case& c : cases)
    {
        YAudioBuffer buffer;
        // The buffer starts with 2 channels of 10 frames, so a length of 0 afterwards shows that a
        // failed load empties it.
        buffer.SetFormat(2, 10, true, 48000.0);
        const LoadOutcome outcome = Load(buffer, c.Data);
        EXPECT_TRUE(outcome.Failed) << c.What;
        EXPECT_EQ(outcome.Message, c.Message) << c.What;
        // Header failures report code 0 alongside their message.
        EXPECT_EQ(outcome.Code, 0) << c.What;
        EXPECT_EQ(buffer.GetLength(), 0) << c.What;
    }
}

TEST(AudioFileWAVTests, SkipsUnknownChunksWithTheirPadByte)
{
    // An odd chunk before the format chunk and an even one between format and data.
    const Bytes bytes = Wave({{"LIST", {1, 2, 3}},
                              {"fmt ", Format(1, 2, 22050, 16)},
                              {"fact", {9, 9, 9, 9}},
                              {"data", Samples16({100, -100, 32767, -32768})}});
    YAudioBuffer buffer;
    const LoadOutcome outcome = Load(buffer, bytes);
    ASSERT_FALSE(outcome.Failed) << outcome.Message;
    EXPECT_EQ(buffer.GetChannelCount(), 2);
    // Four interleaved 16-bit samples over two channels make two frames: 100 and 32767 on the
    // left, -100 and -32768 on the right.
    EXPECT_EQ(buffer.GetLength(), 2);
    EXPECT_EQ(buffer.GetSampleRate(), 22050.0);
    EXPECT_EQ(buffer.BitsPerSample, 16);
    EXPECT_FALSE(buffer.FloatingPoint);
    EXPECT_FLOAT_EQ(buffer.GetChannel(0)[0], 100.0f / 32767.0f);
    EXPECT_FLOAT_EQ(buffer.GetChannel(1)[0], -100.0f / 32767.0f);
    // Integers are divided by 32767, so 32767 maps to exactly 1.0 and -32768 to -32768/32767 =
    // -1.00003052, just past -1.
    EXPECT_FLOAT_EQ(buffer.GetChannel(0)[1], 1.0f);
    EXPECT_FLOAT_EQ(buffer.GetChannel(1)[1], -1.00003052f);
}

TEST(AudioFileWAVTests, FormatChunksOfOtherSizesAreStepped)
{
    // A plain format chunk with an extension size field (18 bytes) and an odd 17-byte one.
    for (const Bytes& format : {Append(Format(3, 1, 44100, 32), {0, 0}), Append(Format(3, 1, 44100, 32), {0})})
    {
        ByteWriter floats;
        floats.LE32(0x3E800000).LE32(0xBF400000); // 0.25, -0.75
        // Tag 3 with 32 bits loads as floats. The 1 or 2 bytes past the usual 16 must be stepped
        // over, or the data chunk would not be found where it starts.
        const Bytes bytes = Wave({{"fmt ", format}, {"data", floats.Get()}});
        YAudioBuffer buffer;
        const LoadOutcome outcome = Load(buffer, bytes);
        ASSERT_FALSE(outcome.Failed) << outcome.Message;
        EXPECT_TRUE(buffer.FloatingPoint);
        EXPECT_EQ(buffer.BitsPerSample, 32);
        ASSERT_EQ(buffer.GetLength(), 2);
        // Float samples are kept as stored, so exact equality holds here.
        EXPECT_EQ(buffer.GetChannel(0)[0], 0.25f);
        EXPECT_EQ(buffer.GetChannel(0)[1], -0.75f);
    }
}

TEST(AudioFileWAVTests, ExtensibleFilesUseTheirSubFormat)
{
    ByteWriter samples24;
    // 0x400000 is 4194304, and 0xC00000 read as a signed 24-bit value is -4194304. Together they
    // form one stereo frame.
    samples24.LE24(0x400000).LE24(0xC00000);
    ByteWriter floats;
    floats.LE32(0x3F000000).LE32(0xBE800000); // 0.5, -0.25
    struct Case
    {
        Bytes Format;
        Bytes Data;
        bool FloatingPoint;
        float First, Second;
    };
    // The sub tag, not the outer 0xFFFE, decides between integer and float decoding. 24-bit
    // integers are divided by 8388607.
    const Case cases[] = {
        {ExtensibleFormat(1, 2, 96000, 24), samples24.Get(), false, 4194304.0f / 8388607.0f, -4194304.0f / 8388607.0f},
        {ExtensibleFormat(3, 2, 96000, 32), floats.Get(), true, 0.5f, -0.25f},
    };
    for (const Case& c : cases)
    {
        YAudioBuffer buffer;
        const LoadOutcome outcome = Load(buffer, Wave({{"fmt ", c.Format}, {"data", c.Data}}));
        ASSERT_FALSE(outcome.Failed) << outcome.Message;
        EXPECT_EQ(buffer.FloatingPoint, c.FloatingPoint);
        EXPECT_EQ(buffer.GetSampleRate(), 96000.0);
        ASSERT_EQ(buffer.GetChannelCount(), 2);
        // Two samples over two channels give one frame.
        ASSERT_EQ(buffer.GetLength(), 1);
        EXPECT_FLOAT_EQ(buffer.GetChannel(0)[0], c.First);
        EXPECT_FLOAT_EQ(buffer.GetChannel(1)[0], c.Second);
    }
}

TEST(AudioFileWAVTests, SampleLayouts)
{
    struct Case
    {
        const char* What;
        uint32_t Tag, Channels, Bits;
        Bytes Data;
        std::vector<float> Channel0; // the first channel's samples
    };
    ByteWriter ints32;
    // 0x7FFFFFFF divided by 2147483647 gives 1.0, and 0xC0000000 reads as -1073741824.
    ints32.LE32(0x7FFFFFFF).LE32(0xC0000000).LE32(1).LE32(0);
    ByteWriter doubles;
    doubles.LE32(0).LE32(0x3FE00000).LE32(0).LE32(0xBFF80000); // 0.5, -1.5
    // 8-bit data is unsigned: 128 is subtracted and the result divided by 127, so 0 gives -128/127
    // and 255 gives 1. Twelve bits held in 16-bit words are still divided by 32767, while
    // BitsPerSample reports 12. The 32-bit stereo case gives channel 0 words 0 and 2. Three 16-bit
    // stereo samples make one frame, and the leftover sample is dropped.
    const Case cases[] = {
        {"8-bit", 1, 1, 8, {0, 128, 255, 129}, {-128.0f / 127.0f, 0.0f, 1.0f, 1.0f / 127.0f}},
        {"12-bit in 16", 1, 1, 12, Samples16({0x7FF0, -16}), {32752.0f / 32767.0f, -16.0f / 32767.0f}},
        {"32-bit mono",
         1,
         1,
         32,
         ints32.Get(),
         {1.0f, float(-1073741824.0 / 2147483647.0), float(1.0 / 2147483647.0), 0.0f}},
        {"32-bit stereo", 1, 2, 32, ints32.Get(), {1.0f, float(1.0 / 2147483647.0)}},
        {"doubles", 3, 1, 64, doubles.Get(), {0.5f, -1.5f}},
        {"odd bytes after the last frame", 1, 2, 16, Samples16({1, 2, 3}), {1.0f / 32767.0f}},
    };
    for (const Case& c : cases)
    {
        YAudioBuffer buffer;
        // All layouts use 8000 Hz and differ only in tag, channel count, bits and data.
        const Bytes bytes = Wave({{"fmt ", Format(c.Tag, c.Channels, 8000, c.Bits)}, {"data", c.Data}});
        const LoadOutcome outcome = Load(buffer, bytes);
        ASSERT_FALSE(outcome.Failed) << c.What << ": " << outcome.Message;
        EXPECT_EQ(buffer.BitsPerSample, int(c.Bits)) << c.What;
        ASSERT_EQ(buffer.GetLength(), int(c.Channel0.size())) << c.What;
        for (size_t i = 0; i < c.Channel0.size(); ++i)
            EXPECT_FLOAT_EQ(buffer.GetChannel(0)[i], c.Channel0[i]) << c.What << " sample " << i;
    }
}

TEST(AudioFileWAVTests, TenChannelsKeepTheFirstEight)
{
    ByteWriter data;
    for (int frame = 0; frame < 3; ++frame)
        for (int c = 0; c < 10; ++c)
            data.LE16(uint32_t(c * 1000 + frame));
    YAudioBuffer buffer;
    const LoadOutcome outcome = Load(buffer, Wave({{"fmt ", Format(1, 10, 44100, 16)}, {"data", data.Get()}}));
    ASSERT_FALSE(outcome.Failed) << outcome.Message;
    // Channels past the eighth are dropped, yet their samples must still be stepped over.
    // Otherwise frames 1 and 2 of the kept channels would read the wrong words.
    ASSERT_EQ(buffer.GetChannelCount(), 8);
    ASSERT_EQ(buffer.GetLength(), 3);
    for (int c = 0; c < 8; ++c)
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_FLOAT_EQ(buffer.GetChannel(c)[frame], float(c * 1000 + frame) / 32767.0f);
}

TEST(AudioFileWAVTests, ReplacesWhatTheBufferHeld)
{
    YAudioBuffer buffer;
    // A larger earlier format, so the checks can show that none of it survives the load.
    buffer.SetFormat(4, 1000, true, 96000.0);
    const LoadOutcome outcome = Load(buffer, Wave({{"fmt ", Format(1, 1, 8000, 16)}, {"data", Samples16({5})}}));
    ASSERT_FALSE(outcome.Failed) << outcome.Message;
    EXPECT_EQ(buffer.GetChannelCount(), 1);
    EXPECT_EQ(buffer.GetLength(), 1);
    EXPECT_EQ(buffer.GetSampleRate(), 8000.0);
    // Channel 1 no longer exists once a mono file has replaced the four channels.
    EXPECT_EQ(buffer.GetChannel(1), nullptr);
}

TEST(AudioFileWAVTests, MessagePartsAreTranslatedSeparately)
{
    // YTranslationHook is global. The hook wraps each piece it is given in angle brackets, and it
    // is cleared before the checks so later tests see untranslated messages.
    YTranslationHook = [](const YString& text, const YString&) { return YString("<") + text + ">"; };
    YAudioBuffer buffer;
    const LoadOutcome outcome = Load(buffer, {});
    YTranslationHook = nullptr;
    // The prefix and the reason are translated as two separate pieces and then joined.
    EXPECT_EQ(outcome.Message, "<Invalid file contents. ><No WAVe header found.>");
}
