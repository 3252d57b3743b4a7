/*
 * Tests the services the YStream base class gives derived streams: copying, length-prefixed
 * strings, line reading built on Read, forward-only seeking, padding, hex text, and the named
 * errors thrown when a derived class leaves a service out. Most tests drive the base code through
 * YScriptedSource, which only reads forward, or YRecordingTarget, whose Pieces show how the base
 * code split its writes. The last tests install a translation hook to check that a message pattern
 * is translated before its placeholder is filled.
 */
#include "YStreamTestSupport.h"

#include "streams/memory/YMemoryStream.h"

#include <cstring>

namespace
{

// A stream that offers nothing of its own: every service is the base's.
class YBareStream : public YStream
{
};

// The result of one ReadLine call: the text left in the buffer and the status returned.
struct LineStep
{
    std::string text;
    int status;
};

std::vector<LineStep> ReadLines(YStream& stream, int size, int steps)
{
    std::vector<LineStep> result;
    for (int i = 0; i < steps; ++i)
    {
        // Pre-filled with 'X' so text ReadLine did not write would show in the result; the spare
        // byte past size is never offered to ReadLine.
        std::vector<char> buffer(static_cast<size_t>(size) + 1, 'X');
        int status = stream.ReadLine(buffer.data(), size);
        result.push_back({buffer.data(), status});
    }
    return result;
}

} // namespace

TEST(YStream, CopyStreamWritesFullPiecesThenTheRest)
{
    YMemoryStream source;
    Bytes data = MakeSampleBytes(10000);
    source.Write(data.data(), 10000);
    source.Seek(0, YSeekStart);
    YRecordingTarget target;
    YStream::CopyStream(source, target);
    // 10000 bytes copy as two full 4096-byte pieces and the rest, 10000-8192=1808.
    EXPECT_EQ(target.Pieces, (std::vector<int>{4096, 4096, 1808}));
    EXPECT_EQ(target.Data, data);
}

TEST(YStream, CopyStreamOfAnEmptyStreamWritesNothing)
{
    YMemoryStream source;
    YRecordingTarget target;
    YStream::CopyStream(source, target);
    EXPECT_TRUE(target.Pieces.empty());
}

TEST(YStream, CopyStreamStopsAtTheFirstShortPiece)
{
    YScriptedSource source(MakeSampleBytes(5000), 1000);
    YRecordingTarget target;
    YStream::CopyStream(source, target);
    // The source gives only 1000 bytes per Read, and the first piece shorter than 4096 ends the
    // copy, so only 1000 of the 5000 bytes arrive.
    EXPECT_EQ(target.Pieces, std::vector<int>{1000});
}

TEST(YStream, WriteShortStringClampsTheCountTo65535)
{
    YString text;
    text.AppendRepeated(0xE9, 35000); // two UTF-8 bytes each: 70,000 bytes
    YRecordingTarget target;
    YStream::WriteShortString(text, target);
    // The count is capped at 65535 and written as a 2-byte prefix in its own Write, so the
    // 70,000-byte text is cut to 65535 bytes.
    ASSERT_EQ(target.Pieces, (std::vector<int>{2, 65535}));
    std::uint16_t count;
    std::memcpy(&count, target.Data.data(), 2);
    EXPECT_EQ(count, 65535);
    EXPECT_EQ(target.Data[2], 0xC3);
    EXPECT_EQ(target.Data[3], 0xA9);
}

TEST(YStream, WriteShortStringOfAShortText)
{
    YRecordingTarget target;
    YStream::WriteShortString("abc", target);
    // The 2-byte count comes first, low byte first: 3 then 0.
    EXPECT_EQ(target.Data, (Bytes{3, 0, 'a', 'b', 'c'}));
}

TEST(YStream, BaseReadLineSkipsCarriageReturnsAndReportsTheEnd)
{
    YScriptedSource source(ToBytes("ab\r\ncd"));
    // A 16-byte buffer holds each whole line. The CR before LF is dropped, the unterminated "cd"
    // still counts as complete, and a third call reports the end with an empty buffer.
    auto steps = ReadLines(source, 16, 3);
    EXPECT_EQ(steps[0].text, "ab");
    EXPECT_EQ(steps[0].status, YLineComplete);
    EXPECT_EQ(steps[1].text, "cd");
    EXPECT_EQ(steps[1].status, YLineComplete);
    EXPECT_EQ(steps[2].text, "");
    EXPECT_EQ(steps[2].status, YLineAtEnd);
}

TEST(YStream, BaseReadLineSplitsLinesLongerThanTheBuffer)
{
    YScriptedSource source(ToBytes("abcdef\n"));
    // Size 4 holds 3 characters plus the terminator, so "abcdef" comes as two continuing pieces,
    // and the line feed alone then ends the line as an empty complete piece.
    auto steps = ReadLines(source, 4, 3);
    EXPECT_EQ(steps[0].text, "abc");
    EXPECT_EQ(steps[0].status, YLineContinues);
    EXPECT_EQ(steps[1].text, "def");
    EXPECT_EQ(steps[1].status, YLineContinues);
    EXPECT_EQ(steps[2].text, "");
    EXPECT_EQ(steps[2].status, YLineComplete);
}

TEST(YStream, BaseReadLineEdgeCases)
{
    struct Case
    {
        Bytes input;
        int size;
        const char* text;
        int status;
    } cases[] = {
        {{'\r'}, 16, "", YLineAtEnd}, // a lone carriage return at the end
        {{}, 16, "", YLineAtEnd},
        {{'\n', 'z'}, 16, "", YLineComplete},     // an empty line in the middle
        {{'x', 0, 'y'}, 16, "x", YLineComplete},  // a 0 byte ends the line
        {{'a', 'b', 'c'}, 1, "", YLineContinues}, // no room but the terminator's
    };
    for (const Case& c : cases)
    {
        YScriptedSource source(c.input);
        // Sixteen X's, so a buffer ReadLine left unchanged would fail the text check.
        char buffer[17] = "XXXXXXXXXXXXXXXX";
        EXPECT_EQ(source.ReadLine(buffer, c.size), c.status) << ToText(c.input);
        EXPECT_STREQ(buffer, c.text) << ToText(c.input);
    }
}

TEST(YStream, ReadTextLineJoinsPiecesOfALongLine)
{
    std::string line(300, 'q');
    YScriptedSource source(ToBytes(line));
    YString text;
    EXPECT_TRUE(source.ReadTextLine(text));
    EXPECT_EQ(text.GetLength(), 300);
    EXPECT_EQ(text.ToStdString(), line);
    EXPECT_FALSE(source.ReadTextLine(text));
    EXPECT_TRUE(text.IsEmpty());
}

TEST(YStream, ReadTextLineKeepsEmptyLinesAndBytesAsUnits)
{
    // 0xE9 is a lone byte that ReadTextLine keeps as one character instead of decoding it.
    YScriptedSource source(Bytes{'a', '\n', '\n', 0xE9, '\n'});
    YString text;
    EXPECT_TRUE(source.ReadTextLine(text));
    EXPECT_EQ(text, YString("a"));
    EXPECT_TRUE(source.ReadTextLine(text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(source.ReadTextLine(text));
    ASSERT_EQ(text.GetLength(), 1);
    EXPECT_EQ(text.ToCHARBuffer(false).GetItems()[0], static_cast<char>(0xE9));
    EXPECT_FALSE(source.ReadTextLine(text));
}

TEST(YStream, LoadLineAtTheEndThrows)
{
    YScriptedSource source(ToBytes("only\n"));
    EXPECT_EQ(source.LoadLine(), YString("only"));
    // Once ReadTextLine finds no line, LoadLine throws code 256.
    ExpectYException([&] { source.LoadLine(); }, "Could not load a line from stream.", 256);
}

TEST(YStream, BaseSeekReadsForwardAndRefusesToGoBack)
{
    YScriptedSource source(MakeSampleBytes(18));
    char scratch[8];
    ASSERT_EQ(source.Read(scratch, 8), 8);
    // The base Seek moves only forward, by reading; going back from 8 to 5 throws code 1 and
    // leaves the position at 8.
    ExpectYException([&] { source.Seek(5, YSeekStart); }, "Service \"backward seek in a stream\" is not implemented.",
                     1);
    EXPECT_EQ(source.GetPosition(), 8);
    source.Seek(100, YSeekCurrent); // ten bytes left: read, no error
    EXPECT_EQ(source.GetPosition(), 18);
    // Origin 3 is invalid and throws code 2.
    ExpectYException([&] { source.Seek(0, 3); }, "Invalid seek origin.", 2);
}

TEST(YStream, BaseSeekFromTheEndUsesTheSize)
{
    YScriptedSource source(MakeSampleBytes(3000));
    // From the end the target is the size minus 10, 3000-10=2990, reached by reading forward from
    // 0.
    source.Seek(-10, YSeekEnd);
    EXPECT_EQ(source.GetPosition(), 2990);
}

TEST(YStream, WriteStringWritesUTF8AndWriteLineAddsALineFeed)
{
    YRecordingTarget target;
    YString text("caf");
    text += static_cast<unsigned short>(0xE9);
    target.WriteLine(text);
    EXPECT_EQ(target.Data, (Bytes{'c', 'a', 'f', 0xC3, 0xA9, 10}));
    // The text goes out in one 5-byte Write and the line feed in a separate 1-byte Write.
    EXPECT_EQ(target.Pieces, (std::vector<int>{5, 1}));
}

TEST(YStream, WritePaddingWritesInPiecesOf1024)
{
    YRecordingTarget target;
    target.WritePadding(2500);
    // 2500 bytes of padding are 1024+1024+452; zero and negative counts write nothing.
    EXPECT_EQ(target.Pieces, (std::vector<int>{1024, 1024, 452}));
    target.WritePadding(0);
    target.WritePadding(-3);
    EXPECT_EQ(target.Pieces.size(), 3u);
}

TEST(YStream, HexTextBothWays)
{
    YRecordingTarget target;
    // Each pair of hex digits, in either case, becomes one byte with its own Write; the trailing
    // odd digit '7' is dropped.
    target.WriteHexText("0aFf7");
    EXPECT_EQ(target.Data, (Bytes{0x0A, 0xFF}));
    EXPECT_EQ(target.Pieces, (std::vector<int>{1, 1}));

    YScriptedSource source(Bytes{0x0A, 0xFF});
    // Reading turns each byte into two uppercase hex digits.
    EXPECT_EQ(source.ReadHexText(false), YString("0AFF"));

    YMemoryStream memory;
    memory.Write("\x01\xAB", 2);
    // The memory stream is not rewound after the write, yet passing true yields both bytes.
    EXPECT_EQ(memory.ReadHexText(true), YString("01AB"));

    YRecordingTarget nothing;
    nothing.WriteHexText("7");
    EXPECT_TRUE(nothing.Data.empty());
    // An invalid digit throws code 0 with the number-conversion message.
    ExpectYException([&] { nothing.WriteHexText("0g"); }, "Invalid character to be converted to a number.", 0);
}

TEST(YStream, MissingServicesNameThemselves)
{
    YBareStream stream;
    char buffer[4];
    struct Case
    {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { stream.GetSubStream(); }, "Service \"return substream\" is not implemented."},
        {[&] { stream.Write(buffer, 1); }, "Service \"write to stream\" is not implemented."},
        {[&] { stream.Read(buffer, 1); }, "Service \"read from stream\" is not implemented."},
        {[&] { stream.GetPosition(); }, "Service \"get stream position\" is not implemented."},
        {[&] { stream.Flush(); }, "Service \"flush stream\" is not implemented."},
        {[&] { stream.IsEndOfStream(); }, "Service \"end of stream test\" is not implemented."},
        {[&] { stream.Truncate(); }, "Service \"truncate stream\" is not implemented."},
        {[&] { stream.GetSize(); }, "Service \"stream size detection\" is not implemented."},
        {[&] { stream.Seek(0, YSeekStart); }, "Service \"get stream position\" is not implemented."},
        {[&] { stream.Seek(0, YSeekEnd); }, "Service \"stream size detection\" is not implemented."},
    };
    // Each missing service throws code 1 naming itself. Seek has no message of its own: it fails
    // through GetPosition for YSeekStart and through GetSize for YSeekEnd.
    for (const Case& c : cases)
        ExpectYException(c.call, c.message, 1);
    // IsOpen has an answer in the base class that needs no override.
    EXPECT_TRUE(stream.IsOpen());
}

namespace
{

// Records each text passed to the hook, so the test can see which strings were translated.
std::vector<std::string> TranslatedTexts;

YString TranslateToGerman(const YString& text, const YString&)
{
    TranslatedTexts.push_back(text.ToStdString());
    // Only the pattern with its {0} placeholder is translated; every other text comes back
    // unchanged.
    if (text == YString("Service \"{0}\" is not implemented."))
        return "Dienst \"{0}\" ist nicht vorhanden.";
    return text;
}

} // namespace

TEST(YStream, MissingServicePatternIsTranslatedBeforeTheDescriptionIsInserted)
{
    TranslatedTexts.clear();
    // The hook is global and is cleared again below, so later tests see untranslated messages.
    YTranslationHook = TranslateToGerman;
    YBareStream stream;
    ExpectYException([&] { stream.Flush(); }, "Dienst \"flush stream\" ist nicht vorhanden.", 1);
    YTranslationHook = nullptr;
    // Exactly one request, for the pattern, shows that "flush stream" was inserted after
    // translating and never went through the hook.
    EXPECT_EQ(TranslatedTexts, std::vector<std::string>{"Service \"{0}\" is not implemented."});
}

TEST(YStream, ThrowStreamReadError)
{
    ExpectYException([] { YStream::ThrowStreamReadError(); }, "Could not read required data from stream.", 256);
}
