/*
 * Reads and writes UTF-16 as little-endian 16-bit units behind the mark FF FE. Decode and Encode
 * convert whole buffers, and ReadLine and Write go through the shared line reader and ByteBatch.
 * ReadHeader consumes the two mark bytes, so it has to run before the first ReadLine on data that
 * begins with them.
 */
#include "foundation/text/encodings/YUTF16Codec.h"

#include "foundation/core/YException.h"
#include "foundation/text/encodings/YLineReading.h"

namespace YEncoding
{

constinit const UTF16Codec UTF16Codec::Instance;

YString UTF16Codec::Decode(const YCHARBuffer& bytes) const
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.GetData());
    // Integer division drops an odd last byte: 5 bytes give 2 units.
    const int unitCount = bytes.GetSize() / 2;
    YString text;
    if (unitCount == 0)
        return text;
    unsigned short* units = text.Reserve(YString::CheckLength(unitCount) + 1);
    int length = 0;
    while (length < unitCount)
    {
        // Low byte first: bytes 0x3B 0x04 give U+043B.
        const auto unit = static_cast<unsigned short>(data[2 * length] | (data[2 * length + 1] << 8));
        // The first 0 unit ends the text, as a terminator does.
        if (unit == 0)
            break;
        units[length++] = unit;
    }
    text.SetLength(length);
    return text;
}

YCHARBuffer UTF16Codec::Encode(const YString& text, bool withTerminator) const
{
    const int length = text.GetLength();
    YCHARBuffer bytes;
    // "ab" with a terminator takes 2 × (2 + 1) = 6 bytes.
    bytes.SetCount(2 * (length + (withTerminator ? 1 : 0)));
    char* out = bytes.GetWritableItems();
    for (int i = 0; i < length; ++i)
    {
        const unsigned short unit = text[i];
        out[2 * i] = static_cast<char>(unit & 0xFF);
        out[2 * i + 1] = static_cast<char>(unit >> 8);
    }
    if (withTerminator)
    {
        out[2 * length] = 0;
        out[2 * length + 1] = 0;
    }
    return bytes;
}

void UTF16Codec::ReadHeader(ByteSource& source) const
{
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    if (!source.ReadByte(first) || !source.ReadByte(second))
        throw YException("Could not read required data from stream.", YErrorStreamData);
    // A big-endian mark FE FF is rejected too; only little-endian data is read.
    if (first != 0xFF || second != 0xFE)
        throw YException("Invalid UTF16 header.");
}

void UTF16Codec::WriteHeader(ByteSink& target) const
{
    static constexpr unsigned char Mark[2] = {0xFF, 0xFE};
    target.WriteBytes(Mark, 2);
}

bool UTF16Codec::ReadLine(ByteSource& source, YString& line) const
{
    return ReadLineUnits(line,
                         [&source](unsigned short& unit)
                         {
                             std::uint16_t value = 0;
                             // ReadUnit16 joins two bytes low first unless the source overrides
                             // it, and fails when fewer than two remain.
                             if (!source.ReadUnit16(value))
                                 return false;
                             unit = value;
                             return true;
                         });
}

void UTF16Codec::Write(ByteSink& target, const YString& text) const
{
    ByteBatch batch(target);
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i)
    {
        const unsigned short unit = text[i];
        // Same byte order as Encode and Decode, so written text reads back unchanged.
        batch.Add(static_cast<unsigned char>(unit & 0xFF));
        batch.Add(static_cast<unsigned char>(unit >> 8));
    }
    // Passes on the bytes still held, which the batch's destructor would not do.
    batch.Flush();
}

} // namespace YEncoding
