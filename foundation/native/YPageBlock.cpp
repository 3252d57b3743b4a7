#include "foundation/native/YPageBlock.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14; older kernels refuse it and the pages fault as usual
#endif

YPageBlock::YPageBlock(std::size_t bytes)
{
    if (bytes == 0)
        return;
    static const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    Huge = bytes >= HugeFrom;
    // A huge page covers an aligned stretch of its size: the block is rounded to whole huge
    // pages and placed on one's start, within a mapping one huge page longer.
    const std::size_t unit = Huge ? HugePage : page;
    const std::size_t size = (bytes + unit - 1) / unit * unit;
    std::size_t mappingSize = Huge ? size + HugePage : size;
    if (size < bytes || mappingSize < size)
        return;
    void* mapping = mmap(nullptr, mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return;
    auto* start = static_cast<char*>(mapping);
    if (Huge)
    {
        // The parts before and after the aligned stretch go back (nothing touched them yet).
        const auto from = reinterpret_cast<std::uintptr_t>(mapping);
        const std::uintptr_t aligned = (from + HugePage - 1) & ~std::uintptr_t(HugePage - 1);
        start = reinterpret_cast<char*>(aligned);
        const std::size_t before = aligned - from;
        if (before > 0)
            munmap(mapping, before);
        if (HugePage - before > 0)
            munmap(start + size, HugePage - before);
        mapping = start;
        mappingSize = size;
        madvise(start, size, MADV_HUGEPAGE);
    }
    // Every page asked for mapped at once (a huge page whole); where the system cannot, they
    // fault as first written.
    madvise(start, (bytes + page - 1) / page * page, MADV_POPULATE_WRITE);
    Bytes = start;
    Size = size;
    Mapping = mapping;
    MappingSize = mappingSize;
}

YPageBlock::~YPageBlock()
{
    if (Mapping != nullptr)
        munmap(Mapping, MappingSize);
}
