/*
 * Implements RSA block coding. SetKeyLength fixes the key size and the two block sizes, and
 * GenerateKey or ReadKey fill in the modulus and exponents. EncodeBlock and DecodeBlock then raise
 * each block to an exponent modulo the modulus. Every key operation first requires a key length,
 * because the digit counts of all three numbers follow from KeyBytes.
 */
#include "streams/ciphers/YRSAStream.h"

#include "foundation/core/YException.h"

#include <memory>

YRSAStream::YRSAStream(YStream* target, int writing, int keyBits) : YCryptoStream(target, writing)
{
    SetBlockModification(nullptr);
    if (keyBits != 0)
        SetKeyLength(keyBits);
}

void YRSAStream::SetKeyLength(int bits)
{
    if (bits <= 0 || bits > 65536)
        YThrowTranslated("The key length is out of range.", YErrorBadArgument);
    // For example, 1000 bits round up to 1024, which gives 128 key bytes, plain blocks of 64 bytes
    // and stored blocks of 128.
    bits = (bits + 63) / 64 * 64;
    KeyBytes = bits / 8;
    SetBlockSizes(bits / 16, bits / 8);
    SizeKey();
}

void YRSAStream::SizeKey()
{
    // Uses four bytes per digit, so 128 key bytes give 32 digits.
    const int digits = (KeyBytes + 3) / 4;
    PublicExponent.SetDigitCount(digits);
    PrivateExponent.SetDigitCount(digits);
    Modulus.SetDigitCount(digits);
}

void YRSAStream::RequireKeyLength() const
{
    if (KeyBytes == 0)
        YThrowTranslated("The key length has not been set.");
}

void YRSAStream::GenerateKey(int flag)
{
    RequireKeyLength();
    const int digits = KeyBytes / 4;
    const YBigInteger one(1);
    // Retries with fresh primes until e has an inverse modulo phi and e times d leaves a remainder
    // of 1 modulo phi.
    for (;;)
    {
        YBigInteger p;
        p.SetDigitCount(digits / 2);
        p.GeneratePrime(50);
        YBigInteger q;
        q.SetDigitCount(digits / 2);
        // Draws q again while it equals p, so that n is the product of two distinct primes.
        do
            q.GeneratePrime(50);
        while (YBigInteger::Compare(p, q) == 0);

        YBigInteger n = YBigInteger::Multiply(p, q);
        YBigInteger pMinusOne = p;
        pMinusOne.SubtractDigit(1);
        YBigInteger qMinusOne = q;
        qMinusOne.SubtractDigit(1);
        const YBigInteger phi = YBigInteger::Multiply(pMinusOne, qMinusOne);

        YBigInteger e;
        if (flag != 0)
        {
            e.SetDigitCount(digits);
            e.GeneratePrime(digits + 50);
        }
        else
        {
            e = YBigInteger(FixedPublicExponent);
        }
        YBigInteger d = YBigInteger::ModInverse(e, phi);
        if (d.IsZero())
            continue;
        YBigInteger check = YBigInteger::Multiply(e, d);
        check.SubtractDigit(1);
        if (!YBigInteger::Mod(check, phi).IsZero())
            continue;
        Modulus = n;
        PublicExponent = e;
        PrivateExponent = d;
        // Restores the key-length digit count on all three numbers after assigning values of other
        // sizes.
        SizeKey();
        return;
    }
}

void YRSAStream::WriteKey(YStream& target, int privateKey)
{
    RequireKeyLength();
    Modulus.Write(target);
    (privateKey != 0 ? PrivateExponent : PublicExponent).Write(target);
}

void YRSAStream::ReadKey(YStream& source, int privateKey)
{
    RequireKeyLength();
    YBigInteger modulus;
    YBigInteger exponent;
    // The digit counts are set before Read, so reader and writer must use the same key length.
    modulus.SetDigitCount(KeyBytes / 4);
    exponent.SetDigitCount(KeyBytes / 4);
    modulus.Read(source);
    exponent.Read(source);
    // Assigns only after both reads have returned, so a read that throws leaves the previous key
    // untouched.
    Modulus = modulus;
    (privateKey != 0 ? PrivateExponent : PublicExponent) = exponent;
}

void YRSAStream::EncodeBlock(const unsigned char* input, unsigned char* output)
{
    YBigInteger message;
    // The plain block is half the key length, while the result fills a full key-length block.
    message.FromBytes(input, KeyBytes / 2);
    YBigInteger::ModPow(message, PublicExponent, Modulus).ToBytes(output, KeyBytes);
}

void YRSAStream::DecodeBlock(const unsigned char* output, unsigned char* input)
{
    YBigInteger cipher;
    cipher.FromBytes(output, KeyBytes);
    YBigInteger::ModPow(cipher, PrivateExponent, Modulus).ToBytes(input, KeyBytes / 2);
}
