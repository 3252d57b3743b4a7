/*
 * Wraps a non-blocking eventfd whose counter is the raised state: Raise adds one, and a single
 * read empties the counter however many raises came before. Wait polls it, optionally together
 * with other descriptors, and reads it only when it was readable.
 */
#include "foundation/native/YWakeSignal.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <vector>

YWakeSignal::YWakeSignal() : Fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

YWakeSignal::~YWakeSignal()
{
    if (Fd >= 0)
        close(Fd);
}

void YWakeSignal::Raise()
{
    const uint64_t one = 1;
    // A full counter (EAGAIN) is already a pending wake-up.
    [[maybe_unused]] const ssize_t written = write(Fd, &one, sizeof one);
}

void YWakeSignal::Wait(int32_t timeoutMs)
{
    Wait(timeoutMs, nullptr, 0);
}

void YWakeSignal::Wait(int32_t timeoutMs, const int* descriptors, int count)
{
    std::vector<pollfd> watched;
    watched.push_back({Fd, POLLIN, 0});
    for (int i = 0; i < count; i++)
        watched.push_back({descriptors[i], POLLIN, 0});
    // An interrupted poll or a timeout returns without reading, so the signal stays as it was.
    if (poll(watched.data(), watched.size(), timeoutMs) > 0 && (watched[0].revents & POLLIN))
    {
        uint64_t value;
        [[maybe_unused]] const ssize_t got = read(Fd, &value, sizeof value);
    }
}

void YWakeSignal::Lower()
{
    uint64_t value;
    [[maybe_unused]] const ssize_t got = read(Fd, &value, sizeof value);
}
