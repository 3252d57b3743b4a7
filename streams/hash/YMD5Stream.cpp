/*
 * Computes MD5 with its own 64-byte Buffer and its own Write, so the base's Block is never
 * allocated. BitCount holds the message length in bits, and the buffer position is derived from it
 * rather than stored. Finish pads the message and appends the length, after which WriteDigest
 * serialises State.
 */
#include "streams/hash/YMD5Stream.h"

#include <cstring>

namespace
{

constexpr std::uint32_t SineTable[64] = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391,
};

// Rotation amounts indexed by round and by the step modulo 4.
constexpr int Shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

std::uint32_t RotateLeft(std::uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

std::uint32_t ReadLittleEndian(const unsigned char* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

void WriteLittleEndian(std::uint32_t value, unsigned char* bytes)
{
    for (int i = 0; i < 4; i++)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

} // namespace

YMD5Stream::YMD5Stream()
{
    Reset();
}

void YMD5Stream::Reset()
{
    YHashStream::Reset();
    BitCount[0] = BitCount[1] = 0;
    State[0] = 0x67452301;
    State[1] = 0xEFCDAB89;
    State[2] = 0x98BADCFE;
    State[3] = 0x10325476;
}

void YMD5Stream::Write(const void* bytes, int count)
{
    if (count <= 0)
        return;
    const unsigned char* input = static_cast<const unsigned char*>(bytes);
    // The bytes waiting in Buffer are the byte count modulo 64: after 100 bytes, 36 are waiting.
    int position = static_cast<int>((BitCount[0] >> 3) & 63);
    // The 64-bit bit count is kept as two words. A wrap of the low word carries one, and the bits
    // shifted out of count << 3 (count >> 29) go to the high word. Writing 2^29 bytes adds 0 to
    // the low word and 1 to the high word.
    const std::uint32_t bits = static_cast<std::uint32_t>(count) << 3;
    BitCount[0] += bits;
    if (BitCount[0] < bits)
        BitCount[1]++;
    BitCount[1] += static_cast<std::uint32_t>(count) >> 29;
    for (int i = 0; i < count; i++)
    {
        Buffer[position++] = input[i];
        if (position == 64)
        {
            Transform(Buffer);
            position = 0;
        }
    }
}

void YMD5Stream::Finish()
{
    unsigned char length[8];
    // The length is captured before padding, because the padding Write also adds to BitCount.
    WriteLittleEndian(BitCount[0], length);
    WriteLittleEndian(BitCount[1], length + 4);
    const int position = static_cast<int>((BitCount[0] >> 3) & 63);
    // Padding leaves 56 bytes in the last block: position 0 needs 56 bytes, position 56 needs 64
    // and position 60 needs 60.
    const int padding = position < 56 ? 56 - position : 120 - position;
    // The byte 0x80 followed by zero bytes.
    unsigned char pad[64] = {0x80};
    Write(pad, padding);
    // After the padding the buffer holds 56 bytes, so the 8 length bytes complete a full block.
    std::memcpy(Buffer + 56, length, 8);
    Transform(Buffer);
}

void YMD5Stream::WriteDigest(YStream& target)
{
    unsigned char digest[16];
    // Each state word is written low byte first.
    for (int i = 0; i < 4; i++)
        WriteLittleEndian(State[i], digest + 4 * i);
    target.Write(digest, sizeof digest);
}

YString YMD5Stream::HashText(const YString& text)
{
    YMD5Stream hash;
    const YCHARBuffer bytes = text.ToCHARBuffer(false);
    hash.Write(bytes.GetData(), bytes.GetSize());
    hash.Finish();
    return hash.GetHexDigest();
}

void YMD5Stream::Transform(const unsigned char* block)
{
    std::uint32_t words[16];
    for (int i = 0; i < 16; i++)
        words[i] = ReadLittleEndian(block + 4 * i);
    std::uint32_t a = State[0];
    std::uint32_t b = State[1];
    std::uint32_t c = State[2];
    std::uint32_t d = State[3];
    for (int i = 0; i < 64; i++)
    {
        // Each group of 16 steps uses its own function f and its own order g of message words.
        const int round = i / 16;
        std::uint32_t f;
        int g;
        switch (round)
        {
            case 0:
                f = (b & c) | (~b & d);
                g = i;
                break;
            case 1:
                f = (b & d) | (c & ~d);
                g = (5 * i + 1) & 15;
                break;
            case 2:
                f = b ^ c ^ d;
                g = (3 * i + 5) & 15;
                break;
            default:
                f = c ^ (b | ~d);
                g = (7 * i) & 15;
                break;
        }
        const std::uint32_t sum = a + f + SineTable[i] + words[g];
        a = d;
        d = c;
        c = b;
        b += RotateLeft(sum, Shifts[round][i & 3]);
    }
    // The block's result is added to the state, not stored over it.
    State[0] += a;
    State[1] += b;
    State[2] += c;
    State[3] += d;
}
