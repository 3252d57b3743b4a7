// An unsigned multi-precision integer of 32-bit digits, least significant digit first, with the
// arithmetic that RSA needs: products, long division, modular powers and inverses, and random
// probable primes. The digit count may include leading zero digits; each operation says how it
// sizes its result. Streams carry it as its digits, 4 bytes each, little-endian. A plain value.
#pragma once

#include "foundation/text/YString.h"

#include <cstdint>
#include <vector>

class YStream;

class YBigInteger
{
public:
    YBigInteger() = default;
    explicit YBigInteger(std::uint64_t value);

    int GetDigitCount() const { return static_cast<int>(Digits.size()); }
    // Sets the digit count; new digits are zero, digits beyond the count are dropped.
    void SetDigitCount(int count);
    // SetDigitCount, but never smaller.
    void Grow(int count);
    std::uint32_t GetDigit(int index) const { return index < GetDigitCount() ? Digits[static_cast<size_t>(index)] : 0; }
    void SetDigit(int index, std::uint32_t value);

    bool IsZero() const;
    bool IsOdd() const { return !Digits.empty() && (Digits[0] & 1) != 0; }
    // The number of significant bits (0 for zero).
    int GetBitLength() const;
    bool TestBit(int bit) const;

    // -1, 0, 1 by value; leading zero digits do not count.
    static int Compare(const YBigInteger& a, const YBigInteger& b);

    // Reads digit-count digits; a short stream throws "Could not read required data from stream.".
    void Read(YStream& stream);
    void Write(YStream& stream) const;
    // The value as bytes, little-endian, exactly count bytes (higher bytes dropped).
    void ToBytes(unsigned char* bytes, int count) const;
    // count bytes, little-endian; the digit count becomes (count + 3) / 4.
    void FromBytes(const unsigned char* bytes, int count);

    // Upper-case hexadecimal text, most significant digit first, without leading zeros ("0").
    YString ToHexText() const;
    // Hexadecimal text; other characters throw "Invalid character to be converted to a number.".
    static YBigInteger FromHexText(const YString& text);

    // this + d, one more digit when it carries out.
    void AddDigit(std::uint32_t d);
    // this - d (modulo 2^(32 * digit count) when d is larger).
    void SubtractDigit(std::uint32_t d);
    static YBigInteger Add(const YBigInteger& a, const YBigInteger& b);
    // a - b for a >= b.
    static YBigInteger Subtract(const YBigInteger& a, const YBigInteger& b);
    // The full product, with as many digits as the operands' significant digits together.
    static YBigInteger Multiply(const YBigInteger& a, const YBigInteger& b);
    // Drops the leading zero digits (one digit stays).
    void Compact();
    // Long division; the quotient has at least a's digit count, the remainder b's. A divisor of
    // 0 leaves quotient and remainder 0 and returns -1, else 0.
    static int DivMod(const YBigInteger& a, const YBigInteger& b, YBigInteger& quotient, YBigInteger& remainder);
    static YBigInteger Mod(const YBigInteger& a, const YBigInteger& m);
    // base^exponent mod modulus (left-to-right binary); 0 for a modulus of 0.
    static YBigInteger ModPow(const YBigInteger& base, const YBigInteger& exponent, const YBigInteger& modulus);
    // The inverse of a modulo m; 0 when there is none.
    static YBigInteger ModInverse(const YBigInteger& a, const YBigInteger& m);

    // Every digit from the kernel's random generator.
    void Randomize();
    // Even numbers, numbers divisible by an odd prime up to 107, and numbers failing one of the
    // Miller-Rabin rounds (random one-digit bases) are not prime.
    bool IsProbablePrime(int rounds) const;
    // A random probable prime of the digit count with its two top bits set; a number without
    // digits throws "Big integer object has not been initialized.".
    void GeneratePrime(int rounds);

private:
    // The digits without leading zeros.
    int GetSignificantCount() const;
    // Remainder of a division by one digit.
    std::uint32_t ModDigit(std::uint32_t d) const;

    std::vector<std::uint32_t> Digits;
};
