#include "foundation/files/YRegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int YOpenRegularFile(const std::string& path, int accessMode)
{
    // A FIFO, device or socket is refused before it is opened (opening a device can act on it)...
    struct stat info;
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    {
        errno = S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
        return -1;
    }
    // ... and, should the name change meanwhile, never waited for: without O_NONBLOCK the open of
    // a FIFO itself waits for its other end.
    const int descriptor = ::open(path.c_str(), (accessMode & O_ACCMODE) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return -1;
    // The kind of what was opened decides.
    int error = 0;
    if (::fstat(descriptor, &info) != 0)
        error = errno;
    else if (S_ISDIR(info.st_mode))
        error = EISDIR;
    else if (!S_ISREG(info.st_mode))
        error = ENODEV;
    else if (::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0)
        error = errno;
    if (error == 0)
        return descriptor;
    ::close(descriptor);
    errno = error;
    return -1;
}

const char* YNoRegularFileMessage(bool reading)
{
    return reading ? "File \"{0}\" cannot be read: it is not a regular file but a FIFO, a device or a socket."
                   : "File \"{0}\" cannot be written: it is not a regular file but a FIFO, a device or a socket.";
}
