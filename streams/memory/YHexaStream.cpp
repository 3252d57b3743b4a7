/*
 * Encodes each byte as two hexadecimal characters on write and decodes character pairs on read, at
 * most Piece bytes per pass through a stack buffer. Seek offsets are doubled into characters,
 * while positions and sizes are halved back into bytes.
 */
#include "streams/memory/YHexaStream.h"

#include "streams/YStreamErrors.h"

#include <algorithm>

namespace
{

constexpr int Piece = 128;

} // namespace

void YHexaStream::Write(const void* bytes, int count)
{
    YStream& target = GetTargetStream();
    const unsigned char* source = static_cast<const unsigned char*>(bytes);
    char text[2 * Piece];
    while (count > 0)
    {
        // Bytes go in chunks of at most 128, two characters each, high half first.
        int n = std::min(count, Piece);
        for (int i = 0; i < n; ++i)
        {
            text[2 * i] = HexDigit(source[i] >> 4);
            text[2 * i + 1] = HexDigit(source[i] & 15);
        }
        target.Write(text, 2 * n);
        source += n;
        count -= n;
    }
}

int YHexaStream::Read(void* buffer, int count)
{
    YStream& target = GetTargetStream();
    unsigned char* out = static_cast<unsigned char*>(buffer);
    char text[2 * Piece];
    int delivered = 0;
    // Each pass decodes at most Piece bytes; a pass that gets fewer pairs than asked means the
    // target ran dry, and reading stops.
    while (delivered < count)
    {
        int n = std::min(count - delivered, Piece);
        // Gather 2n characters; a target may hand them over in smaller pieces.
        int characters = 0;
        while (characters < 2 * n)
        {
            int got = target.Read(text + characters, 2 * n - characters);
            if (got <= 0)
                break;
            characters += got;
        }
        int pairs = characters / 2;
        for (int i = 0; i < pairs; ++i)
            out[delivered + i] =
                static_cast<unsigned char>(HexDigitValue(static_cast<unsigned char>(text[2 * i])) * 16 +
                                           HexDigitValue(static_cast<unsigned char>(text[2 * i + 1])));
        delivered += pairs;
        if (pairs < n)
            break;
    }
    return delivered;
}

void YHexaStream::Seek(std::int64_t offset, int origin)
{
    // An offset of 10 bytes becomes 20 characters in the target.
    GetTargetStream().Seek(offset * 2, origin);
}

std::int64_t YHexaStream::GetPosition()
{
    return GetTargetStream().GetPosition() / 2;
}

void YHexaStream::Flush()
{
    GetTargetStream().Flush();
}

bool YHexaStream::IsEndOfStream()
{
    return GetTargetStream().IsEndOfStream();
}

std::int64_t YHexaStream::GetSize()
{
    return GetTargetStream().GetSize() / 2;
}

YStream& YHexaStream::GetTargetStream()
{
    if (!Target)
        YThrowStreamError("The hexadecimal stream has no target stream.", YErrorStreamNotOpen);
    return *Target;
}
