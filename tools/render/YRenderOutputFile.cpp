/*
 * Writes the render host's output through a YFileReplacement that the constructor begins and Close
 * commits or discards, with every wait going through YRenderWaits. Write, Flush and Close share
 * the Failed flag: once a write has failed, Close discards the new file instead of committing it.
 * Every error becomes a YException whose one-line message names the path and the system's reason,
 * and the descriptor is closed either by Close or by the destructor.
 */
#include "tools/render/YRenderOutputFile.h"

#include "tools/render/YRenderWaits.h"

#include "foundation/core/YException.h"
#include "foundation/files/YPathServices.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
[[noreturn]] void FailOutput(const std::string& message, int code = YErrorStreamData)
{
    YString text;
    text.SetUTF8(message.c_str());
    throw YException(text, code);
}

[[noreturn]] void FailInterrupted()
{
    FailOutput("The render was interrupted.", YErrorGeneral);
}
}

YRenderOutputFile::YRenderOutputFile(const std::string& path)
{
    YString name;
    name.SetUTF8(path.c_str());
    Path = NormalizePath(name).ToStdString();
    // A FIFO without a reader refuses a non-blocking open: it is tried again until one comes.
    for (;;)
    {
        Descriptor = Replacement.Begin(Path, O_WRONLY | O_NONBLOCK, YFileReplacement::Others::WrittenInPlace);
        if (Descriptor >= 0)
            break;
        const int error = errno;
        struct stat status
        {
        };
        // Only ENXIO on a path that stat shows to be a FIFO is the missing-reader case, and only
        // that case is retried. Any other error, or ENXIO on anything else, fails at once with the
        // replacement's message, its "{0}" taking the path.
        if (error != ENXIO || ::stat(Path.c_str(), &status) != 0 || !S_ISFIFO(status.st_mode))
        {
            std::string message = YFileReplacement::CreateFailedMessage(error);
            message.replace(message.find("{0}"), 3, Path);
            FailOutput(message, YErrorStreamOpen);
        }
        if (!YRenderWaits::Pause(ReaderRetryMilliseconds))
            FailInterrupted();
    }
}

YRenderOutputFile::~YRenderOutputFile()
{
    if (Descriptor >= 0)
        ::close(Descriptor);
    Replacement.Discard();
}

void YRenderOutputFile::FailWrite(int error)
{
    // Set before throwing, so that a later Close does not commit a file that has a gap in it.
    Failed = true;
    if (error == EINTR && YRenderWaits::IsWoken())
        FailInterrupted();
    FailOutput("Error writing to file \"" + Path + "\": " + std::strerror(error) +
               (error == EPIPE ? " (its reader went away)." : "."));
}

void YRenderOutputFile::Write(const void* bytes, int count)
{
    if (Descriptor < 0)
        FailOutput("File stream is not initialized.", YErrorStreamNotOpen);
    if (count > 0 && !YRenderWaits::WriteAll(Descriptor, bytes, std::size_t(count)))
        FailWrite(errno);
}

void YRenderOutputFile::Seek(std::int64_t offset, int origin)
{
    const int whence = origin == YSeekEnd ? SEEK_END : origin == YSeekCurrent ? SEEK_CUR : SEEK_SET;
    if (Descriptor < 0 || ::lseek(Descriptor, off_t(offset), whence) < 0)
        FailOutput("Could not perform file seek.");
}

std::int64_t YRenderOutputFile::GetPosition()
{
    const off_t position = Descriptor >= 0 ? ::lseek(Descriptor, 0, SEEK_CUR) : -1;
    if (position < 0)
        FailOutput("Could not perform file seek.");
    return position;
}

void YRenderOutputFile::Flush()
{
    // A pipe, a FIFO or another special file answers fdatasync with EINVAL or EROFS, and these
    // count as nothing to do.
    if (Descriptor >= 0 && ::fdatasync(Descriptor) != 0 && errno != EINVAL && errno != EROFS)
        FailWrite(errno);
}

void YRenderOutputFile::Close()
{
    if (Descriptor < 0)
        return;
    const int descriptor = Descriptor;
    // Cleared first, so that the destructor does not close the descriptor a second time, even when
    // this call throws.
    Descriptor = -1;
    const bool complete = YFileReplacement::SyncAndClose(descriptor) && !Failed;
    if (!complete || !Replacement.Commit())
    {
        Replacement.Discard();
        FailOutput("File \"" + Path + "\" could not be saved. The previous file was kept.");
    }
}
