// The render host's waits for pipes, FIFOs, terminals and devices, which a signal ends: such a
// file is opened without blocking, and every wait for it is a poll that also watches a wake-up
// pipe written to by Wake (from the signal handler). Once woken, every wait ends at once, for
// good, and the call fails with EINTR.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

class YRenderWaits
{
public:
    // Makes the wake-up pipe; call once, before the signal handlers that call Wake are installed.
    static void Prepare();
    // Ends every wait, now and later. Safe in a signal handler.
    static void Wake();
    static bool IsWoken();
    // The read end of the wake-up pipe (readable once woken), for polls of their own; -1 before
    // Prepare.
    static int GetWakeDescriptor();

    // Waits until the descriptor is ready for the events (POLLIN, POLLOUT), has hung up or
    // failed, or timeout milliseconds passed (-1: no limit). False once woken (errno EINTR).
    static bool WaitFor(int descriptor, short events, int timeout = -1);
    // Waits up to milliseconds; false once woken.
    static bool Pause(int milliseconds);
    // Opens a file for reading, without waiting for a FIFO's writer; the descriptor is
    // non-blocking. -1 with errno when it cannot be opened.
    static int OpenForReading(const std::string& path);
    // Reads up to count bytes, waiting for some; 0 at the end, -1 with errno (EINTR once woken).
    static ssize_t Read(int descriptor, void* to, std::size_t count);
    // Writes all count bytes, waiting for room while the descriptor is non-blocking; false with
    // errno (EINTR once woken).
    static bool WriteAll(int descriptor, const void* from, std::size_t count);
};
