// Reads a RIFF WAVE file into a YAudioBuffer: integer PCM of 8 to 64 bits and IEEE floats,
// plain or in the extensible format. The reader holds the stream for one load; the header
// parse fills its state and the sample read uses it.
#pragma once

#include <cstdint>
#include <vector>

class YAudioBuffer;
class YStream;

class YWAVReader
{
public:
    explicit YWAVReader(YStream& stream);

    // Releases the buffer's channels and replaces them with the file read from the stream's
    // position. Throws YException "Invalid file contents. " followed by the reason.
    static void Load(YAudioBuffer& buffer, YStream& stream);

    // Reads the chunks up to the data chunk; the stream then stands at the first sample byte.
    void ReadHeader();
    // Reads the data chunk's samples into the buffer.
    void ReadSamples(YAudioBuffer& buffer);

private:
    void ReadFormatChunk();
    void SkipUnknownChunk();

    YStream& Stream;
    bool FloatFormat = false;
    bool HasFormat = false;
    int32_t Channels = 0;
    int32_t BitsPerSample = 0; // as the format chunk states it
    int32_t ContainerBits = 0; // bits each sample occupies in the data
    int32_t DataLength = 0;    // bytes in the data chunk
    int32_t Remaining = 0;     // bytes of the data chunk not yet read
    int32_t SampleRate = 0;
    std::vector<uint8_t> Scratch; // raw sample bytes of the last read
};
