/*
 * Keeps the stream as a byte vector and a separate 64-bit position: read, write and seek move the
 * position, while only write and setStreamSize change the size. The position may sit beyond the
 * end, where reads return nothing and a write first grows the vector, zero-filling the gap. Sizes
 * and positions are held at or below the int32 maximum.
 */
#include "hosts/vst3/sdk/YVST3MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{

// Streams stay addressable by the interface's 32-bit counts from any position.
constexpr vst3::int64 kMaximumStreamSize = std::numeric_limits<vst3::int32>::max();

} // namespace

YVST3MemoryStream::YVST3MemoryStream(const void* bytes, int size)
{
    if (bytes != nullptr && size > 0)
    {
        const auto* first = static_cast<const unsigned char*>(bytes);
        Bytes.assign(first, first + size);
    }
}

vst3::tresult YVST3MemoryStream::read(void* buffer, vst3::int32 byteCount, vst3::int32* bytesRead)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    if (byteCount < 0 || (buffer == nullptr && byteCount > 0))
        return vst3::kInvalidArgument;
    // The position can be past the size after a seek or setStreamSize, so available is clamped to
    // 0. For example, size 10 and position 12 give a count of 0.
    const vst3::int64 available = std::max<vst3::int64>(0, static_cast<vst3::int64>(Bytes.size()) - Position);
    const auto count = static_cast<vst3::int32>(std::min<vst3::int64>(byteCount, available));
    if (count > 0)
        std::memcpy(buffer, Bytes.data() + Position, static_cast<size_t>(count));
    Position += count;
    if (bytesRead != nullptr)
        *bytesRead = count;
    return vst3::kResultOk;
}

vst3::tresult YVST3MemoryStream::write(void* buffer, vst3::int32 byteCount, vst3::int32* bytesWritten)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    if (byteCount < 0 || (buffer == nullptr && byteCount > 0))
        return vst3::kInvalidArgument;
    // Both terms are at most the int32 maximum, so the 64-bit sum cannot overflow. For example,
    // position 2147483000 plus 1000 is over the limit and is refused.
    const vst3::int64 end = Position + byteCount;
    if (end > kMaximumStreamSize)
        return vst3::kOutOfMemory;
    try
    {
        // resize can throw when allocation fails; the catch turns that into kOutOfMemory with the
        // position unchanged.
        if (end > static_cast<vst3::int64>(Bytes.size()))
            Bytes.resize(static_cast<size_t>(end));
    }
    catch (...)
    {
        return vst3::kOutOfMemory;
    }
    if (byteCount > 0)
        std::memcpy(Bytes.data() + Position, buffer, static_cast<size_t>(byteCount));
    Position = end;
    if (bytesWritten != nullptr)
        *bytesWritten = byteCount;
    return vst3::kResultOk;
}

vst3::tresult YVST3MemoryStream::seek(vst3::int64 position, vst3::int32 mode, vst3::int64* result)
{
    vst3::int64 origin = 0;
    switch (mode)
    {
        case vst3::kIBSeekSet: origin = 0; break;
        case vst3::kIBSeekCur: origin = Position; break;
        case vst3::kIBSeekEnd: origin = static_cast<vst3::int64>(Bytes.size()); break;
        default: return vst3::kInvalidArgument;
    }
    // Refuses a target below 0 or above the int32 maximum, with bounds written so the check cannot
    // overflow. For example, kIBSeekCur from 5 with -6 is refused.
    if (position < -origin || position > kMaximumStreamSize - origin)
        return vst3::kInvalidArgument;
    Position = origin + position;
    if (result != nullptr)
        *result = Position;
    return vst3::kResultOk;
}

vst3::tresult YVST3MemoryStream::tell(vst3::int64* position)
{
    if (position == nullptr)
        return vst3::kInvalidArgument;
    *position = Position;
    return vst3::kResultOk;
}

vst3::tresult YVST3MemoryStream::getStreamSize(vst3::int64& size)
{
    size = static_cast<vst3::int64>(Bytes.size());
    return vst3::kResultOk;
}

vst3::tresult YVST3MemoryStream::setStreamSize(vst3::int64 size)
{
    if (size < 0 || size > kMaximumStreamSize)
        return vst3::kInvalidArgument;
    try
    {
        Bytes.resize(static_cast<size_t>(size));
    }
    catch (...)
    {
        return vst3::kOutOfMemory;
    }
    return vst3::kResultOk;
}
