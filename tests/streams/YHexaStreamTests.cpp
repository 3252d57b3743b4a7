/*
 * Tests YHexaStream, which sits over a target stream. Writing turns each byte into two upper-case
 * hex digits on the target, and reading turns digit pairs back into bytes. Positions, sizes and
 * seeks count bytes, half the target's characters. A recording target shows the pieces written,
 * and a scripted source hands out characters in limited pieces to test reads that split a digit
 * pair.
 */
#include "YStreamTestSupport.h"

#include "streams/memory/YHexaStream.h"
#include "streams/memory/YMemoryStream.h"

TEST(YHexaStream, WritesUpperCaseDigitPairs)
{
    YRecordingTarget target;
    YHexaStream hex(&target);
    hex.Write("\x00\xAB", 2);
    EXPECT_EQ(ToText(target.Data), "00AB");
}

TEST(YHexaStream, WritesLongInputInPiecesOf128Bytes)
{
    YRecordingTarget target;
    YHexaStream hex(&target);
    Bytes data = MakeSampleBytes(300);
    hex.Write(data.data(), 300);
    // The 300 bytes are converted 128 at a time, as 128, 128 and 44, and each piece doubles into
    // 256, 256 and 88 characters.
    EXPECT_EQ(target.Pieces, (std::vector<int>{256, 256, 88}));
}

TEST(YHexaStream, RoundTripThroughAMemoryStream)
{
    YMemoryStream text;
    YHexaStream hex(&text);
    Bytes data = MakeSampleBytes(1000);
    hex.Write(data.data(), 1000);
    // 1000 bytes make 2000 characters on the target, while the hex stream itself reports 1000.
    EXPECT_EQ(text.GetSize(), 2000);
    EXPECT_EQ(hex.GetPosition(), 1000);
    EXPECT_EQ(hex.GetSize(), 1000);
    hex.Seek(0, YSeekStart);
    Bytes back(1000);
    EXPECT_EQ(hex.Read(back.data(), 1000), 1000);
    EXPECT_EQ(back, data);
    EXPECT_TRUE(hex.IsEndOfStream());
    EXPECT_EQ(hex.Read(back.data(), 10), 0);
}

TEST(YHexaStream, SeekCountsBytes)
{
    YMemoryStream text;
    text.Write("00112233", 8);
    YHexaStream hex(&text);
    // Seeking to byte 2 skips the four characters "0011", so the next byte read is 0x22.
    hex.Seek(2, YSeekStart);
    EXPECT_EQ(hex.GetPosition(), 2);
    unsigned char byte;
    ASSERT_EQ(hex.Read(&byte, 1), 1);
    EXPECT_EQ(byte, 0x22);
}

TEST(YHexaStream, ReadingEdgeCases)
{
    struct Case
    {
        const char* text;
        // Pieces of 1 split every digit pair across two deliveries.
        int maxPiece; // the target hands its characters out in pieces of this size
        // The bytes one Read of up to 8 must return.
        Bytes expected;
    } cases[] = {
        {"00AB", 100, {0x00, 0xAB}},
        {"0aB", 100, {0x0A}},      // a trailing odd character is dropped
        {"fF0e", 1, {0xFF, 0x0E}}, // lower case, and a target that delivers one character at a time
        {"", 100, {}},
    };
    for (const Case& c : cases)
    {
        YScriptedSource source(ToBytes(c.text), c.maxPiece);
        YHexaStream hex(&source);
        unsigned char buffer[8];
        int got = hex.Read(buffer, 8);
        // got is how many bytes this read actually returned, which may be fewer than 8 or zero.
        EXPECT_EQ(Bytes(buffer, buffer + got), c.expected) << c.text;
    }
}

TEST(YHexaStream, ReadingALongTextAcrossPieces)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "A5";
    YScriptedSource source(ToBytes(text), 77);
    YHexaStream hex(&source);
    Bytes back(400);
    // 600 characters come in pieces of 77, an odd size that ends pieces in the middle of a pair.
    // The read asks for 400 bytes and gets the 300 the text holds.
    EXPECT_EQ(hex.Read(back.data(), 400), 300);
    EXPECT_EQ(Bytes(back.begin(), back.begin() + 300), Bytes(300, 0xA5));
}

TEST(YHexaStream, ANonDigitThrows)
{
    YScriptedSource source(ToBytes("0G"));
    YHexaStream hex(&source);
    unsigned char byte;
    // 'G' is not a hex digit, so the read throws with error code 0.
    ExpectYException([&] { hex.Read(&byte, 1); }, "Invalid character to be converted to a number.", 0);
}

TEST(YHexaStream, WithoutATargetItIsClosed)
{
    YHexaStream hex(nullptr);
    EXPECT_FALSE(hex.IsOpen());
    // With no target, IsOpen is false and Write throws with error code 258.
    ExpectYException([&] { hex.Write("a", 1); }, "The hexadecimal stream has no target stream.", 258);
}
