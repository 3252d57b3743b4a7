/*
 * Writes through a YFileReplacement: the constructor opens the temporary file, Write appends to
 * its descriptor, and Commit syncs, closes and hands it over. Abandon, also run by the destructor,
 * closes and discards it. Once Commit or Abandon has run, Descriptor is -1, so Write and Commit
 * then throw.
 */
#include "foundation/files/YSafeSave.h"

#include "foundation/files/YFileError.h"
#include "foundation/files/YPathServices.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace
{

const char* const WriteMessage = "Could not write to file \"{0}\".";

} // namespace

YSafeSave::YSafeSave(const YString& path) : Path(path)
{
    Descriptor = Replacement.Begin(ToSystemPath(path), O_WRONLY);
    if (Descriptor < 0)
        YThrowFileError(YFileReplacement::CreateFailedMessage(errno), path, YErrorStreamOpen);
}

YSafeSave::~YSafeSave()
{
    Abandon();
}

YString YSafeSave::GetTemporaryPath() const
{
    YString path;
    path.SetUTF8(Replacement.GetTemporaryPath().c_str());
    return path;
}

void YSafeSave::Write(const void* bytes, std::int64_t count)
{
    if (Descriptor < 0)
        YThrowFileError(WriteMessage, Path, YErrorStreamData);
    const auto* data = static_cast<const char*>(bytes);
    // A write may take fewer bytes than asked, so the pointer and count move on by what was
    // written, and an interrupted call is retried.
    while (count > 0)
    {
        const ssize_t written = ::write(Descriptor, data, static_cast<std::size_t>(count));
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            YThrowFileError(WriteMessage, Path, YErrorStreamData);
        }
        data += written;
        count -= written;
    }
}

void YSafeSave::Commit()
{
    if (Descriptor < 0)
        YThrowFileError(WriteMessage, Path, YErrorStreamData);
    const bool closed = YFileReplacement::SyncAndClose(Descriptor);
    // Cleared whatever the result, so that Abandon, here or from the destructor, never closes this
    // descriptor again.
    Descriptor = -1;
    if (!closed || !Replacement.Commit())
    {
        Abandon();
        YThrowFileError(WriteMessage, Path, YErrorStreamData);
    }
}

void YSafeSave::Abandon()
{
    if (Descriptor >= 0)
        ::close(Descriptor);
    Descriptor = -1;
    Replacement.Discard();
}
