/*
 * Tests YString's conversion from UTF-16 to UTF-8 (ToUTF8, whose flag appends a 0 byte) and back
 * through UTF8Codec::Decode and FromUTF8. It covers surrogate pairs, the byte order mark, and how
 * malformed bytes and unpaired surrogates are repaired. It also covers literals handed back
 * without conversion, encoded lengths, and code points that pass through as single bytes. Finally,
 * random text is checked against python3's codec.
 */
#include "foundation/text/YUTF8.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "foundation/core/YRandomState.h"

namespace
{

// Exactly GetCount bytes are copied, so an embedded or trailing 0 stays in the std::string.
std::string Bytes(const YCHARBuffer& buffer)
{
    return std::string(buffer.GetItems(), buffer.GetCount());
}

YString Decode(const std::string& bytes)
{
    return YEncoding::UTF8Codec::Decode(bytes.data(), int(bytes.size()));
}

TEST(YUTF8, EncodesSurrogatePairAndFollowingUnit)
{
    // U+1F600 becomes a pair: 0x1F600 − 0x10000 = 0xF600, high = 0xD800 + (0xF600 >> 10) = 0xD83D,
    // low = 0xDC00 + (0xF600 & 0x3FF) = 0xDE00.
    YString text(u"\U0001F600x");
    ASSERT_EQ(text.GetLength(), 3);
    EXPECT_EQ(text[0], 0xD83D);
    EXPECT_EQ(text[1], 0xDE00);
    EXPECT_EQ(Bytes(text.ToUTF8(false)), "\xF0\x9F\x98\x80x");
    EXPECT_EQ(Bytes(text.ToUTF8(true)), std::string("\xF0\x9F\x98\x80x\0", 6));
}

TEST(YUTF8, DecodesFourByteSequenceToPair)
{
    YString text = Decode("\xF0\x9F\x98\x80");
    ASSERT_EQ(text.GetLength(), 2);
    EXPECT_EQ(text[0], 0xD83D);
    EXPECT_EQ(text[1], 0xDE00);
}

TEST(YUTF8, RoundTrips)
{
    const char16_t* samples[] = {u"plain", u"\u00C4rger \u00DF", u"\u20AC 100", u"\u65E5\u672C", u"a\U0010FFFFb", u""};
    for (const char16_t* sample : samples)
    {
        YString text(sample);
        YCHARBuffer bytes = text.ToUTF8(true);
        YString back;
        // The buffer ends with the 0 from ToUTF8(true), and decoding stops at a 0, so back must
        // equal the sample, including the empty one.
        back.FromUTF8(bytes);
        EXPECT_EQ(back, text);
    }
}

TEST(YUTF8, ByteOrderMarkIsDropped)
{
    EXPECT_EQ(Decode("\xEF\xBB\xBFGain"), "Gain");
}

TEST(YUTF8, MalformedInputIsRepaired)
{
    // A lead byte followed by a byte that cannot continue its sequence gives U+FFFD, and the
    // offending byte is then decoded on its own.
    struct Case
    {
        std::string bytes;
        std::u16string expected;
    } cases[] = {
        {"\xC3\x28", u"\uFFFD("}, // a broken sequence keeps the byte that broke it
        {"\xE2\x82\x28x", u"\uFFFD(x"},
        {"a\x80\xBF"
         "b",
         u"ab"}, // stray continuation bytes are skipped
        {"a\xF8\xFF"
         "b",
         u"ab"},
        {"ab\xC3", u"ab"},              // an unfinished sequence at the end is dropped
        {std::string("a\0b", 3), u"a"}, // 0 ends the text
        {std::string("\xC3\0b", 3), u"\uFFFD"},
        {"\xF7\xBF\xBF\xBF", u"\uFFFD"}, // beyond U+10FFFF
        {"\xC0\x80", u"\uFFFD"},         // an encoded 0 never enters a string
    };
    for (const Case& c : cases)
    {
        YString decoded = Decode(c.bytes);
        EXPECT_EQ(decoded, YString(c.expected.c_str())) << c.bytes;
    }
}

TEST(YUTF8, UnpairedSurrogatesAreDropped)
{
    const unsigned short lowAlone[] = {'a', 0xDC00, 'b', 0};
    EXPECT_EQ(Bytes(YString(lowAlone).ToUTF8(false)), "ab");
    const unsigned short highThenOther[] = {'a', 0xD800, 'b', 'c', 0};
    // A high surrogate takes the next unit with it, so 'b' is dropped along with 0xD800.
    EXPECT_EQ(Bytes(YString(highThenOther).ToUTF8(false)), "ac");
    const unsigned short highAtEnd[] = {'a', 0xD800, 0};
    EXPECT_EQ(Bytes(YString(highAtEnd).ToUTF8(false)), "a");
}

TEST(YUTF8, LiteralIsReferredUnchanged)
{
    static const char literal[] = "\xC3\x84";
    YString text(literal);
    YCHARBuffer bytes = text.ToUTF8(false);
    // For a string built from a char literal, ToUTF8 hands back a buffer attached to the literal's
    // own bytes.
    EXPECT_TRUE(bytes.IsAttached());
    EXPECT_EQ(bytes.GetItems(), literal);
}

TEST(YUTF8, EncodedLengths)
{
    // These are the boundaries of each length: 0x7F is the last one-byte value, 0x80 and 0x7FF are
    // the first and last two-byte values, and 0x800 and 0xFFFF fall in the three-byte range.
    EXPECT_EQ(YString(u"\u007F").ToUTF8(false).GetSize(), 1);
    EXPECT_EQ(YString(u"\u0080").ToUTF8(false).GetSize(), 2);
    EXPECT_EQ(YString(u"\u07FF").ToUTF8(false).GetSize(), 2);
    EXPECT_EQ(YString(u"\u0800").ToUTF8(false).GetSize(), 3);
    EXPECT_EQ(YString(u"\uFFFF").ToUTF8(false).GetSize(), 3);
}

TEST(YUTF8, PassThroughCodePointsGiveSingleBytes)
{
    // U+10FE41 as a surrogate pair encodes to the byte 0x41.
    const unsigned short pair[] = {0xDBFF, 0xDE41, 0};
    // 0xDBFF, 0xDE41 combine to 0x10000 + (0x3FF << 10) + 0x241 = 0x10FE41, and the output is its
    // low byte 0x41; this is why the random test leaves out U+10FE01..U+10FEFF.
    EXPECT_EQ(Bytes(YString(pair).ToUTF8(false)), "A");
}

} // namespace

namespace
{

// Python's codec is the oracle: our UTF-8 of random text must decode there to the same UTF-16.
TEST(YUTF8, AgreesWithPythonCodec)
{
    // A fixed seed makes the random text the same on every run.
    YRandomState::Seed(77);
    YString text;
    for (int i = 0; i < 3000; i++)
    {
        // One draw in four may be any code point below 0x110000; the others stay below 0x3000.
        std::uint32_t codePoint =
            YRandomState::DrawIndex(4) == 0 ? YRandomState::DrawIndex(0x110000) : YRandomState::DrawIndex(0x3000);
        // Left out: 0, which ends the text; U+FEFF, which Decode drops as a byte order mark;
        // surrogate values; and the pass-through range.
        if (codePoint == 0 || codePoint == 0xFEFF || (codePoint >= 0xD800 && codePoint < 0xE000) ||
            (codePoint >= 0x10FE01 && codePoint <= 0x10FEFF))
            continue;
        if (codePoint >= 0x10000)
        {
            // Code points above the BMP are split into a pair with the same arithmetic as U+1F600
            // above.
            text += static_cast<unsigned short>(0xD800 + ((codePoint - 0x10000) >> 10));
            text += static_cast<unsigned short>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        }
        else
        {
            text += static_cast<unsigned short>(codePoint);
        }
    }
    // The process id in the file names keeps concurrent runs from sharing files.
    std::string utf8Path = std::string(YK_BINARY_DIR) + "/utf8_oracle-" + std::to_string(getpid()) + ".bin";
    std::string utf16Path = std::string(YK_BINARY_DIR) + "/utf16_oracle-" + std::to_string(getpid()) + ".bin";
    YCHARBuffer bytes = text.ToUTF8(false);
    {
        std::ofstream out(utf8Path, std::ios::binary);
        out.write(bytes.GetItems(), bytes.GetCount());
    }
    std::string command = "python3 -c \"import sys; open(sys.argv[2], 'wb').write(open(sys.argv[1], "
                          "'rb').read().decode('utf-8').encode('utf-16-le'))\" '" +
                          utf8Path + "' '" + utf16Path + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "python3 is not available";
    std::ifstream in(utf16Path, std::ios::binary);
    std::string units((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // UTF-16LE gives two bytes per unit, low byte first, hence twice the length.
    ASSERT_EQ(int(units.size()), text.GetLength() * 2);
    for (int i = 0; i < text.GetLength(); i++)
    {
        unsigned short unit =
            static_cast<unsigned char>(units[2 * i]) | (static_cast<unsigned char>(units[2 * i + 1]) << 8);
        ASSERT_EQ(unit, text[i]) << i;
    }
    // The library's own decoder must also give the original text back.
    EXPECT_EQ(YEncoding::UTF8Codec::Decode(bytes), text);
    std::remove(utf8Path.c_str());
    std::remove(utf16Path.c_str());
}

} // namespace
