#include "foundation/files/YFileReplacement.h"

#include "foundation/files/YRegularFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr int NameAttempts = 100;

// What a temporary's name adds to the stem: ".save-" and eight hexadecimal digits.
constexpr std::size_t SuffixBytes = 14;

// Counts temporary names across threads, so two saves never race for one name.
std::atomic<unsigned> NameCounter{0};

std::string FolderOf(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The links a target may pass through, as the system follows them.
constexpr int LinkHops = 40;

void SyncFolder(const std::string& folder)
{
    int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0)
    {
        fsync(descriptor);
        close(descriptor);
    }
}

// "." and as much of the name as leaves room for the suffix within NAME_MAX bytes, cut before a
// whole UTF-8 character.
std::string TemporaryStem(const std::string& name)
{
    std::size_t length = std::min(name.size(), std::size_t(NAME_MAX) - 1 - SuffixBytes);
    if (length < name.size())
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
            --length;
    return "." + name.substr(0, length) + ".save-";
}

} // namespace

const char* YFileReplacement::CreateFailedMessage(int error)
{
    if (error == ENODEV)
        return YNoRegularFileMessage(false);
    return error == ENAMETOOLONG
               ? "File \"{0}\" could not be created: the file name is too long."
               : "File \"{0}\" could not be created. Make sure there is no write-protected file already existing.";
}

std::string YFileReplacement::ResolveTarget(const std::string& path)
{
    struct stat existing;
    if (lstat(path.c_str(), &existing) != 0 || !S_ISLNK(existing.st_mode))
        return path;
    // A link to something there is that thing; a link the system follows to something realpath
    // cannot name (/dev/stdout on a pipe) is kept as it is.
    char real[PATH_MAX];
    if (realpath(path.c_str(), real) != nullptr)
        return real;
    if (stat(path.c_str(), &existing) == 0)
        return path;
    // A link to a file not yet there: followed link by link.
    std::string resolved = path;
    for (int hop = 0; hop < LinkHops; ++hop)
    {
        struct stat info;
        if (lstat(resolved.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            break;
        char target[PATH_MAX];
        const ssize_t length = readlink(resolved.c_str(), target, sizeof target - 1);
        if (length <= 0)
            break;
        const std::string next(target, std::size_t(length));
        // A relative link is read from the link's folder.
        resolved = next[0] == '/' || resolved.find('/') == std::string::npos ? next : FolderOf(resolved) + "/" + next;
    }
    return resolved;
}

int YFileReplacement::CreateTemporary(int folder, const std::string& prefix, const std::string& name, int accessMode,
                                      std::string& temporary, unsigned mode)
{
    if (name.size() > NAME_MAX)
    {
        errno = ENAMETOOLONG;
        return -1;
    }
    const std::string stem = prefix + TemporaryStem(name);
    for (int attempt = 0; attempt < NameAttempts; ++attempt)
    {
        unsigned number = NameCounter.fetch_add(1) ^ (static_cast<unsigned>(getpid()) << 12);
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", number);
        std::string candidate = stem + suffix;
        int descriptor = openat(folder, candidate.c_str(),
                                O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | (accessMode & O_ACCMODE), mode);
        if (descriptor >= 0)
        {
            temporary = std::move(candidate);
            return descriptor;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

YFileReplacement::~YFileReplacement()
{
    Discard();
}

int YFileReplacement::Begin(const std::string& target, int openFlags, Others others)
{
    Discard();
    std::string resolved = ResolveTarget(target);
    struct stat existing;
    bool replacing = stat(resolved.c_str(), &existing) == 0;
    if (replacing && S_ISDIR(existing.st_mode))
    {
        errno = EISDIR;
        return -1;
    }
    if (replacing && !S_ISREG(existing.st_mode) && others == Others::Refused)
    {
        errno = ENODEV;
        return -1;
    }
    if (replacing && !S_ISREG(existing.st_mode))
    {
        // A device or FIFO is written in place; renaming over it would destroy the node.
        int descriptor = open(resolved.c_str(), (openFlags & (O_ACCMODE | O_NONBLOCK)) | O_CLOEXEC | O_NOCTTY);
        if (descriptor < 0)
            return -1;
        Target = resolved;
        Direct = true;
        return descriptor;
    }
    // A write-protected file is refused, also where the owner could replace it anyway.
    if (replacing && (access(resolved.c_str(), W_OK) != 0 || (existing.st_mode & 0222) == 0))
    {
        errno = EACCES;
        return -1;
    }
    std::string candidate;
    int descriptor = CreateTemporary(AT_FDCWD, FolderOf(resolved) + "/", NameOf(resolved), openFlags, candidate);
    if (descriptor < 0)
        return -1;
    if (replacing)
        fchmod(descriptor, existing.st_mode & 07777);
    Target = resolved;
    Temporary = candidate;
    return descriptor;
}

bool YFileReplacement::Commit()
{
    if (Direct)
    {
        Direct = false;
        return true;
    }
    if (!IsActive())
        return false;
    // Only a regular file is replaced, also when the target changed since Begin.
    struct stat existing;
    if (lstat(Target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
    {
        Discard();
        return false;
    }
    if (rename(Temporary.c_str(), Target.c_str()) != 0)
    {
        Discard();
        return false;
    }
    Temporary.clear();
    SyncFolder(FolderOf(Target));
    return true;
}

void YFileReplacement::Discard()
{
    Direct = false;
    if (Temporary.empty())
        return;
    unlink(Temporary.c_str());
    Temporary.clear();
}

bool YFileReplacement::SyncAndClose(int descriptor)
{
    bool synced = fsync(descriptor) == 0 || errno == EINVAL || errno == EROFS;
    bool closed = close(descriptor) == 0;
    return synced && closed;
}
