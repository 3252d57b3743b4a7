// Each built-in single-byte set decodes every byte as the C library's iconv does, apart from
// the editions and bytes the sets deliberately follow instead.
#include "foundation/text/encodings/YTableCodec.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <map>
#include <string>

namespace
{

struct Oracle
{
    const char* setName;
    const char* iconvName;
    // Bytes where the set differs from iconv, with the characters the set gives.
    std::map<int, std::uint16_t> differences;
};

std::map<int, std::uint16_t> Unassigned(int first, int last)
{
    std::map<int, std::uint16_t> bytes;
    for (int b = first; b <= last; ++b)
        bytes[b] = 0xFFFD;
    return bytes;
}

const Oracle Oracles[] = {
    {"KOI8-R", "KOI8-R", {}},
    {"KOI8-U", "KOI8-U", {}},
    {"ISO-8859-2", "ISO-8859-2", {}},
    {"ISO-8859-3", "ISO-8859-3", {}},
    {"ISO-8859-4", "ISO-8859-4", {}},
    {"ISO-8859-5", "ISO-8859-5", {}},
    {"ISO-8859-6", "ISO-8859-6", {}},
    // The 1987 edition: no euro, drachma or ypogegrammeni.
    {"ISO-8859-7", "ISO-8859-7", {{0xA4, 0xFFFD}, {0xA5, 0xFFFD}, {0xAA, 0xFFFD}}},
    // The 1988 edition: overline at 0xAF, no direction marks.
    {"ISO-8859-8", "ISO-8859-8", {{0xAF, 0x203E}, {0xFD, 0xFFFD}, {0xFE, 0xFFFD}}},
    {"ISO-8859-9", "ISO-8859-9", {}},
    {"ISO-8859-10", "ISO-8859-10", {}},
    {"ISO-8859-13", "ISO-8859-13", {}},
    {"ISO-8859-14", "ISO-8859-14", {}},
    {"ISO-8859-16", "ISO-8859-16", {}},
    {"IBM850", "CP850", {}},
    {"IBM874", "CP874", {}},
    {"IBM866", "CP866", {}},
    {"windows-1250", "CP1250", {}},
    {"windows-1251", "CP1251", {}},
    {"windows-1252", "CP1252", {}},
    {"windows-1253", "CP1253", {}},
    {"windows-1254", "CP1254", {}},
    {"windows-1255", "CP1255", {}},
    {"windows-1256", "CP1256", {}},
    {"windows-1257", "CP1257", {}},
    {"windows-1258", "CP1258", {}},
    // Apple's own mapping: increment sign at 0xC6, the Apple logo in the private area at 0xF0.
    {"Apple Roman", "MACINTOSH", {{0xC6, 0x2206}, {0xF0, 0xF8FF}}},
    // The control range is not part of the set.
    {"roman8", "HP-ROMAN8", Unassigned(0x80, 0x9F)},
};

// The character iconv gives for one byte; U+FFFD when the set does not assign it.
std::uint16_t DecodeWithIconv(iconv_t converter, int byte)
{
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char input = static_cast<char>(byte);
    char* in = &input;
    std::size_t inLeft = 1;
    unsigned char output[16] = {};
    char* out = reinterpret_cast<char*>(output);
    std::size_t outLeft = sizeof output;
    if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1))
        return 0xFFFD;
    // Sets with combining characters hold a character back until the end of the input.
    iconv(converter, nullptr, nullptr, &out, &outLeft);
    if (sizeof output - outLeft != 2)
        return 0xFFFD;
    return static_cast<std::uint16_t>(output[0] | (output[1] << 8));
}

TEST(YCharsetTables, RegistryHoldsTheSetsInOrder)
{
    ASSERT_EQ(std::size(Oracles), std::size_t(YEncoding::CharsetCount));
    for (int i = 0; i < YEncoding::CharsetCount; ++i)
        EXPECT_STREQ(YEncoding::Charsets[i].Names[0], Oracles[i].setName);
}

TEST(YCharsetTables, EveryByteDecodesAsIconvDoes)
{
    for (const Oracle& oracle : Oracles)
    {
        iconv_t converter = iconv_open("UTF-16LE", oracle.iconvName);
        ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1)) << oracle.iconvName;
        const YEncoding::Codec* codec = YEncoding::GetCodec(oracle.setName);

        // Byte 0 ends the text; every other byte gives one character.
        EXPECT_TRUE(codec->Decode(YCHARBuffer("\0", 1)).IsEmpty());
        std::string all;
        for (int byte = 1; byte < 256; ++byte)
            all += static_cast<char>(byte);
        const YString text = codec->Decode(YCHARBuffer(all.data(), int(all.size())));
        ASSERT_EQ(text.GetLength(), 255) << oracle.setName;

        for (int byte = 1; byte < 256; ++byte)
        {
            const auto difference = oracle.differences.find(byte);
            const std::uint16_t expected =
                difference != oracle.differences.end() ? difference->second : DecodeWithIconv(converter, byte);
            EXPECT_EQ(text[byte - 1], expected) << oracle.setName << " byte 0x" << std::hex << byte;
        }
        iconv_close(converter);
    }
}

} // namespace
