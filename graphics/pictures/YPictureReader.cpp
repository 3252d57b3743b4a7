/*
 * Buffered reading for pictures: each method drains Buffer from Position up to Filled and calls
 * Refill once it is used up. ReadSome stops short at the end of the stream. Read, ReadByte and
 * Skip throw the stream's read error when the stream ends early.
 */
#include "graphics/pictures/YPictureReader.h"

#include <algorithm>
#include <cstring>

#include "streams/YStream.h"

bool YPictureReader::Refill()
{
    Position = 0;
    const int32_t got = Stream.Read(Buffer, static_cast<int32_t>(sizeof(Buffer)));
    // A zero or negative result from the stream leaves Filled at 0, which every caller takes as
    // the end of the stream.
    Filled = got > 0 ? static_cast<size_t>(got) : 0;
    return Filled > 0;
}

size_t YPictureReader::ReadSome(uint8_t* bytes, size_t count)
{
    size_t done = 0;
    while (done < count)
    {
        if (Position == Filled && !Refill())
            break;
        const size_t chunk = std::min(count - done, Filled - Position);
        std::memcpy(bytes + done, Buffer + Position, chunk);
        Position += chunk;
        done += chunk;
    }
    return done;
}

void YPictureReader::Read(uint8_t* bytes, size_t count)
{
    if (ReadSome(bytes, count) != count)
        YStream::ThrowStreamReadError();
}

uint8_t YPictureReader::ReadByte()
{
    if (Position == Filled && !Refill())
        YStream::ThrowStreamReadError();
    return Buffer[Position++];
}

void YPictureReader::Skip(size_t count)
{
    while (count > 0)
    {
        if (Position == Filled && !Refill())
            YStream::ThrowStreamReadError();
        const size_t chunk = std::min(count, Filled - Position);
        Position += chunk;
        count -= chunk;
    }
}

std::optional<int64_t> YPictureReader::Remaining()
{
    try
    {
        // The unread buffered bytes are added back because the stream's position is already past
        // them; e.g. size 100, position 64, 10 buffered with 4 taken gives 36 + 6 = 42.
        return Stream.GetSize() - Stream.GetPosition() + static_cast<int64_t>(Filled - Position);
    }
    catch (const YException&)
    {
        return std::nullopt;
    }
}

void YPictureReader::Expect(uint64_t count)
{
    const std::optional<int64_t> remaining = Remaining();
    // A negative remainder throws as well; with no count known, nothing is checked.
    if (remaining && (*remaining < 0 || static_cast<uint64_t>(*remaining) < count))
        YStream::ThrowStreamReadError();
}
