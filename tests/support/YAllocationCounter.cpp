/*
 * Counts heap allocations per thread by replacing the global operator new and delete with versions
 * over malloc and free, and by wrapping the framework's allocation table at start-up. Each
 * allocation path calls Count, which adds one only while the thread's Counting flag is set. A
 * YAllocationCounter saves the thread's total and the earlier flag, then sets the flag, and puts
 * the old flag back when destroyed. So counters can nest without an inner one ending the outer
 * count, and GetCount is the difference since creation.
 */
#include "tests/support/YAllocationCounter.h"

#include "foundation/core/YAllocate.h"

#include <cstdlib>
#include <new>

namespace
{
// Per thread, so that other threads of the program never disturb a count.
thread_local bool Counting = false;
thread_local long Allocations = 0;

void Count()
{
    if (Counting)
        ++Allocations;
}

// The framework's allocation table, wrapped once at start-up so that its allocations count too.
YAllocationTable Forward{};

struct CountingTableInstaller
{
    CountingTableInstaller()
    {
        YAllocationTable& table = YGetAllocationTable();
        // The original table is kept in Forward, so the wrappers, which capture nothing, can still
        // reach it.
        Forward = table;
        table.Allocate = [](std::size_t size)
        {
            Count();
            return Forward.Allocate(size);
        };
        table.Reallocate = [](void* block, std::size_t size)
        {
            Count();
            return Forward.Reallocate(block, size);
        };
    }
};

// Its constructor does the wrapping; the object exists only for that.
const CountingTableInstaller Installer;

void* AllocateCounted(std::size_t size)
{
    Count();
    // A zero size still gets a one-byte block, so new returns a distinct non-null pointer.
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void* AllocateAlignedCounted(std::size_t size, std::align_val_t alignment)
{
    Count();
    const std::size_t align = static_cast<std::size_t>(alignment);
    // aligned_alloc needs a size that is a multiple of the alignment: 40 bytes at alignment 32
    // round up to 64, and 0 becomes one whole alignment.
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* block = std::aligned_alloc(align, rounded == 0 ? align : rounded))
        return block;
    throw std::bad_alloc();
}
}

YAllocationCounter::YAllocationCounter() : Start(Allocations), WasCounting(Counting)
{
    // Start and WasCounting are taken before the flag is set.
    Counting = true;
}

YAllocationCounter::~YAllocationCounter()
{
    // Restoring rather than clearing keeps an outer counter counting.
    Counting = WasCounting;
}

long YAllocationCounter::GetCount() const
{
    // Also includes allocations made while counters nested inside this one were alive.
    return Allocations - Start;
}

// The replaced global allocation functions forward to malloc and free (a pairing the compiler
// cannot see through, hence the silenced warning).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    return AllocateCounted(size);
}
void* operator new[](std::size_t size)
{
    return AllocateCounted(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return AllocateAlignedCounted(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return AllocateAlignedCounted(size, alignment);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    Count();
    // The plain non-throwing forms return null instead of throwing when malloc fails.
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    Count();
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try
    {
        // The aligned non-throwing forms turn bad_alloc into null.
        return AllocateAlignedCounted(size, alignment);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try
    {
        return AllocateAlignedCounted(size, alignment);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    // Every delete form frees with free, which takes blocks from both malloc and aligned_alloc.
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(block);
}
void operator delete(void* block) noexcept
{
    std::free(block);
}
void operator delete[](void* block) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept
{
    std::free(block);
}
#pragma GCC diagnostic pop
