// Blowfish in cipher block chaining over 8-byte blocks. The key is 56 bytes; the key schedule
// cycles through all 56, so a shorter key is the same as that key padded with zero bytes. The
// two halves of a block are read and stored as little-endian words (the stored format of the
// framework's files), so the bytes differ from the published vectors, which read them
// big-endian. A key comes from GenerateKey, ReadKey or SetKeyText before data pass.
#pragma once

#include "streams/ciphers/YCryptoStream.h"

#include <cstdint>

class YBlowfishStream : public YCryptoStream
{
public:
    static constexpr int KeySize = 56;

    // writing: 1 when the stream will be written, 0 when read.
    YBlowfishStream(YStream* target, int writing);

    void EncodeBlock(const unsigned char* input, unsigned char* output) override;
    void DecodeBlock(const unsigned char* output, unsigned char* input) override;

    // 56 bytes from the kernel's random generator (the flag is not used).
    void GenerateKey(int flag) override;
    // The 56 key bytes.
    void WriteKey(YStream& target, int privateKey) override;
    // Reads 56 key bytes; a source that ends first throws "Could not read required data from
    // stream." and the key stays as it was.
    void ReadKey(YStream& source, int privateKey) override;
    // The text's first 56 characters, each cut to its low 8 bits, then zero bytes.
    void SetKeyText(const YString& text) override;
    // The raw key (KeySize bytes).
    void SetKey(const unsigned char* key);

    // The block cipher on two words, as Blowfish is published.
    void EncryptWords(std::uint32_t& left, std::uint32_t& right) const;
    void DecryptWords(std::uint32_t& left, std::uint32_t& right) const;

private:
    std::uint32_t F(std::uint32_t x) const;
    void ScheduleKey();

    unsigned char Key[KeySize] = {};
    std::uint32_t P[18];
    std::uint32_t S[4][256];
};
