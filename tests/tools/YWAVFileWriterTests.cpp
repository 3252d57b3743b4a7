// The WAV writer against sox: what it writes must be a file sox reads back with the same
// format, length and samples, and what the framework's loader reads back the same way.
#include "tests/foundation/files/YTestFolder.h"
#include "tests/tools/ToolTestSupport.h"
#include "tools/render/YWAVFileWriter.h"
#include "tests/support/YAllocationCounter.h"

#include "foundation/core/YException.h"
#include "streams/files/YFileStream.h"
#include "streams/memory/YMemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using Format = YWAVFileWriter::Format;

// A signal that covers the range: a sweep-like sine, the full-scale ends and values beyond.
std::vector<std::vector<float>> MakeChannels(int channels, int frames)
{
    std::vector<std::vector<float>> data(std::size_t(channels), std::vector<float>(std::size_t(frames), 0.0f));
    // Each channel is a sine whose phase grows with the square of the frame, divided by channel +
    // 1, so every channel sweeps at its own rate and starts c radians apart. The 0.9 amplitude
    // keeps these values inside full scale. For example, channel 0 at frame 100 holds 0.9 *
    // sin(10).
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            data[c][i] = float(0.9 * std::sin(0.001 * i * i / (c + 1) + c));
    // Only when there are at least four frames are the first samples of channel 0 set to the two
    // exact ends and to two values beyond them. This lets clipping be checked, and the guard keeps
    // the indexes inside the vector.
    if (frames > 3)
    {
        data[0][0] = 1.0f;
        data[0][1] = -1.0f;
        data[0][2] = 1.5f;
        data[0][3] = -2.0f;
    }
    return data;
}

// Writes in uneven pieces, as the render loop does with its blocks.
void WriteFile(const std::string& path, const std::vector<std::vector<float>>& data, double rate, Format format)
{
    // The path reaches the file stream as a YString built from the UTF-8 bytes.
    YString text;
    text.SetUTF8(path.c_str());
    YFileStream stream(text, YFileStream::FlagWrite | YFileStream::FlagCreate);
    // The channel count comes from the outer vector, and the next line reads data[0], so at least
    // one channel is assumed.
    YWAVFileWriter writer(stream, int(data.size()), rate, format);
    const int frames = int(data[0].size());
    // Piece sizes run 1, 4, 13, 40, 121, 364, 1093, 3280, and start advances by the previous
    // piece. For 4801 frames the starts are 0, 1, 5, 18, 58, 179, 543 and 1636, so the last call
    // writes min(3280, 3165) = 3165 frames.
    for (int start = 0, piece = 1; start < frames; start += piece, piece = piece * 3 + 1)
    {
        const int count = std::min(piece, frames - start);
        // The pointer array is rebuilt for every piece, each entry offset by start into its own
        // channel.
        std::vector<const float*> pointers;
        for (const auto& channel : data)
            pointers.push_back(channel.data() + start);
        writer.Write(pointers.data(), count);
    }
    // Finish comes before the frame count is checked and before the stream is closed, so the
    // writer has done all its output while the stream is still open.
    writer.Finish();
    EXPECT_EQ(writer.GetFrameCount(), frames);
    stream.Close();
}

// Copies GetSize bytes from the start of the buffer, so the whole stream is returned whatever the
// current position is.
std::vector<std::uint8_t> MemoryBytes(YMemoryStream& stream)
{
    const auto* bytes = static_cast<const std::uint8_t*>(stream.GetBuffer().GetData());
    return std::vector<std::uint8_t>(bytes, bytes + stream.GetSize());
}

// Gives what a reader should get back for a value. Float32 keeps it unchanged. PCM24 clamps it to
// [-1, 1], scales by 2^23, rounds, and caps the positive end at 8388607. For example, 1.0 becomes
// 8388608, is capped to 8388607, and comes back as about 0.99999988, while -2.0 becomes -1 and
// comes back as exactly -1.0.
float Expected(float value, Format format)
{
    if (format == Format::Float32)
        return value;
    const double scaled = std::round(std::clamp(double(value), -1.0, 1.0) * 8388608.0);
    return float(std::min(scaled, 8388607.0) / 8388608.0);
}

// Bits and Encoding hold the exact text soxi is expected to print for -b and -e.
struct RoundTripCase
{
    Format FileFormat;
    int Channels;
    int Frames;
    double Rate;
    const char* Bits;
    const char* Encoding;
};

class YWAVFileWriterRoundTrip : public testing::TestWithParam<RoundTripCase>
{
};

TEST_P(YWAVFileWriterRoundTrip, SoxAndTheLoaderReadWhatWasWritten)
{
    const RoundTripCase& c = GetParam();
    // The file lives in a per-test folder, and sox gets its native path string.
    YTestFolder folder("yk-wav");
    const std::string path = folder.Native("out.wav");
    const auto data = MakeChannels(c.Channels, c.Frames);
    WriteFile(path, data, c.Rate, c.FileFormat);

    // soxi prints the rate as a whole number, so the rate is cast to int. Every case uses an
    // integral rate.
    EXPECT_EQ(ToolTest::Soxi("-r", path), std::to_string(int(c.Rate)));
    EXPECT_EQ(ToolTest::Soxi("-c", path), std::to_string(c.Channels));
    // soxi -s counts samples per channel, which equals the frame count.
    EXPECT_EQ(ToolTest::Soxi("-s", path), std::to_string(c.Frames));
    EXPECT_EQ(ToolTest::Soxi("-b", path), c.Bits);
    EXPECT_EQ(ToolTest::Soxi("-e", path), c.Encoding);

    // sox carries samples as integers: clipped to the full scale, float bits beyond 2^-24 lost.
    const float soxTolerance = c.FileFormat == Format::Float32 ? 1e-7f : 0.0f;
    // sox gives samples interleaved frame by frame, so frame i, channel ch sits at i * Channels +
    // ch. For PCM24 the tolerance is zero: the values must match exactly.
    const std::vector<float> decoded = ToolTest::DecodeWithSox(path);
    ASSERT_EQ(decoded.size(), std::size_t(c.Frames) * std::size_t(c.Channels));
    for (int i = 0; i < c.Frames; ++i)
        for (int ch = 0; ch < c.Channels; ++ch)
            ASSERT_NEAR(decoded[std::size_t(i * c.Channels + ch)],
                        std::clamp(Expected(data[ch][i], c.FileFormat), -1.0f, 1.0f), soxTolerance)
                << "frame " << i << " channel " << ch;

    // The framework's loader must agree on length, channels and an exactly equal rate.
    YAudioBuffer loaded;
    ToolTest::Load(loaded, path);
    ASSERT_EQ(loaded.GetLength(), c.Frames);
    ASSERT_EQ(loaded.GetChannelCount(), c.Channels);
    EXPECT_EQ(loaded.GetSampleRate(), c.Rate);
    // The loader scales integers by the largest positive value: within one step of the writer's.
    const float tolerance = c.FileFormat == Format::Float32 ? 0.0f : 1.5f / 8388608.0f;
    // The loaded buffer is read channel by channel, not interleaved.
    for (int ch = 0; ch < c.Channels; ++ch)
        for (int i = 0; i < c.Frames; ++i)
            ASSERT_NEAR(loaded.GetChannel(ch)[i], Expected(data[ch][i], c.FileFormat), tolerance);
}

// Float32 data sizes are always even. Two PCM24 channels of 4801 frames give 28806 bytes, which is
// even, while one channel of 1001 frames gives 3003 bytes, which is odd. Seventeen frames still
// include the four edge values.
INSTANTIATE_TEST_SUITE_P(Formats, YWAVFileWriterRoundTrip,
                         testing::Values(RoundTripCase{Format::Float32, 2, 4801, 48000, "32", "Floating Point PCM"},
                                         RoundTripCase{Format::PCM24, 2, 4801, 44100, "24", "Signed Integer PCM"},
                                         // Odd data size: the chunk gets its pad byte.
                                         RoundTripCase{Format::PCM24, 1, 1001, 96000, "24", "Signed Integer PCM"},
                                         RoundTripCase{Format::Float32, 3, 17, 22050, "32", "Floating Point PCM"}));

TEST(YWAVFileWriter, AnEmptyFileHoldsNoFrames)
{
    YTestFolder folder("yk-wav");
    const std::string path = folder.Native("empty.wav");
    {
        // The stream opens through Path and soxi reads through Native for the same name. The inner
        // scope destroys writer and stream before soxi runs. With no Write at all, Finish must
        // still leave a header holding zero frames and the channel count.
        YFileStream stream(folder.Path("empty.wav"), YFileStream::FlagWrite | YFileStream::FlagCreate);
        YWAVFileWriter writer(stream, 2, 48000, Format::Float32);
        writer.Finish();
        stream.Close();
    }
    EXPECT_EQ(ToolTest::Soxi("-s", path), "0");
    EXPECT_EQ(ToolTest::Soxi("-c", path), "2");
}

TEST(YWAVFileWriter, NotANumberIsWrittenAsSilence)
{
    YMemoryStream stream;
    YWAVFileWriter writer(stream, 1, 48000, Format::PCM24);
    const float value = std::numeric_limits<float>::quiet_NaN();
    const float* channels[] = {&value};
    writer.Write(channels, 1);
    writer.Finish();
    // The 44-byte header, three data bytes, and one pad byte, because a data size of 3 is odd.
    ASSERT_EQ(stream.GetSize(), 44 + 3 + 1);
    std::uint8_t bytes[48];
    // After writing, the position is at the end, so it is reset before the read.
    stream.Seek(0, YSeekStart);
    ASSERT_EQ(stream.Read(bytes, 48), 48);
    EXPECT_EQ(bytes[44], 0);
    EXPECT_EQ(bytes[45], 0);
    EXPECT_EQ(bytes[46], 0);
}

// 24-bit samples round half away from zero and clip at the ends: halves of a step, their
// neighbours, the ends, tiny values and infinities, against std::round.
TEST(YWAVFileWriter, TwentyFourBitSamplesRoundHalfAwayFromZero)
{
    // One step of 24-bit PCM, 2^-23.
    const float step = 1.0f / 8388608.0f;
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 1e-30f,
                                 -1e-30f,
                                 std::ldexp(1.0f, -31),
                                 1.0f,
                                 -1.0f,
                                 2.0f,
                                 -2.0f,
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 1.0f - step / 2,
                                 -1.0f + step / 2,
                                 1.0f - step,
                                 -1.0f + step};
    // Each half h adds sign * h * step, its neighbour toward zero, and its neighbour away from
    // zero, since nextafter toward 2v moves outward. For example, 0.5 steps rounds to 1, the value
    // just below rounds to 0, and the value just above rounds to 1. At 8388607.5 the rounded
    // 8388608 must be clipped to 8388607, while -8388608 stays as it is.
    for (float half : {0.5f, 1.5f, 2.5f, 1000.5f, 4194303.5f, 8388606.5f, 8388607.5f})
        for (float sign : {1.0f, -1.0f})
        {
            const float v = sign * half * step;
            values.insert(values.end(), {v, std::nextafter(v, 0.0f), std::nextafter(v, 2.0f * v)});
        }
    YMemoryStream stream;
    YWAVFileWriter writer(stream, 1, 48000, Format::PCM24);
    const float* channels[] = {values.data()};
    writer.Write(channels, int(values.size()));
    writer.Finish();
    const std::vector<std::uint8_t> bytes = MemoryBytes(stream);
    // The check is greater-or-equal, because an odd sample count adds a pad byte after the data.
    ASSERT_GE(bytes.size(), 44 + 3 * values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        const std::uint8_t* b = bytes.data() + 44 + 3 * i;
        // Builds the little-endian 24-bit sample. If bit 23 is set the sample is negative, and
        // subtracting 2^24 sign-extends it. For example, bytes 00 00 E0 give 0xE00000, which
        // becomes -2097152.
        std::int32_t written = std::int32_t(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16);
        if (written & 0x800000)
            written -= 0x1000000;
        // Rounding happens before clamping, so a value that rounds past the top end is pulled back
        // to 8388607.
        const double expected = std::clamp(std::round(double(values[i]) * 8388608.0), -8388608.0, 8388607.0);
        EXPECT_EQ(written, std::int32_t(expected)) << "value " << values[i];
    }
}

// Any channel count and call length gives each sample the same rounding and place: tricky values
// spread over the channels, written in calls that end inside and across runs of frames.
TEST(YWAVFileWriter, TwentyFourBitSamplesKeepTheirPlaceInEveryLayout)
{
    const float step = 1.0f / 8388608.0f;
    std::vector<float> pool = {0.0f,
                               -0.0f,
                               std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::denorm_min(),
                               1.0f,
                               -1.0f,
                               3.5f,
                               1.0f - step / 2,
                               -1.0f + step / 2};
    // Each half adds the exact half and its neighbour toward zero, for both signs.
    for (float half : {0.5f, 2.5f, 4194303.5f, 8388606.5f})
        for (float sign : {1.0f, -1.0f})
            pool.insert(pool.end(), {sign * half * step, std::nextafter(sign * half * step, 0.0f)});
    // A fixed-seed linear congruential generator fills the pool to 1500, so every run sees the
    // same values. seed >> 8 gives 24 bits, and dividing by 2^24, then scaling, maps them to
    // [-1.1, 1.1), so some values fall beyond full scale.
    std::uint32_t seed = 3;
    while (pool.size() < 1500)
    {
        seed = seed * 1664525u + 1013904223u;
        pool.push_back((float(seed >> 8) / 16777216.0f - 0.5f) * 2.2f);
    }
    // NaN is expected as 0; every other value rounds half away from zero, then clips.
    const auto expected = [](float value)
    {
        if (std::isnan(value))
            return 0;
        return int(std::clamp(std::round(double(value) * 8388608.0), -8388608.0, 8388607.0));
    };
    for (const int channelCount : {1, 2, 3, 8})
    {
        const int frames = int(pool.size());
        std::vector<std::vector<float>> channels(size_t(channelCount), std::vector<float>(pool.size()));
        for (int c = 0; c < channelCount; ++c)
            for (int i = 0; i < frames; ++i)
                channels[size_t(c)][size_t(i)] = pool[size_t((i + 37 * c) % frames)];
        YMemoryStream stream;
        YWAVFileWriter writer(stream, channelCount, 48000, Format::PCM24);
        int done = 0;
        // The call lengths sum past 1500, so count is clamped. After 777 frames and then 600 more,
        // the 4096 call writes only the last 123. Calls of 255 and 257 frames end inside and
        // across runs of 256.
        for (const int length : {1, 3, 255, 257, 256, 5, 600, 4096})
        {
            const int count = std::min(length, frames - done);
            std::vector<const float*> pointers;
            for (const auto& channel : channels)
                pointers.push_back(channel.data() + done);
            writer.Write(pointers.data(), count);
            done += count;
        }
        ASSERT_EQ(done, frames);
        writer.Finish();
        const std::vector<std::uint8_t> bytes = MemoryBytes(stream);
        // The pad term adds a byte only for an odd sample count. With 1500 frames it is always
        // zero here.
        ASSERT_EQ(bytes.size(), 44 + 3 * size_t(frames) * size_t(channelCount) + size_t((frames * channelCount) & 1));
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < channelCount; ++c)
            {
                // Samples are interleaved: frame i, channel c is sample i * channelCount + c,
                // three bytes each.
                const std::uint8_t* b = bytes.data() + 44 + 3 * (size_t(i) * size_t(channelCount) + size_t(c));
                std::int32_t written =
                    std::int32_t(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16);
                if (written & 0x800000)
                    written -= 0x1000000;
                ASSERT_EQ(written, expected(channels[size_t(c)][size_t(i)]))
                    << channelCount << " channels, frame " << i << ", channel " << c;
            }
    }
}

// The samples reach the stream in pieces while the render goes on, all of them by Finish.
TEST(YWAVFileWriter, SamplesReachTheStreamInPieces)
{
    YMemoryStream stream;
    // Two channels of 1000 frames at 3 bytes give 6000 data bytes per Write. The 44-byte header is
    // on the stream from construction.
    YWAVFileWriter writer(stream, 2, 48000, Format::PCM24);
    const std::vector<float> left(1000, 0.25f), right(1000, -0.25f);
    const float* channels[] = {left.data(), right.data()};
    writer.Write(channels, 1000);
    EXPECT_EQ(stream.GetSize(), 44) << "a small block waits";
    // This is the fewest blocks whose total bytes exceed PieceBytes. Once they do, all bytes held
    // so far are expected on the stream, not just a part of them.
    const int blocks = int(YWAVFileWriter::PieceBytes / 6000) + 1;
    for (int i = 1; i < blocks; ++i)
        writer.Write(channels, 1000);
    EXPECT_EQ(stream.GetSize(), 44 + std::int64_t(blocks) * 6000);
    // This last block stays held until Finish writes it out.
    writer.Write(channels, 1000);
    writer.Finish();
    EXPECT_EQ(stream.GetSize(), 44 + std::int64_t(blocks + 1) * 6000);
    const std::vector<std::uint8_t> bytes = MemoryBytes(stream);
    ASSERT_EQ(bytes.size(), 44 + std::size_t(blocks + 1) * 6000);
    // The last frame: 0.25 and -0.25 of the full scale.
    const std::uint8_t* last = bytes.data() + bytes.size() - 6;
    // 0.25 * 2^23 = 2097152 = 0x200000, and -2097152 in 24-bit two's complement is 0xE00000. The
    // data size is even, so no pad byte precedes them.
    EXPECT_EQ(last[0] | last[1] << 8 | last[2] << 16, 0x200000);
    EXPECT_EQ(last[3] | last[4] << 8 | last[5] << 16, 0xe00000);
}

// After Reserve, writes of up to the reserved length allocate nothing, in either format.
TEST(YWAVFileWriter, ReservedWritesAllocateNothing)
{
    for (Format format : {Format::PCM24, Format::Float32})
    {
        YMemoryStream stream;
        // The stream grows into a buffer reserved up front, so any allocation counted comes from
        // the writer.
        stream.Reserve(1 << 20); // the stream's own growth is not the writer's
        YWAVFileWriter writer(stream, 2, 48000, format);
        // Room for 4096 frames per Write. Every call below stays within it, splitting 8192 frames
        // as 1 + 4095.
        writer.Reserve(4096);
        const std::vector<float> left(4096, 0.5f), right(4096, -0.5f);
        const float* channels[] = {left.data(), right.data()};
        // The header size is taken from the stream rather than assumed, for either format.
        const std::int64_t header = stream.GetSize();
        {
            YAllocationCounter counting;
            for (int count : {4096, 1, 4095, 4096, 4096, 4096, 4096, 4096})
                writer.Write(channels, count);
            EXPECT_EQ(counting.GetCount(), 0) << int(format);
        }
        writer.Finish();
        // The calls total 7 * 4096 frames. GetBytesPerSample gives 3 for PCM24 and 4 for Float32.
        EXPECT_EQ(stream.GetSize(), header + std::int64_t(7 * 4096) * 2 * writer.GetBytesPerSample()) << int(format);
    }
}

TEST(YWAVFileWriter, RefusesWhatAWAVFileCannotHold)
{
    YMemoryStream stream;
    // Zero channels, a rate of 0.2 and a NaN rate must each throw.
    EXPECT_THROW(YWAVFileWriter(stream, 0, 48000, Format::Float32), YException);
    EXPECT_THROW(YWAVFileWriter(stream, 2, 0.2, Format::Float32), YException);
    EXPECT_THROW(YWAVFileWriter(stream, 2, std::nan(""), Format::Float32), YException);
    // 65535 channels at 1e9 Hz imply a byte rate far past the 32-bit field a WAV header gives it.
    EXPECT_THROW(YWAVFileWriter(stream, 65535, 1e9, Format::Float32), YException);
}
}

namespace
{
// A stream that goes one way only, as a FIFO or a device does.
class YForwardOnlyStream : public YMemoryStream
{
public:
    // Any seek throws, so a writer that tries to go back over its header fails the test.
    void Seek(std::int64_t, int) override { throw YException("This stream cannot seek.", YErrorStreamData); }
};

// With the length known in advance the header is right at once: the file needs no seek and
// equals the one whose sizes were completed afterwards. Another length is completed as before.
TEST(YWAVFileWriter, AnExpectedLengthNeedsNoSeek)
{
    for (const Format format : {Format::Float32, Format::PCM24})
    {
        const auto data = MakeChannels(1, 1001);
        const float* channels[] = {data[0].data()};
        YForwardOnlyStream forward;
        // The fifth argument is the expected frame count. The frames arrive in two calls of 600
        // and 401, matching that count exactly.
        YWAVFileWriter direct(forward, 1, 48000, format, 1001);
        const float* rest[] = {data[0].data() + 600};
        direct.Write(channels, 600);
        direct.Write(rest, 401);
        direct.Finish();

        YMemoryStream seeking;
        // Without an expected length, Finish completes the sizes by seeking back on a stream that
        // allows it.
        YWAVFileWriter completed(seeking, 1, 48000, format);
        completed.Write(channels, 1001);
        completed.Finish();
        // Writing the header upfront must produce the same bytes as completing it afterwards.
        EXPECT_EQ(MemoryBytes(forward), MemoryBytes(seeking));

        YMemoryStream shorter;
        // 2000 frames are expected but only 1001 arrive. On a seekable stream the result must
        // still equal the completed file.
        YWAVFileWriter cut(shorter, 1, 48000, format, 2000);
        cut.Write(channels, 1001);
        cut.Finish();
        EXPECT_EQ(MemoryBytes(shorter), MemoryBytes(seeking));
    }
}

TEST(YWAVFileWriter, TheFormatIsCheckedWithoutAStream)
{
    // 768000 Hz stereo passes, while a rate of 2^31 - 1 is refused in both formats.
    EXPECT_NO_THROW(YWAVFileWriter::CheckFormat(2, 768000, Format::Float32));
    EXPECT_THROW(YWAVFileWriter::CheckFormat(2, 2147483647.0, Format::Float32), YException);
    EXPECT_THROW(YWAVFileWriter::CheckFormat(2, 2147483647.0, Format::PCM24), YException);
    // 70000 channels do not fit the 16-bit channel field of a WAV header.
    EXPECT_THROW(YWAVFileWriter::CheckFormat(70000, 48000, Format::PCM24), YException);
}
}
