/*
 * Supplies the default heap entries of the process-wide allocation table. YAllocate, YRelease and
 * YReallocate always call through the entries the table currently holds, so entries put into the
 * table take effect for all three.
 */
#include "foundation/core/YAllocate.h"

#include "foundation/core/YException.h"

#include <cstdlib>

namespace
{

void* HeapAllocate(std::size_t size)
{
    // A zero-byte request asks malloc for one byte, so a non-null block comes back.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        YThrowTranslated("Out of memory.");
    return block;
}

void HeapRelease(void* block)
{
    if (block == nullptr)
        throw YException("NULL cannot be released.");
    std::free(block);
}

void* HeapReallocate(void* block, std::size_t size)
{
    if (size == 0)
    {
        // A zero size or a null block is handed to the table's own entries instead of going
        // straight to free or malloc.
        if (block != nullptr)
            YGetAllocationTable().Release(block);
        return nullptr;
    }
    if (block == nullptr)
        return YGetAllocationTable().Allocate(size);
    void* resized = std::realloc(block, size);
    // realloc leaves the old block valid when it fails, so the caller still holds it after the
    // exception.
    if (resized == nullptr)
        YThrowTranslated("Out of memory.");
    return resized;
}

void Unused() {}

} // namespace

YAllocationTable YDefaultAllocationTable()
{
    return {HeapAllocate, HeapRelease, HeapReallocate, Unused, Unused};
}

YAllocationTable& YGetAllocationTable()
{
    // The table is set up once, on the first call, from the default entries.
    static YAllocationTable table = YDefaultAllocationTable();
    return table;
}

void* YAllocate(std::size_t size)
{
    return YGetAllocationTable().Allocate(size);
}

void YRelease(void* block)
{
    YGetAllocationTable().Release(block);
}

void* YReallocate(void* block, std::size_t size)
{
    return YGetAllocationTable().Reallocate(block, size);
}
