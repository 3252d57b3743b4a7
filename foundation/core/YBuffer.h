// Reference-counted, copy-on-write byte buffers. A buffer either owns its bytes or refers to
// bytes owned elsewhere ("attached": a literal, a string's units, a platform record); attached
// bytes are never freed or resized by the buffer and are copied before any write.
#pragma once

#include "foundation/core/YRefCountedObject.h"

#include <cstdint>

class YBufferData
{
public:
    YBufferData() = default;
    // The copy owns its bytes, also when the source was attached.
    YBufferData(const YBufferData& other);
    YBufferData& operator=(const YBufferData&) = delete;
    ~YBufferData();

    // Frees owned bytes, then refers to the given bytes without owning them.
    void Attach(const void* bytes, int size);
    // Reallocates owned bytes to the new size (contents kept up to the smaller size).
    // Attached bytes are first copied into an owned block.
    void Resize(int newSize);
    // size - other size when the sizes differ, else the memcmp of the bytes.
    int Compare(const YBufferData& other) const;

    void* GetData() const { return Data; }
    int GetSize() const { return Size; }
    bool IsAttached() const { return (Flags & FlagAttached) != 0; }

private:
    static constexpr unsigned char FlagAttached = 1;

    void FreeOwned();

    void* Data = nullptr;
    int Size = 0;
    unsigned char Flags = 0;
};

class YBuffer : public YRefCountedObject<YBufferData>
{
public:
    YBuffer() = default;
    // A buffer owning a copy of size bytes.
    YBuffer(const void* bytes, int size);

    const void* GetData() const { return GetShared().GetData(); }
    int GetSize() const { return GetShared().GetSize(); }
    bool IsEmpty() const { return GetSize() == 0; }
    bool IsAttached() const { return GetShared().IsAttached(); }

    // Write access: a shared or attached block is first replaced by an owned private copy.
    void* GetWritableData();
    // Makes the buffer private and owned, then resizes it.
    void Resize(int newSize);
    // Refers to bytes owned elsewhere; the buffer gets a block of its own first.
    void Attach(const void* bytes, int size);
    // Empties the buffer (a fresh block with no bytes).
    void Clear();

    int Compare(const YBuffer& other) const { return GetShared().Compare(other.GetShared()); }
    bool operator==(const YBuffer& other) const { return Compare(other) == 0; }

    // The byte size of count items of a width as an int; throws "The buffer would be larger
    // than 2 GB." when it does not fit.
    static int GetByteSize(std::int64_t count, int width);

protected:
    YBufferData& GetWritableBlock();
};

template <class T>
class YBufferT : public YBuffer
{
public:
    YBufferT() = default;
    YBufferT(const T* items, int count) : YBuffer(items, GetByteSize(count, int(sizeof(T)))) {}

    const T* GetItems() const { return static_cast<const T*>(GetData()); }
    T* GetWritableItems() { return static_cast<T*>(GetWritableData()); }
    // Number of whole items (size / item width).
    int GetCount() const { return GetSize() / int(sizeof(T)); }
    void SetCount(int count) { Resize(GetByteSize(count, int(sizeof(T)))); }
};

// 8-bit text; made from strings usually with a terminating 0 counted in the size.
class YCHARBuffer : public YBufferT<char>
{
public:
    using YBufferT<char>::YBufferT;
};

// UTF-16 text: size / 2 code units.
class YWCHARBuffer : public YBufferT<unsigned short>
{
public:
    using YBufferT<unsigned short>::YBufferT;
};
