/*
 * Checks YBZIPStream in both directions, using helpers from the compression test support:
 * CompressBytes writes plain bytes through a compressing stream, and DecompressBytes reads them
 * back in pieces of a chosen size. The tests cover the header's block-size digit, empty input, the
 * end of a stream that has trailing bytes, input that is invalid or cut short, and closing a
 * compressor before Finish. Two more tests swap data with the bzip2 command-line tool in both
 * directions and are skipped where that tool is missing.
 */
#include "YCompressionTestSupport.h"

#include "streams/compression/YBZIPStream.h"

TEST(YBZIPStream, RoundTripInPiecesOfEverySize)
{
    Bytes plain = MakeSampleBytes(60000);
    Bytes packed = CompressBytes<YBZIPStream>(plain, 100, 5000);
    // A bzip2 stream starts with BZh and a block-size digit from 1 to 9, so these four bytes show
    // both the format and the digit that quality 100 picked.
    EXPECT_EQ(ToText(Bytes(packed.begin(), packed.begin() + 4)), "BZh9");
    // Piece sizes run from a single byte to more than the whole 60000-byte output, so a read may
    // end inside a block or need several blocks to fill it.
    for (int piece : {1, 999, 16384, 100000})
        EXPECT_EQ(DecompressBytes<YBZIPStream>(packed, piece), plain) << piece;
}

TEST(YBZIPStream, QualityChoosesTheBlockSize)
{
    struct Case
    {
        int quality;
        char blockSize;
    } cases[] = {{1, '1'}, {0, '1'}, {21, '2'}, {55, '5'}, {100, '9'}, {1000, '9'}};
    for (const Case& c : cases)
    {
        Bytes packed = CompressBytes<YBZIPStream>(ToBytes("abc"), c.quality);
        EXPECT_EQ(packed[3], c.blockSize) << c.quality;
    }
}

TEST(YBZIPStream, AnEmptyInputRoundTrips)
{
    // Even an empty input must produce a complete stream that decompresses to nothing.
    Bytes packed = CompressBytes<YBZIPStream>({});
    EXPECT_TRUE(DecompressBytes<YBZIPStream>(packed).empty());
}

TEST(YBZIPStream, AtTheEndEveryReadGivesZero)
{
    Bytes plain = MakeSampleBytes(3000);
    Bytes packed = CompressBytes<YBZIPStream>(plain);
    // These bytes after the compressed data must never show up as output.
    packed.insert(packed.end(), {'t', 'r', 'a', 'i', 'l'});
    YScriptedSource source(packed);
    YBZIPStream stream;
    stream.Init(&source, false, 100);
    Bytes buffer(4000);
    // A 4000-byte request returns only the 3000 decompressed bytes and stops at the end of the
    // compressed stream, leaving the trailing bytes unread.
    EXPECT_EQ(stream.Read(buffer.data(), 4000), 3000);
    EXPECT_TRUE(stream.IsEndOfStream());
    EXPECT_EQ(stream.GetPosition(), 3000);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(stream.Read(buffer.data(), 4000), 0);
}

TEST(YBZIPStream, InvalidSourcesThrow)
{
    char buffer[16];
    {
        YScriptedSource source(ToBytes("this is no bzip2 data at all"));
        YBZIPStream stream;
        stream.Init(&source, false, 100);
        // Text without a bzip2 header fails on the very first read.
        ExpectYException([&] { stream.Read(buffer, 16); }, "Source compressed stream has invalid content.", 256);
    }
    {
        Bytes packed = CompressBytes<YBZIPStream>(MakeSampleBytes(5000));
        // Halving the data makes the decompressor run out of input partway through the stream.
        packed.resize(packed.size() / 2);
        YScriptedSource source(packed);
        YBZIPStream stream;
        stream.Init(&source, false, 100);
        Bytes plain(10000);
        ExpectYException([&] { stream.Read(plain.data(), 10000); }, "Source compressed stream has invalid content.", 0);
    }
}

TEST(YBZIPStream, AnUnfinishedCompressorCannotBeClosed)
{
    YMemoryStream packed;
    YBZIPStream stream;
    stream.Init(&packed, true, 100);
    stream.Write("abc", 3);
    // Close throws while the compressor is unfinished, and the same stream closes once Finish has
    // run.
    ExpectYException([&] { stream.Close(); }, "BZIP2 stream has not been terminated.", 256);
    stream.Finish();
    stream.Close();
    // This second compressor is left unfinished and destroyed at the end of the scope, and the
    // test expects that to pass without an exception.
    YBZIPStream unfinished;
    unfinished.Init(&packed, true, 100);
    unfinished.Write("abc", 3);
}

TEST(YBZIPStream, OutputDecompressesWithTheCommandLineTool)
{
    if (!HasTool("bzip2"))
        GTEST_SKIP() << "bzip2 is needed";
    YTempFolder folder;
    Bytes plain = MakeSampleBytes(300000, 11);
    WriteFileBytes(folder.File("packed.bz2"), CompressBytes<YBZIPStream>(plain, 100, 7000));
    // bzip2 -t checks the file's integrity before the output is decompressed and compared.
    ASSERT_EQ(RunCommand("bzip2 -t " + folder.File("packed.bz2")), 0);
    ASSERT_EQ(RunCommand("bzip2 -dc " + folder.File("packed.bz2") + " > " + folder.File("plain.out")), 0);
    EXPECT_EQ(ReadFileBytes(folder.File("plain.out")), plain);
}

TEST(YBZIPStream, ReadsWhatTheCommandLineToolCompressed)
{
    if (!HasTool("bzip2"))
        GTEST_SKIP() << "bzip2 is needed";
    YTempFolder folder;
    Bytes plain = MakeSampleBytes(300000, 13);
    WriteFileBytes(folder.File("plain"), plain);
    // Levels -1 and -9 produce the smallest and largest block sizes, so the reader must handle
    // both ends of the range.
    for (const char* level : {"-1", "-9"})
    {
        ASSERT_EQ(RunCommand(std::string("bzip2 -c ") + level + " " + folder.File("plain") + " > " +
                             folder.File("packed.bz2")),
                  0);
        EXPECT_EQ(DecompressBytes<YBZIPStream>(ReadFileBytes(folder.File("packed.bz2")), 3333), plain) << level;
    }
}
