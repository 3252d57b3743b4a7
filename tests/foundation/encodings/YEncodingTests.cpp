/*
 * Tests for the codecs that YEncoding::GetCodec returns by name: the name and alias lookup, the
 * single-byte table codecs, UTF-16, UTF-8 and the codec for the empty name. Bytes go in and out
 * through in-memory ByteSource and ByteSink adapters. Small helpers convert between std::string
 * and YCHARBuffer and flatten a YString into UTF-16 units, so every result compares as a plain
 * string. ReadLines keeps calling ReadLine on one source and records each line with its return
 * value, which lets a test check the line split, the dropped carriage returns and the closing
 * false answer. The table tests visit all CharsetCount table codecs through TableCodec::Get.
 */
#include "foundation/text/encodings/YEncoding.h"
#include "foundation/text/encodings/YTableCodec.h"

#include "foundation/core/YException.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using YEncoding::Codec;
using YEncoding::GetCodec;

// Bytes a codec reads, handed out one at a time.
class MemorySource : public YEncoding::ByteSource
{
public:
    explicit MemorySource(std::string bytes) : Bytes(std::move(bytes)) {}
    // Answers false once every byte has been handed out and leaves the argument untouched;
    // Position only moves forward, so a source can be read once.
    bool ReadByte(std::uint8_t& byte) override
    {
        if (Position >= Bytes.size())
            return false;
        // The cast to uint8_t makes bytes above 0x7F arrive as 128 to 255 instead of going through
        // a negative char.
        byte = static_cast<std::uint8_t>(Bytes[Position++]);
        return true;
    }

private:
    std::string Bytes;
    std::size_t Position = 0;
};

// Collects what a codec writes.
class MemorySink : public YEncoding::ByteSink
{
public:
    // Appends exactly count bytes, so zero bytes that a codec writes are kept.
    void WriteBytes(const void* bytes, int count) override { Bytes.append(static_cast<const char*>(bytes), count); }
    std::string Bytes;
};

std::string ToBytes(const YCHARBuffer& buffer)
{
    // Takes GetCount bytes instead of stopping at a zero, so the zero terminator that Encode adds
    // when its second argument is true shows up in the compared string.
    return std::string(buffer.GetItems(), buffer.GetCount());
}

YCHARBuffer FromBytes(const std::string& bytes)
{
    return YCHARBuffer(bytes.data(), int(bytes.size()));
}

// Copies the text unit by unit, so a character outside the BMP compares as its two surrogate
// units, as with u"\U0001F600".
std::u16string Units(const YString& text)
{
    std::u16string units;
    for (int i = 0; i < text.GetLength(); ++i)
        units += char16_t(text[i]);
    return units;
}

std::string Written(const Codec* codec, const YString& text)
{
    MemorySink sink;
    codec->Write(sink, text);
    return sink.Bytes;
}

// Every line a codec reads from the bytes, with the answer of each call until it answers false.
std::vector<std::pair<std::u16string, bool>> ReadLines(const Codec* codec, const std::string& bytes)
{
    MemorySource source(bytes);
    std::vector<std::pair<std::u16string, bool>> lines;
    // The guard ends the loop after 100 calls in case a codec never answers false.
    for (int guard = 0; guard < 100; ++guard)
    {
        // Each call starts from "stale", so the recorded pairs show that ReadLine replaces the
        // line even on the call that answers false, where it leaves it empty.
        YString line("stale");
        const bool read = codec->ReadLine(source, line);
        lines.emplace_back(Units(line), read);
        if (!read)
            break;
    }
    return lines;
}

// The empty name gives the "ascii" codec. Names match regardless of case and through aliases, and
// the table maps ISO-8859-1 to the windows-1252 codec.
TEST(YEncodingGetCodec, FindsCodecsByName)
{
    struct Case
    {
        const char* name;
        const char* codecName;
    } cases[] = {
        {"", "ascii"},
        {"utf8", "utf8"},
        {"UTF-8", "utf8"},
        {"utf16", "utf16"},
        {"UTF-16", "utf16"},
        {"Latin2", "ISO-8859-2"},
        {"iso-8859-2", "ISO-8859-2"},
        {"ISO-8859-1", "windows-1252"},
        {"cp1251", "windows-1251"},
        {"apple roman", "Apple Roman"},
        {"HP-ROMAN8", "roman8"},
        {"ISO 8859-8-I", "ISO-8859-8"},
        {"iso-8859-10:1992", "ISO-8859-10"},
        {"KOI8-RU", "KOI8-U"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetCodec(c.name)->GetName(), c.codecName) << c.name;
}

// Each entry in a charset's null-terminated Names list must give back that very codec object,
// compared by pointer.
TEST(YEncodingGetCodec, EveryNameOfEverySetFindsItsCodec)
{
    for (int i = 0; i < YEncoding::CharsetCount; ++i)
    {
        const YEncoding::TableCodec& codec = YEncoding::TableCodec::Get(i);
        for (const char* const* name = codec.GetCharset().Names; *name != nullptr; ++name)
            EXPECT_EQ(GetCodec(*name), &codec) << *name;
    }
}

// Unknown names must throw a YException with this exact message, code 0 and an empty context;
// ADD_FAILURE records a missing throw. "latin1" is unknown even though "Latin2" is found.
TEST(YEncodingGetCodec, UnknownNameThrows)
{
    for (const char* name : {"latin1", "utf-32", "ISO-8859-15"})
    {
        try
        {
            GetCodec(name);
            ADD_FAILURE() << name;
        }
        catch (const YException& e)
        {
            EXPECT_EQ(e.GetMessage(), YString("No codec found for encoding ") + name + ".");
            EXPECT_EQ(e.GetCode(), 0);
            EXPECT_TRUE(e.GetContext().IsEmpty());
        }
    }
}

TEST(YTableCodec, Windows1252MapsTheEuroBothWays)
{
    const Codec* codec = GetCodec("windows-1252");
    EXPECT_EQ(Units(codec->Decode(FromBytes("\x80"))), u"\u20AC");
    EXPECT_EQ(ToBytes(codec->Encode(YString(u"\u20AC"), false)), "\x80");
    EXPECT_EQ(ToBytes(codec->Encode(YString(u"a\u0100b"), false)), "ab");
    EXPECT_EQ(ToBytes(codec->Encode(YString(u"\u00E9"), true)), std::string("\xE9\0", 2));
    EXPECT_EQ(Written(codec, YString(u"\u20ACx\u0100")), "\x80x");
}

// Bytes the set leaves unassigned decode to U+FFFD, while others decode to the code points the
// table gives.
TEST(YTableCodec, EditionsTheSetsFollow)
{
    EXPECT_EQ(Units(GetCodec("ISO-8859-7")->Decode(FromBytes("\xA4\xA5\xAA"))), u"\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(Units(GetCodec("ISO-8859-8")->Decode(FromBytes("\xAF\xFD\xFE"))), u"\u203E\uFFFD\uFFFD");
    EXPECT_EQ(Units(GetCodec("Apple Roman")->Decode(FromBytes("\xDB\xF0"))), u"\u20AC\uF8FF");
}

// The zero byte ends decoding, so "a\xC1\0b" gives two units and loses the "b". Two high bytes
// with no zero give two units.
TEST(YTableCodec, DecodeStopsAtTheFirstZeroByte)
{
    const Codec* codec = GetCodec("KOI8-R");
    EXPECT_EQ(Units(codec->Decode(FromBytes(std::string("a\xC1\0b", 4)))), u"a\u0430");
    EXPECT_EQ(codec->Decode(FromBytes(std::string("\xFF\x80", 2))).GetLength(), 2);
}

// Byte 0 is skipped because decoding stops there. Every other byte must decode to exactly one
// unit, and when that unit is not U+FFFD, encoding it must give back the same single byte.
TEST(YTableCodec, EveryAssignedByteEncodesBackToItself)
{
    for (int i = 0; i < YEncoding::CharsetCount; ++i)
    {
        const YEncoding::TableCodec& codec = YEncoding::TableCodec::Get(i);
        for (int byte = 1; byte < 256; ++byte)
        {
            const std::string one(1, char(byte));
            const YString text = codec.Decode(FromBytes(one));
            ASSERT_EQ(text.GetLength(), 1);
            if (text[0] != 0xFFFD)
            {
                EXPECT_EQ(ToBytes(codec.Encode(text, false)), one) << codec.GetName() << " byte " << byte;
            }
        }
    }
}

// No entry of any table may be 0, 10 or 13, so zero, line feed and carriage return can only come
// from those exact bytes.
TEST(YTableCodec, NoSetGivesZeroLineFeedOrCarriageReturnFromHighBytes)
{
    for (int i = 0; i < YEncoding::CharsetCount; ++i)
    {
        for (std::uint16_t unit : YEncoding::TableCodec::Get(i).GetCharset().Table)
            EXPECT_TRUE(unit != 0 && unit != 10 && unit != 13);
    }
}

// Units are written low byte first: 'A' gives 41 00 and U+20AC gives AC 20. Encode with true adds
// a zero unit, and Decode stops at the first zero unit, so the trailing "B" is lost.
TEST(YUTF16Codec, WritesLittleEndianUnits)
{
    const Codec* codec = GetCodec("utf16");
    const YString text(u"A\u20AC");
    EXPECT_EQ(Written(codec, text), std::string("\x41\x00\xAC\x20", 4));
    EXPECT_EQ(ToBytes(codec->Encode(text, false)), std::string("\x41\x00\xAC\x20", 4));
    EXPECT_EQ(ToBytes(codec->Encode(text, true)), std::string("\x41\x00\xAC\x20\x00\x00", 6));
    EXPECT_EQ(Units(codec->Decode(FromBytes(std::string("\x41\x00\xAC\x20\x00\x00\x42\x00", 8)))), u"A\u20AC");
}

// WriteHeader writes FF FE. ReadHeader consumes exactly those two bytes, which is why the next
// byte read is 'A'.
TEST(YUTF16Codec, HeaderIsTheByteOrderMark)
{
    const Codec* codec = GetCodec("utf16");
    MemorySink sink;
    codec->WriteHeader(sink);
    EXPECT_EQ(sink.Bytes, "\xFF\xFE");

    MemorySource good("\xFF\xFE"
                      "A");
    codec->ReadHeader(good);
    std::uint8_t next = 0;
    ASSERT_TRUE(good.ReadByte(next));
    EXPECT_EQ(next, 'A');

    // The reversed order FE FF is rejected with code 0.
    MemorySource reversed("\xFE\xFF");
    try
    {
        codec->ReadHeader(reversed);
        ADD_FAILURE();
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.GetMessage(), "Invalid UTF16 header.");
        EXPECT_EQ(e.GetCode(), 0);
    }

    // A single byte fails with the stream error code YErrorStreamData, not with the header
    // message.
    MemorySource shortSource("\xFF");
    try
    {
        codec->ReadHeader(shortSource);
        ADD_FAILURE();
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.GetMessage(), "Could not read required data from stream.");
        EXPECT_EQ(e.GetCode(), YErrorStreamData);
    }
}

// ReadLine reads two-byte units: the unit 0x0100, whose first byte is zero, stays in the line, and
// the unit 0x000A ends it.
TEST(YUTF16Codec, ReadsWholeUnits)
{
    using Lines = std::vector<std::pair<std::u16string, bool>>;
    EXPECT_EQ(ReadLines(GetCodec("utf16"), std::string("\x41\x00\x00\x01\x0A\x00", 6)),
              (Lines{{u"A\u0100", true}, {u"", false}}));
    // A unit whose low byte is 10 does not end the line.
    EXPECT_EQ(ReadLines(GetCodec("utf16"), std::string("\x0A\x01\x0D\x00\x00\x00", 6)),
              (Lines{{u"\u010A", true}, {u"", false}}));
}

// Only UTF-16 has a header: these codecs write nothing, and ReadHeader consumes nothing, so the
// first byte is still 'a'.
TEST(YCodecs, OtherCodecsHaveNoHeader)
{
    for (const char* name : {"", "utf8", "KOI8-R"})
    {
        MemorySink sink;
        GetCodec(name)->WriteHeader(sink);
        EXPECT_TRUE(sink.Bytes.empty());
        MemorySource source("ab");
        GetCodec(name)->ReadHeader(source);
        std::uint8_t next = 0;
        ASSERT_TRUE(source.ReadByte(next));
        EXPECT_EQ(next, 'a');
    }
}

// For each byte codec, a CR before the LF is dropped, consecutive LFs give empty lines, a zero
// byte ends a line like LF, and a last line without an LF still answers true. A final LF does not
// add an empty true line, and empty input answers false at once.
TEST(YCodecs, LinesEndAtLineFeedAndDropCarriageReturns)
{
    using Lines = std::vector<std::pair<std::u16string, bool>>;
    for (const char* name : {"", "utf8", "windows-1252"})
    {
        EXPECT_EQ(ReadLines(GetCodec(name), "ab\r\ncd"), (Lines{{u"ab", true}, {u"cd", true}, {u"", false}})) << name;
        EXPECT_EQ(ReadLines(GetCodec(name), "\n\nx\n"), (Lines{{u"", true}, {u"", true}, {u"x", true}, {u"", false}}))
            << name;
        EXPECT_EQ(ReadLines(GetCodec(name), std::string("a\0b", 3)), (Lines{{u"a", true}, {u"b", true}, {u"", false}}))
            << name;
        EXPECT_EQ(ReadLines(GetCodec(name), ""), (Lines{{u"", false}})) << name;
    }
    // The same rules for UTF-16: CR and LF are units, each followed by a zero byte.
    const std::string utf16("a\0b\0\r\0\n\0c\0", 10);
    EXPECT_EQ(ReadLines(GetCodec("utf16"), utf16), (Lines{{u"ab", true}, {u"c", true}, {u"", false}}));
}

// A 1000-unit line comes back whole, so the result is two lines and one false answer.
TEST(YCodecs, LongLinesAreReadWhole)
{
    const std::string text(1000, 'x');
    for (const char* name : {"", "utf8", "KOI8-R"})
    {
        const auto lines = ReadLines(GetCodec(name), text + "\n" + text);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].first, std::u16string(1000, u'x'));
        EXPECT_EQ(lines[1].first, std::u16string(1000, u'x'));
    }
}

TEST(YUTF8TextCodec, ReadLineDecodesLikeTheDecoder)
{
    using Lines = std::vector<std::pair<std::u16string, bool>>;
    const Codec* codec = GetCodec("utf8");
    // A leading UTF-8 byte order mark EF BB BF is skipped.
    EXPECT_EQ(ReadLines(codec, "\xEF\xBB\xBF"
                               "a\n"),
              (Lines{{u"a", true}, {u"", false}}));
    // A broken sequence gives U+FFFD and keeps the byte that broke it.
    EXPECT_EQ(ReadLines(codec, "\xC3\x28\n"), (Lines{{u"\uFFFD(", true}, {u"", false}}));
    // A four-byte sequence becomes a surrogate pair, and CR LF ends the first line.
    EXPECT_EQ(ReadLines(codec, "\xC3\xA9t\xC3\xA9\r\n\xF0\x9F\x98\x80"),
              (Lines{{u"\u00E9t\u00E9", true}, {u"\U0001F600", true}, {u"", false}}));
}

// Write gives the same bytes as Encode, a four-byte sequence for the astral character.
TEST(YUTF8TextCodec, WritesTheBytesOfEncode)
{
    const Codec* codec = GetCodec("utf8");
    const YString text(u"\U0001F600A");
    EXPECT_EQ(Written(codec, text), "\xF0\x9F\x98\x80"
                                    "A");
    EXPECT_EQ(ToBytes(codec->Encode(text, false)), "\xF0\x9F\x98\x80"
                                                   "A");
    EXPECT_EQ(Units(codec->Decode(FromBytes("\xC3\xA9"))), u"\u00E9");
}

// The codec for the empty name writes the low byte of each unit (0xE9 for é), but Encode folds é
// to "e". On reading, a high byte b becomes unit 0xFF00 | b, for example 0xE9 gives U+FFE9.
TEST(YASCIICodec, WriteKeepsLowBytesAndEncodeFoldsAccents)
{
    const Codec* codec = GetCodec("");
    EXPECT_EQ(Written(codec, YString(u"\u00E9")), "\xE9");
    EXPECT_EQ(ToBytes(codec->Encode(YString(u"\u00E9"), false)), "e");
    using Lines = std::vector<std::pair<std::u16string, bool>>;
    EXPECT_EQ(ReadLines(codec, "\xE9"), (Lines{{u"\uFFE9", true}, {u"", false}}));
    // Decode stops at the zero byte, so the "b" is lost.
    EXPECT_EQ(Units(codec->Decode(FromBytes(std::string("a\xE9\0b", 4)))), u"a\uFFE9");
}

// WriteLine writes the text and then a single LF with no CR, so an empty line is just "\n". UTF-16
// writes the LF as the unit 0A 00.
TEST(YCodecs, WriteLineAppendsOneLineFeed)
{
    for (const char* name : {"", "utf8", "KOI8-R"})
    {
        MemorySink sink;
        GetCodec(name)->WriteLine(sink, "");
        GetCodec(name)->WriteLine(sink, "ab");
        EXPECT_EQ(sink.Bytes, "\nab\n") << name;
    }
    MemorySink sink;
    GetCodec("utf16")->WriteLine(sink, "a");
    EXPECT_EQ(sink.Bytes, std::string("a\0\n\0", 4));
}

// 5000 units are written whole; UTF-16 writes two bytes for each of them, 10000 in all.
TEST(YCodecs, LongTextsAreWrittenWhole)
{
    const std::string text(5000, 'q');
    for (const char* name : {"", "utf8", "KOI8-R"})
        EXPECT_EQ(Written(GetCodec(name), YString::InitCopy(text.c_str())), text) << name;
    EXPECT_EQ(Written(GetCodec("utf16"), YString::InitCopy(text.c_str())).size(), 10000u);
}

} // namespace
