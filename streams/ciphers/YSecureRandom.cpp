/*
 * Fills buffers from the kernel through getrandom. It loops because a call may return fewer bytes
 * than asked for or be interrupted, and any other failure throws.
 */
#include "streams/ciphers/YSecureRandom.h"

#include "foundation/core/YException.h"

#include <cerrno>
#include <sys/random.h>

void YFillSecureRandom(void* buffer, std::size_t count)
{
    unsigned char* next = static_cast<unsigned char*>(buffer);
    while (count > 0)
    {
        const ssize_t got = getrandom(next, count, 0);
        if (got < 0)
        {
            // A signal interrupted the call, so it is tried again.
            if (errno == EINTR)
                continue;
            YThrowTranslated("Could not obtain random data for a key.");
        }
        next += got;
        count -= static_cast<std::size_t>(got);
    }
}

std::uint32_t YSecureRandom32()
{
    std::uint32_t value = 0;
    YFillSecureRandom(&value, sizeof value);
    return value;
}
