/*
 * Manages a float array's storage. The storage is either aligned memory of the array's own,
 * released with free, or room inside a shared page block, held by a reference. Reserve copies the
 * values into new aligned memory and then drops the old storage, so growing always leaves a
 * block's room.
 */
#include "effect/rotor/YKestraneAlignedValues.h"

#include "foundation/core/YException.h"
#include "foundation/native/YPageBlock.h"

#include <cstdlib>
#include <cstring>

YKestraneAlignedValues::YKestraneAlignedValues(const YKestraneAlignedValues& other)
{
    *this = other;
}

YKestraneAlignedValues& YKestraneAlignedValues::operator=(const YKestraneAlignedValues& other)
{
    if (this == &other)
        return *this;
    // Zeroing the count first means Reserve copies none of the old values, which are overwritten
    // anyway.
    Count = 0;
    Reserve(other.Count);
    if (other.Count > 0)
        std::memcpy(Items, other.Items, sizeof(float) * size_t(other.Count));
    Count = other.Count;
    return *this;
}

YKestraneAlignedValues& YKestraneAlignedValues::operator=(YKestraneAlignedValues&& other) noexcept
{
    if (this != &other)
    {
        // Freeing first leaves this array empty, so the swap hands the other one nothing to free.
        Clear(true);
        Swap(other);
    }
    return *this;
}

YKestraneAlignedValues::~YKestraneAlignedValues()
{
    FreeStorage();
}

void YKestraneAlignedValues::FreeStorage()
{
    // Room in a block is released only by dropping the reference; only the array's own memory goes
    // to free.
    if (Block)
        Block.reset();
    else
        std::free(Items);
    Items = nullptr;
    Capacity = 0;
}

void YKestraneAlignedValues::UseRoom(std::shared_ptr<const YPageBlock> block, float* items, int capacity, int count)
{
    FreeStorage();
    Items = items;
    Capacity = capacity;
    // Clamps the count to 0 .. capacity.
    Count = count < 0 ? 0 : count > capacity ? capacity : count;
    Block = std::move(block);
}

void YKestraneAlignedValues::Reserve(int capacity)
{
    if (capacity <= Capacity)
        return;
    // aligned_alloc takes whole multiples of the alignment.
    const size_t bytes = (sizeof(float) * size_t(capacity) + Alignment - 1) / Alignment * Alignment;
    auto* items = static_cast<float*>(std::aligned_alloc(Alignment, bytes));
    if (!items)
        YThrowTranslated("Out of memory.");
    if (Count > 0)
        std::memcpy(items, Items, sizeof(float) * size_t(Count));
    // Old storage is dropped only after the copy. If allocation failed, the exception left the
    // array unchanged.
    FreeStorage();
    Items = items;
    Capacity = capacity;
}

void YKestraneAlignedValues::SetCount(int count)
{
    const int old = Count;
    SetCountForOverwrite(count);
    // Only the values beyond the old count are zeroed. Shrinking changes nothing in the storage.
    if (Count > old)
        std::memset(Items + old, 0, sizeof(float) * size_t(Count - old));
}

void YKestraneAlignedValues::SetCountForOverwrite(int count)
{
    if (count < 0)
        count = 0;
    Reserve(count);
    Count = count;
}

void YKestraneAlignedValues::Clear(bool freeStorage)
{
    Count = 0;
    if (freeStorage)
        FreeStorage();
}
