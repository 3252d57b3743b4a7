/*
 * Parses a RIFF WAVE header chunk by chunk up to the data chunk, then converts that chunk's bytes
 * through YSampleConversion. ReadHeader checks the RIFF and WAVE tags, then loops over the chunks.
 * The format chunk fills the channel, rate, bit and float state; other chunks are skipped together
 * with their pad byte. The data chunk sets DataLength and Remaining and ends the header.
 * ReadSamples must follow ReadHeader, since it relies on that state and on the stream standing at
 * the first sample byte.
 */
#include "dsp/files/YWAVReader.h"

#include "dsp/buffers/YAudioBuffer.h"
#include "dsp/files/YAudioFileData.h"
#include "dsp/files/YSampleConversion.h"
#include "streams/YStream.h"

#include <algorithm>
#include <cstring>

using namespace YAudioFileData;

namespace
{
constexpr int TagPCM = 1;
constexpr int TagFloat = 3;
constexpr int TagExtensible = 0xFFFE;
constexpr int BasicFormatSize = 16;
constexpr int ExtensionSize = 24; // extension size, valid bits, channel mask, sub-format
// The sub-format identifier of the extensible format carries the format tag in its first two
// bytes; the other fourteen are fixed.
constexpr uint8_t SubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

[[noreturn]] void Fail(const char* reason)
{
    YAudioBuffer::ThrowInvalidFileContents(reason);
}
} // namespace

YWAVReader::YWAVReader(YStream& stream) : Stream(stream) {}

void YWAVReader::Load(YAudioBuffer& buffer, YStream& stream)
{
    buffer.FreeChannels();
    YWAVReader reader(stream);
    reader.ReadHeader();
    reader.ReadSamples(buffer);
}

void YWAVReader::ReadHeader()
{
    uint8_t riff[12];
    if (ReadUpTo(Stream, riff, sizeof(riff)) < sizeof(riff))
        Fail("No WAVe header found.");
    if (!IsTag(riff, "RIFF"))
        Fail("The stream is not a RIFF standard file.");
    if (!IsTag(riff + 8, "WAVE"))
        Fail("Note a WAVe file.");

    // The format chunk may come anywhere before the data chunk; chunks after the data chunk are
    // never read.
    for (;;)
    {
        uint8_t id[4];
        if (ReadUpTo(Stream, id, sizeof(id)) < sizeof(id))
            Fail("No chunk identifier found.");
        if (IsTag(id, "fmt "))
        {
            ReadFormatChunk();
        }
        else if (IsTag(id, "data"))
        {
            uint8_t length[4];
            if (ReadUpTo(Stream, length, sizeof(length)) < sizeof(length))
                Fail("No data chunk length found.");
            DataLength = int32_t(GetLE32(length));
            // DataLength is signed, so a stated length with the top bit set fails here as well.
            if (DataLength <= 0)
                Fail("Invalid data chunk length.");
            if (!HasFormat)
                Fail("No format chunk found.");
            Remaining = DataLength;
            return;
        }
        else
        {
            SkipUnknownChunk();
        }
    }
}

void YWAVReader::ReadFormatChunk()
{
    // Holds the chunk's 4-byte length followed by the 16 bytes of the basic format.
    uint8_t format[4 + BasicFormatSize];
    if (ReadUpTo(Stream, format, sizeof(format)) < sizeof(format))
        Fail("No format chunk found.");
    const int64_t length = int64_t(GetLE32(format));
    if (length < BasicFormatSize)
        Fail("Invalid WAVe format chunk contents.");
    int tag = GetLE16(format + 4);
    Channels = GetLE16(format + 6);
    SampleRate = int32_t(GetLE32(format + 8));
    BitsPerSample = GetLE16(format + 18);
    int64_t rest = length - BasicFormatSize;

    // The extensible format names the real format tag in its sub-format identifier.
    if (tag == TagExtensible && rest >= ExtensionSize)
    {
        uint8_t extension[ExtensionSize];
        if (ReadUpTo(Stream, extension, sizeof(extension)) < sizeof(extension))
            Fail("No format chunk found.");
        rest -= ExtensionSize;
        // The extension holds 2 bytes of size, 2 of valid bits and 4 of channel mask before the
        // 16-byte sub-format.
        const uint8_t* subFormat = extension + 8;
        if (std::memcmp(subFormat + 2, SubFormatTail, sizeof(SubFormatTail)) == 0)
            tag = GetLE16(subFormat);
    }
    if (tag != TagPCM && tag != TagFloat)
        Fail("Invalid WAVe file format tag contents.");
    FloatFormat = tag == TagFloat;
    // Example: 20 bits per sample are stored in 24-bit containers.
    ContainerBits = YSampleConversion::GetContainerBits(BitsPerSample);
    if (Channels <= 0 || SampleRate <= 0 || BitsPerSample < 8)
        Fail("Invalid WAVe format chunk contents.");
    if (!YSampleConversion::IsSupported(ContainerBits, FloatFormat))
        YThrowTranslated("Invalid source bitrate.");
    HasFormat = true;
    // Skips the part of the chunk not yet read, plus the pad byte that RIFF places after a chunk
    // of odd length.
    Skip(Stream, rest + (length & 1));
}

void YWAVReader::SkipUnknownChunk()
{
    uint8_t length[4];
    if (ReadUpTo(Stream, length, sizeof(length)) < sizeof(length))
        Fail("No unknown chunk length found.");
    // Read as signed, so a length with the top bit set fails as negative.
    int64_t size = int32_t(GetLE32(length));
    if (size < 0)
        Fail("Invalid unknown chunk length.");
    Skip(Stream, size + (size & 1));
}

void YWAVReader::ReadSamples(YAudioBuffer& buffer)
{
    const int64_t frameBytes = int64_t(Channels) * (ContainerBits / 8);
    // Counts whole frames only; a trailing partial frame is left out of both the frame count and
    // the bytes read.
    const int64_t frames = DataLength / frameBytes;
    const size_t count = size_t(std::min<int64_t>(Remaining, frames * frameBytes));
    if (!ReadBlock(Stream, count, Scratch))
        Fail("Could not load WAV samples.");
    Remaining -= int32_t(count);

    buffer.BitsPerSample = BitsPerSample;
    buffer.FloatingPoint = FloatFormat;
    const int kept = std::min<int>(Channels, YAudioBuffer::MaxChannels);
    buffer.SetFormat(kept, int(frames), false, SampleRate);
    YSampleLayout layout;
    layout.Bits = ContainerBits;
    layout.Channels = Channels;
    layout.FloatingPoint = FloatFormat;
    // 8-bit WAV samples are unsigned; wider integer samples are signed.
    layout.Unsigned = ContainerBits == 8;
    YSampleConversion::ConvertSamples(buffer, Scratch.data(), count, layout);
}
