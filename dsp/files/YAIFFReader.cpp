/*
 * Reads an AIFF or AIFF-C stream in one forward pass. ReadForm checks the FORM header and notes
 * AIFF-C. ReadChunks walks the chunks: ReadCommonChunk sets the buffer's format and the sample
 * layout, and ReadSoundChunk gathers the raw sample bytes. Load then hands those bytes and the
 * layout to YSampleConversion. The common chunk must come before the sound chunk, and chunks after
 * the sound chunk are never read.
 */
#include "dsp/files/YAIFFReader.h"

#include "dsp/buffers/YAudioBuffer.h"
#include "dsp/files/YAudioFileData.h"
#include "streams/YStream.h"

#include <climits>
#include <cmath>
#include <cstring>

using namespace YAudioFileData;

namespace
{
constexpr int64_t CommonSize = 18;     // channels, frames, bits, rate
constexpr int64_t CompressionSize = 4; // the compression type that AIFF-C adds

[[noreturn]] void Fail(const char* reason)
{
    YAudioBuffer::ThrowInvalidFileContents(reason);
}

struct YCompressionType
{
    const char* Tag;
    bool FloatingPoint;
    bool BigEndian;
    int Bits; // the size the type fixes, 0 when the common chunk's size holds
};

// The first entry also serves plain AIFF, which names no compression type; any tag not listed here
// fails the load.
constexpr YCompressionType CompressionTypes[] = {
    {"NONE", false, true, 0},  {"twos", false, true, 0},  {"in24", false, true, 24},
    {"in32", false, true, 32}, {"sowt", false, false, 0}, {"fl32", true, true, 32},
    {"FL32", true, true, 32},  {"fl64", true, true, 64},  {"FL64", true, true, 64},
};

const YCompressionType* FindCompressionType(const uint8_t* tag)
{
    for (const YCompressionType& type : CompressionTypes)
        if (IsTag(tag, type.Tag))
            return &type;
    return nullptr;
}
} // namespace

// The 64-bit mantissa keeps its integer bit at the top of high, so the value is
// high·2^(e−16383−31) + low·2^(e−16383−63), which gives the two offsets. For 44100 Hz the bytes
// are 40 0E AC 44 00…: e = 16398, high = 44100·65536, and ldexp(high, −16) = 44100.
double ReadExtended80(const uint8_t bytes[10])
{
    const bool negative = (bytes[0] & 0x80) != 0;
    const int exponent = (bytes[0] & 0x7F) << 8 | bytes[1];
    const uint32_t high = GetBE32(bytes + 2);
    const uint32_t low = GetBE32(bytes + 6);
    double value;
    if (exponent == 0 && high == 0 && low == 0)
        value = 0.0;
    else if (exponent == 0x7FFF)
        value = HUGE_VAL;
    else
        value = std::ldexp(double(high), exponent - 16414) + std::ldexp(double(low), exponent - 16446);
    return negative ? -value : value;
}

YAIFFReader::YAIFFReader(YStream& stream) : Stream(stream) {}

void YAIFFReader::Load(YAudioBuffer& buffer, YStream& stream)
{
    buffer.FreeChannels();
    YAIFFReader reader(stream);
    reader.ReadForm();
    reader.ReadChunks(buffer);
    YSampleConversion::ConvertSamples(buffer, reader.Samples.data(), reader.Samples.size(), reader.Layout);
}

void YAIFFReader::ReadExactly(void* bytes, size_t count)
{
    if (ReadUpTo(Stream, bytes, count) < count)
        YStream::ThrowStreamReadError();
}

void YAIFFReader::ReadForm()
{
    uint8_t form[12];
    ReadExactly(form, sizeof(form));
    if (!IsTag(form, "FORM"))
        Fail("The stream is not an AIFF standard file.");
    if (IsTag(form + 8, "AIFC"))
        Compressed = true;
    else if (!IsTag(form + 8, "AIFF"))
        Fail("The stream is not an AIFF standard file.");
}

void YAIFFReader::ReadChunks(YAudioBuffer& buffer)
{
    for (;;)
    {
        uint8_t header[8];
        // A stream that ends before any sound chunk makes ReadExactly throw the stream's read
        // error.
        ReadExactly(header, sizeof(header));
        const int64_t size = GetBE32(header + 4);
        if (IsTag(header, "COMM"))
        {
            ReadCommonChunk(size, buffer);
        }
        else if (IsTag(header, "SSND"))
        {
            ReadSoundChunk(size);
            return;
        }
        else
        {
            // Chunks of odd size are followed by a pad byte.
            Skip(Stream, size + (size & 1));
        }
    }
}

void YAIFFReader::ReadCommonChunk(int64_t size, YAudioBuffer& buffer)
{
    const int64_t needed = Compressed ? CommonSize + CompressionSize : CommonSize;
    if (size < needed)
        Fail("Invalid AIFF common chunk contents.");
    uint8_t common[CommonSize + CompressionSize];
    // Only the fields used here are read. The rest, such as an AIFF-C compression name, is skipped
    // together with the pad byte that follows an odd size.
    ReadExactly(common, size_t(needed));
    Skip(Stream, size - needed + (size & 1));

    Channels = int16_t(GetBE16(common));
    const int bits = int16_t(GetBE16(common + 6));
    // The rate is rounded to whole hertz, so 44099.6 becomes 44100; the negated range check also
    // rejects NaN.
    const double rate = std::floor(ReadExtended80(common + 8) + 0.5);
    if (Channels <= 0 || bits <= 0 || !(rate >= 1.0 && rate <= INT_MAX))
        Fail("Invalid AIFF common chunk contents.");

    YCompressionType type = CompressionTypes[0];
    if (Compressed)
    {
        const YCompressionType* found = FindCompressionType(common + CommonSize);
        if (found == nullptr)
            Fail("Unsupported AIFF compression type.");
        type = *found;
    }
    // A type that fixes its size, such as in24 or fl64, overrides the chunk's sample size;
    // otherwise the size is widened to the container that YSampleConversion gives.
    Layout.Bits = type.Bits != 0 ? type.Bits : YSampleConversion::GetContainerBits(bits);
    Layout.Channels = Channels;
    Layout.FloatingPoint = type.FloatingPoint;
    Layout.BigEndian = type.BigEndian;
    Layout.Unsigned = false;
    if (!YSampleConversion::IsSupported(Layout.Bits, Layout.FloatingPoint))
        YThrowTranslated("Invalid source bitrate.");

    buffer.BitsPerSample = bits;
    buffer.FloatingPoint = type.FloatingPoint;
    buffer.SetSampleRate(rate);
    HasCommon = true;
}

void YAIFFReader::ReadSoundChunk(int64_t size)
{
    if (!HasCommon)
        Fail("No AIFF common chunk found.");
    // The sound chunk opens with a 4-byte offset to the first sample and a 4-byte block size,
    // which is not used.
    uint8_t header[8];
    ReadExactly(header, sizeof(header));
    const int64_t offset = GetBE32(header);
    Skip(Stream, offset);
    // Example: a sound chunk of size 1008 with offset 0 leaves 1000 sample bytes. A zero or
    // negative length leaves Samples empty.
    const int64_t length = size - offset - 8;
    if (length <= 0)
        return;
    if (!ReadBlock(Stream, size_t(length), Samples))
        Fail("Could not load AIFF samples.");
}
