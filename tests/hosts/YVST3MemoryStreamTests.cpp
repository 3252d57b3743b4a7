// The memory stream through the host stream interface: reads, writes, positions and sizes.
#include "hosts/vst3/sdk/YVST3MemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

using namespace vst3;

// Each test gets a new stream. The stream is reference counted through the host interface, so
// TearDown gives up its reference with release rather than delete.
class VST3MemoryStreamTest : public ::testing::Test
{
protected:
    void TearDown() override { Stream->release(); }

    // Reading in 3-byte pieces takes a 17-byte text in six reads, the last one giving 2 bytes. The
    // seventh read returns kResultOk with a count of 0, which is how the end shows.
    std::string ReadAll()
    {
        std::string text;
        char piece[3];
        int32 count = 0;
        while (Stream->read(piece, sizeof piece, &count) == kResultOk && count > 0)
            text.append(piece, static_cast<size_t>(count));
        return text;
    }

    YVST3MemoryStream* Stream = new YVST3MemoryStream();
};

TEST_F(VST3MemoryStreamTest, WrittenBytesReadBackInPiecesUntilAReadGivesNothing)
{
    char text[] = "settings document";
    int32 written = 0;
    // 17 is the length without the terminating zero, so the zero is not written into the stream.
    ASSERT_EQ(Stream->write(text, 17, &written), kResultOk);
    EXPECT_EQ(written, 17);
    int64 position = -1;
    // The write left the position at 17, so reading needs a seek back to the start first.
    ASSERT_EQ(Stream->seek(0, kIBSeekSet, &position), kResultOk);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(ReadAll(), "settings document");
    int32 count = -1;
    EXPECT_EQ(Stream->read(text, 4, &count), kResultOk);
    EXPECT_EQ(count, 0);
}

TEST_F(VST3MemoryStreamTest, SeekModesMoveFromStartCurrentAndEnd)
{
    char text[] = "0123456789";
    Stream->write(text, 10, nullptr);
    const struct
    {
        int64 Offset;
        int32 Mode;
        int64 Expected;
    } cases[] = {{3, kIBSeekSet, 3}, {2, kIBSeekCur, 5}, {-4, kIBSeekEnd, 6}, {-6, kIBSeekCur, 0}, {0, kIBSeekEnd, 10}};
    for (const auto& c : cases)
    {
        int64 result = -1;
        EXPECT_EQ(Stream->seek(c.Offset, c.Mode, &result), kResultOk);
        EXPECT_EQ(result, c.Expected);
        int64 told = -1;
        EXPECT_EQ(Stream->tell(&told), kResultOk);
        EXPECT_EQ(told, c.Expected);
    }
}

TEST_F(VST3MemoryStreamTest, RefusesPositionsBeforeTheStartAndUnknownModes)
{
    char text[] = "abc";
    Stream->write(text, 3, nullptr);
    EXPECT_EQ(Stream->seek(-1, kIBSeekSet, nullptr), kInvalidArgument);
    // From the end of 3 bytes, -4 would land at -1, so it is refused. The refused seeks leave the
    // position at 3.
    EXPECT_EQ(Stream->seek(-4, kIBSeekEnd, nullptr), kInvalidArgument);
    EXPECT_EQ(Stream->seek(0, 7, nullptr), kInvalidArgument);
    EXPECT_EQ(Stream->GetPosition(), 3);
    EXPECT_EQ(Stream->tell(nullptr), kInvalidArgument);
    EXPECT_EQ(Stream->read(nullptr, 2, nullptr), kInvalidArgument);
    EXPECT_EQ(Stream->write(text, -1, nullptr), kInvalidArgument);
}

TEST_F(VST3MemoryStreamTest, WritingPastTheEndFillsTheGapWithZeros)
{
    char text[] = "xy";
    // The stream is empty, so this seek goes 4 bytes beyond its end before the write.
    Stream->seek(4, kIBSeekSet, nullptr);
    Stream->write(text, 2, nullptr);
    int64 size = 0;
    ASSERT_EQ(Stream->getStreamSize(size), kResultOk);
    EXPECT_EQ(size, 6);
    const std::string bytes(Stream->GetBytes().begin(), Stream->GetBytes().end());
    EXPECT_EQ(bytes, std::string("\0\0\0\0xy", 6));
}

TEST_F(VST3MemoryStreamTest, SizeCanBeSetAndReadingBeyondTheEndGivesNothing)
{
    ASSERT_EQ(Stream->setStreamSize(8), kResultOk);
    int64 size = 0;
    Stream->getStreamSize(size);
    EXPECT_EQ(size, 8);
    // A seek past the set size of 8 succeeds; only the read that follows gives nothing.
    Stream->seek(20, kIBSeekSet, nullptr);
    char piece[4];
    int32 count = -1;
    EXPECT_EQ(Stream->read(piece, 4, &count), kResultOk);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Stream->setStreamSize(-1), kInvalidArgument);
}

TEST(VST3MemoryStream, StartsWithACopyOfGivenBytes)
{
    const char bytes[] = {1, 2, 3};
    // The new stream starts at position 0 over the given bytes, so the first read returns them
    // without a seek.
    auto* stream = new YVST3MemoryStream(bytes, 3);
    char read[3] = {};
    int32 count = 0;
    stream->read(read, 3, &count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::memcmp(read, bytes, 3), 0);
    stream->release();
}

} // namespace
