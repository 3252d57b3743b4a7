/*
 * Tests YBufferingStream, which cuts a byte stream into fixed blocks, passes each block to a
 * subclass's EncodeBlock or DecodeBlock, and moves the results to or from a target stream. Three
 * subclasses drive it: an 8-byte reversing XOR cipher with optional CBC chaining, a checksum
 * stream whose plain and coded blocks differ in size, and one that never sets its block sizes.
 * WriteAll and ReadAll push bytes through the cipher into memory and read them back in pieces of a
 * given size. The tests pin down the layout of chained output and its unpadded tail, zero padding
 * without chaining, when the target is written or read, seeking, and the errors passed up.
 */
#include "YStreamTestSupport.h"

#include "streams/buffering/YBufferingStream.h"
#include "streams/memory/YMemoryStream.h"

namespace
{

// A toy block cipher over equal blocks: bytes reversed and XORed with a key byte.
class YReverseXorStream : public YBufferingStream
{
public:
    // writing is an int flag, 1 for writing and 0 for reading as the helpers use it. Both block
    // sizes must stay 8 because the encode and decode loops always handle exactly eight bytes.
    YReverseXorStream(YStream* target, int writing, bool chained, int blockSize = 8) : YBufferingStream(target, writing)
    {
        if (chained)
            SetBlockModification(std::make_unique<CBCBlockModification>());
        SetBlockSizes(blockSize, blockSize);
    }
    // This mirrors EncodeBlock on a whole vector so that tests can build the expected output: the
    // bytes are reversed, then each is XORed with 0x5A.
    static Bytes Encode(Bytes block)
    {
        std::reverse(block.begin(), block.end());
        for (auto& b : block)
            b ^= 0x5A;
        return block;
    }
    void EncodeBlock(const unsigned char* input, unsigned char* output) override
    {
        // Input byte i becomes output byte 7 - i, so the reversal and the XOR happen in one pass.
        // Applying the same map again undoes it, which is why DecodeBlock matches it.
        for (int i = 0; i < 8; ++i)
            output[7 - i] = input[i] ^ 0x5A;
    }
    void DecodeBlock(const unsigned char* output, unsigned char* input) override
    {
        for (int i = 0; i < 8; ++i)
            input[7 - i] = output[i] ^ 0x5A;
    }
};

// Three plain bytes become four: the bytes and their sum.
class YChecksumStream : public YBufferingStream
{
public:
    // Three plain bytes are coded as four. The first size is the plain side, as 7 written bytes
    // stored as 12 in DifferentBlockSizesOnEachSide show.
    explicit YChecksumStream(YStream* target) : YBufferingStream(target, 1) { SetBlockSizes(3, 4); }
    void EncodeBlock(const unsigned char* input, unsigned char* output) override
    {
        output[0] = input[0];
        output[1] = input[1];
        output[2] = input[2];
        // The sum wraps modulo 256: 'a' + 'b' + 'c' = 97 + 98 + 99 = 294, which is stored as 38.
        output[3] = static_cast<unsigned char>(input[0] + input[1] + input[2]);
    }
    void DecodeBlock(const unsigned char* output, unsigned char* input) override
    {
        // A fourth byte that does not match the sum throws. ABlockErrorPassesThrough feeds "abcX"
        // to reach this.
        if (static_cast<unsigned char>(output[0] + output[1] + output[2]) != output[3])
            throw YException("Checksum mismatch.", 256);
        input[0] = output[0];
        input[1] = output[1];
        input[2] = output[2];
    }
};

class YUnsizedStream : public YBufferingStream
{
public:
    // SetBlockSizes is never called, so every read or write throws before the target is used.
    explicit YUnsizedStream(YStream* target) : YBufferingStream(target, 1) {}
    void EncodeBlock(const unsigned char*, unsigned char*) override {}
    void DecodeBlock(const unsigned char*, unsigned char*) override {}
};

Bytes Xor(Bytes a, const Bytes& b)
{
    // Only the first a.size() bytes of b are used, so b must be at least as long as a.
    for (size_t i = 0; i < a.size(); ++i)
        a[i] ^= b[i];
    return a;
}

Bytes Slice(const Bytes& bytes, size_t from, size_t count)
{
    // Copies count bytes starting at from. The whole range must lie inside bytes.
    return Bytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(from + count));
}

Bytes WriteAll(const Bytes& plain, bool chained)
{
    YMemoryStream stored;
    YReverseXorStream stream(&stored, 1, chained);
    stream.Write(plain.data(), static_cast<int>(plain.size()));
    // Finish writes the bytes still held back. Without it the last partial block never reaches
    // stored.
    stream.Finish();
    const unsigned char* data = static_cast<const unsigned char*>(stored.GetBuffer().GetData());
    return Bytes(data, data + stored.GetSize());
}

Bytes ReadAll(const Bytes& stored, bool chained, int piece)
{
    YScriptedSource source(stored);
    YReverseXorStream stream(&source, 0, chained);
    Bytes plain;
    unsigned char buffer[64];
    // Reads until a call returns 0. The buffer holds 64 bytes, so piece must not be larger than
    // that.
    for (int got = stream.Read(buffer, piece); got > 0; got = stream.Read(buffer, piece))
        plain.insert(plain.end(), buffer, buffer + got);
    // Once the end has been reached, a further read must also return 0.
    EXPECT_EQ(stream.Read(buffer, piece), 0);
    return plain;
}

} // namespace

TEST(YBufferingStream, ChainedBlocksAndAnUnencodedTail)
{
    Bytes plain = MakeSampleBytes(20);
    Bytes stored = WriteAll(plain, true);
    // With chaining, the output is as long as the input: 20 bytes are two 8-byte blocks plus a
    // 4-byte tail, not padded to 24.
    ASSERT_EQ(stored.size(), 20u);
    Bytes first = YReverseXorStream::Encode(Slice(plain, 0, 8));
    // Before encoding, each chained block is XORed with the previous coded block.
    Bytes second = YReverseXorStream::Encode(Xor(Slice(plain, 8, 8), first));
    EXPECT_EQ(Slice(stored, 0, 8), first);
    EXPECT_EQ(Slice(stored, 8, 8), second);
    // The tail: plain bytes XORed with the second plain block.
    EXPECT_EQ(Slice(stored, 16, 4), Xor(Slice(plain, 16, 4), Slice(plain, 8, 4)));

    // The piece sizes fall below, at and above the 8-byte block, and 7 and 3 split blocks
    // unevenly.
    for (int piece : {64, 20, 3, 1, 8, 7})
        EXPECT_EQ(ReadAll(stored, true, piece), plain) << "pieces of " << piece;
}

TEST(YBufferingStream, ChainedRoundTripOfManyLengths)
{
    for (int length : {0, 1, 7, 8, 9, 16, 17, 63, 64, 65, 1000})
    {
        Bytes plain = MakeSampleBytes(length, static_cast<unsigned>(length) + 3);
        Bytes stored = WriteAll(plain, true);
        // Every length, including 0 and lengths that are not a multiple of 8, stores exactly as
        // many bytes as were written.
        EXPECT_EQ(stored.size(), plain.size());
        EXPECT_EQ(ReadAll(stored, true, 5), plain) << length;
        EXPECT_EQ(ReadAll(stored, true, 13), plain) << length;
    }
}

TEST(YBufferingStream, AShortWriteWithCBCIsStoredPlain)
{
    Bytes plain = ToBytes("hello");
    // Under one block there is no earlier plain block to XOR the tail with, so the 5 bytes come
    // out unchanged.
    EXPECT_EQ(WriteAll(plain, true), plain);
}

TEST(YBufferingStream, TheBaseProcessorPadsTheLastBlockWithZeros)
{
    Bytes plain = ToBytes("hello");
    Bytes stored = WriteAll(plain, false);
    Bytes padded = plain;
    // Without chaining, the 5 bytes are filled out with three zeros to one whole block, and
    // reading back returns all 8 bytes, padding included.
    padded.resize(8, 0);
    EXPECT_EQ(stored, YReverseXorStream::Encode(padded));
    Bytes back = ReadAll(stored, false, 64);
    EXPECT_EQ(back, padded);
}

TEST(YBufferingStream, DifferentBlockSizesOnEachSide)
{
    YMemoryStream stored;
    YChecksumStream writer(&stored);
    writer.Write("abcdefg", 7);
    writer.Finish();
    // Seven plain bytes need three 3-byte blocks, the last filled out with two zeros, and each
    // block grows to 4 bytes.
    EXPECT_EQ(stored.GetSize(), 12); // three blocks of four, the last padded
    stored.Seek(0, YSeekStart);
    YChecksumStream reader(&stored);
    char buffer[16] = {};
    // Nine bytes come back: the seven written and the two padding zeros.
    EXPECT_EQ(reader.Read(buffer, 16), 9);
    EXPECT_EQ(std::string(buffer, 9), std::string("abcdefg\0\0", 9));
}

TEST(YBufferingStream, WritingHandsOnlyWholeBlocksToTheTarget)
{
    YRecordingTarget target;
    YReverseXorStream stream(&target, 1, true);
    stream.Write("abc", 3);
    // Three bytes are less than one block, so nothing reaches the target yet.
    EXPECT_TRUE(target.Pieces.empty());
    stream.Write("defghij", 7);
    // After 10 bytes, one whole 8-byte block has been handed on and 2 bytes are held back.
    EXPECT_EQ(target.Pieces, std::vector<int>{8});
    stream.Write("", 0);
    EXPECT_EQ(target.Pieces, std::vector<int>{8});
    stream.Finish();
    // Finish hands on the 2-byte tail as a separate piece.
    EXPECT_EQ(target.Pieces, (std::vector<int>{8, 2}));
}

TEST(YBufferingStream, DestructionWithoutFinishWritesNothingMore)
{
    YRecordingTarget target;
    {
        YReverseXorStream stream(&target, 1, true);
        stream.Write("abc", 3);
    }
    // The three held-back bytes are dropped because Finish never ran.
    EXPECT_TRUE(target.Data.empty());
}

TEST(YBufferingStream, ReadingZeroBytesLeavesTheTargetAlone)
{
    YScriptedSource source(MakeSampleBytes(16));
    YReverseXorStream stream(&source, 0, true);
    char buffer[4];
    EXPECT_EQ(stream.Read(buffer, 0), 0);
    // A zero-byte read returns at once, without a single call to the source.
    EXPECT_EQ(source.ReadCalls, 0);
}

TEST(YBufferingStream, ReadingGathersBlocksFromATargetThatDeliversSmallPieces)
{
    Bytes plain = MakeSampleBytes(45);
    Bytes stored = WriteAll(plain, true);
    // The source gives at most 3 bytes per call, so each 8-byte block is gathered over several
    // calls, yet one Read still returns all 45 bytes.
    YScriptedSource source(stored, 3);
    YReverseXorStream stream(&source, 0, true);
    Bytes back(64);
    EXPECT_EQ(stream.Read(back.data(), 64), 45);
    back.resize(45);
    EXPECT_EQ(back, plain);
}

TEST(YBufferingStream, SeekingForwardReadsAndOtherOriginsAreMissing)
{
    Bytes plain = MakeSampleBytes(24);
    Bytes stored = WriteAll(plain, true);
    YScriptedSource source(stored);
    YReverseXorStream stream(&source, 0, true);
    // A forward seek from the current position reads and drops 4 bytes. Seeking from the start or
    // the end throws a not-implemented error.
    stream.Seek(4, YSeekCurrent);
    unsigned char byte;
    ASSERT_EQ(stream.Read(&byte, 1), 1);
    EXPECT_EQ(byte, plain[4]);
    ExpectYException([&] { stream.Seek(0, YSeekStart); }, "Service \"get stream position\" is not implemented.", 1);
    ExpectYException([&] { stream.Seek(0, YSeekEnd); }, "Service \"stream size detection\" is not implemented.", 1);
}

TEST(YBufferingStream, UseBeforeSizingThrows)
{
    YRecordingTarget target;
    YUnsizedStream stream(&target);
    char buffer[4];
    // Both directions check for block sizes first, so the target stays empty.
    ExpectYException([&] { stream.Write("abcd", 4); }, "Buffering stream has not been initialized.", 258);
    ExpectYException([&] { stream.Read(buffer, 4); }, "Buffering stream has not been initialized.", 258);
    EXPECT_TRUE(target.Data.empty());
}

TEST(YBufferingStream, ABlockErrorPassesThrough)
{
    YScriptedSource source(ToBytes("abcX"));
    YChecksumStream stream(&source);
    char buffer[4];
    ExpectYException([&] { stream.Read(buffer, 3); }, "Checksum mismatch.", 256);
}
