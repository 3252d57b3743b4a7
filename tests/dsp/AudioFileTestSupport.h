// Helpers of the audio file reader tests: a temporary folder, byte builders for hand-made
// files, loading with the error caught, and the command-line tools (sox, flac) as oracles.
#pragma once

#include "dsp/buffers/YAudioBuffer.h"
#include "foundation/text/YString.h"
#include "tests/foundation/files/YTestFolder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace AudioFileTest
{
using Bytes = std::vector<uint8_t>;

// A fresh folder, removed with its contents at the end.
class TempFolder : public YTestFolder
{
public:
    TempFolder() : YTestFolder("yk-audio") {}

    std::string File(const std::string& name) const { return Native(name); }
};

// Appends numbers and tags to a byte array.
class ByteWriter
{
public:
    ByteWriter& Tag(const char* tag);
    ByteWriter& LE16(uint32_t value);
    ByteWriter& LE24(uint32_t value);
    ByteWriter& LE32(uint32_t value);
    ByteWriter& BE16(uint32_t value);
    ByteWriter& BE32(uint32_t value);
    ByteWriter& Append(const Bytes& bytes);
    ByteWriter& Fill(size_t count, uint8_t value);
    // A chunk: the tag, the payload size (little- or big-endian) and the payload, with a pad
    // byte after an odd payload unless told otherwise.
    ByteWriter& Chunk(const char* tag, const Bytes& payload, bool bigEndian, bool pad = true);

    const Bytes& Get() const { return Data; }
    size_t Size() const { return Data.size(); }

private:
    Bytes Data;
};

// The 80-bit extended form of a sample rate, as AIFF stores it.
Bytes Extended80(double value);

// 16-bit files of interleaved samples.
Bytes MakeWAV16(int channels, int rate, const std::vector<int16_t>& samples);
Bytes MakeAIFF16(int channels, int rate, const std::vector<int16_t>& samples);

// A YAF file: planar samples, one array per channel.
Bytes MakeYAF(int32_t rate, const std::vector<std::vector<int32_t>>& planes, float scale);

YString ToYString(const std::string& text);
Bytes ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const Bytes& bytes);

// The message of the YException that loading threw, empty when loading succeeded.
struct LoadOutcome
{
    bool Failed = false;
    std::string Message;
    int Code = 0;
};
LoadOutcome LoadFile(YAudioBuffer& buffer, const std::string& path);
// Loads bytes through a stream reader (YAudioFileLoader::LoadWAV ...).
LoadOutcome LoadBytes(void (*load)(YAudioBuffer&, class YStream&), YAudioBuffer& buffer, const Bytes& bytes);

// Runs a shell command; true when it exits with 0. Its error output goes to the log of failures.
bool RunTool(const std::string& command);
// Whether sox can write and read MP3 (the libsox MP3 format module).
bool SoxHasMP3();
// The file decoded by sox into interleaved floats.
std::vector<float> DecodeWithSox(const std::string& path);

// The loaded buffer's samples, interleaved.
std::vector<float> Interleave(const YAudioBuffer& buffer);
} // namespace AudioFileTest
