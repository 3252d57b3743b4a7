/*
 * Builds hand-made WAV, AIFF and YAF files byte by byte, runs the loaders with any YException
 * turned into a LoadOutcome, and drives the sox and flac commands, whose output serves as an
 * oracle. ByteWriter gathers little- and big-endian numbers, tags and chunks, and MakeWAV16,
 * MakeAIFF16 and MakeYAF put several writers together into a finished file. LoadFile and LoadBytes
 * share one catcher that records the message and code, so tests compare outcomes instead of
 * handling exceptions. RunTool, SoxHasMP3 and DecodeWithSox run shell commands, and Interleave
 * puts a buffer into sox's sample order for comparison.
 */
#include "AudioFileTestSupport.h"

#include "dsp/files/YAudioFileLoader.h"
#include "foundation/core/YException.h"
#include "streams/memory/YMemoryStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <unistd.h>

namespace AudioFileTest
{
ByteWriter& ByteWriter::Tag(const char* tag)
{
    // Copies exactly four characters and no terminator, so the tag must be at least four
    // characters long.
    Data.insert(Data.end(), tag, tag + 4);
    return *this;
}

ByteWriter& ByteWriter::LE16(uint32_t value)
{
    Data.push_back(uint8_t(value));
    Data.push_back(uint8_t(value >> 8));
    return *this;
}

// Writes the low three bytes of the value, least significant first.
ByteWriter& ByteWriter::LE24(uint32_t value)
{
    LE16(value);
    Data.push_back(uint8_t(value >> 16));
    return *this;
}

// Low half first, so 0x11223344 becomes 44 33 22 11.
ByteWriter& ByteWriter::LE32(uint32_t value)
{
    LE16(value);
    return LE16(value >> 16);
}

ByteWriter& ByteWriter::BE16(uint32_t value)
{
    Data.push_back(uint8_t(value >> 8));
    Data.push_back(uint8_t(value));
    return *this;
}

ByteWriter& ByteWriter::BE32(uint32_t value)
{
    // High half first, so 0x11223344 becomes 11 22 33 44.
    BE16(value >> 16);
    return BE16(value);
}

ByteWriter& ByteWriter::Append(const Bytes& bytes)
{
    Data.insert(Data.end(), bytes.begin(), bytes.end());
    return *this;
}

ByteWriter& ByteWriter::Fill(size_t count, uint8_t value)
{
    Data.insert(Data.end(), count, value);
    return *this;
}

ByteWriter& ByteWriter::Chunk(const char* tag, const Bytes& payload, bool bigEndian, bool pad)
{
    Tag(tag);
    // The size field counts only the payload, never the pad byte that follows an odd payload.
    if (bigEndian)
        BE32(uint32_t(payload.size()));
    else
        LE32(uint32_t(payload.size()));
    Append(payload);
    if (pad && payload.size() % 2 != 0)
        Data.push_back(0);
    return *this;
}

Bytes Extended80(double value)
{
    Bytes bytes(10, 0);
    if (value == 0.0)
        return bytes;
    int exponent;
    // frexp splits the value into a fraction in [0.5, 1) and a power of two. Scaling the fraction
    // by 2^64 puts its leading one in the top mantissa bit, which this format stores explicitly.
    // For 22050 the fraction is 22050/32768 with exponent 15, so the biased exponent is 14 + 16383
    // = 16397, stored as bytes 0x40 0x0D, and the mantissa's top byte is 0xAC.
    const double fraction = std::frexp(std::fabs(value), &exponent); // 0.5 <= fraction < 1
    const uint64_t mantissa = uint64_t(std::ldexp(fraction, 64));
    const int biased = exponent - 1 + 16383;
    bytes[0] = uint8_t((value < 0 ? 0x80 : 0) | (biased >> 8));
    bytes[1] = uint8_t(biased);
    for (int i = 0; i < 8; ++i)
        bytes[2 + i] = uint8_t(mantissa >> (56 - 8 * i));
    return bytes;
}

Bytes MakeWAV16(int channels, int rate, const std::vector<int16_t>& samples)
{
    ByteWriter format;
    // Format tag 1, the channels and the rate, then bytes per second and bytes per frame for
    // 16-bit samples: 2 channels at 22050 Hz give 88200 and 4.
    format.LE16(1).LE16(uint32_t(channels)).LE32(uint32_t(rate));
    format.LE32(uint32_t(rate * channels * 2)).LE16(uint32_t(channels * 2)).LE16(16);
    ByteWriter data;
    // The cast through uint16_t stores each sample's two's complement bits.
    for (int16_t sample : samples)
        data.LE16(uint16_t(sample));
    ByteWriter body;
    body.Chunk("fmt ", format.Get(), false).Chunk("data", data.Get(), false);
    ByteWriter file;
    // The RIFF size covers the "WAVE" tag as well as the chunks, hence the body size plus four.
    file.Tag("RIFF").LE32(uint32_t(body.Size() + 4)).Tag("WAVE").Append(body.Get());
    return file.Get();
}

Bytes MakeAIFF16(int channels, int rate, const std::vector<int16_t>& samples)
{
    ByteWriter common;
    // The frame count is the sample count divided by the channels, so six samples in two channels
    // give three frames. The sample size of 16 and the 80-bit rate follow.
    common.BE16(uint32_t(channels)).BE32(uint32_t(samples.size()) / uint32_t(channels)).BE16(16);
    common.Append(Extended80(rate));
    ByteWriter sound;
    // The SSND offset and block size, both zero, come before the big-endian samples.
    sound.BE32(0).BE32(0);
    for (int16_t sample : samples)
        sound.BE16(uint16_t(sample));
    ByteWriter body;
    body.Chunk("COMM", common.Get(), true).Chunk("SSND", sound.Get(), true);
    ByteWriter file;
    file.Tag("FORM").BE32(uint32_t(body.Size() + 4)).Tag("AIFF").Append(body.Get());
    return file.Get();
}

Bytes MakeYAF(int32_t rate, const std::vector<std::vector<int32_t>>& planes, float scale)
{
    uint32_t scaleBits;
    std::memcpy(&scaleBits, &scale, sizeof(scaleBits));
    ByteWriter writer;
    // A four-byte tag and 32 filler bytes, then the rate, the channel count, the frames per
    // channel and the scale's float bits, then 8 more filler bytes, and finally every plane in
    // turn. The frame count comes from the first plane, so the other planes are taken to be the
    // same length.
    writer.Tag("YAF1").Fill(32, 0x5A).LE32(uint32_t(rate)).LE32(uint32_t(planes.size()));
    writer.LE32(uint32_t(planes.empty() ? 0 : planes[0].size())).LE32(scaleBits).Fill(8, 0xA5);
    for (const std::vector<int32_t>& plane : planes)
        for (int32_t sample : plane)
            writer.LE32(uint32_t(sample));
    return writer.Get();
}

YString ToYString(const std::string& text)
{
    YString result;
    result.SetUTF8(text.c_str());
    return result;
}

Bytes ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // Reads the whole file as raw bytes.
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    // Truncates any older file first, so a shorter write leaves no stale tail.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

namespace
{
// Runs the action and turns a thrown YException into a failed outcome with its message and code,
// while exceptions of other types pass through. Loader errors are expected to carry no context.
template <class Action>
LoadOutcome Catch(Action action)
{
    LoadOutcome outcome;
    try
    {
        action();
    }
    catch (const YException& e)
    {
        outcome.Failed = true;
        outcome.Message = e.GetMessage().ToStdString();
        outcome.Code = e.GetCode();
        EXPECT_TRUE(e.GetContext().IsEmpty());
    }
    return outcome;
}
} // namespace

LoadOutcome LoadFile(YAudioBuffer& buffer, const std::string& path)
{
    return Catch([&] { YAudioFileLoader::LoadFile(buffer, ToYString(path)); });
}

LoadOutcome LoadBytes(void (*load)(YAudioBuffer&, YStream&), YAudioBuffer& buffer, const Bytes& bytes)
{
    // A copy of exactly the given size, so that the address checker sees any read past it.
    const std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() + 1]);
    // memcpy is skipped for empty input, so an empty vector's data pointer is never used.
    if (!bytes.empty())
        std::memcpy(exact.get(), bytes.data(), bytes.size());
    YMemoryStream stream;
    // The stream is given exactly the byte count of the input.
    stream.SetData(exact.get(), int(bytes.size()));
    return Catch([&] { load(buffer, stream); });
}

bool RunTool(const std::string& command)
{
    // The log name carries the process id, so test processes running at the same time do not share
    // a log.
    const std::string log =
        std::filesystem::temp_directory_path() / ("yk-audio-tool-" + std::to_string(::getpid()) + ".log");
    // The subshell makes the redirections apply to the whole command line. Standard output is
    // dropped and standard error goes to the log, which becomes the failure message on a non-zero
    // status.
    const int status = std::system(("(" + command + ") >/dev/null 2>'" + log + "'").c_str());
    const Bytes errors = ReadBytes(log);
    std::filesystem::remove(log);
    if (status != 0)
        ADD_FAILURE() << command << " failed:\n" << std::string(errors.begin(), errors.end());
    return status == 0;
}

bool SoxHasMP3()
{
    FILE* pipe = ::popen("sox -h 2>/dev/null", "r");
    if (pipe == nullptr)
        return false;
    std::string text;
    char piece[4096];
    size_t read;
    while ((read = std::fread(piece, 1, sizeof(piece), pipe)) > 0)
        text.append(piece, read);
    ::pclose(pipe);
    // Only a " mp3 " entry after the formats heading counts, and the spaces keep longer names that
    // contain mp3 from matching.
    const size_t formats = text.find("AUDIO FILE FORMATS:");
    return formats != std::string::npos && text.find(" mp3 ", formats) != std::string::npos;
}

std::vector<float> DecodeWithSox(const std::string& path)
{
    std::vector<float> samples;
    // sox writes interleaved 32-bit floats to standard output, which are read in blocks of up to
    // 4096 values. A non-zero close status marks a failed decode.
    FILE* pipe = ::popen(("sox '" + path + "' -t f32 - 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return samples;
    float piece[4096];
    size_t read;
    while ((read = std::fread(piece, sizeof(float), 4096, pipe)) > 0)
        samples.insert(samples.end(), piece, piece + read);
    EXPECT_EQ(::pclose(pipe), 0) << "sox could not decode " << path;
    return samples;
}

std::vector<float> Interleave(const YAudioBuffer& buffer)
{
    const int channels = buffer.GetChannelCount();
    // Frame i of channel c lands at i × channels + c, so with two channels frame 3 of channel 1
    // goes to index 7.
    std::vector<float> samples(size_t(buffer.GetLength()) * size_t(channels));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < buffer.GetLength(); ++i)
            samples[size_t(i) * size_t(channels) + size_t(c)] = buffer.GetChannel(c)[i];
    return samples;
}
} // namespace AudioFileTest
