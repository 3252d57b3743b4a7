/*
 * Reads and writes a file through one C stdio handle opened by path, or wraps two handles that the
 * caller keeps. Open resolves the flags either to a YFileReplacement, whose temporary descriptor
 * takes every write until Close commits it over the old file, or to a regular file opened in
 * place. Both routes end in one FILE* stored as ReadFile and WriteFile. Close commits a
 * replacement, Discard drops it, and the destructor discards it rather than committing. A failed
 * write sets WriteFailed, so the following Close keeps the old file.
 */
#include "streams/files/YStdFileStream.h"

#include "foundation/files/YRegularFile.h"
#include "streams/YStreamErrors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const char* const OpenFailed = "File \"{0}\" could not be open. Make sure it exists.";
const char* const SaveFailed = "File \"{0}\" could not be saved. The previous file was kept.";

} // namespace

YStdFileStream::YStdFileStream(const YString& path, int flags)
{
    Open(path, flags);
}

YStdFileStream::YStdFileStream(FILE* readFile, FILE* writeFile)
    : ReadFile(readFile), WriteFile(writeFile), OwnsHandles(false)
{
}

// Destruction never commits: an active replacement is discarded, so the old file survives a stream
// that was never closed.
YStdFileStream::~YStdFileStream()
{
    if (Replacement.IsActive())
        Discard();
    else if (OwnsHandles && ReadFile)
        fclose(ReadFile);
}

void YStdFileStream::Open(const YString& path, int flags)
{
    // Closing first may commit a pending replacement, and may throw, before anything new is
    // opened.
    Close();
    if (!path.IsEmpty())
        Path = path;
    // The create bit counts only together with the write bit.
    const bool write = (flags & 2) != 0;
    const bool create = write && (flags & 4) != 0;
    FILE* file = nullptr;
    int createError = 0;
    int openError = 0;
    if (!Path.IsEmpty())
    {
        std::string systemPath = Path.ToStdString();
        if (create)
        {
            int descriptor = Replacement.Begin(systemPath, O_RDWR);
            createError = descriptor < 0 ? errno : 0;
            // If fdopen fails, the descriptor is closed by hand and the temporary dropped, so no
            // replacement stays active.
            if (descriptor >= 0 && !(file = fdopen(descriptor, "w+b")))
            {
                close(descriptor);
                Replacement.Discard();
            }
        }
        else if (write || (flags & 1))
        {
            // Only a regular file, never waited for (a FIFO without a writer).
            const int descriptor = YOpenRegularFile(systemPath, write ? O_RDWR : O_RDONLY);
            openError = descriptor < 0 ? errno : 0;
            if (descriptor >= 0 && !(file = fdopen(descriptor, write ? "r+b" : "rb")))
                close(descriptor);
        }
    }
    // Every combination that opened nothing ends here, flags with neither read nor write bit
    // included. The message follows the create bit first, then an ENODEV open error, else the
    // generic open message.
    if (!file)
        YThrowStreamError((flags & 4)           ? YFileReplacement::CreateFailedMessage(createError)
                          : openError == ENODEV ? YNoRegularFileMessage(!write)
                                                : OpenFailed,
                          Path, YErrorStreamOpen);
    // One handle serves both directions, so reads and writes share a single position.
    ReadFile = WriteFile = file;
    OwnsHandles = true;
    WriteFailed = false;
    // GetSize needs the handles set, so it runs last; the size is fixed here and later writes do
    // not change it.
    SizeAtOpen = GetSize();
}

void YStdFileStream::Close()
{
    // Handles are cleared before any call that can fail, so after a throw the stream counts as
    // closed.
    FILE* file = ReadFile ? ReadFile : WriteFile;
    bool owned = OwnsHandles;
    ReadFile = WriteFile = nullptr;
    if (!file || !owned)
        return;
    if (!Replacement.IsActive())
    {
        fclose(file);
        return;
    }
    // A device or FIFO written directly cannot be synced.
    bool complete = fflush(file) == 0 && (fsync(fileno(file)) == 0 || errno == EINVAL || errno == EROFS);
    complete = fclose(file) == 0 && complete && !WriteFailed;
    // Commit runs only when complete is true; on any failure the temporary is discarded and the
    // old file stays.
    if (!complete || !Replacement.Commit())
    {
        Replacement.Discard();
        YThrowStreamError(SaveFailed, Path, YErrorStreamData);
    }
}

void YStdFileStream::Discard()
{
    FILE* file = ReadFile ? ReadFile : WriteFile;
    if (file && OwnsHandles)
        fclose(file);
    ReadFile = WriteFile = nullptr;
    Replacement.Discard();
}

void YStdFileStream::Write(const void* bytes, int count)
{
    RequireOpen();
    const char* source = static_cast<const char*>(bytes);
    // fwrite may take fewer bytes than asked, so the loop resumes where it stopped, and a zero
    // result throws. A count of zero or less writes nothing.
    while (count > 0)
    {
        size_t written = fwrite(source, 1, static_cast<size_t>(count), WriteFile);
        if (written == 0)
            ThrowWriteError();
        source += written;
        count -= static_cast<int>(written);
    }
}

int YStdFileStream::Read(void* buffer, int count)
{
    RequireOpen();
    if (count <= 0)
        return 0;
    size_t got = fread(buffer, 1, static_cast<size_t>(count), ReadFile);
    // A short read at end of file is a normal result; only an error flag without end-of-file
    // throws.
    if (got < static_cast<size_t>(count) && ferror(ReadFile) && !feof(ReadFile))
        YThrowStreamError("Error reading from file \"{0}\".", Path, YErrorStreamData);
    return static_cast<int>(got);
}

void YStdFileStream::Seek(std::int64_t offset, int origin)
{
    RequireOpen();
    if (fseeko(ReadFile, static_cast<off_t>(offset), origin) != 0)
        YThrowStreamError("Could not perform file seek.", YErrorStreamData);
}

std::int64_t YStdFileStream::GetPosition()
{
    RequireOpen();
    // Returns ftello's result unchanged, including -1 on failure.
    return ftello(ReadFile);
}

void YStdFileStream::Flush()
{
    RequireOpen();
    if (WriteFile && fflush(WriteFile) != 0)
        ThrowWriteError();
}

bool YStdFileStream::IsEndOfStream()
{
    // Compares with the size recorded at Open: a file of 10 bytes written on to position 12 still
    // reports end.
    return GetPosition() >= SizeAtOpen;
}

void YStdFileStream::Truncate()
{
    // The position is taken before Close drops the handle. The file is then reopened by its stored
    // path for reading only, and the position is restored. If truncate fails, the stream stays
    // closed.
    std::int64_t position = GetPosition();
    Close();
    if (truncate(Path.ToStdString().c_str(), static_cast<off_t>(position)) != 0)
        YThrowStreamError("Could not truncate file \"{0}\".", Path, YErrorStreamData);
    Open(YString(), 1);
    Seek(position, YSeekStart);
}

std::int64_t YStdFileStream::GetSize()
{
    RequireOpen();
    off_t position = ftello(ReadFile);
    // Finds the size by seeking to the end, reading the position there and seeking back to the
    // saved one.
    if (position < 0 || fseeko(ReadFile, 0, SEEK_END) != 0)
        YThrowStreamError("Could not perform file seek.", YErrorStreamData);
    off_t size = ftello(ReadFile);
    fseeko(ReadFile, position, SEEK_SET);
    return size;
}

void YStdFileStream::RequireOpen() const
{
    if (!ReadFile && !WriteFile)
        YThrowStreamError("File stream is not initialized.", YErrorStreamNotOpen);
}

void YStdFileStream::ThrowWriteError()
{
    // Set before throwing so that Close refuses to commit a replacement after this write.
    WriteFailed = true;
    YThrowStreamError("Error writing to file \"{0}\". Probably disk full.", Path, YErrorStreamData);
}
