// The FLAC reader on files that flac encodes at test time from hand-made WAV files, so that
// the expected samples are known exactly.
#include "AudioFileTestSupport.h"

#include "dsp/buffers/YAudioBuffer.h"
#include "dsp/files/YAudioFileLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace AudioFileTest;

namespace
{
// The remaining 14 bytes of the 16-byte sub-format field, appended after the format code 1.
constexpr uint8_t SubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr size_t StreamInfo = 8; // after "fLaC" and the block header

// Known samples of the given size: the extremes, zero and a ramp, channel after channel
// shifted so that the channels differ.
std::vector<std::vector<int32_t>> KnownSamples(int channels, int bits, int frames)
{
    // The largest positive value of the depth: 32767 for 16 bits.
    const int32_t top = int32_t((int64_t(1) << (bits - 1)) - 1);
    std::vector<std::vector<int32_t>> samples{size_t(channels)};
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
        {
            // Each channel's ramp starts seven frames later, so the channels differ. For 600
            // frames and 16 bits, k = 300 gives 0 and k = 599 gives 32767 × 299 / 300, truncated
            // to 32657.
            const int k = (i + 7 * c) % frames;
            int32_t value = int32_t(int64_t(top) * (k - frames / 2) / (frames / 2));
            // k = 0 takes the most negative value, -32768 for 16 bits, which the reader must map
            // to exactly -1.
            if (k == 0)
                value = -top - 1;
            samples[size_t(c)].push_back(value);
        }
    return samples;
}

// A WAV file in the extensible format that states the valid bits within a wider container,
// so that flac encodes at exactly that depth.
Bytes ExtensibleWAV(const std::vector<std::vector<int32_t>>& samples, int bits, int rate)
{
    // The container rounds the depth up to whole bytes: 12 bits use 16 and 20 bits use 24.
    const int container = (bits + 7) / 8 * 8;
    const uint32_t channels = uint32_t(samples.size());
    const uint32_t blockAlign = channels * uint32_t(container / 8);
    ByteWriter format;
    // Format tag 0xFFFE, channels, rate, bytes per second and block align. These are followed by
    // the container size, an extension of 22 bytes, the valid bits, the channel mask and the
    // sub-format.
    format.LE16(0xFFFE).LE16(channels).LE32(uint32_t(rate)).LE32(uint32_t(rate) * blockAlign);
    format.LE16(blockAlign).LE16(uint32_t(container)).LE16(22).LE16(uint32_t(bits));
    format.LE32(channels == 1 ? 4 : 3).LE16(1).Append(Bytes(SubFormatTail, SubFormatTail + 14));
    ByteWriter data;
    for (size_t i = 0; i < samples[0].size(); ++i)
        for (const std::vector<int32_t>& channel : samples)
        {
            // 8-bit WAV samples are unsigned.
            uint32_t stored = uint32_t(channel[i]) << (container - bits);
            if (container == 8)
                stored += 128;
            // Little-endian, low byte first, as WAV stores it.
            for (int b = 0; b < container / 8; ++b)
                data.Append({uint8_t(stored >> (8 * b))});
        }
    ByteWriter body;
    body.Chunk("fmt ", format.Get(), false).Chunk("data", data.Get(), false);
    ByteWriter file;
    file.Tag("RIFF").LE32(uint32_t(body.Size() + 4)).Tag("WAVE").Append(body.Get());
    return file.Get();
}

// Encodes hand-made samples with flac; empty when flac failed.
Bytes Encode(const TempFolder& folder, const std::vector<std::vector<int32_t>>& samples, int bits, int rate)
{
    // Each call overwrites the same two files, so a result must be read before the next call, as
    // it is here.
    const std::string wav = folder.File("source.wav");
    const std::string flac = folder.File("encoded.flac");
    WriteBytes(wav, ExtensibleWAV(samples, bits, rate));
    if (!RunTool("flac -s -f --no-padding -o '" + flac + "' '" + wav + "'"))
        return {};
    return ReadBytes(flac);
}

LoadOutcome Load(YAudioBuffer& buffer, const Bytes& bytes)
{
    return LoadBytes(YAudioFileLoader::LoadFLAC, buffer, bytes);
}

// Sets the 36-bit sample count of the stream information.
void SetTotalSamples(Bytes& flac, uint64_t total)
{
    // The total sample count is 36 bits: the low four bits of byte 13 of the stream information,
    // then bytes 14 to 17, high byte first. For 0xFFFFFFFFF, byte 13's low nibble becomes F and
    // the four bytes become FF.
    uint8_t* info = flac.data() + StreamInfo;
    info[13] = uint8_t((info[13] & 0xF0) | ((total >> 32) & 0x0F));
    for (int i = 0; i < 4; ++i)
        info[14 + i] = uint8_t(total >> (24 - 8 * i));
}
} // namespace

TEST(AudioFileFLACTests, EveryDepthScalesByItsOwnFullScale)
{
    TempFolder folder;
    for (int bits : {8, 12, 16, 20, 24, 32})
        for (int channels : {1, 2})
        {
            const auto samples = KnownSamples(channels, bits, 600);
            const Bytes flac = Encode(folder, samples, bits, 44100);
            ASSERT_FALSE(flac.empty());
            const uint8_t* info = flac.data() + StreamInfo;
            // Bits per sample minus one spans the low bit of byte 12 and the high nibble of byte
            // 13. This check makes sure flac kept the depth stated in the WAV file.
            ASSERT_EQ(((info[12] & 1) << 4 | info[13] >> 4) + 1, bits) << "flac changed the depth";
            YAudioBuffer buffer;
            const LoadOutcome outcome = Load(buffer, flac);
            ASSERT_FALSE(outcome.Failed) << bits << " bits: " << outcome.Message;
            EXPECT_EQ(buffer.BitsPerSample, bits);
            EXPECT_FALSE(buffer.FloatingPoint);
            EXPECT_EQ(buffer.GetSampleRate(), 44100.0);
            ASSERT_EQ(buffer.GetChannelCount(), channels);
            ASSERT_EQ(buffer.GetLength(), 600);
            // Full scale is 2^(bits-1), so 16 bits scale by 1/32768 and the most negative sample
            // becomes exactly -1. The check below is exact equality, not a tolerance.
            const double scale = std::ldexp(1.0, 1 - bits);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < 600; ++i)
                    ASSERT_EQ(buffer.GetChannel(c)[i], float(samples[size_t(c)][size_t(i)] * scale))
                        << bits << " bits, channel " << c << ", sample " << i;
            EXPECT_EQ(*std::min_element(buffer.GetChannel(0), buffer.GetChannel(0) + 600), -1.0f);
        }
}

TEST(AudioFileFLACTests, DamagedOrUnusableStreamsFail)
{
    TempFolder folder;
    const Bytes good = Encode(folder, KnownSamples(2, 16, 1000), 16, 44100);
    ASSERT_FALSE(good.empty());

    Bytes moreAnnounced = good;
    SetTotalSamples(moreAnnounced, 1001);
    Bytes fewerAnnounced = good;
    SetTotalSamples(fewerAnnounced, 999);
    Bytes hugeAnnounced = good;
    SetTotalSamples(hugeAnnounced, 0xFFFFFFFFFull);
    Bytes noneAnnounced = good;
    SetTotalSamples(noneAnnounced, 0);
    Bytes wrongSignature = good;
    // Flips a bit at offset 18 of the stream information, which is where its MD5 signature of the
    // decoded audio begins.
    wrongSignature[StreamInfo + 18] ^= 0x01;
    Bytes changedSample = good;
    // Flips a bit 20 bytes before the end, inside the last frame.
    changedSample[good.size() - 20] ^= 0x10;
    struct Case
    {
        const char* What;
        Bytes Data;
    };
    // Stated counts of 999, 1001, the 36-bit maximum and zero all fail against a stream of 1000
    // frames. A valid file at 8000 Hz fails too. Every case expects the same message and code 0.
    const Case cases[] = {
        {"empty", {}},
        {"a WAV file", ExtensibleWAV(KnownSamples(1, 16, 10), 16, 44100)},
        {"marker only", {'f', 'L', 'a', 'C'}},
        {"8000 Hz", Encode(folder, KnownSamples(1, 16, 100), 16, 8000)},
        {"more samples announced", moreAnnounced},
        {"fewer samples announced", fewerAnnounced},
        {"huge count announced", hugeAnnounced},
        {"no count announced", noneAnnounced},
        {"wrong signature", wrongSignature},
        {"changed sample", changedSample},
        {"cut short", Bytes(good.begin(), good.end() - 100)},
    };
    for (const Case& c : cases)
    {
        YAudioBuffer buffer;
        const LoadOutcome outcome = Load(buffer, c.Data);
        EXPECT_TRUE(outcome.Failed) << c.What;
        EXPECT_EQ(outcome.Message, "Could not load flac file.") << c.What;
        EXPECT_EQ(outcome.Code, 0) << c.What;
    }

    YAudioBuffer buffer;
    // The unaltered file still loads in full, so each failure above comes from its change alone.
    EXPECT_FALSE(Load(buffer, good).Failed);
    EXPECT_EQ(buffer.GetLength(), 1000);
}
