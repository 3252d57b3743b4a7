// The process-wide allocation table and the allocation functions that turn an exhausted heap
// into a YException. Framework libraries of one process share one table.
#pragma once

#include <cstddef>

struct YAllocationTable
{
    void* (*Allocate)(std::size_t size);
    void (*Release)(void* block);
    void* (*Reallocate)(void* block, std::size_t size);
    void (*Reserved1)();
    void (*Reserved2)();
};

// The table in use; written only while the library is initialised or shut down.
YAllocationTable& YGetAllocationTable();

// This library's own entries (the table holds them at load time).
YAllocationTable YDefaultAllocationTable();

// Allocates size bytes; throws "Out of memory." when the heap is exhausted.
void* YAllocate(std::size_t size);
// Frees a block; a null pointer throws "NULL cannot be released.".
void YRelease(void* block);
// Size 0 frees a non-null block and returns null; a null block allocates; otherwise resizes.
// A failure throws "Out of memory." and leaves the old block valid.
void* YReallocate(void* block, std::size_t size);
