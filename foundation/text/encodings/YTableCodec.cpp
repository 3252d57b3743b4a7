/*
 * Builds the single-byte codecs at compile time, one per charset record in registry order. A name
 * lookup sorts every name of every set once, on its first use, and binary-searches it. Decoding
 * maps bytes straight through the set's table. Encoding searches a per-codec reverse index that
 * the first encoding of a unit from 0x80 up sorts under a once flag.
 */
#include "foundation/text/encodings/YTableCodec.h"

#include "foundation/text/encodings/YLineReading.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace YEncoding
{

namespace
{

template <std::size_t... I>
constexpr auto MakeTableCodecs(std::index_sequence<I...>)
{
    // The pack expansion keeps registry order, so Get(i) is the codec of Charsets[i].
    return std::array<TableCodec, sizeof...(I)>{TableCodec(Charsets[I])...};
}

// constinit forces constant initialization, so the codecs exist before any dynamic initializer can
// look one up.
constinit std::array<TableCodec, CharsetCount> TableCodecs = MakeTableCodecs(std::make_index_sequence<CharsetCount>());

struct NamedCodec
{
    YString Name;
    const TableCodec* Codec;
};

// Every name of every set, sorted with CompareNoCase; built on the first lookup.
const std::vector<NamedCodec>& GetNameMap()
{
    // A function-local static is initialized once, even when several threads make the first lookup
    // together.
    static const std::vector<NamedCodec> map = []
    {
        std::vector<NamedCodec> names;
        for (const TableCodec& codec : TableCodecs)
        {
            for (const char* const* name = codec.GetCharset().Names; *name != nullptr; ++name)
                names.push_back({YString(*name), &codec});
        }
        // Stable sorting keeps names that compare equal in registry order, so Find's lower_bound
        // returns the earliest set that carries the name.
        std::stable_sort(names.begin(), names.end(),
                         [](const NamedCodec& a, const NamedCodec& b)
                         { return YString::CompareNoCase(a.Name, b.Name) < 0; });
        return names;
    }();
    return map;
}

} // namespace

const TableCodec* TableCodec::Find(const YString& name)
{
    const std::vector<NamedCodec>& map = GetNameMap();
    // The search must use the same CompareNoCase order as the sort, or lower_bound could miss
    // entries.
    auto found = std::lower_bound(map.begin(), map.end(), name,
                                  [](const NamedCodec& entry, const YString& key)
                                  { return YString::CompareNoCase(entry.Name, key) < 0; });
    // lower_bound only gives the first entry not below the name, so an exact match is checked.
    if (found == map.end() || YString::CompareNoCase(found->Name, name) != 0)
        return nullptr;
    return found->Codec;
}

const TableCodec& TableCodec::Get(int index)
{
    // The caller keeps index within 0 to CharsetCount - 1.
    return TableCodecs[static_cast<std::size_t>(index)];
}

YString TableCodec::GetName() const
{
    return YString(Set.Names[0]);
}

YString TableCodec::Decode(const YCHARBuffer& bytes) const
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.GetData());
    const int size = bytes.GetSize();
    YString text;
    if (size == 0)
        return text;
    // Room for every byte plus one unit, though decoding stops at the first 0 byte: bytes 41 00 42
    // give "A".
    unsigned short* units = text.Reserve(YString::CheckLength(size) + 1);
    int length = 0;
    while (length < size && data[length] != 0)
    {
        units[length] = DecodeByte(data[length]);
        ++length;
    }
    text.SetLength(length);
    return text;
}

YCHARBuffer TableCodec::Encode(const YString& text, bool withTerminator) const
{
    const int length = text.GetLength();
    YCHARBuffer bytes;
    // length + 1 covers the case where every unit is kept plus the terminator; SetCount below
    // trims to the bytes written, so "aé" in a set without é gives "a" and a 0, two bytes.
    bytes.SetCount(length + 1);
    char* out = bytes.GetWritableItems();
    int count = 0;
    for (int i = 0; i < length; ++i)
    {
        std::uint8_t byte = 0;
        if (EncodeUnit(text[i], byte))
            out[count++] = static_cast<char>(byte);
    }
    if (withTerminator)
        out[count++] = 0;
    bytes.SetCount(count);
    return bytes;
}

bool TableCodec::ReadLine(ByteSource& source, YString& line) const
{
    return ReadLineUnits(line,
                         [this, &source](unsigned short& unit)
                         {
                             std::uint8_t byte = 0;
                             if (!source.ReadByte(byte))
                                 return false;
                             // Bytes below 0x80 keep their value, so 0 and 10 still end the line
                             // in ReadLineUnits.
                             unit = DecodeByte(byte);
                             return true;
                         });
}

void TableCodec::Write(ByteSink& target, const YString& text) const
{
    ByteBatch batch(target);
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i)
    {
        std::uint8_t byte = 0;
        if (EncodeUnit(text[i], byte))
            batch.Add(byte);
    }
    batch.Flush();
}

void TableCodec::BuildReverseIndex() const
{
    // call_once makes a concurrent first encoding wait until Reverse is fully sorted, so no reader
    // sees a half-built index.
    std::call_once(ReverseBuilt,
                   [this]
                   {
                       for (int i = 0; i < 128; ++i)
                           Reverse[i] = {Set.Table[i], static_cast<std::uint8_t>(128 + i)};
                       // When several bytes share a character (such as unassigned slots giving
                       // U+FFFD), stable sorting keeps the lowest byte first, and lower_bound
                       // picks that one.
                       std::stable_sort(std::begin(Reverse), std::end(Reverse),
                                        [](const ReverseEntry& a, const ReverseEntry& b)
                                        { return a.Character < b.Character; });
                   });
}

bool TableCodec::EncodeUnit(unsigned short unit, std::uint8_t& byte) const
{
    // ASCII units bypass the index, so text without units from 0x80 up never builds it.
    if (unit < 0x80)
    {
        byte = static_cast<std::uint8_t>(unit);
        return true;
    }
    BuildReverseIndex();
    const ReverseEntry* found =
        std::lower_bound(std::begin(Reverse), std::end(Reverse), unit,
                         [](const ReverseEntry& entry, unsigned short key) { return entry.Character < key; });
    // A unit the set lacks returns false, and Encode and Write drop it.
    if (found == std::end(Reverse) || found->Character != unit)
        return false;
    byte = found->Byte;
    return true;
}

} // namespace YEncoding
