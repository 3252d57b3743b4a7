#include "foundation/native/YPrefault.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14; older kernels refuse it and the pages fault as usual
#endif

void YPrefaultPages(void* block, std::size_t bytes)
{
    if (block == nullptr || bytes == 0)
        return;
    static const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<std::uintptr_t>(block);
    // The pages the block touches: each lies in the block's own mapping.
    const std::uintptr_t first = from & ~(page - 1);
    const std::uintptr_t last = (from + bytes + page - 1) & ~(page - 1);
    madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
}
