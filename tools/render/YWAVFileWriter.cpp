#include "tools/render/YWAVFileWriter.h"

#include "foundation/core/YException.h"
#include "foundation/native/YPrefault.h"
#include "streams/YStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
constexpr std::uint16_t FormatTagPCM = 1;
constexpr std::uint16_t FormatTagFloat = 3;
// The RIFF size field is 32 bits and counts everything after the first eight bytes.
constexpr std::int64_t MaximumRIFFSize = 0xffffffffLL;

void PutLE16(std::uint8_t* b, std::uint32_t value)
{
    b[0] = std::uint8_t(value);
    b[1] = std::uint8_t(value >> 8);
}

void PutLE32(std::uint8_t* b, std::uint32_t value)
{
    PutLE16(b, value & 0xffff);
    PutLE16(b + 2, value >> 16);
}

std::int32_t ToPCM24(float value)
{
    if (std::isnan(value))
        return 0;
    // Rounded half away from zero: a float times 2^23 plus a half is exact in double (values
    // below 2^-30 round to 0 either way), and the conversion truncates.
    const double scaled = double(value) * 8388608.0;
    if (scaled >= 8388606.5)
        return 8388607;
    if (scaled <= -8388607.5)
        return -8388608;
    return std::int32_t(scaled + (scaled < 0 ? -0.5 : 0.5));
}

// ToPCM24 of count values, four at a time where SSE2 is there (the same arithmetic: not-a-number
// masked to 0, scaled, clipped, a half of the value's sign added, truncated).
void ToPCM24(const float* values, std::int32_t* samples, int count)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128d scale = _mm_set1_pd(8388608.0);
    const __m128d low = _mm_set1_pd(-8388608.0);
    const __m128d high = _mm_set1_pd(8388607.0);
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d sign = _mm_set1_pd(-0.0);
    const auto convert = [&](__m128d v)
    {
        v = _mm_and_pd(_mm_mul_pd(v, scale), _mm_cmpord_pd(v, v));
        v = _mm_min_pd(_mm_max_pd(v, low), high);
        return _mm_cvttpd_epi32(_mm_add_pd(v, _mm_or_pd(_mm_and_pd(v, sign), half)));
    };
    for (; i + 4 <= count; i += 4)
    {
        const __m128 v = _mm_loadu_ps(values + i);
        const __m128i first = convert(_mm_cvtps_pd(v));
        const __m128i second = convert(_mm_cvtps_pd(_mm_movehl_ps(v, v)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(samples + i), _mm_unpacklo_epi64(first, second));
    }
#endif
    for (; i < count; ++i)
        samples[i] = ToPCM24(values[i]);
}
}

YWAVFileWriter::YWAVFileWriter(YStream& stream, int channelCount, double sampleRate, Format format,
                               std::int64_t expectedFrames)
    : Stream(stream), ChannelCount(channelCount), SampleRate(0), FormatOfSamples(format)
{
    CheckFormat(channelCount, sampleRate, format);
    SampleRate = std::uint32_t(std::round(sampleRate));
    // Sizes the format cannot hold are left for Finish, which refuses them there.
    const std::int64_t frameBytes = std::int64_t(channelCount) * GetBytesPerSample();
    if (expectedFrames > 0 && expectedFrames * frameBytes + 60 <= MaximumRIFFSize)
        HeaderFrames = expectedFrames;
    WriteHeader();
}

void YWAVFileWriter::CheckFormat(int channelCount, double sampleRate, Format format)
{
    if (channelCount < 1 || channelCount > 65535)
        YThrowTranslated("A WAV file holds between 1 and 65535 channels.");
    const double rounded = std::round(sampleRate);
    if (!(rounded >= 1.0 && rounded <= double(std::numeric_limits<std::uint32_t>::max())))
        YThrowTranslated("The sample rate cannot be stored in a WAV file.");
    // The bytes of one second must fit the header's 32-bit byte rate.
    if (rounded * channelCount * GetBytesPerSample(format) > 4294967295.0)
        YThrowTranslated("The sample rate cannot be stored in a WAV file.");
}

// RIFF header, "fmt " chunk (with the extension size and a "fact" chunk for float samples, as
// readers of float files expect) and the "data" chunk header, with the sizes of HeaderFrames.
void YWAVFileWriter::WriteHeader()
{
    const bool isFloat = FormatOfSamples == Format::Float32;
    const std::uint32_t blockAlign = std::uint32_t(ChannelCount * GetBytesPerSample());
    std::uint8_t header[58] = {};
    std::uint8_t* b = header;
    std::memcpy(b, "RIFF", 4);
    std::memcpy(b + 8, "WAVE", 4);
    std::memcpy(b + 12, "fmt ", 4);
    PutLE32(b + 16, isFloat ? 18 : 16);
    PutLE16(b + 20, isFloat ? FormatTagFloat : FormatTagPCM);
    PutLE16(b + 22, std::uint32_t(ChannelCount));
    PutLE32(b + 24, SampleRate);
    PutLE32(b + 28, SampleRate * blockAlign);
    PutLE16(b + 32, blockAlign);
    PutLE16(b + 34, std::uint32_t(GetBytesPerSample() * 8));
    b += 36;
    if (isFloat)
    {
        PutLE16(b, 0); // no format extension
        std::memcpy(b + 2, "fact", 4);
        PutLE32(b + 6, 4);
        b += 14; // frame count below
    }
    std::memcpy(b, "data", 4);
    b += 8;
    HeaderSize = b - header;
    // The sizes of the expected length (none when there is none).
    const std::int64_t dataSize = HeaderFrames * ChannelCount * GetBytesPerSample();
    PutLE32(header + 4, std::uint32_t(HeaderSize - 8 + dataSize + (dataSize & 1)));
    if (isFloat)
        PutLE32(header + 46, std::uint32_t(HeaderFrames));
    PutLE32(header + HeaderSize - 4, std::uint32_t(dataSize));
    Stream.Write(header, int(HeaderSize));
}

void YWAVFileWriter::Reserve(int count)
{
    // Less than PieceBytes is held before a call (Write hands on what reaches that many).
    const std::size_t needed = PieceBytes + std::size_t(std::max(count, 0)) * ChannelCount * GetBytesPerSample() + 2;
    if (Bytes.size() < needed)
    {
        // Its pages mapped in one call rather than one fault each as they are cleared.
        Bytes.reserve(needed);
        YPrefaultPages(Bytes.data() + Bytes.size(), needed - Bytes.size());
        Bytes.resize(needed);
    }
    if (FormatOfSamples == Format::PCM24)
        Samples.resize(std::size_t(ChannelCount) * RunFrames);
}

void YWAVFileWriter::Write(const float* const* channels, int count)
{
    if (count <= 0)
        return;
    const int bytesPerSample = GetBytesPerSample();
    const std::int64_t frameBytes = std::int64_t(ChannelCount) * bytesPerSample;
    const std::int64_t dataSize = (FrameCount + count) * frameBytes;
    if (HeaderSize - 8 + dataSize + (dataSize & 1) > MaximumRIFFSize)
        YThrowTranslated("The audio is too long for a WAV file.");

    // Two bytes more: 24-bit samples are stored four (a stereo frame eight) bytes at a time, the
    // next ones overwriting the rest. The buffer only grows, so that it is not cleared at every
    // call.
    const std::size_t needed = Held + std::size_t(count * frameBytes) + 2;
    if (Bytes.size() < needed)
        Bytes.resize(std::max(needed, 2 * Bytes.size()));
    std::uint8_t* out = Bytes.data() + Held;
    if (FormatOfSamples == Format::Float32)
        for (int frame = 0; frame < count; ++frame)
            for (int channel = 0; channel < ChannelCount; ++channel)
            {
                std::uint32_t bits;
                std::memcpy(&bits, &channels[channel][frame], 4);
                PutLE32(out, bits);
                out += 4;
            }
    else
    {
        // Converted a run of frames at a time, then interleaved.
        Samples.resize(std::size_t(ChannelCount) * RunFrames);
        for (int first = 0; first < count; first += RunFrames)
        {
            const int frames = std::min(RunFrames, count - first);
            for (int channel = 0; channel < ChannelCount; ++channel)
                ToPCM24(channels[channel] + first, Samples.data() + std::size_t(channel) * RunFrames, frames);
            if (ChannelCount == 2)
            {
                const std::int32_t* left = Samples.data();
                const std::int32_t* right = left + RunFrames;
                for (int frame = 0; frame < frames; ++frame)
                {
                    const std::uint64_t both = (std::uint64_t(std::uint32_t(left[frame])) & 0xffffff) |
                                               (std::uint64_t(std::uint32_t(right[frame]) & 0xffffff) << 24);
                    PutLE32(out, std::uint32_t(both));
                    PutLE32(out + 4, std::uint32_t(both >> 32));
                    out += 6;
                }
            }
            else
                for (int frame = 0; frame < frames; ++frame)
                    for (int channel = 0; channel < ChannelCount; ++channel)
                    {
                        PutLE32(out, std::uint32_t(Samples[std::size_t(channel) * RunFrames + frame]));
                        out += 3;
                    }
        }
    }
    Held = std::size_t(out - Bytes.data());
    FrameCount += count;
    if (Held >= PieceBytes)
        Flush();
}

void YWAVFileWriter::Flush()
{
    if (Held == 0)
        return;
    Stream.Write(Bytes.data(), int(Held));
    Held = 0;
}

void YWAVFileWriter::Finish()
{
    Flush();
    const std::int64_t dataSize = FrameCount * ChannelCount * GetBytesPerSample();
    // A chunk of odd size is followed by one pad byte.
    if (dataSize & 1)
    {
        const std::uint8_t pad = 0;
        Stream.Write(&pad, 1);
    }
    if (FrameCount == HeaderFrames)
        return;
    const std::int64_t end = Stream.GetPosition();
    std::uint8_t size[4];
    PutLE32(size, std::uint32_t(HeaderSize - 8 + dataSize + (dataSize & 1)));
    Stream.Seek(4, YSeekStart);
    Stream.Write(size, 4);
    if (FormatOfSamples == Format::Float32)
    {
        PutLE32(size, std::uint32_t(FrameCount));
        Stream.Seek(46, YSeekStart);
        Stream.Write(size, 4);
    }
    PutLE32(size, std::uint32_t(dataSize));
    Stream.Seek(HeaderSize - 4, YSeekStart);
    Stream.Write(size, 4);
    Stream.Seek(end, YSeekStart);
}
