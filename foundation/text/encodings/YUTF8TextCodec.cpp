#include "foundation/text/encodings/YUTF8TextCodec.h"

#include "foundation/text/YUTF8.h"

#include <string>

namespace YEncoding
{

constinit const UTF8TextCodec UTF8TextCodec::Instance;

namespace
{

// Removes the carriage returns (the decoder already drops byte-order marks).
void DropCarriageReturns(YString& line)
{
    const int length = line.GetLength();
    int kept = 0;
    for (int i = 0; i < length; ++i)
    {
        const unsigned short unit = line[i];
        if (unit != 13)
            ++kept;
    }
    if (kept == length)
        return;
    unsigned short* units = line.Reserve(length + 1);
    int out = 0;
    for (int i = 0; i < length; ++i)
    {
        if (units[i] != 13)
            units[out++] = units[i];
    }
    line.SetLength(out);
}

} // namespace

YString UTF8TextCodec::Decode(const YCHARBuffer& bytes) const
{
    return UTF8Codec::Decode(bytes);
}

YCHARBuffer UTF8TextCodec::Encode(const YString& text, bool withTerminator) const
{
    return UTF8Codec::Encode(text, withTerminator);
}

bool UTF8TextCodec::ReadLine(ByteSource& source, YString& line) const
{
    // Line feeds and 0 bytes never occur inside a UTF-8 sequence, so the line's bytes can be
    // gathered first and decoded as a whole by the one decoder.
    std::string bytes;
    bool ended = false;
    for (;;)
    {
        std::uint8_t byte = 0;
        if (!source.ReadByte(byte))
            break;
        if (byte == 0 || byte == 10)
        {
            ended = true;
            break;
        }
        bytes.push_back(static_cast<char>(byte));
    }
    line = UTF8Codec::Decode(bytes.data(), static_cast<int>(bytes.size()));
    DropCarriageReturns(line);
    return ended || !line.IsEmpty();
}

void UTF8TextCodec::Write(ByteSink& target, const YString& text) const
{
    const YCHARBuffer bytes = UTF8Codec::Encode(text, false);
    if (!bytes.IsEmpty())
        target.WriteBytes(bytes.GetData(), bytes.GetSize());
}

} // namespace YEncoding
