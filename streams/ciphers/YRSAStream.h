// RSA over blocks: a plain block of half the key length is the number m (little-endian), its
// stored block of the key length is m^e mod n; reading computes c^d mod n. The key pair comes
// from GenerateKey (random primes from the kernel's random generator) or from a stream: the
// modulus, then the private or the public exponent, each key-length bytes without a header,
// so reader and writer must agree on the key length. The last block is zero-padded; no
// chaining. The target is not owned.
#pragma once

#include "streams/ciphers/YBigInteger.h"
#include "streams/ciphers/YCryptoStream.h"

class YRSAStream : public YCryptoStream
{
public:
    static constexpr std::uint32_t FixedPublicExponent = 65537;

    // writing: 1 when written, 0 when read; keyBits 0 leaves the key length unset.
    YRSAStream(YStream* target, int writing, int keyBits);

    void EncodeBlock(const unsigned char* input, unsigned char* output) override;
    void DecodeBlock(const unsigned char* output, unsigned char* input) override;

    // Rounds the bits up to a multiple of 64; plain blocks of bits / 16 bytes, stored blocks of
    // bits / 8.
    void SetKeyLength(int bits) override;
    // flag 1: a random prime public exponent of the key length; 0: 65537.
    void GenerateKey(int flag) override;
    void WriteKey(YStream& target, int privateKey) override;
    void ReadKey(YStream& source, int privateKey) override;

    int GetKeyBytes() const { return KeyBytes; }
    const YBigInteger& GetModulus() const { return Modulus; }
    const YBigInteger& GetPublicExponent() const { return PublicExponent; }
    const YBigInteger& GetPrivateExponent() const { return PrivateExponent; }

private:
    void RequireKeyLength() const;
    void SizeKey();

    int KeyBytes = 0;
    YBigInteger PublicExponent;
    YBigInteger PrivateExponent;
    YBigInteger Modulus;
};
