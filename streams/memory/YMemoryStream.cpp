/*
 * Keeps the stream's bytes in a YCHARBuffer body whose length is the capacity, with Size and
 * Position tracked separately. Write grows the body through Reserve and Grow, which round
 * capacities up to powers of two. Read, ReadLine and Seek only move Position within 0..Size.
 */
#include "streams/memory/YMemoryStream.h"

#include "streams/YStreamErrors.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{

// Copies the top bit of n - 1 into every lower bit and adds one: 5 gives 8 and 8 gives 8. Values
// 0, 1 and 2 come back unchanged, and anything above 2^30 gives INT_MAX.
int NextPowerOfTwo(int n)
{
    if (n < 3)
        return n;
    unsigned int v = static_cast<unsigned int>(n - 1);
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v >= 0x7fffffffu ? INT_MAX : static_cast<int>(v + 1);
}

} // namespace

void YMemoryStream::Write(const void* bytes, int count)
{
    if (count < 0)
        YThrowStreamError("Trying to write a block of negative size.", YErrorGeneral);
    if (count == 0)
        return;
    // Checked before any sum, so Position + count cannot overflow int.
    if (count > INT_MAX - Position)
        YThrowStreamError("A memory stream cannot hold more than 2 GB.", YErrorStreamData);
    int needed = std::max(Size, Position + count);
    if (Buffer.GetSize() < needed)
        Reserve(needed);
    // memmove because the source may lie inside this stream's own body.
    std::memmove(GetWritableBytes() + Position, bytes, static_cast<size_t>(count));
    Position += count;
    Size = std::max(Size, Position);
}

int YMemoryStream::Read(void* buffer, int count)
{
    if (count < 0)
        YThrowStreamError("Trying to read a block of negative size.", YErrorGeneral);
    int n = std::min(count, Size - Position);
    if (n <= 0)
        return 0;
    std::memcpy(buffer, static_cast<const char*>(Buffer.GetData()) + Position, static_cast<size_t>(n));
    Position += n;
    return n;
}

int YMemoryStream::ReadLine(char* buffer, int room)
{
    if (room < 0)
        YThrowStreamError("Trying to read a string of negative size.", YErrorGeneral);
    // Zero room writes nothing. YLineAtEnd means no data was left, and YLineContinues means the
    // buffer filled first, leaving the rest of the line for the next call.
    if (room == 0)
        return YLineComplete;
    buffer[0] = 0;
    if (Position >= Size)
        return YLineAtEnd;
    if (room == 1)
        return YLineContinues;
    const char* data = static_cast<const char*>(Buffer.GetData());
    int stored = 0;
    while (Position < Size)
    {
        char byte = data[Position++];
        // Carriage returns are dropped wherever they occur, not only before a line feed.
        if (byte == 13)
            continue;
        if (byte == 10)
        {
            buffer[stored] = 0;
            return YLineComplete;
        }
        buffer[stored++] = byte;
        // One byte stays for the terminator. With room 4 and the data "abc\n", the first call
        // returns "abc" with YLineContinues; the next consumes the newline and returns an empty
        // complete line.
        if (stored == room - 1)
        {
            buffer[stored] = 0;
            return YLineContinues;
        }
    }
    buffer[stored] = 0;
    return YLineComplete;
}

void YMemoryStream::Seek(std::int64_t offset, int origin)
{
    Position = static_cast<int>(std::clamp<std::int64_t>(SeekTarget(offset, origin, Position, Size), 0, Size));
}

const char* YMemoryStream::GetCurrentData()
{
    return static_cast<const char*>(Buffer.GetData()) + Position;
}

void YMemoryStream::Clear()
{
    Buffer = YCHARBuffer();
    Size = 0;
    Position = 0;
}

void YMemoryStream::SetData(const void* bytes, int count)
{
    YCHARBuffer attached;
    attached.Attach(bytes, std::max(count, 0));
    Buffer = attached;
    Size = attached.GetSize();
    Position = 0;
}

void YMemoryStream::SetBuffer(const YCHARBuffer& buffer)
{
    Buffer = buffer;
    Size = buffer.GetSize();
    Position = 0;
}

void YMemoryStream::Assign(const YMemoryStream& other)
{
    Buffer = other.Buffer;
    Size = other.Size;
    Position = 0;
}

void YMemoryStream::Reserve(int n)
{
    n = std::max(n, 0);
    Grow(n);
    // Grow never shrinks a non-empty body, so a smaller n only cuts Size and Position.
    Size = std::min(Size, n);
    Position = std::min(Position, n);
}

void YMemoryStream::SetSize(int n)
{
    if (n < 0)
        YThrowStreamError("The size of a memory stream cannot be negative.", YErrorGeneral);
    Grow(n);
    Size = n;
    Position = std::min(Position, n);
}

void YMemoryStream::Compact()
{
    if (Size == 0)
        Clear();
    else if (Size != Buffer.GetSize())
        Buffer.Resize(Size);
}

void YMemoryStream::Grow(int n)
{
    int length = Buffer.GetSize();
    if (n == length)
        return;
    // An empty body gets exactly n, and otherwise the capacity never shrinks: length 100 with n
    // 130 gives 256, and with n 50 stays 100.
    int capacity = length == 0 ? n : std::max(length, NextPowerOfTwo(n));
    if (capacity != length)
        Buffer.Resize(capacity);
}

char* YMemoryStream::GetWritableBytes()
{
    return static_cast<char*>(Buffer.GetWritableData());
}
