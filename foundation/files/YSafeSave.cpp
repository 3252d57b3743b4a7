#include "foundation/files/YSafeSave.h"

#include "foundation/files/YFileError.h"
#include "foundation/files/YPath.h"
#include "foundation/files/YPathServices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>

namespace {

const char* const WriteMessage = "Could not write to file \"{0}\".";

// A name no other save in this or another process picks at the same time.
YString MakeTemporaryName(const YString& name)
{
    static std::atomic<unsigned int> counter{0};
    static thread_local std::minstd_rand random(std::random_device{}());
    return YString::Printf(".%s.%d-%u-%08x.tmp", name.ToStdString().c_str(), static_cast<int>(::getpid()),
                           counter.fetch_add(1), static_cast<unsigned int>(random()));
}

// Makes a rename in the folder durable; a folder that cannot be synced is left as it is.
void SyncFolder(const YString& folder)
{
    const int descriptor = ::open(folder.ToStdString().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

} // namespace

YSafeSave::YSafeSave(const YString& path) : Path(path)
{
    const YString full = NormalizePath(path);
    const YString folder = GetFilePath(full);
    const YString name = GetFileName(full);
    for (int attempt = 0; attempt < 16 && Descriptor < 0; ++attempt) {
        TemporaryPath = JoinPath(folder, MakeTemporaryName(name));
        Descriptor = ::open(TemporaryPath.ToStdString().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (Descriptor < 0 && errno != EEXIST)
            break;
    }
    if (Descriptor < 0)
        YThrowFileError("File \"{0}\" could not be created. Make sure there is no write-protected file already "
                        "existing.",
                        path, YErrorStreamOpen);
}

YSafeSave::~YSafeSave()
{
    Abandon();
}

void YSafeSave::Write(const void* bytes, std::int64_t count)
{
    if (Descriptor < 0)
        YThrowFileError(WriteMessage, Path, YErrorStreamData);
    const auto* data = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = ::write(Descriptor, data, static_cast<std::size_t>(count));
        if (written < 0) {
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
    const std::string target = ToSystemPath(Path);
    struct stat previous;
    if (::stat(target.c_str(), &previous) == 0)
        ::fchmod(Descriptor, previous.st_mode & 07777);
    const bool synced = ::fsync(Descriptor) == 0;
    const bool closed = ::close(Descriptor) == 0;
    Descriptor = -1;
    if (!synced || !closed || ::rename(TemporaryPath.ToStdString().c_str(), target.c_str()) != 0) {
        Abandon();
        YThrowFileError(WriteMessage, Path, YErrorStreamData);
    }
    TemporaryPath.Clear();
    SyncFolder(GetFilePath(NormalizePath(Path)));
}

void YSafeSave::Abandon()
{
    if (Descriptor >= 0)
        ::close(Descriptor);
    Descriptor = -1;
    if (!TemporaryPath.IsEmpty())
        ::unlink(TemporaryPath.ToStdString().c_str());
    TemporaryPath.Clear();
}
