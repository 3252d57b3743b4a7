// Reads an AIFF or AIFF-C file into a YAudioBuffer: signed big-endian PCM ("NONE", "twos",
// "in24", "in32"), signed little-endian PCM ("sowt") and big-endian floats ("fl32", "fl64").
// The reader holds the stream for one load.
#pragma once

#include "dsp/files/YSampleConversion.h"

#include <cstdint>
#include <vector>

class YAudioBuffer;
class YStream;

// An IEEE 754 80-bit extended-precision number, big-endian, as AIFF stores its sample rate.
double ReadExtended80(const uint8_t bytes[10]);

class YAIFFReader
{
public:
    explicit YAIFFReader(YStream& stream);

    // Releases the buffer's channels and replaces them with the file read from the stream's
    // position. Throws YException "Invalid file contents. " followed by the reason, or the
    // stream's "Could not read required data from stream." when the header ends early.
    static void Load(YAudioBuffer& buffer, YStream& stream);

private:
    void ReadForm();
    // Reads chunks up to and including the sound chunk.
    void ReadChunks(YAudioBuffer& buffer);
    void ReadCommonChunk(int64_t size, YAudioBuffer& buffer);
    void ReadSoundChunk(int64_t size);
    void ReadExactly(void* bytes, size_t count);

    YStream& Stream;
    bool Compressed = false; // AIFF-C: the common chunk names the compression type
    bool HasCommon = false;
    int Channels = 0;
    YSampleLayout Layout;
    std::vector<uint8_t> Samples; // the sound chunk's sample bytes
};
