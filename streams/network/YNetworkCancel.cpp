#include "streams/network/YNetworkCancel.h"

#include "streams/YStreamErrors.h"

#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

YNetworkCancel::YNetworkCancel()
{
    Descriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (Descriptor < 0)
        YThrowStreamError("Could not create TCP socket.", YErrorNetwork);
}

YNetworkCancel::~YNetworkCancel()
{
    close(Descriptor);
}

void YNetworkCancel::Cancel()
{
    // The counter is never read back, so it stays readable from the first write on.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(Descriptor, &one, sizeof one);
}

bool YNetworkCancel::IsCancelled() const
{
    pollfd entry{Descriptor, POLLIN, 0};
    return poll(&entry, 1, 0) > 0;
}
