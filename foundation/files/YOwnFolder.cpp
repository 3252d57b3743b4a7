#include "foundation/files/YOwnFolder.h"

#include "foundation/files/YFileError.h"
#include "foundation/files/YPath.h"
#include "foundation/files/YPathServices.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

const char* const OwnFolderCreateMessage = "Could not create path \"{0}\".";
const char* const OwnFolderWriteMessage = "Could not write to file \"{0}\".";

bool OwnFolderNameEndsWith(const std::string& text, const std::string& end)
{
    if (text.size() < end.size())
        return false;
    for (std::size_t i = 0; i < end.size(); ++i)
    {
        char a = text[text.size() - end.size() + i], b = end[i];
        if (a >= 'A' && a <= 'Z')
            a = char(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = char(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

} // namespace

int YOwnFolder::OpenBelow(int descriptor, const YString& name, const YString& path)
{
    const std::string component = name.ToStdString();
    if (component.empty() || component == "." || component == ".." || component.find('/') != std::string::npos)
        YThrowFileError(LinkMessage, path, YErrorStreamOpen);
    int opened = ::openat(descriptor, component.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (opened < 0 && errno == ENOENT)
    {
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
    int file = -1;
    for (int attempt = 0; attempt < 100 && file < 0; ++attempt)
    {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%d.%d.tmp", int(::getpid()), attempt);
        temporary = "." + target + suffix;
        file = ::openat(Descriptor, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (file < 0 && errno != EEXIST)
            break;
    }
    if (file < 0)
        YThrowFileError("File \"{0}\" could not be created. Make sure there is no write-protected file already "
                        "existing.",
                        path, YErrorStreamOpen);
    const auto* data = static_cast<const char*>(bytes);
    bool good = true;
    while (good && count > 0)
    {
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
    if (!good || ::renameat(Descriptor, temporary.c_str(), Descriptor, target.c_str()) != 0)
    {
        ::unlinkat(Descriptor, temporary.c_str(), 0);
        YThrowFileError(OwnFolderWriteMessage, path, YErrorStreamData);
    }
}

int YOwnFolder::RemoveFiles(const YString& suffix)
{
    const int listed = ::openat(Descriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
        return 0;
    DIR* folder = ::fdopendir(listed);
    if (folder == nullptr)
    {
        ::close(listed);
        return 0;
    }
    const std::string end = suffix.ToStdString();
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder))
    {
        const std::string name = entry->d_name;
        struct stat status
        {
        };
        if (OwnFolderNameEndsWith(name, end) &&
            ::fstatat(Descriptor, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
            names.push_back(name);
    }
    ::closedir(folder);
    int removed = 0;
    for (const std::string& name : names)
        removed += ::unlinkat(Descriptor, name.c_str(), 0) == 0 ? 1 : 0;
    return removed;
}
