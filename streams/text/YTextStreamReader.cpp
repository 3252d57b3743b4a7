/*
 * Buffers bytes from the stream for the encoding's codec, which pulls them through ReadByte,
 * ReadUnit16, FillBuffer and EnsureBytes. All four work on one vector. Position marks the next
 * unread byte and Fill the end of the bytes read. ReadMore appends behind Fill. Gather first moves
 * the unread bytes to the front, so that a multi-byte unit fits whole.
 */
#include "streams/text/YTextStreamReader.h"

#include "streams/YStreamErrors.h"

#include <algorithm>
#include <cstring>

// At least 2 bytes are kept so that one UTF-16 unit always fits; the codec reads the header at
// once, so construction already consumes the mark.
YTextStreamReader::YTextStreamReader(YStream& stream, const YString& encoding, int capacity)
    : Stream(&stream), Codec(YEncoding::GetCodec(encoding)), Buffer(static_cast<size_t>(std::max(capacity, 2)))
{
    Codec->ReadHeader(*this);
}

bool YTextStreamReader::ReadLine(YString& line)
{
    return Codec->ReadLine(*this, line);
}

void YTextStreamReader::FillBuffer()
{
    if (Position < Fill)
        return;
    // Only a used-up buffer is reset, so unread bytes are never dropped.
    Fill = Position = 0;
    if (!ReadMore())
        YThrowStreamError("No more data in source stream.", YErrorStreamData);
}

void YTextStreamReader::EnsureBytes(int n)
{
    if (!Gather(n))
        YThrowStreamError("No more data in source stream.", YErrorStreamData);
}

bool YTextStreamReader::ReadByte(std::uint8_t& byte)
{
    if (Position >= Fill)
    {
        Fill = Position = 0;
        if (!ReadMore())
            return false;
    }
    byte = Buffer[static_cast<size_t>(Position++)];
    return true;
}

bool YTextStreamReader::ReadUnit16(std::uint16_t& unit)
{
    if (!Gather(2))
        return false;
    // Little-endian: the byte at Position is the low half, e.g. bytes 0x41 0x00 give 0x0041.
    unit = static_cast<std::uint16_t>(Buffer[static_cast<size_t>(Position)] |
                                      (Buffer[static_cast<size_t>(Position) + 1] << 8));
    Position += 2;
    return true;
}

bool YTextStreamReader::ReadMore()
{
    int room = static_cast<int>(Buffer.size()) - Fill;
    int got = Stream->Read(Buffer.data() + Fill, room);
    if (got <= 0)
        return false;
    Fill += got;
    return true;
}

bool YTextStreamReader::Gather(int n)
{
    // A request beyond the buffer is cut to its size; e.g. with capacity 2, Gather(4) waits for
    // only 2 bytes.
    n = std::min(n, static_cast<int>(Buffer.size()));
    if (Fill - Position >= n)
        return true;
    int remaining = Fill - Position;
    // E.g. size 1024, Position 1023, Fill 1024: the one unread byte moves to index 0, leaving 1023
    // bytes of room for reading.
    std::memmove(Buffer.data(), Buffer.data() + Position, static_cast<size_t>(remaining));
    Fill = remaining;
    Position = 0;
    while (Fill < n)
        if (!ReadMore())
            return false;
    return true;
}
