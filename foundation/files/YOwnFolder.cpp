/*
 * Holds one descriptor on the deepest folder of a chain and does every later file call relative to
 * it, so the chain is checked only while it is opened. The constructors walk the chain through
 * OpenBelow, each step closing the folder above once the one below is open; WriteFile, ReadFile
 * and RemoveFile reject names holding "/" so they stay in this folder.
 */
#include "foundation/files/YOwnFolder.h"

#include "foundation/files/YFileError.h"
#include "foundation/files/YFileReplacement.h"
#include "foundation/files/YPath.h"
#include "foundation/files/YPathServices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

namespace
{

const char* const OwnFolderCreateMessage = "Could not create path \"{0}\".";
const char* const OwnFolderWriteMessage = "Could not write to file \"{0}\".";

} // namespace

int YOwnFolder::OpenBelow(int descriptor, const YString& name, const YString& path)
{
    const std::string component = name.ToStdString();
    // Empty, ".", ".." and names with "/" would not lead one folder down, so they fail as a link
    // before any call is made.
    if (component.empty() || component == "." || component == ".." || component.find('/') != std::string::npos)
        YThrowFileError(LinkMessage, path, YErrorStreamOpen);
    // O_NOFOLLOW fails a link at the name with ELOOP, O_DIRECTORY a non-folder with ENOTDIR; both
    // end in LinkMessage below.
    int opened = ::openat(descriptor, component.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (opened < 0 && errno == ENOENT)
    {
        // EEXIST is let through: something appeared meanwhile, and the second openat and the owner
        // check decide whether it is usable.
        if (::mkdirat(descriptor, component.c_str(), 0755) != 0 && errno != EEXIST)
            YThrowFileError(OwnFolderCreateMessage, path, YErrorStreamOpen);
        opened = ::openat(descriptor, component.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (opened < 0)
    {
        if (errno == ELOOP || errno == ENOTDIR)
            YThrowFileError(LinkMessage, path, YErrorStreamOpen);
        YThrowFileError(OwnFolderCreateMessage, path, YErrorStreamOpen);
    }
    struct stat status
    {
    };
    // The owner must be the effective user; the descriptor is closed before throwing, as the
    // caller never gets it.
    if (::fstat(opened, &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
    {
        ::close(opened);
        YThrowFileError(LinkMessage, path, YErrorStreamOpen);
    }
    return opened;
}

YOwnFolder::YOwnFolder(const YString& base, const YString& relative) : Path(base)
{
    CreatePath(base);
    Descriptor = ::open(ToSystemPath(base).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Descriptor < 0)
        YThrowFileError(OwnFolderCreateMessage, base, YErrorStreamOpen);
    const std::string text = relative.ToStdString();
    std::size_t start = 0;
    // Reaching start == size covers the last component; end > start skips empty pieces, so "a//b/"
    // opens a, then b.
    while (start <= text.size())
    {
        std::size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
        {
            YString name;
            name.SetUTF8(text.substr(start, end - start).c_str());
            Path = JoinPath(Path, name);
            int below = -1;
            // A throwing constructor runs no destructor, so the folder above is closed here; on
            // success it is replaced, leaving only the deepest open.
            try
            {
                below = OpenBelow(Descriptor, name, Path);
            }
            catch (...)
            {
                ::close(Descriptor);
                Descriptor = -1;
                throw;
            }
            ::close(Descriptor);
            Descriptor = below;
        }
        start = end + 1;
    }
}

YOwnFolder::YOwnFolder(const YOwnFolder& parent, const YString& name) : Path(JoinPath(parent.Path, name))
{
    Descriptor = OpenBelow(parent.Descriptor, name, Path);
}

YOwnFolder::~YOwnFolder()
{
    if (Descriptor >= 0)
        ::close(Descriptor);
}

bool YOwnFolder::Holds(const YString& name) const
{
    struct stat status
    {
    };
    return ::fstatat(Descriptor, name.ToStdString().c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

void YOwnFolder::WriteFile(const YString& name, const void* bytes, std::int64_t count)
{
    const YString path = JoinPath(Path, name);
    const std::string target = name.ToStdString();
    if (target.empty() || target.find('/') != std::string::npos)
        YThrowFileError(OwnFolderWriteMessage, path, YErrorStreamData);
    std::string temporary;
    // The temporary is made in this folder through its descriptor (empty prefix), so the rename
    // below stays within it.
    const int file = YFileReplacement::CreateTemporary(Descriptor, std::string(), target, O_WRONLY, temporary, 0644);
    if (file < 0)
        YThrowFileError(YFileReplacement::CreateFailedMessage(errno), path, YErrorStreamOpen);
    const auto* data = static_cast<const char*>(bytes);
    bool good = true;
    while (good && count > 0)
    {
        // A short write advances and loops; EINTR retries; 0 written counts as failure so the loop
        // cannot spin.
        const ssize_t written = ::write(file, data, static_cast<std::size_t>(count));
        if (written < 0 && errno == EINTR)
            continue;
        good = written > 0;
        if (good)
        {
            data += written;
            count -= written;
        }
    }
    good = ::close(file) == 0 && good;
    // renameat replaces whatever is at the name, a link too, without following it; on any failure
    // the temporary is removed.
    if (!good || ::renameat(Descriptor, temporary.c_str(), Descriptor, target.c_str()) != 0)
    {
        ::unlinkat(Descriptor, temporary.c_str(), 0);
        YThrowFileError(OwnFolderWriteMessage, path, YErrorStreamData);
    }
}

bool YOwnFolder::ReadFile(const YString& name, std::size_t limit, std::string& bytes) const
{
    const std::string file = name.ToStdString();
    if (file.empty() || file.find('/') != std::string::npos)
        return false;
    // O_NONBLOCK keeps a FIFO at the name from blocking the open; the fstat below then refuses it
    // as no regular file.
    const int opened = ::openat(Descriptor, file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0)
        return false;
    struct stat status
    {
    };
    bool good = ::fstat(opened, &status) == 0 && S_ISREG(status.st_mode) && std::uint64_t(status.st_size) <= limit;
    bytes.clear();
    char block[65536];
    while (good)
    {
        const ssize_t got = ::read(opened, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        // The size is checked again while reading, so a file that grows past limit after the fstat
        // still fails and leaves bytes empty.
        good = got >= 0 && bytes.size() + std::size_t(got) <= limit;
        if (got <= 0)
            break;
        if (good)
            bytes.append(block, std::size_t(got));
    }
    ::close(opened);
    if (!good)
        bytes.clear();
    return good;
}

bool YOwnFolder::RemoveFile(const YString& name)
{
    const std::string file = name.ToStdString();
    struct stat status
    {
    };
    return !file.empty() && file != "." && file != ".." && file.find('/') == std::string::npos &&
           ::fstatat(Descriptor, file.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) &&
           ::unlinkat(Descriptor, file.c_str(), 0) == 0;
}
