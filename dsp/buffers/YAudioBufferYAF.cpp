// The reader of the framework's own YAF audio files into a YAudioBuffer.
#include "dsp/buffers/YAudioBuffer.h"

#include "foundation/core/YException.h"
#include "streams/YStream.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace
{
constexpr int HeaderSize = 60;
constexpr int RateOffset = 36;
constexpr int ChannelsOffset = 40;
constexpr int FramesOffset = 44;
constexpr int ScaleOffset = 48;
constexpr size_t ReadChunk = 1 << 20;

int32_t LittleEndianInt32(const uint8_t* bytes)
{
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

float LittleEndianFloat(const uint8_t* bytes)
{
    const int32_t bits = LittleEndianInt32(bytes);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Reads up to count bytes, continuing after short reads; answers the number read.
size_t ReadFully(YStream& stream, uint8_t* bytes, size_t count)
{
    size_t done = 0;
    while (done < count)
    {
        const int chunk = int(std::min<size_t>(count - done, INT_MAX));
        const int read = stream.Read(bytes + done, chunk);
        if (read <= 0)
            break;
        done += size_t(read);
    }
    return done;
}

// Reads the sample area in chunks into storage that grows only with the bytes the stream
// delivers, so a header's counts cannot make the reader allocate more than the file holds.
std::vector<uint8_t> ReadSampleBytes(YStream& stream, size_t count)
{
    std::vector<uint8_t> bytes;
    while (bytes.size() < count)
    {
        const size_t done = bytes.size();
        const size_t chunk = std::min(ReadChunk, count - done);
        bytes.resize(done + chunk);
        if (ReadFully(stream, bytes.data() + done, chunk) < chunk)
            YAudioBuffer::ThrowInvalidFileContents("Could not load samples.");
    }
    return bytes;
}
}

void YAudioBuffer::ThrowInvalidFileContents(const char* reason)
{
    throw YException(YTranslateMessage("Invalid file contents. ") + YTranslateMessage(reason));
}

void YAudioBuffer::LoadYAF(YStream& stream)
{
    FreeChannels();

    uint8_t header[HeaderSize];
    if (ReadFully(stream, header, HeaderSize) < HeaderSize)
        ThrowInvalidFileContents("No YAF header found.");
    const int32_t rate = LittleEndianInt32(header + RateOffset);
    const int32_t channels = LittleEndianInt32(header + ChannelsOffset);
    const int32_t frames = LittleEndianInt32(header + FramesOffset);
    const float scale = LittleEndianFloat(header + ScaleOffset);
    if (std::memcmp(header, "YAF1", 4) != 0 || channels <= 0 || frames <= 0 || rate <= 0)
        ThrowInvalidFileContents("Invalid YAF header.");

    // Planes past the eighth channel stay unread.
    const int kept = std::min<int>(channels, MaxChannels);
    const std::vector<uint8_t> bytes = ReadSampleBytes(stream, size_t(kept) * size_t(frames) * 4);

    SampleRate = rate;
    LevelScale = scale;
    BitsPerSample = 32;
    Allocate(kept, frames);
    const double factor = double(scale) / 2147483647.0;
    for (int c = 0; c < kept; ++c)
    {
        const uint8_t* plane = bytes.data() + size_t(c) * size_t(frames) * 4;
        for (int i = 0; i < frames; ++i)
            Channels[c][i] = float(LittleEndianInt32(plane + size_t(i) * 4) * factor);
    }
}
