/*
 * Gives every stream operation a base version that either throws a missing-service error or is
 * built from Read and Write alone. Padding writes pieces of zeros, ReadLine reads byte by byte,
 * Seek skips forward by reading, and the text and hexadecimal helpers convert before writing. A
 * stream kind overrides what it can do natively, and the rest still works on top of its Read and
 * Write.
 */
#include "streams/YStream.h"

#include "streams/YStreamErrors.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr int PaddingPiece = 1024;
constexpr int LinePiece = 256;
constexpr int SeekPiece = 1024;
constexpr int CopyPiece = 4096;
constexpr int HexPiece = 128;

} // namespace

YStream* YStream::GetSubStream()
{
    ThrowMissingService("return substream");
}

void YStream::Write(const void*, int)
{
    ThrowMissingService("write to stream");
}

void YStream::WritePadding(int count)
{
    // The scratch is zeroed once, so padding goes out as zero bytes in pieces of at most 1024.
    char scratch[PaddingPiece] = {};
    while (count > 0)
    {
        int piece = std::min(count, PaddingPiece);
        Write(scratch, piece);
        count -= piece;
    }
}

int YStream::Read(void*, int)
{
    ThrowMissingService("read from stream");
}

int YStream::ReadLine(char* buffer, int size)
{
    // Below 2 bytes there is no room for a character beside the terminator; size 1 gets an empty
    // string and size 0 is not touched.
    if (size < 2)
    {
        if (size > 0)
            buffer[0] = 0;
        return YLineContinues;
    }
    int status = YLineAtEnd;
    int stored = 0;
    char byte;
    while (Read(&byte, 1) == 1)
    {
        // Carriage returns are dropped wherever they occur, so "a\r\n" reads as "a".
        if (byte == 13)
            continue;
        if (byte == 0 || byte == 10)
        {
            buffer[stored] = 0;
            return YLineComplete;
        }
        buffer[stored++] = byte;
        // Once a character is stored, the end of data completes the line instead of reporting the
        // end.
        status = YLineComplete;
        // One byte stays for the terminator: with size 4, three characters fill the buffer and the
        // call returns YLineContinues.
        if (stored == size - 1)
        {
            buffer[stored] = 0;
            return YLineContinues;
        }
    }
    buffer[stored] = 0;
    return stored == 0 ? YLineAtEnd : status;
}

void YStream::WriteString(const YString& text)
{
    YCHARBuffer bytes = text.ToUTF8(false);
    Write(bytes.GetData(), bytes.GetSize());
}

void YStream::WriteLine(const YString& text)
{
    WriteString(text);
    const char lineFeed = 10;
    Write(&lineFeed, 1);
}

void YStream::Seek(std::int64_t offset, int origin)
{
    std::int64_t distance;
    switch (origin)
    {
        // Every origin becomes a distance from the current position, since the base can only move
        // forward. At position 100, YSeekStart with offset 300 reads and drops 200 bytes.
        case YSeekStart: distance = offset - GetPosition(); break;
        case YSeekCurrent: distance = offset; break;
        case YSeekEnd: distance = GetSize() + offset - GetPosition(); break;
        default: YThrowStreamError("Invalid seek origin.", YErrorBadArgument);
    }
    if (distance < 0)
        ThrowMissingService("backward seek in a stream");
    char scratch[SeekPiece];
    while (distance > 0)
    {
        int piece = static_cast<int>(std::min<std::int64_t>(distance, SeekPiece));
        int got = Read(scratch, piece);
        // Running out of data ends the seek quietly; seeking past the end is no error here.
        if (got <= 0)
            return;
        distance -= got;
        if (got < piece)
            return;
    }
}

std::int64_t YStream::SeekTarget(std::int64_t offset, int origin, std::int64_t position, std::int64_t size)
{
    switch (origin)
    {
        case YSeekStart: return offset;
        case YSeekCurrent: return position + offset;
        case YSeekEnd: return size + offset;
        default: YThrowStreamError("Invalid seek origin.", YErrorBadArgument);
    }
}

std::int64_t YStream::GetPosition()
{
    ThrowMissingService("get stream position");
}

void YStream::Flush()
{
    ThrowMissingService("flush stream");
}

bool YStream::IsEndOfStream()
{
    ThrowMissingService("end of stream test");
}

void YStream::Truncate()
{
    ThrowMissingService("truncate stream");
}

std::int64_t YStream::GetSize()
{
    ThrowMissingService("stream size detection");
}

bool YStream::IsOpen()
{
    return true;
}

bool YStream::ReadTextLine(YString& line)
{
    line.Clear();
    char piece[LinePiece];
    int status;
    do
    {
        status = ReadLine(piece, LinePiece);
        // strlen is exact because a 0 byte ends a line in ReadLine, so a piece never holds an
        // embedded zero.
        line.AppendBytes(piece, static_cast<int>(std::strlen(piece)));
    } while (status == YLineContinues);
    // An empty line amid the data still returns true, since ReadLine reports it as YLineComplete.
    return !(line.IsEmpty() && status == YLineAtEnd);
}

YString YStream::LoadLine()
{
    YString line;
    if (!ReadTextLine(line))
        YThrowStreamError("Could not load a line from stream.", YErrorStreamData);
    return line;
}

YString YStream::ReadHexText(bool rewind)
{
    if (rewind)
        Seek(0, YSeekStart);
    YString text;
    unsigned char piece[HexPiece];
    unsigned short digits[2 * HexPiece];
    for (int got = Read(piece, HexPiece); got > 0; got = Read(piece, HexPiece))
    {
        for (int i = 0; i < got; ++i)
        {
            // High nibble first: the byte 0x3A gives the digits "3" then "A".
            digits[2 * i] = HexDigit(piece[i] >> 4);
            digits[2 * i + 1] = HexDigit(piece[i] & 15);
        }
        text.AppendWide(digits, 2 * got);
    }
    return text;
}

void YStream::WriteHexText(const YString& text)
{
    // Integer division drops an odd last digit.
    int pairs = text.GetLength() / 2;
    for (int i = 0; i < pairs; ++i)
    {
        unsigned char byte =
            static_cast<unsigned char>(HexDigitValue(text[2 * i]) * 16 + HexDigitValue(text[2 * i + 1]));
        Write(&byte, 1);
    }
}

void YStream::WriteShortString(const YString& text, YStream& stream)
{
    YCHARBuffer bytes = text.ToUTF8(false);
    // Texts longer than 65535 bytes are cut, and the count written always equals the bytes
    // written, so a reader can skip the record.
    std::uint16_t count = static_cast<std::uint16_t>(std::min(bytes.GetSize(), 65535));
    stream.Write(&count, sizeof count);
    stream.Write(bytes.GetData(), count);
}

void YStream::CopyStream(YStream& source, YStream& destination)
{
    char piece[CopyPiece];
    for (;;)
    {
        int got = source.Read(piece, CopyPiece);
        if (got <= 0)
            return;
        destination.Write(piece, got);
        if (got != CopyPiece)
            return;
    }
}

void YStream::ThrowMissingService(const char* description)
{
    YThrowStreamError("Service \"{0}\" is not implemented.", YString::InitCopy(description), YErrorNotImplemented);
}
