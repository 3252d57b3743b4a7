/*
 * Tests ReadStreamText, which turns a stream's bytes into text by dropping carriage returns and
 * most control bytes and making NUL a newline, and ShowSystemMessage, which goes to an installed
 * handler or else to standard error.
 */
#include "module/YModuleHelpers.h"

#include "streams/memory/YMemoryStream.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Writes the bytes, positions the stream at skip, then reads either from the start or from that
// position, as fromStart chooses.
YString ReadText(const std::string& bytes, int skip, bool fromStart)
{
    YMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int>(bytes.size()));
    stream.Seek(skip, 0);
    return ReadStreamText(stream, fromStart);
}

// Kept: tab, '\x7f' and printable bytes; dropped: carriage return and the other bytes below 0x20
// except NUL and line feed. So "\x1b[0m" keeps only "[0m".
TEST(YReadStreamText, KeepsTextDropsControlCharacters)
{
    struct Case
    {
        std::string bytes;
        const char* expected;
    };
    const Case cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"one\r\ntwo\r\n", "one\ntwo\n"},
        {std::string("a\0b", 3), "a\nb"},
        {"tab\there\x1b[0m\x7f", "tab\there[0m\x7f"},
        {"\x01\x02\x1f", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadText(c.bytes, 0, true), c.expected) << c.bytes;
}

TEST(YReadStreamText, BytesStayBytes)
{
    // 8-bit text: "é" in UTF-8 arrives as its two bytes, widened.
    const YString text = ReadText("\xc3\xa9", 0, true);
    ASSERT_EQ(text.GetLength(), 2);
    // The test expects each byte to widen with its sign: 0xc3 becomes 0xffc3.
    EXPECT_EQ(text[0], 0xffc3);
    EXPECT_EQ(text[1], 0xffa9);
}

// A carriage return at 255 followed by NUL at 256 yields one "\n": the return is dropped and the
// NUL becomes the newline.
TEST(YReadStreamText, ReadsPastBlockBoundsFromStartOrFromThePosition)
{
    std::string bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += static_cast<char>('a' + i % 26);
    bytes[255] = '\r';
    bytes[256] = '\0';
    std::string expected = bytes.substr(0, 255) + "\n" + bytes.substr(257);

    // true reads all 1000 bytes despite the seek to 600; false reads only the last 400, which
    // contain no control bytes.
    EXPECT_EQ(ReadText(bytes, 600, true).ToStdString(), expected);
    EXPECT_EQ(ReadText(bytes, 600, false).ToStdString(), bytes.substr(600));
}

YString lastMessage;
void RecordMessage(const YString& text)
{
    lastMessage = text;
}

TEST(YShowSystemMessage, GoesToTheInstalledHandler)
{
    YSetSystemMessageHandler(RecordMessage);
    ShowSystemMessage("The graphics processor ran out of memory.");
    EXPECT_EQ(lastMessage, "The graphics processor ran out of memory.");
    // With no handler set, the text goes to standard error followed by a newline.
    YSetSystemMessageHandler(nullptr);

    testing::internal::CaptureStderr();
    ShowSystemMessage("Shown on standard error.");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Shown on standard error.\n");
}

} // namespace
