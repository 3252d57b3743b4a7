// Writes float channels to a stream as a WAV file: 32-bit IEEE float or 24-bit integer samples.
// The header is written first with empty sizes and completed by Finish, so the stream must seek;
// the caller owns the stream and decides whether the file is kept.
#pragma once

#include <cstdint>
#include <vector>

class YStream;

class YWAVFileWriter
{
public:
    enum class Format
    {
        Float32,
        PCM24
    };

    // Writes the header for the channel count (1 to 65535) and rate (rounded to whole hertz,
    // 1 Hz up to 4294967295 Hz); throws YException for values a WAV file cannot hold. The header
    // holds the sizes of expectedFrames at once, so that a file of that length needs no seek
    // (a FIFO or device can take it).
    YWAVFileWriter(YStream& stream, int channelCount, double sampleRate, Format format,
                   std::int64_t expectedFrames = 0);
    // Throws as the constructor does when a WAV file cannot hold the channels and rate.
    static void CheckFormat(int channelCount, double sampleRate, Format format);

    // Appends count frames, one pointer per channel. Integer samples are clipped to the full
    // scale and rounded; not-a-number values are written as silence. The bytes reach the stream
    // in pieces of about PieceBytes (Flush, Finish). Throws YException when the file would pass
    // the 4 GB limit of the format or the stream fails.
    void Write(const float* const* channels, int count);
    // Makes room for calls of Write of up to count frames, so that they allocate nothing.
    void Reserve(int count);
    // Hands the bytes written so far to the stream.
    void Flush();
    // Completes the sizes in the header (when they differ from the expected ones) and leaves
    // the stream after the last byte.
    void Finish();

    static constexpr std::size_t PieceBytes = 64 * 1024;

    std::int64_t GetFrameCount() const { return FrameCount; }
    int GetBytesPerSample() const { return GetBytesPerSample(FormatOfSamples); }
    static int GetBytesPerSample(Format format) { return format == Format::Float32 ? 4 : 3; }

private:
    void WriteHeader();

    YStream& Stream;
    int ChannelCount;
    std::uint32_t SampleRate;
    Format FormatOfSamples;
    std::int64_t HeaderSize = 0;
    std::int64_t HeaderFrames = 0; // the frame count whose sizes the header holds
    std::int64_t FrameCount = 0;
    std::vector<std::uint8_t> Bytes; // converted samples not yet handed to the stream: Held bytes
    std::size_t Held = 0;
    // 24-bit values of a run of frames, RunFrames per channel.
    static constexpr int RunFrames = 256;
    std::vector<std::int32_t> Samples;
};
