#include "presets/YPresetFileLock.h"

#include "foundation/files/YFileError.h"
#include "foundation/files/YPathServices.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

YPresetFileLock::~YPresetFileLock()
{
    Release();
}

void YPresetFileLock::Acquire(const YString& path, int timeoutMilliseconds)
{
    Release();
    const int descriptor = ::open(ToSystemPath(path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    for (;;) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            Descriptor = descriptor;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            // A file system without locks: go on unlocked, as in a read-only folder.
            ::close(descriptor);
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(descriptor);
            YThrowFileError("The preset file \"{0}\" is in use by another program.", path);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void YPresetFileLock::Release()
{
    if (Descriptor < 0)
        return;
    ::flock(Descriptor, LOCK_UN);
    ::close(Descriptor);
    Descriptor = -1;
}
