/*
 * Turns a signal into the end of every wait. Wake sets an atomic flag and writes a byte to a
 * non-blocking pipe, and each wait here polls that pipe's read end beside the descriptor it waits
 * for. The flag is checked before every poll and every write, so a Wake made without the pipe
 * still ends the loops. Read and WriteAll retry around WaitFor, so a non-blocking descriptor acts
 * as a blocking one until the wake.
 */
#include "tools/render/YRenderWaits.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace
{
// Written to by Wake and never emptied, so that every poll on its read end answers from then on.
int WakePipe[2] = {-1, -1};
std::atomic<bool> Woken{false};
}

void YRenderWaits::Prepare()
{
    if (WakePipe[0] < 0 && ::pipe2(WakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        WakePipe[0] = WakePipe[1] = -1;
}

void YRenderWaits::Wake()
{
    Woken.store(true);
    if (WakePipe[1] < 0)
        return;
    // The result is not checked: the pipe is non-blocking, so when it is full the write fails
    // instead of blocking the handler, and a byte already in the pipe keeps it readable.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(WakePipe[1], &byte, 1);
}

bool YRenderWaits::IsWoken()
{
    return Woken.load();
}

int YRenderWaits::GetWakeDescriptor()
{
    return WakePipe[0];
}

bool YRenderWaits::WaitFor(int descriptor, short events, int timeout)
{
    for (;;)
    {
        if (Woken.load())
        {
            errno = EINTR;
            return false;
        }
        pollfd waits[2] = {{WakePipe[0], POLLIN, 0}, {descriptor, events, 0}};
        const int ready = ::poll(waits, 2, timeout);
        // A signal that interrupts poll goes back to the top, where the flag shows a Wake made by
        // that signal.
        if (ready < 0 && errno == EINTR)
            continue;
        if (waits[0].revents != 0)
        {
            errno = EINTR;
            return false;
        }
        return true;
    }
}

bool YRenderWaits::Pause(int milliseconds)
{
    // poll ignores a descriptor of -1, so only the wake pipe is watched, and the timeout ends the
    // pause with true.
    return WaitFor(-1, 0, milliseconds);
}

int YRenderWaits::OpenForReading(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

ssize_t YRenderWaits::Read(int descriptor, void* to, std::size_t count)
{
    for (;;)
    {
        // A FIFO whose writer has not come yet reads as ended: poll waits for it.
        if (!WaitFor(descriptor, POLLIN))
            return -1;
        const ssize_t n = ::read(descriptor, to, count);
        if (n >= 0 || (errno != EAGAIN && errno != EINTR))
            return n;
    }
}

bool YRenderWaits::WriteAll(int descriptor, const void* from, std::size_t count)
{
    const char* bytes = static_cast<const char*>(from);
    while (count > 0)
    {
        if (Woken.load())
        {
            errno = EINTR;
            return false;
        }
        const ssize_t n = ::write(descriptor, bytes, count);
        if (n < 0 && errno == EAGAIN)
        {
            if (!WaitFor(descriptor, POLLOUT))
                return false;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
        {
            errno = EIO;
            return false;
        }
        bytes += n;
        count -= std::size_t(n);
    }
    return true;
}
