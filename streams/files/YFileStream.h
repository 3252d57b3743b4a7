// The stream through which every file of the system is read and written. Paths are normalised
// (NormalizePath) and handed to the system in UTF-8. Only a regular file opens: a FIFO, a device
// or a socket is refused at once, never opened in a way that waits (YOpenRegularFile), also as
// the file a save would replace. Opening with the create flag never touches the existing file:
// the new content goes to a temporary file in the same folder that Close renames over the old
// one. Destroying the stream without Close, or a write that failed, keeps the previous file
// exactly as it was.
#pragma once

#include "streams/YStream.h"
#include "foundation/files/YFileReplacement.h"

class YFileStream : public YStream
{
public:
    // Open flags.
    enum : int
    {
        FlagRead = 1,
        FlagWrite = 2,  // with FlagRead: read and write
        FlagCreate = 4, // a new, empty file that replaces an existing one when closed
    };

    YFileStream() = default;
    // Opens at once; failures leave the constructor by exception.
    YFileStream(const YString& path, int flags);
    // Closes a plain file; a replacement that was not closed is discarded.
    ~YFileStream() override;
    YFileStream(const YFileStream&) = delete;
    YFileStream& operator=(const YFileStream&) = delete;

    // Closes first; an empty path reopens the stored one. A file that is no regular file throws
    // 'File "{0}" cannot be read: it is not a regular file but a FIFO, a device or a socket.'
    // (with FlagCreate "... cannot be written: ..."), code 257.
    void Open(const YString& path, int flags);

    void Write(const void* bytes, int count) override;
    int Read(void* buffer, int count) override;
    // Origin 2 from the end, 1 from the current position, any other value from the start.
    void Seek(std::int64_t offset, int origin) override;
    std::int64_t GetPosition() override;
    // Writes the file's data to the disk.
    void Flush() override;
    // The position has reached the size the file had when it was opened.
    bool IsEndOfStream() override;
    void Truncate() override;
    std::int64_t GetSize() override;
    bool IsOpen() override { return Opened; }

    // Closes the file. A file opened with FlagCreate is committed here: it replaces the old file
    // only now. When a write failed before, or committing fails, the new content is dropped, the
    // old file kept, and Close throws 'File "{0}" could not be saved. The previous file was kept.'.
    virtual void Close();
    // Closes a file opened with FlagCreate without replacing the old one.
    void Discard();

    // The normalised path of the file last opened.
    const YString& GetPath() const { return Path; }

private:
    void RequireOpen() const;
    [[noreturn]] void ThrowWriteError();

    YString Path;
    int Descriptor = -1;
    bool Opened = false;
    bool WriteFailed = false;
    std::int64_t SizeAtOpen = 0;
    YFileReplacement Replacement;
};
