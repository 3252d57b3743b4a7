/*
 * Implements the stream test helpers: byte and text conversion, deterministic sample data, sorted
 * folder listing, whole-file read and write, shell commands, and two test streams. YScriptedSource
 * hands out its bytes in pieces of at most MaxPiece and counts its Read calls. YRecordingTarget
 * keeps every written byte plus the size of each Write call, so tests can check how the code under
 * test split its data. ExpectYException checks the message, the code and an empty context.
 */
#include "YStreamTestSupport.h"

#include "streams/memory/YMemoryStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

Bytes ToBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

std::string ToText(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

Bytes MakeSampleBytes(int count, unsigned seed)
{
    // Letters from this word list are mixed with raw values so the data is text-like with noise.
    static const char words[] = "rotor horn drum speed slow fast brake balance ";
    Bytes bytes(static_cast<size_t>(count));
    unsigned x = seed;
    for (int i = 0; i < count; ++i)
    {
        // A linear congruential step followed by taking 15 bits above the low 16, so a given seed
        // always yields the same bytes.
        x = x * 214013u + 2531011u;
        unsigned r = (x >> 16) & 0x7fff;
        // When r is a multiple of 5 the byte is r shifted right by 3. Otherwise it is a letter
        // from the list at position i plus r mod 3, wrapping over the list without its terminating
        // zero.
        bytes[static_cast<size_t>(i)] = r % 5 == 0
                                            ? static_cast<unsigned char>(r >> 3)
                                            : static_cast<unsigned char>(words[(i + r % 3) % (sizeof words - 1)]);
    }
    return bytes;
}

std::vector<std::string> YTempFolder::List() const
{
    std::vector<std::string> names;
    if (DIR* folder = opendir(GetPath().c_str()))
    {
        while (dirent* entry = readdir(folder))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        closedir(folder);
    }
    // readdir returns names in no fixed order, so they are sorted for comparison.
    std::sort(names.begin(), names.end());
    return names;
}

Bytes ReadFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

Bytes MemoryContents(YMemoryStream& stream)
{
    const unsigned char* data = static_cast<const unsigned char*>(stream.GetBuffer().GetData());
    return Bytes(data, data + stream.GetSize());
}

int RunCommand(const std::string& command)
{
    int status = std::system(command.c_str());
    // A command ended by a signal has no exit status and reports -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HasTool(const std::string& name)
{
    // command -v succeeds only if the shell finds the name; its output is discarded.
    return RunCommand("command -v " + name + " >/dev/null 2>&1") == 0;
}

std::string PythonCommand()
{
    return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

int YScriptedSource::Read(void* buffer, int count)
{
    ++ReadCalls;
    // Takes the smallest of the request, MaxPiece and the bytes left; for example, 5000 bytes with
    // MaxPiece 1000 give 1000 per call.
    int n = std::min({count, MaxPiece, static_cast<int>(Data.size()) - Position});
    // A zero or negative request and an exhausted source both read 0 bytes without moving.
    if (n <= 0)
        return 0;
    std::memcpy(buffer, Data.data() + Position, static_cast<size_t>(n));
    Position += n;
    return n;
}

void YRecordingTarget::Write(const void* bytes, int count)
{
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    Data.insert(Data.end(), p, p + count);
    Pieces.push_back(count);
}

void ExpectYException(const std::function<void()>& body, const char* message, int code)
{
    try
    {
        body();
        // Reached only when body returned without throwing.
        ADD_FAILURE() << "expected YException \"" << message << "\"";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.GetMessage(), YString(message));
        EXPECT_EQ(e.GetCode(), code) << message;
        // The caught exception must also carry an empty context.
        EXPECT_TRUE(e.GetContext().IsEmpty());
    }
}
