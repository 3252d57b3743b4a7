/*
 * Builds resource library files for effect tests. Impulse response sets and gain lists are encoded
 * as little-endian byte strings and collected with attributes. Write serialises everything into
 * memory as a library with a compressed index and passes the bytes to WriteRaw, which stores them
 * in a temporary folder that the destructor deletes.
 */
#include "tests/effect/YKestraneTestData.h"

#include "streams/memory/YMemoryStream.h"
#include "streams/resources/YLargeResourceLibrary.h"
#include "streams/resources/YLargeResourceLibraryWriter.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{
// Appends the low byte first, so 0x01020304 becomes 04 03 02 01.
void AppendInt32(std::string& bytes, std::int32_t value)
{
    const std::uint32_t v = std::uint32_t(value);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(char((v >> (8 * i)) & 0xff));
}

void AppendFloat(std::string& bytes, float value)
{
    std::uint32_t v;
    // Copies the float's bit pattern rather than converting its value, so 1.0f is appended as
    // 0x3f800000.
    std::memcpy(&v, &value, 4);
    AppendInt32(bytes, std::int32_t(v));
}

YString FromUTF8(const std::string& text)
{
    YString result;
    result.SetUTF8(text.c_str());
    return result;
}
}

YKestraneTestData::YKestraneTestData()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "yk-effect-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so it needs the string's writable buffer.
    Folder = ::mkdtemp(pattern.data());
}

YKestraneTestData::~YKestraneTestData()
{
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(Folder, ignored);
}

std::string YKestraneTestData::IRResource(int storedRate, int taps, int frames,
                                          const std::function<float(int, int)>& value, int count, int writtenFrames)
{
    std::string bytes;
    AppendInt32(bytes, storedRate);
    AppendInt32(bytes, taps);
    AppendInt32(bytes, frames);
    AppendInt32(bytes, 0);
    // The header holds rate, taps, frames, a zero and the value count. A negative count means
    // frames * taps, so 4 frames of 3 taps give 12; a test can pass another count so the header
    // disagrees with the data.
    AppendInt32(bytes, count >= 0 ? count : frames * taps);
    // A non-negative writtenFrames writes that many frames instead of the header's frame count.
    for (int f = 0; f < (writtenFrames >= 0 ? writtenFrames : frames); ++f)
        for (int m = 0; m < taps; ++m)
            AppendFloat(bytes, value(f, m));
    return bytes;
}

std::string YKestraneTestData::GainResource(const std::vector<float>& gains, int count)
{
    std::string bytes;
    AppendInt32(bytes, count >= 0 ? count : int(gains.size()));
    for (float g : gains)
        AppendFloat(bytes, g);
    return bytes;
}

void YKestraneTestData::SetAttribute(const std::string& name, const std::string& value)
{
    Attributes[name] = value;
}

void YKestraneTestData::AddResource(const std::string& id, const std::string& bytes)
{
    Resources.emplace_back(id, bytes);
}

void YKestraneTestData::AddImpulseModel(int model, int rate, int taps, int frames, float bassLevel, float hornLevel)
{
    AddImpulseSets(model, {"HL", "HR", "LL", "LR"}, rate, taps, frames, bassLevel, hornLevel);
}

void YKestraneTestData::AddImpulseSets(int model, const std::vector<std::string>& sets, int rate, int taps, int frames,
                                       float bassLevel, float hornLevel)
{
    for (const std::string& set : sets)
    {
        // Sets whose name starts with 'H' get the horn level, and each response is that level at
        // tap 0. Ids join model, set and rate, so model 1 "HL" at 48000 is "1HL48000".
        const float level = set[0] == 'H' ? hornLevel : bassLevel;
        AddResource(std::to_string(model) + set + std::to_string(rate),
                    IRResource(rate, taps, frames, [level](int, int m) { return m == 0 ? level : 0.0f; }));
    }
}

YString YKestraneTestData::Write(const std::string& name) const
{
    YMemoryStream memory;
    YLargeResourceLibraryWriter writer(memory, YLargeResourceLibrary::FlagCompressedIndex);
    for (const auto& [attribute, value] : Attributes)
        writer.GetIndex().SetAttribute(FromUTF8(attribute), FromUTF8(value));
    for (const auto& [id, bytes] : Resources)
        writer.AddResource(FromUTF8(id), bytes.data(), std::int64_t(bytes.size()));
    writer.Finish();
    std::string bytes(size_t(memory.GetSize()), '\0');
    memory.Seek(0, 0);
    memory.Read(bytes.data(), int(bytes.size()));
    return WriteRaw(name, bytes);
}

YString YKestraneTestData::WriteRaw(const std::string& name, const std::string& bytes) const
{
    const std::string path = Folder + "/" + name;
    // Creating the parent directories lets a name contain subfolders.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return FromUTF8(path);
}
