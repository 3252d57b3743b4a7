// Reads a FLAC stream into a YAudioBuffer through libFLAC's stream decoder, with the MD5
// signature checked. The reader owns the decoder and the decoded samples for one load.
#pragma once

#include <cstdint>
#include <vector>

class YAudioBuffer;
class YStream;

class YFLACReader
{
public:
    explicit YFLACReader(YStream& stream);

    // Releases the buffer's channels and replaces them with the stream decoded from its
    // position. Throws YException "Error allocating flac decoder.", "Error initializing flac
    // decoder." or, for a stream that is not a complete, intact FLAC stream of 8 to 32 bits,
    // 1 to 8 channels and 11000 Hz or more, "Could not load flac file.".
    static void Load(YAudioBuffer& buffer, YStream& stream);

    // libFLAC's call-backs; client is the reader.
    struct Callbacks;

private:
    // Runs the decoder over the whole stream; false when decoding or the MD5 check failed.
    bool Decode();
    // The stream information is in range and the decoded samples match its count.
    bool IsUsable() const;
    // Appends one decoded block; false when the stream delivers more than it announced.
    bool AppendBlock(const int32_t* const* samples, int blockChannels, int blockBits, uint32_t frames);
    void Fill(YAudioBuffer& buffer) const;

    YStream& Stream;
    // From the stream information block.
    bool HasStreamInfo = false;
    uint64_t TotalSamples = 0;
    uint32_t SampleRate = 0;
    uint32_t ChannelCount = 0;
    uint32_t BitsPerSample = 0;
    // Each channel's samples, shifted to fill 32 bits.
    std::vector<int32_t> Channels[8];
};
