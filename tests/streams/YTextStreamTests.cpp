/*
 * Tests the text reader and writer that convert between a byte stream and YString lines through a
 * named encoding. The reader tests vary the reader's buffer capacity and the source's piece size,
 * so that multi-byte sequences, UTF-16 units and CR LF pairs fall across refills. The writer tests
 * use YRecordingTarget to see when the buffer is written out. The round-trip tests write with the
 * writer and read back with the reader, and one exchanges UTF-16 files with Python when it is
 * installed.
 */
#include "YStreamTestSupport.h"

#include "streams/files/YFileStream.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/text/YTextStreamReader.h"
#include "streams/text/YTextStreamWriter.h"

namespace
{

YString Utf8(const char* text)
{
    YString result;
    result.SetUTF8(text);
    return result;
}

// Reads until ReadLine reports no more, then checks that a further call also fails and leaves the
// line empty.
std::vector<YString> ReadAllLines(YStream& stream, const char* encoding, int capacity)
{
    YTextStreamReader reader(stream, encoding, capacity);
    std::vector<YString> lines;
    YString line;
    while (reader.ReadLine(line))
        lines.push_back(line);
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_TRUE(line.IsEmpty());
    return lines;
}

} // namespace

TEST(YTextStreamReader, LinesSpanManySmallRefills)
{
    // Two lines of ten characters, with two- and three-byte UTF-8 sequences across the refills.
    YString first = Utf8("gr\xC3\xBC\xC3\x9F"
                         "e dic\xE2\x82\xAC");
    YString second = Utf8("0123456789");
    ASSERT_EQ(first.GetLength(), 10);
    YScriptedSource source(ToBytes("gr\xC3\xBC\xC3\x9F"
                                   "e dic\xE2\x82\xAC\n0123456789\n"));
    // A capacity of 4 bytes forces refills in the middle of the multi-byte sequences.
    EXPECT_EQ(ReadAllLines(source, "utf-8", 4), (std::vector<YString>{first, second}));
}

TEST(YTextStreamReader, LineEndingsOfEveryKind)
{
    struct Case
    {
        const char* bytes;
        std::vector<YString> lines;
    } cases[] = {
        {"a\r\nb\nc\r\n\r\nd", {"a", "b", "c", "", "d"}},
        {"last line without feed", {"last line without feed"}},
        {"", {}},
        {"\n", {""}},
        {"\xEF\xBB\xBFmark\n", {"mark"}},
    };
    // Every case runs at capacities 1, 3 and 1024 so CR LF pairs and the leading bytes before
    // "mark" can straddle refills. Empty input yields no lines, a lone line feed yields one empty
    // line, and those leading bytes are not part of the text.
    for (const Case& c : cases)
        for (int capacity : {1, 3, 1024})
        {
            YScriptedSource source(ToBytes(c.bytes));
            EXPECT_EQ(ReadAllLines(source, "utf8", capacity), c.lines) << c.bytes << " capacity " << capacity;
        }
}

TEST(YTextStreamReader, ByteEncodings)
{
    YScriptedSource ascii(Bytes{'a', 0xE9, '\n'});
    // With an empty encoding name, byte 0xE9 becomes character 0xFFE9 rather than 0x00E9.
    auto lines = ReadAllLines(ascii, "", 16);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0][1], 0xFFE9);

    YScriptedSource western(Bytes{0x80, 'x', '\n'});
    // windows-1252 maps byte 0x80 to character 0x20AC.
    lines = ReadAllLines(western, "windows-1252", 16);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0][0], 0x20AC);
}

TEST(YTextStreamReader, UTF16WithUnitsAcrossRefills)
{
    // Capacities down to 2 and pieces of 1 or 3 bytes split the two-byte units, the CR LF and the
    // surrogate pair across refills; the expected lines show the units are read low byte first
    // after the leading mark.
    Bytes bytes{0xFF, 0xFE, 'A', 0, 0x00, 0x01, '\r', 0, '\n', 0, 0x3D, 0xD8, 0x00, 0xDE, '\n', 0, 'z', 0};
    for (int capacity : {2, 3, 5, 1024})
        for (int piece : {1, 3, 100})
        {
            YScriptedSource source(bytes, piece);
            auto lines = ReadAllLines(source, "utf-16", capacity);
            ASSERT_EQ(lines.size(), 3u) << capacity << " " << piece;
            const unsigned short first[] = {'A', 0x0100};
            const unsigned short second[] = {0xD83D, 0xDE00};
            EXPECT_EQ(lines[0], YString(first, 2));
            EXPECT_EQ(lines[1], YString(second, 2));
            EXPECT_EQ(lines[2], YString("z"));
        }
}

TEST(YTextStreamReader, UTF16NeedsItsMark)
{
    YScriptedSource wrongMark(Bytes{0xFE, 0xFF, 0, 'a'});
    // A stream starting FE FF is refused for "utf16", and a single byte cannot hold the mark,
    // giving the read error with code 256.
    EXPECT_THROW(YTextStreamReader(wrongMark, "utf16"), YException);
    YScriptedSource tooShort(Bytes{0xFF});
    ExpectYException([&] { YTextStreamReader reader(tooShort, "utf16"); }, "Could not read required data from stream.",
                     256);
}

TEST(YTextStreamReader, UnknownEncodingsAreRefused)
{
    YScriptedSource source(ToBytes("text"));
    ExpectYException([&] { YTextStreamReader reader(source, "latin1"); }, "No codec found for encoding latin1.", 0);
    // Zero Read calls show the encoding is checked before anything is read from the source.
    EXPECT_EQ(source.ReadCalls, 0);
}

TEST(YTextStreamReader, FillBufferAndEnsureBytesAtTheEnd)
{
    YScriptedSource source(ToBytes("abc"), 1);
    YTextStreamReader reader(source, "utf8", 8);
    reader.EnsureBytes(3); // gathers from a source that delivers one byte at a time
    std::uint8_t byte;
    for (char expected : {'a', 'b', 'c'})
    {
        ASSERT_TRUE(reader.ReadByte(byte));
        EXPECT_EQ(byte, expected);
    }
    // With all three bytes consumed and the source empty, FillBuffer and EnsureBytes throw code
    // 256, while ReadByte just returns false.
    ExpectYException([&] { reader.FillBuffer(); }, "No more data in source stream.", 256);
    ExpectYException([&] { reader.EnsureBytes(2); }, "No more data in source stream.", 256);
    EXPECT_FALSE(reader.ReadByte(byte));
}

TEST(YTextStreamWriter, UTF16WritesItsMarkAtOnce)
{
    YRecordingTarget target;
    YTextStreamWriter writer(target, "UTF-16");
    // The constructor writes the mark at once, before any text.
    EXPECT_EQ(target.Data, (Bytes{0xFF, 0xFE}));
    writer.Write("A");
    writer.Detach();
    // Detach writes the buffered 'A' as one two-byte unit, low byte first.
    EXPECT_EQ(target.Data, (Bytes{0xFF, 0xFE, 'A', 0}));
}

TEST(YTextStreamWriter, TheBufferGoesOutWhenFullAndOnDetach)
{
    YRecordingTarget target;
    YTextStreamWriter writer(target, "");
    std::string text(1500, 't');
    writer.Write(text.c_str());
    // The writer buffers 1024 bytes: 1500 single-byte characters flush one full buffer during
    // Write and the remaining 476 on Detach.
    EXPECT_EQ(target.Pieces, std::vector<int>{1024});
    writer.Detach();
    EXPECT_EQ(target.Pieces, (std::vector<int>{1024, 476}));
    EXPECT_FALSE(writer.IsAttached());
    // After Detach, writes throw code 258, while a second Detach is accepted and writes nothing
    // more.
    ExpectYException([&] { writer.Write("more"); }, "The text writer is no longer attached to a stream.", 258);
    writer.Detach();
    EXPECT_EQ(target.Data.size(), 1500u);
}

TEST(YTextStreamWriter, LinesAndTheEmptyLine)
{
    YRecordingTarget target;
    {
        YTextStreamWriter writer(target, "utf8");
        // An empty line still yields its line feed.
        writer.WriteLine("");
        writer.WriteLine(Utf8("\xE2\x82\xAC 5"));
    } // the destructor writes the rest
    EXPECT_EQ(ToText(target.Data), "\n\xE2\x82\xAC 5\n");
}

TEST(YTextStreamWriter, UnknownEncodingsWriteNothing)
{
    YRecordingTarget target;
    // The unknown encoding is refused before the writer writes anything.
    ExpectYException([&] { YTextStreamWriter writer(target, "utf-32"); }, "No codec found for encoding utf-32.", 0);
    EXPECT_TRUE(target.Data.empty());
}

TEST(YTextStream, UTF16RoundTripOfManyLines)
{
    std::vector<YString> lines;
    for (int i = 0; i < 400; ++i)
    {
        YString line = YString::FromInteger(i);
        line += Utf8(" \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
        lines.push_back(line);
    }
    YMemoryStream memory;
    {
        YTextStreamWriter writer(memory, "utf16");
        for (const YString& line : lines)
            writer.WriteLine(line);
        // Detaching flushes the buffered lines into memory before it is rewound and read.
        writer.Detach();
    }
    memory.Seek(0, YSeekStart);
    // The odd capacity of 7 lets two-byte units straddle refills.
    EXPECT_EQ(ReadAllLines(memory, "utf16", 7), lines);
}

TEST(YTextStream, PythonReadsOurUTF16AndWeReadPythons)
{
    if (!HasTool(PythonCommand()))
        GTEST_SKIP() << "python3 is needed";
    YTempFolder folder;
    const char* sample[] = {"first line", "zw\xC3\xB6lf Boxk\xC3\xA4mpfer", "", "\xE2\x82\xAC and \xF0\x9F\x8E\xB8"};
    {
        YFileStream file(YString::InitCopy(folder.File("ours.txt").c_str()),
                         YFileStream::FlagWrite | YFileStream::FlagCreate);
        YTextStreamWriter writer(file, "utf-16");
        for (const char* line : sample)
            writer.WriteLine(Utf8(line));
        writer.Detach();
        file.Close();
    }
    // Python decodes our file as UTF-16, writes it as UTF-8 for a byte comparison, and writes its
    // own UTF-16 file with CR LF line ends for our reader.
    ASSERT_EQ(RunCommand(PythonCommand() +
                         " -c \"import sys; t = open(sys.argv[1], encoding='utf-16').read(); "
                         "open(sys.argv[2], 'wb').write(t.encode('utf-8')); "
                         "open(sys.argv[3], 'w', encoding='utf-16', newline='\\r\\n').write(t)\" " +
                         folder.File("ours.txt") + " " + folder.File("utf8.txt") + " " + folder.File("theirs.txt")),
              0);
    // The expected UTF-8 text is each sample line followed by a line feed.
    std::string expected;
    for (const char* line : sample)
        expected += std::string(line) + "\n";
    EXPECT_EQ(ToText(ReadFileBytes(folder.File("utf8.txt"))), expected);

    YFileStream theirs(YString::InitCopy(folder.File("theirs.txt").c_str()), YFileStream::FlagRead);
    // Python's file with CR LF line ends must read back as the same four lines.
    std::vector<YString> lines = ReadAllLines(theirs, "utf-16", 1024);
    ASSERT_EQ(lines.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lines[static_cast<size_t>(i)], Utf8(sample[i]));
}
