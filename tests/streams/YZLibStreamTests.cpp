/*
 * Tests of YZLibStream as compressor and decompressor, through CompressBytes and DecompressBytes
 * from the compression test support, or through a YScriptedSource holding the packed bytes for
 * reading step by step. The output is compared byte for byte with zlib's own compress2 at the
 * level that a quality maps to. When python3 and pigz are present, data is exchanged with them in
 * both directions. Other tests pin the position, seek and size behaviour, and the message and code
 * of each misuse.
 */
#include "YCompressionTestSupport.h"

#include "streams/compression/YZLibStream.h"

#include <zlib.h>

namespace
{

// The file to inflate comes as the first argument, and the result goes to standard output, which
// the caller redirects.
std::string PythonInflate()
{
    return PythonCommand() +
           " -c \"import sys, zlib; sys.stdout.buffer.write(zlib.decompress(open(sys.argv[1], 'rb').read()))\"";
}

// Deflates the file at levels 0, 1 and 9 into name0.zz, name1.zz and name9.zz.
std::string PythonDeflateLevels()
{
    return PythonCommand() +
           " -c \"import sys, zlib; data = open(sys.argv[1], 'rb').read(); "
           "[open(sys.argv[1] + str(level) + '.zz', 'wb').write(zlib.compress(data, level)) for level in (0, 1, 9)]\"";
}

} // namespace

TEST(YZLibStream, RoundTripInPiecesOfEverySize)
{
    Bytes plain = MakeSampleBytes(50000);
    Bytes packed = CompressBytes<YZLibStream>(plain, 100, 777);
    EXPECT_LT(packed.size(), plain.size());
    // Reading in pieces of every listed size, from one byte up, must give the same plain bytes.
    for (int piece : {1, 100, 4096, 65536})
        EXPECT_EQ(DecompressBytes<YZLibStream>(packed, piece), plain) << piece;
}

TEST(YZLibStream, AnEmptyInputMakesACompleteStream)
{
    Bytes packed = CompressBytes<YZLibStream>({});
    // The zlib header and trailing checksum alone take 6 bytes, so even empty input can't give
    // less.
    ASSERT_GE(packed.size(), 6u);
    EXPECT_LE(packed.size(), 16u);
    EXPECT_EQ(packed[0], 0x78);
    EXPECT_TRUE(DecompressBytes<YZLibStream>(packed).empty());
}

TEST(YZLibStream, QualityChoosesTheLevel)
{
    Bytes plain = MakeSampleBytes(20000);
    struct Case
    {
        int quality;
        int level;
    } cases[] = {{1, 0}, {10, 0}, {0, 0}, {-5, 0}, {11, 1}, {55, 5}, {100, 9}, {500, 9}};
    for (const Case& c : cases)
    {
        Bytes packed = CompressBytes<YZLibStream>(plain, c.quality);
        uLongf size = compressBound(static_cast<uLong>(plain.size()));
        Bytes reference(size);
        compress2(reference.data(), &size, plain.data(), static_cast<uLong>(plain.size()), c.level);
        reference.resize(size);
        // The output must equal zlib's compress2 at that level, byte for byte.
        EXPECT_EQ(packed, reference) << "quality " << c.quality;
    }
}

TEST(YZLibStream, PositionCountsUncompressedBytes)
{
    Bytes plain = MakeSampleBytes(9000);
    Bytes packed = CompressBytes<YZLibStream>(plain);
    YScriptedSource source(packed);
    YZLibStream stream;
    stream.Init(&source, false, 100);
    Bytes buffer(5000);
    EXPECT_EQ(stream.Read(buffer.data(), 5000), 5000);
    // Position counts decompressed bytes: after 5000 of 9000, 4000 remain, end of stream is
    // reported only once they are read, and later reads return 0.
    EXPECT_EQ(stream.GetPosition(), 5000);
    EXPECT_FALSE(stream.IsEndOfStream());
    EXPECT_EQ(stream.Read(buffer.data(), 5000), 4000);
    EXPECT_TRUE(stream.IsEndOfStream());
    EXPECT_EQ(stream.Read(buffer.data(), 5000), 0);
    EXPECT_EQ(stream.Read(buffer.data(), 5000), 0);
}

TEST(YZLibStream, SeekingForwardDecompressesAndBackwardsIsMissing)
{
    Bytes plain = MakeSampleBytes(9000);
    Bytes packed = CompressBytes<YZLibStream>(plain);
    YScriptedSource source(packed);
    YZLibStream stream;
    stream.Init(&source, false, 100);
    // Seeking forward decompresses and drops the first 6000 bytes, so the next byte read is
    // plain[6000].
    stream.Seek(6000, YSeekStart);
    unsigned char byte;
    ASSERT_EQ(stream.Read(&byte, 1), 1);
    EXPECT_EQ(byte, plain[6000]);
    // Backward seeking and size detection are both refused with code 1.
    ExpectYException([&] { stream.Seek(0, YSeekStart); }, "Service \"backward seek in a stream\" is not implemented.",
                     1);
    ExpectYException([&] { stream.GetSize(); }, "Service \"stream size detection\" is not implemented.", 1);
    // The source stays reachable as the sub-stream.
    EXPECT_EQ(stream.GetSubStream(), &source);
}

TEST(YZLibStream, InvalidSourcesThrow)
{
    char buffer[16];
    {
        YScriptedSource source(ToBytes("<?xml version=\"1.0\"?><settings/>"));
        YZLibStream stream;
        stream.Init(&source, false, 100);
        // Plain text isn't zlib data and is refused with code 256; the empty and the cut sources
        // below get code 0.
        ExpectYException([&] { stream.Read(buffer, 16); }, "Source compressed stream has invalid content.", 256);
    }
    {
        YScriptedSource source({});
        YZLibStream stream;
        stream.Init(&source, false, 100);
        ExpectYException([&] { stream.Read(buffer, 16); }, "Source compressed stream has invalid content.", 0);
    }
    {
        Bytes packed = CompressBytes<YZLibStream>(MakeSampleBytes(5000));
        packed.resize(packed.size() / 2);
        YScriptedSource source(packed);
        YZLibStream stream;
        stream.Init(&source, false, 100);
        Bytes plain(10000);
        ExpectYException([&] { stream.Read(plain.data(), 10000); }, "Source compressed stream has invalid content.", 0);
    }
}

TEST(YZLibStream, AnUnfinishedCompressorCannotBeClosed)
{
    YMemoryStream packed;
    YZLibStream stream;
    stream.Init(&packed, true, 100);
    stream.Write("abc", 3);
    // Until Finish terminates the stream, both Close and a second Init throw.
    ExpectYException([&] { stream.Close(); }, "ZLIB stream has not been terminated.", 256);
    ExpectYException([&] { stream.Init(&packed, true, 100); }, "ZLIB stream has not been terminated.", 256);
    stream.Finish();
    stream.Close();
    // After Finish, closing twice is accepted.
    stream.Close();
}

TEST(YZLibStream, DestructionAfterFinishOrUnfinishedThrowsNothing)
{
    YMemoryStream packed;
    // Destruction must not throw, whether or not Finish was called.
    EXPECT_NO_THROW({
        YZLibStream finished;
        finished.Init(&packed, true, 100);
        finished.Write("abc", 3);
        finished.Finish();
    });
    EXPECT_NO_THROW({
        YZLibStream unfinished;
        unfinished.Init(&packed, true, 100);
        unfinished.Write("abc", 3);
    });
}

TEST(YZLibStream, UseInTheWrongDirectionOrUninitialised)
{
    char buffer[4];
    YZLibStream idle;
    // An uninitialised stream refuses reading with code 258, and a compressor refuses it with code
    // 1.
    ExpectYException([&] { idle.Read(buffer, 4); }, "The compression stream has not been initialized.", 258);
    YMemoryStream packed;
    YZLibStream writer;
    writer.Init(&packed, true, 100);
    ExpectYException([&] { writer.Read(buffer, 4); }, "Service \"read from stream\" is not implemented.", 1);
    // Finish terminates the writer before it is destroyed.
    writer.Finish();
}

TEST(YZLibStream, OutputInflatesWithPythonAndPigz)
{
    // Both interop tests are skipped when python3 or pigz is missing.
    if (!HasTool(PythonCommand()) || !HasTool("pigz"))
        GTEST_SKIP() << "python3 and pigz are needed";
    YTempFolder folder;
    Bytes plain = MakeSampleBytes(300000);
    WriteFileBytes(folder.File("packed.zz"), CompressBytes<YZLibStream>(plain, 100, 10000));
    ASSERT_EQ(RunCommand(PythonInflate() + " " + folder.File("packed.zz") + " > " + folder.File("python.out")), 0);
    EXPECT_EQ(ReadFileBytes(folder.File("python.out")), plain);
    // pigz -z reads and writes the zlib format rather than gzip.
    ASSERT_EQ(RunCommand("pigz -dz -c " + folder.File("packed.zz") + " > " + folder.File("pigz.out")), 0);
    EXPECT_EQ(ReadFileBytes(folder.File("pigz.out")), plain);

    // An empty stream must inflate too, to no bytes.
    WriteFileBytes(folder.File("empty.zz"), CompressBytes<YZLibStream>({}));
    ASSERT_EQ(RunCommand(PythonInflate() + " " + folder.File("empty.zz") + " > " + folder.File("empty.out")), 0);
    EXPECT_TRUE(ReadFileBytes(folder.File("empty.out")).empty());
}

TEST(YZLibStream, ReadsWhatPythonAndPigzDeflated)
{
    if (!HasTool(PythonCommand()) || !HasTool("pigz"))
        GTEST_SKIP() << "python3 and pigz are needed";
    YTempFolder folder;
    Bytes plain = MakeSampleBytes(300000, 7);
    WriteFileBytes(folder.File("plain"), plain);
    ASSERT_EQ(RunCommand(PythonDeflateLevels() + " " + folder.File("plain")), 0);
    for (int level : {0, 1, 9})
        EXPECT_EQ(DecompressBytes<YZLibStream>(ReadFileBytes(folder.File("plain" + std::to_string(level) + ".zz"))),
                  plain)
            << "python level " << level;
    ASSERT_EQ(RunCommand("pigz -z -c " + folder.File("plain") + " > " + folder.File("pigz.zz")), 0);
    // pigz's output is read back in 1000-byte pieces.
    EXPECT_EQ(DecompressBytes<YZLibStream>(ReadFileBytes(folder.File("pigz.zz")), 1000), plain);
}
