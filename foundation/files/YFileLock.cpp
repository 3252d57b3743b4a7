/*
 * Takes an exclusive flock on a lock file, creating the file when it is missing, and gives the
 * lock up on Release or destruction.
 */
#include "foundation/files/YFileLock.h"

#include "foundation/files/YPathServices.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

YFileLock::~YFileLock()
{
    Release();
}

YFileLock::Result YFileLock::Acquire(const YString& lockPath, int timeoutMilliseconds)
{
    // Any lock held before is dropped first, so one object holds at most one descriptor.
    Release();
    const int descriptor = ::open(ToSystemPath(lockPath).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return Result::Unavailable;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    for (;;)
    {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        {
            Descriptor = descriptor;
            return Result::Held;
        }
        const bool busy = errno == EWOULDBLOCK || errno == EINTR;
        // Polls every 5 ms until the deadline, and a timeout of 0 tries only once. EINTR counts as
        // busy, and any other error as unavailable.
        if (!busy || std::chrono::steady_clock::now() >= deadline)
        {
            ::close(descriptor);
            return busy ? Result::Busy : Result::Unavailable;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void YFileLock::Release()
{
    if (Descriptor < 0)
        return;
    ::flock(Descriptor, LOCK_UN);
    ::close(Descriptor);
    // -1 marks that no lock is held, which makes Release safe to call again.
    Descriptor = -1;
}
