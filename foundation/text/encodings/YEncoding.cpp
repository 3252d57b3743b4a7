/*
 * Supplies the do-nothing defaults of the codec interface, the two-byte read, the batch flush and
 * the name lookup that maps an encoding name to one of the static codecs.
 */
#include "foundation/text/encodings/YEncoding.h"

#include "foundation/core/YException.h"
#include "foundation/text/encodings/YASCIICodec.h"
#include "foundation/text/encodings/YLineReading.h"
#include "foundation/text/encodings/YTableCodec.h"
#include "foundation/text/encodings/YUTF16Codec.h"
#include "foundation/text/encodings/YUTF8TextCodec.h"

namespace YEncoding
{

bool ByteSource::ReadUnit16(std::uint16_t& unit)
{
    std::uint8_t low = 0;
    std::uint8_t high = 0;
    // When only one byte remains it is consumed and false is returned.
    if (!ReadByte(low) || !ReadByte(high))
        return false;
    // Low byte first: bytes 0x41 0x00 give 0x0041.
    unit = static_cast<std::uint16_t>(low | (high << 8));
    return true;
}

void Codec::ReadHeader(ByteSource&) const {}

void Codec::WriteHeader(ByteSink&) const {}

void Codec::WriteLine(ByteSink& target, const YString& text) const
{
    YString line(text);
    // Goes through the codec's own Write, so the line end is encoded like the text (two bytes in
    // UTF-16).
    line.AppendNewLine();
    Write(target, line);
}

void ByteBatch::Flush()
{
    if (Count > 0)
        Target.WriteBytes(Bytes, Count);
    // Resetting Count lets the batch keep collecting after a flush.
    Count = 0;
}

const Codec* GetCodec(const YString& name)
{
    if (name.IsEmpty())
        return &ASCIICodec::Instance;
    // The UTF names are tested before the table sets, so a set name equal to "utf8" or "utf16"
    // would never be reached.
    if (name.EqualsNoCase("utf8") || name.EqualsNoCase("utf-8"))
        return &UTF8TextCodec::Instance;
    if (name.EqualsNoCase("utf16") || name.EqualsNoCase("utf-16"))
        return &UTF16Codec::Instance;
    if (const TableCodec* codec = TableCodec::Find(name))
        return codec;
    throw YException("No codec found for encoding " + name + ".");
}

} // namespace YEncoding
