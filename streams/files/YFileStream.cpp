/*
 * Wraps a POSIX descriptor for a regular file. Open normalises and stores the path, then either
 * opens the file directly or, with FlagCreate, takes a temporary file from YFileReplacement that
 * Close later syncs and commits. A failed write sets WriteFailed, which makes Close drop the
 * replacement instead of committing it. Reads and writes go straight to the descriptor and retry
 * calls interrupted by signals. IsEndOfStream compares the position against the size recorded at
 * open.
 */
#include "streams/files/YFileStream.h"

#include "foundation/files/YPathServices.h"
#include "foundation/files/YRegularFile.h"
#include "streams/YStreamErrors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const char* const OpenFailed = "File \"{0}\" could not be open. Make sure it exists.";
const char* const WriteFailedMessage = "Error writing to file \"{0}\". Probably disk full.";
const char* const SaveFailed = "File \"{0}\" could not be saved. The previous file was kept.";

// For example, FlagRead with FlagWrite gives O_RDWR, FlagWrite alone gives O_WRONLY, and no write
// flag gives O_RDONLY.
int AccessMode(int flags)
{
    if (flags & YFileStream::FlagWrite)
        return (flags & YFileStream::FlagRead) ? O_RDWR : O_WRONLY;
    return O_RDONLY;
}

} // namespace

YFileStream::YFileStream(const YString& path, int flags)
{
    Open(path, flags);
}

YFileStream::~YFileStream()
{
    // An active replacement is discarded rather than committed, so the previous file stays as it
    // was.
    if (Replacement.IsActive())
        Discard();
    else if (Descriptor >= 0)
        close(Descriptor);
}

void YFileStream::Open(const YString& path, int flags)
{
    Close();
    // An empty path keeps the Path from the previous Open.
    if (!path.IsEmpty())
        Path = NormalizePath(path);
    const bool create = (flags & FlagCreate) != 0;
    // errno is saved right after the failing call, before anything else can change it.
    int createError = 0;
    int openError = 0;
    if (!Path.IsEmpty())
    {
        std::string systemPath = Path.ToStdString();
        if (create)
        {
            Descriptor = Replacement.Begin(systemPath, AccessMode(flags));
            createError = Descriptor < 0 ? errno : 0;
        }
        else
        {
            Descriptor = YOpenRegularFile(systemPath, AccessMode(flags));
            openError = Descriptor < 0 ? errno : 0;
        }
    }
    // The message distinguishes a create failure, a file that is not regular (ENODEV from
    // YOpenRegularFile) and a plain open failure.
    if (Descriptor < 0)
        YThrowStreamError(create                ? YFileReplacement::CreateFailedMessage(createError)
                          : openError == ENODEV ? YNoRegularFileMessage((flags & FlagWrite) == 0)
                                                : OpenFailed,
                          Path, YErrorStreamOpen);
    Opened = true;
    WriteFailed = false;
    // SizeAtOpen is fixed here, so later writes do not move the limit that IsEndOfStream uses.
    SizeAtOpen = GetSize();
}

void YFileStream::Close()
{
    if (!Opened)
        return;
    // The state is cleared before anything can throw, so a failed commit still leaves the stream
    // closed.
    Opened = false;
    int descriptor = Descriptor;
    Descriptor = -1;
    if (!Replacement.IsActive())
    {
        close(descriptor);
        return;
    }
    // Commit runs only after the data were synced and no write had failed.
    bool complete = YFileReplacement::SyncAndClose(descriptor) && !WriteFailed;
    if (!complete || !Replacement.Commit())
    {
        Replacement.Discard();
        YThrowStreamError(SaveFailed, Path, YErrorStreamData);
    }
}

void YFileStream::Discard()
{
    if (Descriptor >= 0)
        close(Descriptor);
    Descriptor = -1;
    Opened = false;
    Replacement.Discard();
}

void YFileStream::Write(const void* bytes, int count)
{
    RequireOpen();
    const char* source = static_cast<const char*>(bytes);
    // write may take fewer bytes than asked for, so the loop continues from where it stopped; a
    // zero return counts as a failure.
    while (count > 0)
    {
        ssize_t written = write(Descriptor, source, static_cast<size_t>(count));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            ThrowWriteError();
        source += written;
        count -= static_cast<int>(written);
    }
}

int YFileStream::Read(void* buffer, int count)
{
    RequireOpen();
    char* target = static_cast<char*>(buffer);
    int done = 0;
    while (done < count)
    {
        ssize_t got = read(Descriptor, target + done, static_cast<size_t>(count - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            YThrowStreamError("Error reading from file \"{0}\".", Path, YErrorStreamData);
        // End of file ends the read early, and the count actually read is returned.
        if (got == 0)
            break;
        done += static_cast<int>(got);
    }
    return done;
}

void YFileStream::Seek(std::int64_t offset, int origin)
{
    RequireOpen();
    int whence = origin == YSeekEnd ? SEEK_END : origin == YSeekCurrent ? SEEK_CUR : SEEK_SET;
    if (lseek(Descriptor, static_cast<off_t>(offset), whence) < 0)
        YThrowStreamError("Could not perform file seek.", YErrorStreamData);
}

std::int64_t YFileStream::GetPosition()
{
    RequireOpen();
    off_t position = lseek(Descriptor, 0, SEEK_CUR);
    if (position < 0)
        YThrowStreamError("Could not perform file seek.", YErrorStreamData);
    return position;
}

void YFileStream::Flush()
{
    RequireOpen();
    // EINVAL and EROFS mean the descriptor does not support syncing, so they are not treated as
    // write failures.
    if (fdatasync(Descriptor) != 0 && errno != EINVAL && errno != EROFS)
        ThrowWriteError();
}

bool YFileStream::IsEndOfStream()
{
    return GetPosition() >= SizeAtOpen;
}

void YFileStream::Truncate()
{
    // Cuts the file at the current position; GetPosition also checks that the stream is open.
    std::int64_t position = GetPosition();
    if (ftruncate(Descriptor, static_cast<off_t>(position)) != 0)
        YThrowStreamError("Could not truncate file \"{0}\".", Path, YErrorStreamData);
}

std::int64_t YFileStream::GetSize()
{
    RequireOpen();
    struct stat info;
    if (fstat(Descriptor, &info) != 0)
        YThrowStreamError("Error reading from file \"{0}\".", Path, YErrorStreamData);
    return info.st_size;
}

void YFileStream::RequireOpen() const
{
    if (!Opened)
        YThrowStreamError("File stream is not initialized.", YErrorStreamNotOpen);
}

void YFileStream::ThrowWriteError()
{
    WriteFailed = true;
    YThrowStreamError(WriteFailedMessage, Path, YErrorStreamData);
}
