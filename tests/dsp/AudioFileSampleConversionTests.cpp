// Interleaved sample bytes of every size and order become float channels.
#include "AudioFileTestSupport.h"

#include "dsp/buffers/YAudioBuffer.h"
#include "dsp/files/YSampleConversion.h"
#include "foundation/core/YException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace AudioFileTest;

namespace
{
// The float's bit pattern, written as four bytes in the chosen order.
Bytes FloatBytes(float value, bool bigEndian)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    ByteWriter writer;
    bigEndian ? writer.BE32(bits) : writer.LE32(bits);
    return writer.Get();
}

Bytes DoubleBytes(double value, bool bigEndian)
{
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    Bytes bytes(8);
    // Byte i of the little-endian value goes to index i, or to index 7 - i for big-endian.
    for (int i = 0; i < 8; ++i)
        bytes[size_t(bigEndian ? 7 - i : i)] = uint8_t(bits >> (8 * i));
    return bytes;
}

struct ConversionCase
{
    const char* What;
    YSampleLayout Layout;
    Bytes Data;
    float Expected;
};
} // namespace

TEST(AudioFileSampleConversionTests, EachSizeScalesItsLargestPositiveValueToOne)
{
    //                         bits ch float  big    unsigned
    const YSampleLayout u8{8, 1, false, false, true};
    const YSampleLayout s8{8, 1, false, true, false};
    const YSampleLayout le16{16, 1, false, false, false};
    const YSampleLayout be16{16, 1, false, true, false};
    const YSampleLayout le24{24, 1, false, false, false};
    const YSampleLayout be24{24, 1, false, true, false};
    const YSampleLayout le32{32, 1, false, false, false};
    const YSampleLayout be32{32, 1, false, true, false};
    const YSampleLayout le64{64, 1, false, false, false};
    const YSampleLayout f32le{32, 1, true, false, false};
    const YSampleLayout f32be{32, 1, true, true, false};
    const YSampleLayout f64le{64, 1, true, false, false};
    const YSampleLayout f64be{64, 1, true, true, false};
    // Integers are divided by their largest positive value, so the most negative value lands just
    // below -1, as -128/127 does for 8 bits. Unsigned 8-bit samples are offset by 128, so 128 is
    // silence. 0x40000000 is 2^30, giving slightly over one half, and the 32- and 64-bit values
    // with 0xC0 in the top byte come within a few float steps of -0.5, which EXPECT_FLOAT_EQ
    // accepts. Floats pass through unscaled, even above 1.0, and doubles are narrowed to float.
    const ConversionCase cases[] = {
        {"unsigned 8-bit silence", u8, {128}, 0.0f},
        {"unsigned 8-bit top", u8, {255}, 1.0f},
        {"unsigned 8-bit bottom", u8, {0}, -128.0f / 127.0f},
        {"signed 8-bit top", s8, {0x7F}, 1.0f},
        {"signed 8-bit bottom", s8, {0x80}, -128.0f / 127.0f},
        {"signed 8-bit silence", s8, {0}, 0.0f},
        {"16-bit top", le16, {0xFF, 0x7F}, 1.0f},
        {"16-bit bottom", le16, {0x00, 0x80}, -32768.0f / 32767.0f},
        {"16-bit one", le16, {0x01, 0x00}, 1.0f / 32767.0f},
        {"16-bit big-endian", be16, {0xC0, 0x00}, -16384.0f / 32767.0f},
        {"24-bit top", le24, {0xFF, 0xFF, 0x7F}, 1.0f},
        {"24-bit minus one", le24, {0xFF, 0xFF, 0xFF}, -1.0f / 8388607.0f},
        {"24-bit big-endian", be24, {0x80, 0x00, 0x00}, -8388608.0f / 8388607.0f},
        {"32-bit top", le32, {0xFF, 0xFF, 0xFF, 0x7F}, 1.0f},
        {"32-bit half", le32, {0x00, 0x00, 0x00, 0x40}, float(1073741824.0 / 2147483647.0)},
        {"32-bit big-endian", be32, {0xC0, 0x00, 0x00, 0x00}, -0.5f},
        {"64-bit integer", le64, {0, 0, 0, 0, 0, 0, 0, 0xC0}, -0.5f},
        {"float", f32le, FloatBytes(-0.3f, false), -0.3f},
        {"float above full scale", f32le, FloatBytes(1.5f, false), 1.5f},
        {"big-endian float", f32be, FloatBytes(0.7f, true), 0.7f},
        {"double", f64le, DoubleBytes(0.1, false), 0.1f},
        {"big-endian double", f64be, DoubleBytes(-0.9, true), -0.9f},
    };
    for (const ConversionCase& c : cases)
    {
        YAudioBuffer buffer;
        YSampleConversion::ConvertSamples(buffer, c.Data.data(), c.Data.size(), c.Layout);
        // Each data array holds exactly one sample, so each case must give one frame.
        ASSERT_EQ(buffer.GetLength(), 1) << c.What;
        EXPECT_FLOAT_EQ(buffer.GetChannel(0)[0], c.Expected) << c.What;
    }
}

TEST(AudioFileSampleConversionTests, KeepsEightChannelsAndWholeFrames)
{
    // Ten 16-bit channels, two frames and half of a third: channel c holds c + 1 and -(c + 1).
    ByteWriter writer;
    // LE16 keeps the low 16 bits of a negative value, its two's complement form, so -3 is written
    // as FD FF.
    for (int frame = 0; frame < 2; ++frame)
        for (int c = 0; c < 10; ++c)
            writer.LE16(uint32_t(frame == 0 ? c + 1 : -(c + 1)));
    // Ten bytes are half of a twenty-byte frame and must be dropped.
    writer.Fill(10, 0x55);
    YAudioBuffer buffer;
    YSampleConversion::ConvertSamples(buffer, writer.Get().data(), writer.Size(),
                                      YSampleLayout{16, 10, false, false, false});
    // Only the first eight of the ten channels are kept, and every channel beyond the eighth is
    // dropped.
    ASSERT_EQ(buffer.GetChannelCount(), 8);
    ASSERT_EQ(buffer.GetLength(), 2);
    for (int c = 0; c < 8; ++c)
    {
        EXPECT_FLOAT_EQ(buffer.GetChannel(c)[0], float(c + 1) / 32767.0f) << c;
        EXPECT_FLOAT_EQ(buffer.GetChannel(c)[1], -float(c + 1) / 32767.0f) << c;
        // The guard samples stay zero.
        EXPECT_EQ(buffer.GetChannel(c)[-1], 0.0f);
        EXPECT_EQ(buffer.GetChannel(c)[2], 0.0f);
    }
}

TEST(AudioFileSampleConversionTests, UnknownSizesAreRefused)
{
    // 12- and 40-bit integers, 16- and 24-bit floats, and a layout with zero channels all fail
    // with the same message and with code 0.
    for (const YSampleLayout layout :
         {YSampleLayout{12, 1, false, false, false}, YSampleLayout{40, 1, false, false, false},
          YSampleLayout{16, 1, true, false, false}, YSampleLayout{24, 1, true, false, false},
          YSampleLayout{16, 0, false, false, false}})
    {
        // Eight zero bytes are enough for one sample of any size tested, so the refusal comes from
        // the layout and not from short data.
        const uint8_t bytes[8] = {};
        YAudioBuffer buffer;
        try
        {
            YSampleConversion::ConvertSamples(buffer, bytes, sizeof(bytes), layout);
            ADD_FAILURE() << layout.Bits << " bits were converted";
        }
        catch (const YException& e)
        {
            EXPECT_EQ(e.GetMessage(), "Invalid source bitrate.");
            EXPECT_EQ(e.GetCode(), 0);
        }
    }
    // Container sizes round a bit depth up to whole bytes, so 12 bits sit in 16 and 20 bits sit in
    // 24.
    EXPECT_EQ(YSampleConversion::GetContainerBits(12), 16);
    EXPECT_EQ(YSampleConversion::GetContainerBits(20), 24);
    EXPECT_EQ(YSampleConversion::GetContainerBits(24), 24);
    // 64-bit integers are supported, while 8-bit floats are not.
    EXPECT_TRUE(YSampleConversion::IsSupported(64, false));
    EXPECT_FALSE(YSampleConversion::IsSupported(8, true));
}
