/*
 * Blowfish on 8-byte blocks, run by the buffering base under the chaining processor the
 * constructor installs. Every key path (SetKey, GenerateKey, ReadKey, SetKeyText) stores the key
 * bytes and reruns ScheduleKey. ScheduleKey rebuilds the P and S tables that EncryptWords and
 * DecryptWords read through F. EncodeBlock and DecodeBlock only convert between bytes and the two
 * words.
 */
#include "streams/ciphers/YBlowfishStream.h"

#include "streams/ciphers/YBlowfishTables.h"
#include "streams/ciphers/YSecureRandom.h"

#include <cstring>
#include <memory>

namespace
{

std::uint32_t LoadLittleEndian(const unsigned char* bytes)
{
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

void StoreLittleEndian(std::uint32_t word, unsigned char* bytes)
{
    bytes[0] = static_cast<unsigned char>(word);
    bytes[1] = static_cast<unsigned char>(word >> 8);
    bytes[2] = static_cast<unsigned char>(word >> 16);
    bytes[3] = static_cast<unsigned char>(word >> 24);
}

} // namespace

YBlowfishStream::YBlowfishStream(YStream* target, int writing) : YCryptoStream(target, writing)
{
    SetBlockModification(std::make_unique<CBCBlockModification>());
    SetBlockSizes(8, 8);
    // Scheduling here fills P and S from the stored key before any other key is set.
    ScheduleKey();
}

std::uint32_t YBlowfishStream::F(std::uint32_t x) const
{
    // The top byte of x indexes S[0] and the low byte S[3].
    return ((S[0][x >> 24] + S[1][(x >> 16) & 255]) ^ S[2][(x >> 8) & 255]) + S[3][x & 255];
}

void YBlowfishStream::EncryptWords(std::uint32_t& left, std::uint32_t& right) const
{
    std::uint32_t l = left;
    std::uint32_t r = right;
    for (int i = 0; i < 16; ++i)
    {
        l ^= P[i];
        r ^= F(l);
        std::swap(l, r);
    }
    // The final swap undoes the last round's swap before the P[16] and P[17] whitening.
    std::swap(l, r);
    r ^= P[16];
    l ^= P[17];
    left = l;
    right = r;
}

void YBlowfishStream::DecryptWords(std::uint32_t& left, std::uint32_t& right) const
{
    std::uint32_t l = left;
    std::uint32_t r = right;
    // The same rounds with the subkeys in reverse order, P[17] down to P[2].
    for (int i = 17; i > 1; --i)
    {
        l ^= P[i];
        r ^= F(l);
        std::swap(l, r);
    }
    std::swap(l, r);
    r ^= P[1];
    l ^= P[0];
    left = l;
    right = r;
}

void YBlowfishStream::ScheduleKey()
{
    // The tables are reset first, so rescheduling does not build on an earlier key.
    std::memcpy(P, YBlowfishInitialP, sizeof P);
    std::memcpy(S, YBlowfishInitialS, sizeof S);
    int k = 0;
    for (int i = 0; i < 18; ++i)
    {
        std::uint32_t word = 0;
        for (int j = 0; j < 4; ++j)
        {
            // Key bytes enter each word big-endian and wrap around after KeySize.
            word = (word << 8) | Key[k];
            k = (k + 1) % KeySize;
        }
        P[i] ^= word;
    }
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    // A running block encrypted 521 times (9 for P and 512 for S) replaces the tables pair by
    // pair. Each encryption already uses the entries replaced before it, so the order matters.
    for (int i = 0; i < 18; i += 2)
    {
        EncryptWords(left, right);
        P[i] = left;
        P[i + 1] = right;
    }
    for (auto& box : S)
    {
        for (int i = 0; i < 256; i += 2)
        {
            EncryptWords(left, right);
            box[i] = left;
            box[i + 1] = right;
        }
    }
}

void YBlowfishStream::EncodeBlock(const unsigned char* input, unsigned char* output)
{
    std::uint32_t left = LoadLittleEndian(input);
    std::uint32_t right = LoadLittleEndian(input + 4);
    EncryptWords(left, right);
    StoreLittleEndian(left, output);
    StoreLittleEndian(right, output + 4);
}

void YBlowfishStream::DecodeBlock(const unsigned char* output, unsigned char* input)
{
    std::uint32_t left = LoadLittleEndian(output);
    std::uint32_t right = LoadLittleEndian(output + 4);
    DecryptWords(left, right);
    StoreLittleEndian(left, input);
    StoreLittleEndian(right, input + 4);
}

void YBlowfishStream::SetKey(const unsigned char* key)
{
    std::memcpy(Key, key, KeySize);
    ScheduleKey();
}

void YBlowfishStream::GenerateKey(int)
{
    unsigned char key[KeySize];
    YFillSecureRandom(key, sizeof key);
    SetKey(key);
}

void YBlowfishStream::WriteKey(YStream& target, int)
{
    target.Write(Key, KeySize);
}

void YBlowfishStream::ReadKey(YStream& source, int)
{
    unsigned char key[KeySize];
    int got = 0;
    // Short reads are retried; the key is set only once all 56 bytes have arrived.
    while (got < KeySize)
    {
        const int n = source.Read(key + got, KeySize - got);
        if (n <= 0)
            ThrowStreamReadError();
        got += n;
    }
    SetKey(key);
}

void YBlowfishStream::SetKeyText(const YString& text)
{
    // The zero-initialised array pads text shorter than KeySize.
    unsigned char key[KeySize] = {};
    for (int i = 0; i < KeySize && i < text.GetLength(); ++i)
        key[i] = static_cast<unsigned char>(text[i]);
    SetKey(key);
}
