/*
 * Google Test cases pin down how YMemoryStream behaves as a growable byte body with one read/write
 * position. Writes overwrite and extend the data, reads and seeks stay inside it, and capacity
 * grows exactly at first and then by powers of two. ReadLine returns text in pieces, with a status
 * for each call. Bodies taken from a YCHARBuffer, another stream or caller memory are read in
 * place and copied before the first write, so the source never changes. Errors are YExceptions,
 * checked by message and code through ExpectYException.
 */
#include "YStreamTestSupport.h"

#include "streams/memory/YMemoryStream.h"

#include <cstring>

TEST(YMemoryStream, StartsEmpty)
{
    YMemoryStream stream;
    EXPECT_EQ(stream.GetSize(), 0);
    EXPECT_EQ(stream.GetPosition(), 0);
    EXPECT_EQ(stream.GetCapacity(), 0);
    // An empty stream is already at its end, and reading from it returns 0 rather than throwing.
    EXPECT_TRUE(stream.IsEndOfStream());
    EXPECT_TRUE(stream.IsOpen());
    char byte;
    EXPECT_EQ(stream.Read(&byte, 1), 0);
}

TEST(YMemoryStream, WritingInsideAndPastTheEnd)
{
    YMemoryStream stream;
    stream.Write("ab", 2);
    stream.Seek(1, YSeekStart);
    // Position 1 is inside the two bytes, so "x" overwrites "b" and "yz" extends the data, leaving
    // size 4 and the position after the last byte written.
    stream.Write("xyz", 3);
    EXPECT_EQ(stream.GetSize(), 4);
    EXPECT_EQ(stream.GetPosition(), 4);
    EXPECT_EQ(ToText(MemoryContents(stream)), "axyz");
}

TEST(YMemoryStream, CapacityGrowsExactlyFirstThenByPowersOfTwo)
{
    YMemoryStream stream;
    // The first growth is exact (10 for 10 bytes). The eleventh byte jumps the capacity to 16, and
    // padding up to 17 bytes jumps it to 32. Compact then cuts the capacity back to the size.
    stream.Write("0123456789", 10);
    EXPECT_EQ(stream.GetCapacity(), 10);
    stream.Write("a", 1);
    EXPECT_EQ(stream.GetCapacity(), 16);
    stream.WritePadding(6);
    EXPECT_EQ(stream.GetCapacity(), 32);
    stream.Compact();
    EXPECT_EQ(stream.GetCapacity(), 17);
    EXPECT_EQ(stream.GetSize(), 17);
}

TEST(YMemoryStream, ReserveSetSizeAndCompact)
{
    YMemoryStream stream;
    stream.Reserve(100);
    EXPECT_EQ(stream.GetCapacity(), 100);
    EXPECT_EQ(stream.GetSize(), 0);
    stream.Write("hello", 5);
    stream.Reserve(3); // never shrinks the capacity; size and position are cut
    EXPECT_EQ(stream.GetCapacity(), 100);
    EXPECT_EQ(stream.GetSize(), 3);
    EXPECT_EQ(stream.GetPosition(), 3);
    // Growing past capacity rounds up to 256, the power of two above 200, and keeps the position.
    // Shrinking to 2 pulls the position back with the size.
    stream.SetSize(200);
    EXPECT_EQ(stream.GetCapacity(), 256);
    EXPECT_EQ(stream.GetSize(), 200);
    EXPECT_EQ(stream.GetPosition(), 3);
    stream.SetSize(2);
    EXPECT_EQ(stream.GetPosition(), 2);
    stream.Compact();
    EXPECT_EQ(stream.GetCapacity(), 2);
    EXPECT_EQ(ToText(MemoryContents(stream)), "he");
    stream.SetSize(0);
    stream.Compact();
    EXPECT_EQ(stream.GetCapacity(), 0);
}

TEST(YMemoryStream, SeekClampsToTheData)
{
    YMemoryStream stream;
    stream.Write("0123456789", 10);
    struct Case
    {
        std::int64_t offset;
        int origin;
        std::int64_t position;
    } cases[] = {
        {-5, YSeekStart, 0},
        {100, YSeekEnd, 10},
        {4, YSeekStart, 4},
        {3, YSeekCurrent, 7},
        {-2, YSeekEnd, 8},
        {-100, YSeekCurrent, 0},
        {0x100000005LL, YSeekStart, 10},
    };
    // Each seek starts from where the previous one left off and is clamped into 0..10. For
    // example, -2 from the end gives 8, and 0x100000005 gives 10, not 5.
    for (const Case& c : cases)
    {
        stream.Seek(c.offset, c.origin);
        EXPECT_EQ(stream.GetPosition(), c.position) << c.offset << " from " << c.origin;
    }
    // An unknown origin throws with code 2 before the position moves.
    ExpectYException([&] { stream.Seek(0, 3); }, "Invalid seek origin.", 2);
    EXPECT_EQ(stream.GetPosition(), 10); // unchanged
}

TEST(YMemoryStream, ReadDeliversWhatIsLeft)
{
    YMemoryStream stream;
    stream.Write("abcdef", 6);
    stream.Seek(2, YSeekStart);
    char buffer[10] = {};
    // Only the 4 remaining bytes are delivered, and the zeroed buffer lets STREQ see exactly
    // those.
    EXPECT_EQ(stream.Read(buffer, 10), 4);
    EXPECT_STREQ(buffer, "cdef");
    EXPECT_TRUE(stream.IsEndOfStream());
    EXPECT_EQ(stream.Read(buffer, 10), 0);
    EXPECT_EQ(stream.Read(buffer, 0), 0);
}

TEST(YMemoryStream, NegativeCountsAreRefusedWithoutChange)
{
    YMemoryStream stream;
    stream.Write("abc", 3);
    char buffer[4];
    // Each negative count throws with code 0 and leaves size and position as they were.
    ExpectYException([&] { stream.Write("x", -1); }, "Trying to write a block of negative size.", 0);
    ExpectYException([&] { stream.Read(buffer, -1); }, "Trying to read a block of negative size.", 0);
    ExpectYException([&] { stream.ReadLine(buffer, -1); }, "Trying to read a string of negative size.", 0);
    EXPECT_EQ(stream.GetSize(), 3);
    EXPECT_EQ(stream.GetPosition(), 3);
}

TEST(YMemoryStream, ReadLineCases)
{
    struct Step
    {
        const char* text;
        int status;
    };
    struct Case
    {
        const char* input;
        int room;
        std::vector<Step> steps;
    } cases[] = {
        {"x\r\ny", 16, {{"x", YLineComplete}, {"y", YLineComplete}, {"", YLineAtEnd}}},
        {"abcdef\n", 4, {{"abc", YLineContinues}, {"def", YLineContinues}, {"", YLineComplete}, {"", YLineAtEnd}}},
        {"\r", 16, {{"", YLineComplete}, {"", YLineAtEnd}}},
        {"\n\n", 16, {{"", YLineComplete}, {"", YLineComplete}, {"", YLineAtEnd}}},
        {"ab", 1, {{"", YLineContinues}, {"", YLineContinues}}},
    };
    // Room counts the terminator, so room 4 yields 3-character pieces marked YLineContinues, and
    // the newline after "def" comes back from a further call as an empty YLineComplete. CR LF
    // counts as one ending, and a lone CR also ends a line. With room 1, only the terminator fits,
    // so the call returns YLineContinues without advancing.
    for (const Case& c : cases)
    {
        YMemoryStream stream;
        stream.Write(c.input, static_cast<int>(std::strlen(c.input)));
        stream.Seek(0, YSeekStart);
        for (const Step& step : c.steps)
        {
            // The buffer is prefilled with X, so STREQ fails unless ReadLine writes its own
            // terminator, even for empty text.
            char buffer[17] = "XXXXXXXXXXXXXXXX";
            EXPECT_EQ(stream.ReadLine(buffer, c.room), step.status) << c.input;
            EXPECT_STREQ(buffer, step.text) << c.input;
        }
    }
}

TEST(YMemoryStream, ReadLineWithoutLineFeedEndsAtTheData)
{
    YMemoryStream stream;
    stream.Write("x\r\ny", 4);
    stream.Seek(0, YSeekStart);
    char buffer[16];
    // The first call takes "x" with its CR LF. The second ends at the data and leaves the position
    // equal to the size.
    stream.ReadLine(buffer, 16);
    EXPECT_EQ(stream.ReadLine(buffer, 16), YLineComplete);
    EXPECT_EQ(stream.GetPosition(), stream.GetSize());
}

TEST(YMemoryStream, SetBufferSharesAndWritingCopies)
{
    YCHARBuffer buffer("abcd", 4);
    YMemoryStream stream;
    stream.SetBuffer(buffer);
    // SetBuffer shares the storage, and the write copies it first.
    EXPECT_EQ(stream.GetBuffer().GetData(), buffer.GetData()); // nothing copied
    EXPECT_EQ(stream.GetSize(), 4);
    stream.Write("XY", 2);
    EXPECT_EQ(std::string(buffer.GetItems(), 4), "abcd");
    EXPECT_EQ(ToText(MemoryContents(stream)), "XYcd");
}

TEST(YMemoryStream, AssignSharesTheBodyAndRewinds)
{
    YMemoryStream first;
    first.Write("shared", 6);
    YMemoryStream second;
    // The write through second copies the shared body, leaving first unchanged.
    second.Assign(first);
    EXPECT_EQ(second.GetPosition(), 0);
    EXPECT_EQ(second.GetSize(), 6);
    EXPECT_EQ(second.GetBuffer().GetData(), first.GetBuffer().GetData());
    second.Write("S", 1);
    EXPECT_EQ(ToText(MemoryContents(first)), "shared");
    EXPECT_EQ(ToText(MemoryContents(second)), "Shared");
}

TEST(YMemoryStream, SetDataReadsInPlace)
{
    const char data[] = "in place";
    YMemoryStream stream;
    stream.SetData(data, 8);
    EXPECT_EQ(stream.GetCurrentData(), data);
    EXPECT_EQ(stream.GetSize(), 8);
    char buffer[9] = {};
    EXPECT_EQ(stream.Read(buffer, 8), 8);
    EXPECT_STREQ(buffer, "in place");
}

TEST(YMemoryStream, WritingOverAttachedBytesNeverTouchesThem)
{
    // Constant bytes: a write past the end must copy them into an owned body, never
    // reallocate or write the caller's memory.
    static const char constant[] = "constant";
    YMemoryStream stream;
    stream.SetData(constant, 8);
    stream.Seek(0, YSeekEnd);
    stream.Write(" grows past the end", 19);
    EXPECT_STREQ(constant, "constant");
    EXPECT_EQ(ToText(MemoryContents(stream)), "constant grows past the end");
    EXPECT_FALSE(stream.GetBuffer().IsAttached());

    // A write inside attached bytes copies them first, and so does SetSize followed by Compact.
    char caller[4] = {'a', 'b', 'c', 'd'};
    YMemoryStream inside;
    inside.SetData(caller, 4);
    inside.Write("Z", 1);
    EXPECT_EQ(std::string(caller, 4), "abcd");
    EXPECT_EQ(ToText(MemoryContents(inside)), "Zbcd");

    YMemoryStream resized;
    resized.SetData(caller, 4);
    resized.SetSize(64);
    resized.Compact();
    EXPECT_EQ(std::string(caller, 4), "abcd");
    EXPECT_EQ(resized.GetSize(), 64);
}

TEST(YMemoryStream, ClearStartsAnEmptyBody)
{
    YMemoryStream stream;
    stream.Write("abc", 3);
    YCHARBuffer kept = stream.GetBuffer();
    // The copy taken beforehand still holds "abc", so Clear starts a new body rather than emptying
    // the old one in place.
    stream.Clear();
    EXPECT_EQ(stream.GetSize(), 0);
    EXPECT_EQ(stream.GetCapacity(), 0);
    EXPECT_EQ(std::string(kept.GetItems(), 3), "abc");
}

TEST(YMemoryStream, TruncateAndSubStreamAreMissingServices)
{
    YMemoryStream stream;
    ExpectYException([&] { stream.Truncate(); }, "Service \"truncate stream\" is not implemented.", 1);
    ExpectYException([&] { stream.GetSubStream(); }, "Service \"return substream\" is not implemented.", 1);
}
