/*
 * Computes RIPEMD-160 on top of YHashStream's 64-byte blocks: the base Write calls ProcessBlock
 * for each full block, which adds 64 to ByteCount. Finish counts the remaining Fill bytes itself,
 * builds one or two final blocks holding the padding and the bit length, and leaves the result in
 * State for WriteDigest. Compress runs two lines of 80 steps over the same words and merges them
 * into State.
 */
#include "streams/hash/YRIPEMDStream.h"

#include <cstring>

namespace
{

// Message word order and rotation amounts of the left and the right line, per step.
constexpr unsigned char LeftWord[80] = {
    0,  1, 2,  3,  4, 5,  6,  7,  8, 9, 10, 11, 12, 13, 14, 15, 7, 4,  13, 1, 10, 6, 15, 3,  12, 0,  9,
    5,  2, 14, 11, 8, 3,  10, 14, 4, 9, 15, 8,  1,  2,  7,  0,  6, 13, 11, 5, 12, 1, 9,  11, 10, 0,  8,
    12, 4, 13, 3,  7, 15, 14, 5,  6, 2, 4,  0,  5,  9,  7,  12, 2, 10, 14, 1, 3,  8, 11, 6,  15, 13,
};
constexpr unsigned char RightWord[80] = {
    5,  14, 7, 0,  9, 2,  11, 4, 13, 6,  15, 8,  1,  10, 3, 12, 6, 11, 3, 7, 0,  13, 5, 10, 14, 15, 8,
    12, 4,  9, 1,  2, 15, 5,  1, 3,  7,  14, 6,  9,  11, 8, 12, 2, 10, 0, 4, 13, 8,  6, 4,  1,  3,  11,
    15, 0,  5, 12, 2, 13, 9,  7, 10, 14, 12, 15, 10, 4,  1, 5,  8, 7,  6, 2, 13, 14, 0, 3,  9,  11,
};
constexpr unsigned char LeftShift[80] = {
    11, 14, 15, 12, 5,  8,  7,  9, 11, 13, 14, 15, 6,  7,  9, 8,  7,  6,  8,  13, 11, 9,  7,  15, 7,  12, 15,
    9,  11, 7,  13, 12, 11, 13, 6, 7,  14, 9,  13, 15, 14, 8, 13, 6,  5,  12, 7,  5,  11, 12, 14, 15, 14, 15,
    9,  8,  9,  14, 5,  6,  8,  6, 5,  12, 9,  15, 5,  11, 6, 8,  13, 12, 5,  12, 13, 14, 11, 8,  5,  6,
};
constexpr unsigned char RightShift[80] = {
    8, 9,  9,  11, 13, 15, 15, 5,  7,  7, 8, 11, 14, 14, 12, 6, 9,  13, 15, 7,  12, 8,  9,  11, 7,  7,  12,
    7, 6,  15, 13, 11, 9,  7,  15, 11, 8, 6, 6,  14, 12, 13, 5, 14, 13, 13, 7,  5,  15, 5,  8,  11, 14, 14,
    6, 14, 6,  9,  12, 9,  12, 5,  15, 8, 8, 5,  12, 9,  12, 5, 14, 6,  8,  13, 6,  5,  15, 13, 11, 11,
};
constexpr std::uint32_t LeftConstant[5] = {0x00000000, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xA953FD4E};
constexpr std::uint32_t RightConstant[5] = {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x7A6D76E9, 0x00000000};

std::uint32_t RotateLeft(std::uint32_t x, int n)
{
    // The amounts come from the shift tables (5 to 15) or are 10, so neither shift reaches 32.
    return (x << n) | (x >> (32 - n));
}

// The boolean function of round 0 to 4.
std::uint32_t RoundFunction(int round, std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    switch (round)
    {
        case 0: return x ^ y ^ z;
        case 1: return (x & y) | (~x & z);
        case 2: return (x | ~y) ^ z;
        case 3: return (x & z) | (y & ~z);
        default: return x ^ (y | ~z);
    }
}

// Four bytes per word, low byte first.
void ReadWords(const unsigned char* block, std::uint32_t* words)
{
    for (int i = 0; i < 16; i++)
        words[i] = std::uint32_t(block[4 * i]) | std::uint32_t(block[4 * i + 1]) << 8 |
                   std::uint32_t(block[4 * i + 2]) << 16 | std::uint32_t(block[4 * i + 3]) << 24;
}

} // namespace

YRIPEMDStream::YRIPEMDStream()
{
    SetBlockSize(64);
    Reset();
}

void YRIPEMDStream::Reset()
{
    YHashStream::Reset();
    State[0] = 0x67452301;
    State[1] = 0xEFCDAB89;
    State[2] = 0x98BADCFE;
    State[3] = 0x10325476;
    State[4] = 0xC3D2E1F0;
    // ByteCount holds a 64-bit byte count as two words.
    ByteCount[0] = ByteCount[1] = 0;
}

void YRIPEMDStream::AddToByteCount(std::uint32_t count)
{
    ByteCount[0] += count;
    // A wrap shows as a sum below the addend: 0xFFFFFFF0 + 0x20 gives 0x10, so one is carried.
    if (ByteCount[0] < count)
        ByteCount[1]++;
}

void YRIPEMDStream::ProcessBlock(const unsigned char* block)
{
    std::uint32_t words[16];
    ReadWords(block, words);
    Compress(words);
    AddToByteCount(64);
}

void YRIPEMDStream::Finish()
{
    // Bytes still waiting in Block were never counted by ProcessBlock.
    AddToByteCount(static_cast<std::uint32_t>(Fill));
    unsigned char last[64] = {};
    std::memcpy(last, Block.get(), static_cast<size_t>(Fill));
    last[Fill] = 0x80;
    std::uint32_t words[16];
    ReadWords(last, words);
    // The length takes bytes 56 to 63. With Fill 55 the 0x80 byte lands at 55 and one block
    // suffices; with Fill 56 it lands at 56, and a second, zeroed block carries the length.
    if (Fill > 55)
    {
        Compress(words);
        std::memset(words, 0, sizeof words);
    }
    // Bits are the byte count times 8: the top three bits of the low word move into the high word.
    words[14] = ByteCount[0] << 3;
    words[15] = (ByteCount[0] >> 29) | (ByteCount[1] << 3);
    Compress(words);
    Fill = 0;
}

void YRIPEMDStream::WriteDigest(YStream& target)
{
    unsigned char digest[20];
    for (int i = 0; i < 5; i++)
        for (int b = 0; b < 4; b++)
            digest[4 * i + b] = static_cast<unsigned char>(State[i] >> (8 * b));
    target.Write(digest, sizeof digest);
}

void YRIPEMDStream::HashTextToStream(const YString& text, YStream& target)
{
    YRIPEMDStream hash;
    // Digests exactly the bytes WriteShortString writes for the text.
    WriteShortString(text, hash);
    hash.Finish();
    hash.WriteDigest(target);
}

void YRIPEMDStream::Compress(const std::uint32_t* words)
{
    std::uint32_t a = State[0], b = State[1], c = State[2], d = State[3], e = State[4];
    std::uint32_t ar = a, br = b, cr = c, dr = d, er = e;
    for (int j = 0; j < 80; j++)
    {
        // The left line uses the round functions in the order 0 to 4, the right line in reverse
        // through 4 - round.
        const int round = j / 16;
        std::uint32_t t =
            RotateLeft(a + RoundFunction(round, b, c, d) + words[LeftWord[j]] + LeftConstant[round], LeftShift[j]) + e;
        a = e;
        e = d;
        d = RotateLeft(c, 10);
        c = b;
        b = t;
        t = RotateLeft(ar + RoundFunction(4 - round, br, cr, dr) + words[RightWord[j]] + RightConstant[round],
                       RightShift[j]) +
            er;
        ar = er;
        er = dr;
        dr = RotateLeft(cr, 10);
        cr = br;
        br = t;
    }
    // t holds the new State[0] until the end, because State[4] still needs the old State[0].
    const std::uint32_t t = State[1] + c + dr;
    State[1] = State[2] + d + er;
    State[2] = State[3] + e + ar;
    State[3] = State[4] + a + br;
    State[4] = State[0] + b + cr;
    State[0] = t;
}
