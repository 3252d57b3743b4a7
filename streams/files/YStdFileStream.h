// A file stream over the C standard I/O library. The path is used as given (no normalisation)
// in UTF-8. Opening for writing with the create flag goes to a temporary file that Close renames
// over the old file, as YFileStream does; without Close the old file stays.
#pragma once

#include "streams/YStream.h"
#include "foundation/files/YFileReplacement.h"

#include <cstdio>

class YStdFileStream : public YStream
{
public:
    // The open flags of YFileStream: 1 read, 2 write, 4 create (with 2).
    YStdFileStream() = default;
    YStdFileStream(const YString& path, int flags);
    ~YStdFileStream() override;
    YStdFileStream(const YStdFileStream&) = delete;
    YStdFileStream& operator=(const YStdFileStream&) = delete;

    // Closes first; an empty path reopens the stored one.
    void Open(const YString& path, int flags);

    void Write(const void* bytes, int count) override;
    int Read(void* buffer, int count) override;
    // The C origins 0, 1 and 2; another origin fails the seek.
    void Seek(std::int64_t offset, int origin) override;
    std::int64_t GetPosition() override;
    void Flush() override;
    bool IsEndOfStream() override;
    // Closes (a replacement is committed), cuts the file at the position and reopens it for
    // reading only at that position.
    void Truncate() override;
    std::int64_t GetSize() override;
    bool IsOpen() override { return ReadFile != nullptr || WriteFile != nullptr; }

    // Closes the handles. A replacement is committed; when a write failed or committing fails,
    // the old file is kept and Close throws 'File "{0}" could not be saved. The previous file
    // was kept.'.
    virtual void Close();
    // Closes a replacement without replacing the old file.
    void Discard();

    const YString& GetPath() const { return Path; }

protected:
    // A stream over handles the caller keeps (the console); Close never closes them.
    YStdFileStream(FILE* readFile, FILE* writeFile);
    FILE* GetReadFile() const { return ReadFile; }
    FILE* GetWriteFile() const { return WriteFile; }
    void RequireOpen() const;
    [[noreturn]] void ThrowWriteError();

private:
    YString Path;
    FILE* ReadFile = nullptr;
    FILE* WriteFile = nullptr; // the same handle as ReadFile for a file opened by path
    bool OwnsHandles = true;
    bool WriteFailed = false;
    std::int64_t SizeAtOpen = 0;
    YFileReplacement Replacement;
};
