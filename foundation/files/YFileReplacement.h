// A save that replaces a file goes to a temporary file in the same folder, which is renamed over
// the original only when the save is complete. Until then, and whenever the save fails, the
// previous file stays exactly as it was. Only a regular file is ever renamed over: a device, a
// FIFO or a socket (or a link to one) is written directly, so it stays what it is. The caller
// owns the descriptor it gets from Begin.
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

    // Creates an empty temporary file next to target (a link is followed to the file it names)
    // and opens it with the access mode of openFlags (O_RDONLY, O_WRONLY or O_RDWR). It gets
    // the permission bits of the file it replaces, or 0666 under the umask for a new file.
    // A target that exists and is no regular file (a device, a FIFO) is opened itself instead
    // (IsDirect), without waiting when openFlags hold O_NONBLOCK (a FIFO without a reader then
    // fails with ENXIO). Returns the descriptor, or -1 (errno set) when the folder takes no new
    // file, target is a folder or a write-protected file (EACCES), or its name is longer than
    // NAME_MAX (ENAMETOOLONG). A name of any valid length gets a temporary (CreateTemporary).
    int Begin(const std::string& target, int openFlags);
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

    // Writes the file's data to the disk and closes the descriptor; false when either failed.
    static bool SyncAndClose(int descriptor);

private:
    std::string Target;
    std::string Temporary;
    bool Direct = false;
};
