// Codecs of the 28 built-in single-byte character sets: bytes below 0x80 are ASCII, bytes from
// 0x80 up come from the set's table. The charset records are constant data; each codec builds
// its reverse index once, on its first encoding.
#pragma once

#include "foundation/text/encodings/YEncoding.h"

#include <cstdint>
#include <mutex>

namespace YEncoding
{

// One built-in single-byte set.
struct Charset
{
    // The set's own name, then its aliases, ended by a null pointer.
    const char* Names[7];
    // Table[i] is the character of byte 128 + i; bytes the set leaves unassigned give U+FFFD.
    std::uint16_t Table[128];
};

constexpr int CharsetCount = 28;
// The built-in sets in registry order.
extern const Charset Charsets[CharsetCount];

class TableCodec final : public Codec
{
public:
    constexpr explicit TableCodec(const Charset& charset) : Set(charset) {}

    // The codec of a single-byte set by any of its names (ignoring case and accents), or null.
    static const TableCodec* Find(const YString& name);
    // The codec of the set at registry index (0 to CharsetCount - 1).
    static const TableCodec& Get(int index);

    // The set's first name.
    YString GetName() const override;
    // Bytes up to the first 0 byte; bytes from 0x80 up through the table.
    YString Decode(const YCHARBuffer& bytes) const override;
    // Units below 0x80 as they are, others by the reverse index; units the set lacks are dropped.
    YCHARBuffer Encode(const YString& text, bool withTerminator) const override;
    bool ReadLine(ByteSource& source, YString& line) const override;
    void Write(ByteSink& target, const YString& text) const override;

    const Charset& GetCharset() const { return Set; }

private:
    struct ReverseEntry
    {
        std::uint16_t Character;
        std::uint8_t Byte;
    };

    // Sorts the 128 table entries by character, once.
    void BuildReverseIndex() const;
    // The byte of a unit; false when the set cannot hold it.
    bool EncodeUnit(unsigned short unit, std::uint8_t& byte) const;
    unsigned short DecodeByte(std::uint8_t byte) const { return byte < 0x80 ? byte : Set.Table[byte - 0x80]; }

    const Charset& Set;
    mutable std::once_flag ReverseBuilt;
    // Written once under ReverseBuilt, read-only afterwards.
    mutable ReverseEntry Reverse[128] = {};
};

} // namespace YEncoding
