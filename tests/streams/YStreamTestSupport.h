// Helpers shared by the stream tests: a temporary folder, whole-file byte access, external tools,
// scripted source streams and recording target streams.
#pragma once

#include "streams/YStream.h"
#include "tests/foundation/files/YTestFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

class YMemoryStream;

Bytes ToBytes(const std::string& text);
std::string ToText(const Bytes& bytes);
// Deterministic bytes that compress a little (text-like with noise).
Bytes MakeSampleBytes(int count, unsigned seed = 1);

// A fresh folder below the system's temporary folder, removed with everything in it.
class YTempFolder : public YTestFolder
{
public:
    YTempFolder() : YTestFolder("yk-streams") {}

    std::string File(const std::string& name) const { return Native(name); }
    // The names in the folder, sorted.
    std::vector<std::string> List() const;
};

Bytes ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const Bytes& bytes);
bool FileExists(const std::string& path);
// The valid bytes of a memory stream.
Bytes MemoryContents(YMemoryStream& stream);

// Runs a shell command; returns its exit status.
int RunCommand(const std::string& command);
bool HasTool(const std::string& name);
// The system's python3 when there is one (version-manager shims start slowly), else the first
// python3 on the search path.
std::string PythonCommand();

// A forward-only stream over fixed bytes that hands them out in pieces of at most MaxPiece.
class YScriptedSource : public YStream
{
public:
    explicit YScriptedSource(Bytes data, int maxPiece = 1 << 30) : Data(std::move(data)), MaxPiece(maxPiece) {}

    int Read(void* buffer, int count) override;
    std::int64_t GetPosition() override { return Position; }
    std::int64_t GetSize() override { return static_cast<std::int64_t>(Data.size()); }
    bool IsEndOfStream() override { return Position >= static_cast<int>(Data.size()); }

    int ReadCalls = 0;

private:
    Bytes Data;
    int MaxPiece;
    int Position = 0;
};

// A write-only stream that keeps every byte and the size of every Write call.
class YRecordingTarget : public YStream
{
public:
    void Write(const void* bytes, int count) override;

    Bytes Data;
    std::vector<int> Pieces;
};

// Expects a YException with the message and code from running body.
void ExpectYException(const std::function<void()>& body, const char* message, int code);
