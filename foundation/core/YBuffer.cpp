/*
 * Implements the byte block behind copy-on-write buffers and the YBuffer operations over it.
 * YBufferData either owns heap bytes from YAllocate or, when the attached flag is set, points at
 * outside bytes it never frees; Resize turns attached bytes into an owned copy. YBuffer reads
 * through GetShared and, before writing, takes its block from GetPrivate or GetFresh, and
 * GetWritableBlock also detaches attached bytes.
 */
#include "foundation/core/YBuffer.h"

#include "foundation/core/YAllocate.h"
#include "foundation/core/YException.h"

#include <climits>

#include <cstring>

// Flags is not copied, so a copy of an attached source owns its bytes.
YBufferData::YBufferData(const YBufferData& other) : Size(other.Size)
{
    if (other.Size > 0)
    {
        Data = YAllocate(static_cast<std::size_t>(other.Size));
        std::memcpy(Data, other.Data, static_cast<std::size_t>(other.Size));
    }
}

YBufferData::~YBufferData()
{
    FreeOwned();
}

void YBufferData::FreeOwned()
{
    // Attached bytes belong elsewhere and are only dropped; the flag is then cleared, so the block
    // owns nothing.
    if (!IsAttached() && Data != nullptr)
        YRelease(Data);
    Data = nullptr;
    Size = 0;
    Flags &= static_cast<unsigned char>(~FlagAttached);
}

void YBufferData::Attach(const void* bytes, int size)
{
    FreeOwned();
    Data = const_cast<void*>(bytes);
    Size = size;
    Flags |= FlagAttached;
}

void YBufferData::Resize(int newSize)
{
    if (newSize < 0)
        newSize = 0;
    if (IsAttached())
    {
        void* owned = nullptr;
        if (newSize > 0)
        {
            owned = YAllocate(static_cast<std::size_t>(newSize));
            // Copies min(newSize, Size) bytes: shrinking 10 attached bytes to 4 copies 4, and
            // growing them to 16 copies 10 and leaves the rest unset by this code.
            std::memcpy(owned, Data, static_cast<std::size_t>(newSize < Size ? newSize : Size));
        }
        Flags &= static_cast<unsigned char>(~FlagAttached);
        Data = owned;
    }
    else
    {
        // YReallocate with size 0 frees the block and returns null, so Data and Size both end at
        // zero.
        Data = YReallocate(Data, static_cast<std::size_t>(newSize));
    }
    Size = newSize;
}

int YBufferData::Compare(const YBufferData& other) const
{
    // The sizes decide first: a 3-byte block against a 5-byte one gives -2 whatever the bytes
    // hold.
    if (Size != other.Size)
        return Size - other.Size;
    // Two empty blocks compare equal without reading Data, which may be null.
    if (Size == 0)
        return 0;
    return std::memcmp(Data, other.Data, static_cast<std::size_t>(Size));
}

YBuffer::YBuffer(const void* bytes, int size)
{
    if (size > 0)
    {
        YBufferData& data = GetPrivate();
        data.Resize(size);
        std::memcpy(data.GetData(), bytes, static_cast<std::size_t>(size));
    }
}

int YBuffer::GetByteSize(std::int64_t count, int width)
{
    if (count <= 0)
        return 0;
    // Dividing instead of multiplying cannot overflow: with width 4, any count above 536870911
    // throws.
    if (count > INT_MAX / width)
        YThrowTranslated("The buffer would be larger than 2 GB.");
    return static_cast<int>(count) * width;
}

YBufferData& YBuffer::GetWritableBlock()
{
    YBufferData& data = GetPrivate();
    // Resizing to the same size copies the attached bytes into an owned block.
    if (data.IsAttached())
        data.Resize(data.GetSize());
    return data;
}

void* YBuffer::GetWritableData()
{
    return GetWritableBlock().GetData();
}

void YBuffer::Resize(int newSize)
{
    GetWritableBlock().Resize(newSize);
}

void YBuffer::Attach(const void* bytes, int size)
{
    // A shared block is replaced by a fresh one, so the other holders keep their bytes.
    YBufferData& data = IsShared() ? GetFresh() : GetPrivate();
    data.Attach(bytes, size);
}

void YBuffer::Clear()
{
    GetFresh();
}
