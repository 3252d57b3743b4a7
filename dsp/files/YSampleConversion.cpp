/*
 * Turns interleaved integer or IEEE float sample bytes into float channels. ConvertSamples checks
 * the layout and sizes the buffer. It then walks each kept channel through the bytes with a stride
 * of one frame. For each sample, ConvertOne gathers the bytes into a little-endian word and
 * sign-extends or reinterprets it, then scales it.
 */
#include "dsp/files/YSampleConversion.h"

#include "dsp/buffers/YAudioBuffer.h"
#include "foundation/core/YException.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
constexpr float Scale8 = 1.0f / 127.0f;
constexpr float Scale16 = 1.0f / 32767.0f;
constexpr float Scale24 = 1.0f / 8388607.0f;
constexpr double Scale32 = 1.0 / 2147483647.0;
constexpr double Scale64 = 1.0 / 9223372036854775808.0;

// The sample's bytes in little-endian order, whatever the file's order.
uint64_t GatherBytes(const uint8_t* sample, int byteCount, bool bigEndian)
{
    // Example: big-endian bytes 12 34 give 0x1234, as do little-endian bytes 34 12.
    uint64_t value = 0;
    for (int i = 0; i < byteCount; ++i)
    {
        const uint8_t byte = bigEndian ? sample[byteCount - 1 - i] : sample[i];
        value |= uint64_t(byte) << (8 * i);
    }
    return value;
}

// Sign-extends the low bits of value.
int64_t SignExtend(uint64_t value, int bits)
{
    const int unused = 64 - bits;
    // The left shift puts the sample's sign bit at bit 63, and the arithmetic right shift copies
    // it back down; for 24 bits, 0xFFFFFF gives -1.
    return int64_t(value << unused) >> unused;
}

float ConvertOne(const uint8_t* sample, const YSampleLayout& layout)
{
    const int byteCount = layout.Bits / 8;
    const uint64_t raw = GatherBytes(sample, byteCount, layout.BigEndian);
    if (layout.FloatingPoint)
    {
        if (layout.Bits == 32)
        {
            const uint32_t bits = uint32_t(raw);
            float value;
            std::memcpy(&value, &bits, sizeof(value));
            return value;
        }
        double value;
        std::memcpy(&value, &raw, sizeof(value));
        return float(value);
    }
    switch (layout.Bits)
    {
        case 8:
            // Unsigned bytes 0 and 255 become -128/127 and 127/127, so the lowest value lands just
            // below -1.
            if (layout.Unsigned)
                return float(int(raw) - 128) * Scale8;
            return float(SignExtend(raw, 8)) * Scale8;
        case 16: return float(SignExtend(raw, 16)) * Scale16;
        case 24: return float(SignExtend(raw, 24)) * Scale24;
        case 32: return float(double(SignExtend(raw, 32)) * Scale32);
        // Only 64-bit integers reach this case, since ConvertSamples accepts no other integer
        // size.
        default: return float(double(int64_t(raw)) * Scale64);
    }
}
} // namespace

bool YSampleConversion::IsSupported(int bits, bool floatingPoint)
{
    if (floatingPoint)
        return bits == 32 || bits == 64;
    return bits == 8 || bits == 16 || bits == 24 || bits == 32 || bits == 64;
}

int YSampleConversion::GetContainerBits(int bits)
{
    // Example: 12 bits give 16, and 24 bits stay 24.
    return (bits + 7) / 8 * 8;
}

void YSampleConversion::ConvertSamples(YAudioBuffer& buffer, const uint8_t* bytes, size_t byteCount,
                                       const YSampleLayout& layout)
{
    if (!IsSupported(layout.Bits, layout.FloatingPoint) || layout.Channels <= 0)
        YThrowTranslated("Invalid source bitrate.");
    const size_t sampleBytes = size_t(layout.Bits / 8);
    const size_t frameBytes = sampleBytes * size_t(layout.Channels);
    // A partial frame at the end of the bytes is dropped.
    const size_t frames = byteCount / frameBytes;
    if (frames > size_t(INT_MAX) - 2)
        YThrowTranslated("The audio file holds more samples than a sample buffer can take.");

    const int kept = std::min(layout.Channels, YAudioBuffer::MaxChannels);
    buffer.Allocate(kept, int(frames));
    if (frames == 0)
        return;
    for (int c = 0; c < kept; ++c)
    {
        float* channel = buffer.GetChannel(c);
        // Channel c starts c samples into the first frame and steps a whole source frame, so
        // channels past the kept ones are never read; with 3 channels of 16 bits, channel 1 reads
        // bytes 2, 8, 14 and so on.
        const uint8_t* sample = bytes + size_t(c) * sampleBytes;
        for (size_t i = 0; i < frames; ++i, sample += frameBytes)
            channel[i] = ConvertOne(sample, layout);
    }
}
