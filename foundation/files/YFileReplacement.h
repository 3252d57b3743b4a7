// A save that replaces a file goes to a temporary file in the same folder, which is renamed over
// the original only when the save is complete. Until then, and whenever the save fails, the
// previous file stays exactly as it was. Only a regular file is ever renamed over: a device, a
// FIFO or a socket (or a link to one) is refused, or written directly where the caller asks for
// it (a command-line tool writing to a pipe), so it stays what it is. The caller owns the
// descriptor it gets from Begin.
#pragma once

#include <string>

class YFileReplacement
{
public:
    YFileReplacement() = default;
    // Removes a temporary file that was neither committed nor discarded.
    ~YFileReplacement();
    YFileReplacement(const YFileReplacement&) = delete;
    YFileReplacement& operator=(const YFileReplacement&) = delete;

    // What Begin does with a target that exists and is no regular file (a device, a FIFO, a
    // socket): refuse it, or open it itself instead of a temporary file.
    enum class Others
    {
        Refused,
        WrittenInPlace
    };

    // Creates an empty temporary file next to the file target names (links followed, also a
    // link to a file not yet there: the save creates that file) and opens it with the access
    // mode of openFlags (O_RDONLY, O_WRONLY or O_RDWR). It gets the permission bits of the file
    // it replaces, or 0666 under the umask for a new file. A target that exists and is no
    // regular file fails with ENODEV, without being opened; with Others::WrittenInPlace it is
    // opened itself instead (IsDirect), without waiting when openFlags hold O_NONBLOCK (a FIFO
    // without a reader then fails with ENXIO). Returns the descriptor, or -1 (errno set) when
    // the folder takes no new file, target is a folder (EISDIR) or a write-protected file
    // (EACCES), or its name is longer than NAME_MAX (ENAMETOOLONG). A name of any valid length
    // gets a temporary (CreateTemporary).
    int Begin(const std::string& target, int openFlags, Others others = Others::Refused);
    bool IsActive() const { return !Temporary.empty() || Direct; }
    // The target itself is written: nothing is renamed or removed.
    bool IsDirect() const { return Direct; }
    // Renames the temporary file over the target; on failure, or when the target became
    // anything but a regular file meanwhile, the temporary file is removed and false returned.
    // The caller has synced and closed the descriptor before.
    bool Commit();
    // Removes the temporary file; the target stays as it was.
    void Discard();
    const std::string& GetTemporaryPath() const { return Temporary; }

    // Creates a new file of a name no other file has, beside name in the folder (a descriptor, or
    // AT_FDCWD with prefix the folder's path and "/"): "." and name, cut to leave room within
    // NAME_MAX bytes, then ".save-" and eight hexadecimal digits. Opens it with the access mode,
    // never through a link, with the permission bits under the umask; its name goes to
    // temporary. Returns the descriptor, or -1 (errno set, ENAMETOOLONG for a name longer than
    // NAME_MAX).
    static int CreateTemporary(int folder, const std::string& prefix, const std::string& name, int accessMode,
                               std::string& temporary, unsigned mode = 0666);
    // The message pattern ("{0}" the file) for a file that could not be created with the error.
    static const char* CreateFailedMessage(int error);
    // The file a save to path writes: the path with every link followed (realpath), also a link
    // whose target is not there yet (a relative link read from the link's folder); the path
    // itself when it is no link, or a link to something realpath cannot name (/dev/stdout on a
    // pipe). A chain of links that does not end (a loop) ends at its 40th link.
    static std::string ResolveTarget(const std::string& path);

    // Writes the file's data to the disk and closes the descriptor; false when either failed.
    static bool SyncAndClose(int descriptor);

private:
    std::string Target;
    std::string Temporary;
    bool Direct = false;
};
