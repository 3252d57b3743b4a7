/*
 * Little-endian integer reading and writing, exact reads and digit-only parsing, shared by the
 * library reader and writer; a read helper throws when the stream ends before the requested bytes.
 */
#include "streams/resources/YResourceFormat.h"

#include "streams/memory/YMemoryStream.h"

#include <algorithm>
#include <climits>

namespace YResourceFormat
{

void ReadExactly(YStream& stream, void* buffer, int count)
{
    char* bytes = static_cast<char*>(buffer);
    // A read may deliver fewer bytes than asked, so it repeats; a result of zero or less before
    // the count is reached throws.
    while (count > 0)
    {
        const int got = stream.Read(bytes, count);
        if (got <= 0)
            YStream::ThrowStreamReadError();
        bytes += got;
        count -= got;
    }
}

void ReadBlock(YStream& stream, std::int64_t count, YMemoryStream& target)
{
    char piece[4096];
    if (count < 0)
        YStream::ThrowStreamReadError();
    // Capped at PreparedBytes, so a large claimed count is not all reserved in advance.
    const std::int64_t end = target.GetPosition() + std::min<std::int64_t>(count, PreparedBytes);
    // Reserves only when more room is needed and the end fits the int that Reserve takes.
    if (end > target.GetCapacity() && end <= INT_MAX)
        target.Reserve(static_cast<int>(std::max<std::int64_t>(end, target.GetSize())));
    while (count > 0)
    {
        const int n = static_cast<int>(std::min<std::int64_t>(count, std::int64_t(sizeof piece)));
        ReadExactly(stream, piece, n);
        target.Write(piece, n);
        count -= n;
    }
}

std::uint32_t ReadUInt32(YStream& stream)
{
    unsigned char bytes[4];
    ReadExactly(stream, bytes, 4);
    // Little-endian: the bytes 01 02 00 00 give 0x0201 = 513.
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

std::uint64_t ReadUInt64(YStream& stream)
{
    const std::uint64_t low = ReadUInt32(stream);
    const std::uint64_t high = ReadUInt32(stream);
    // Low half first, as WriteUInt64 writes it.
    return low | high << 32;
}

void WriteUInt32(YStream& stream, std::uint32_t value)
{
    unsigned char bytes[4];
    for (int i = 0; i < 4; i++)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    stream.Write(bytes, 4);
}

void WriteUInt64(YStream& stream, std::uint64_t value)
{
    WriteUInt32(stream, static_cast<std::uint32_t>(value));
    WriteUInt32(stream, static_cast<std::uint32_t>(value >> 32));
}

bool ParseCount(const YString& text, std::int64_t& value)
{
    const int length = text.GetLength();
    // At most 18 digits keep the value below 10^18, inside int64, so the loop cannot overflow.
    if (length == 0 || length > 18)
        return false;
    value = 0;
    for (int i = 0; i < length; i++)
    {
        const unsigned short c = text[i];
        // No sign is accepted, so the value is never negative. On false, value may already hold
        // some of the digits.
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

void ThrowCorrupt()
{
    YThrowTranslated("Resource library file is corrupt.");
}

} // namespace YResourceFormat
