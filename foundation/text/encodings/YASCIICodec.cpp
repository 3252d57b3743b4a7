/*
 * Converts text to and from single bytes for the ASCII codec. Decode and Encode hand whole buffers
 * to YString's own 8-bit conversions, while ReadLine and Write go one unit at a time through the
 * shared line reader and ByteBatch.
 */
#include "foundation/text/encodings/YASCIICodec.h"

#include "foundation/text/encodings/YLineReading.h"

namespace YEncoding
{

constinit const ASCIICodec ASCIICodec::Instance;

YString ASCIICodec::Decode(const YCHARBuffer& bytes) const
{
    YString text;
    text.FromCHARBuffer(bytes);
    return text;
}

YCHARBuffer ASCIICodec::Encode(const YString& text, bool withTerminator) const
{
    return text.ToCHARBufferConverted(withTerminator);
}

bool ASCIICodec::ReadLine(ByteSource& source, YString& line) const
{
    return ReadLineUnits(line,
                         [&source](unsigned short& unit)
                         {
                             std::uint8_t byte = 0;
                             if (!source.ReadByte(byte))
                                 return false;
                             // Widens through signed char: byte 0x41 gives U+0041, but byte 0xE9
                             // becomes -23 and so U+FFE9, not U+00E9.
                             unit = static_cast<unsigned short>(static_cast<signed char>(byte));
                             return true;
                         });
}

void ASCIICodec::Write(ByteSink& target, const YString& text) const
{
    ByteBatch batch(target);
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i)
        batch.Add(static_cast<unsigned char>(text[i] & 0xFF));
    // ByteBatch's destructor does not flush, so without this the last collected bytes (up to 512)
    // would never reach the sink.
    batch.Flush();
}

} // namespace YEncoding
