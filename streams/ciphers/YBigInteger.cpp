/*
 * Unsigned multi-precision arithmetic on little-endian 32-bit digit vectors, built up from
 * digit-level helpers to the RSA operations. Add, Subtract and Multiply build results digit by
 * digit, and DivMod sends division to a one-digit loop or to Knuth's algorithm. Mod, ModPow,
 * ModInverse and IsProbablePrime are all built on DivMod, and GeneratePrime steps odd candidates
 * through IsProbablePrime. SubtractSigned supplies the signed steps of the extended Euclidean
 * algorithm in ModInverse. Results often keep leading zero digits, so every comparison and loop
 * bound goes through the significant count or GetDigit, which reads 0 past the end.
 */
#include "streams/ciphers/YBigInteger.h"

#include "foundation/core/YException.h"
#include "streams/YStream.h"
#include "streams/ciphers/YSecureRandom.h"

#include <algorithm>

namespace
{

using DigitVector = std::vector<std::uint32_t>;

// Odd primes only; evenness is tested separately in IsProbablePrime before this trial division.
constexpr std::uint32_t SmallPrimes[] = {3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37,  41,  43, 47,
                                         53, 59, 61, 67, 71, 73, 79, 83, 89, 97, 101, 103, 107};

// Leaves an empty vector for zero, so a divisor of zero shows up as v.empty() in DivMod.
void Trim(DigitVector& digits)
{
    while (!digits.empty() && digits.back() == 0)
        digits.pop_back();
}

// Knuth's long division (algorithm D) of u by v, both without leading zeros, v of two digits or
// more: the divisor is shifted so that its top bit is set, each quotient digit is estimated from
// the top two digits of the running remainder, corrected against the divisor's second digit and,
// when the multiply-and-subtract goes negative, once more with an add-back.
void DivideLong(const DigitVector& u, const DigitVector& v, DigitVector& q, DigitVector& r)
{
    const int m = static_cast<int>(u.size());
    const int n = static_cast<int>(v.size());
    // Shifting by s makes the divisor's top bit set, which keeps each quotient estimate at most
    // two too large.
    const int s = __builtin_clz(v[static_cast<size_t>(n - 1)]);
    DigitVector vn(static_cast<size_t>(n));
    DigitVector un(static_cast<size_t>(m + 1));
    // The s == 0 branches exist because shifting a 32-bit value by 32 is undefined in C++.
    for (int i = n - 1; i > 0; --i)
        vn[i] = s == 0 ? v[i] : (v[i] << s) | (v[i - 1] >> (32 - s));
    vn[0] = v[0] << s;
    // un has one extra top digit to hold the bits shifted out of u's top digit.
    un[m] = s == 0 ? 0 : u[m - 1] >> (32 - s);
    for (int i = m - 1; i > 0; --i)
        un[i] = s == 0 ? u[i] : (u[i] << s) | (u[i - 1] >> (32 - s));
    un[0] = u[0] << s;

    const std::uint64_t base = 1ull << 32;
    q.assign(static_cast<size_t>(m - n + 1), 0);
    for (int j = m - n; j >= 0; --j)
    {
        // The remainder's top two digits form a 64-bit number, which is divided by the divisor's
        // top digit to estimate the next quotient digit.
        const std::uint64_t top = (static_cast<std::uint64_t>(un[j + n]) << 32) | un[j + n - 1];
        std::uint64_t qhat = top / vn[n - 1];
        std::uint64_t rhat = top % vn[n - 1];
        // Lowers qhat while it cannot be a digit or while the divisor's second digit proves it too
        // large; once rhat reaches the base, that test can no longer hold, so the loop stops.
        while (qhat >= base || qhat * vn[n - 2] > ((rhat << 32) | un[j + n - 2]))
        {
            --qhat;
            rhat += vn[n - 1];
            if (rhat >= base)
                break;
        }
        // Multiply and subtract.
        std::int64_t borrow = 0;
        // Subtracts qhat times the divisor from the window un[j..j+n]; borrow carries the high
        // half of each product plus 1 whenever the low-half difference went negative.
        for (int i = 0; i < n; ++i)
        {
            const std::uint64_t product = qhat * vn[i];
            const std::int64_t t =
                static_cast<std::int64_t>(un[i + j]) - borrow - static_cast<std::int64_t>(product & 0xffffffffu);
            un[i + j] = static_cast<std::uint32_t>(t);
            // t >> 32 is -1 for a negative t (arithmetic shift), so subtracting it adds that extra
            // borrow.
            borrow = static_cast<std::int64_t>(product >> 32) - (t >> 32);
        }
        const std::int64_t t = static_cast<std::int64_t>(un[j + n]) - borrow;
        un[j + n] = static_cast<std::uint32_t>(t);
        q[j] = static_cast<std::uint32_t>(qhat);
        if (t < 0)
        {
            // The estimate was one too large: add the divisor back.
            --q[j];
            std::uint64_t carry = 0;
            for (int i = 0; i < n; ++i)
            {
                const std::uint64_t sum = static_cast<std::uint64_t>(un[i + j]) + vn[i] + carry;
                un[i + j] = static_cast<std::uint32_t>(sum);
                carry = sum >> 32;
            }
            // The add-back's final carry wraps the negative top digit back to its proper value.
            un[j + n] = static_cast<std::uint32_t>(un[j + n] + carry);
        }
    }
    // Undoes the normalising shift, so the remainder has n digits at the original scale.
    r.assign(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i)
        r[i] = s == 0 ? un[i] : (un[i] >> s) | (un[i + 1] << (32 - s));
}

// Signed values of the extended Euclidean algorithm: a magnitude and a sign.
struct SignedValue
{
    YBigInteger Magnitude;
    bool Negative = false;
};

// a - b of signed values.
SignedValue SubtractSigned(const SignedValue& a, const SignedValue& b)
{
    // For example, a = 3 and b = -5 give magnitude 8, positive, while a = 3 and b = 5 give 5 - 3 =
    // 2 with the sign flipped to negative.
    SignedValue result;
    if (a.Negative != b.Negative)
    {
        result.Magnitude = YBigInteger::Add(a.Magnitude, b.Magnitude);
        result.Negative = a.Negative;
    }
    else if (YBigInteger::Compare(a.Magnitude, b.Magnitude) >= 0)
    {
        result.Magnitude = YBigInteger::Subtract(a.Magnitude, b.Magnitude);
        result.Negative = a.Negative;
    }
    else
    {
        result.Magnitude = YBigInteger::Subtract(b.Magnitude, a.Magnitude);
        result.Negative = !a.Negative;
    }
    // A zero result is always made non-negative so that later sign tests stay consistent.
    if (result.Magnitude.IsZero())
        result.Negative = false;
    // Add leaves an extra top digit, so compacting stops the digit count growing on every Euclid
    // step.
    result.Magnitude.Compact();
    return result;
}

} // namespace

YBigInteger::YBigInteger(std::uint64_t value)
{
    // Always two digits, even for a value of 0 or one below 2^32.
    Digits = {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
}

void YBigInteger::SetDigitCount(int count)
{
    // A negative count is clamped to zero digits.
    Digits.resize(static_cast<size_t>(std::max(count, 0)), 0);
}

void YBigInteger::Grow(int count)
{
    if (count > GetDigitCount())
        SetDigitCount(count);
}

void YBigInteger::SetDigit(int index, std::uint32_t value)
{
    Grow(index + 1);
    Digits[static_cast<size_t>(index)] = value;
}

int YBigInteger::GetSignificantCount() const
{
    int count = GetDigitCount();
    while (count > 0 && Digits[static_cast<size_t>(count - 1)] == 0)
        --count;
    return count;
}

void YBigInteger::Compact()
{
    SetDigitCount(std::max(GetSignificantCount(), 1));
}

bool YBigInteger::IsZero() const
{
    return GetSignificantCount() == 0;
}

int YBigInteger::GetBitLength() const
{
    const int count = GetSignificantCount();
    if (count == 0)
        return 0;
    // For digits {5, 1}, count is 2 and clz(1) is 31, so the result is 64 - 31 = 33 bits.
    return 32 * count - __builtin_clz(Digits[static_cast<size_t>(count - 1)]);
}

bool YBigInteger::TestBit(int bit) const
{
    // A bit past the stored digits reads as 0 through GetDigit.
    return ((GetDigit(bit / 32) >> (bit % 32)) & 1) != 0;
}

int YBigInteger::Compare(const YBigInteger& a, const YBigInteger& b)
{
    // Digits missing from the shorter operand read as 0, so values with different digit counts
    // compare correctly.
    const int count = std::max(a.GetDigitCount(), b.GetDigitCount());
    for (int i = count - 1; i >= 0; --i)
    {
        const std::uint32_t x = a.GetDigit(i);
        const std::uint32_t y = b.GetDigit(i);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

void YBigInteger::Read(YStream& stream)
{
    // The digit count must be set beforehand; it fixes how many bytes are read. Short reads are
    // retried until each 4-byte digit is complete.
    for (std::uint32_t& digit : Digits)
    {
        unsigned char bytes[4];
        int got = 0;
        while (got < 4)
        {
            const int n = stream.Read(bytes + got, 4 - got);
            if (n <= 0)
                YStream::ThrowStreamReadError();
            got += n;
        }
        // The top byte is cast first so that shifting it by 24 is not done on a signed int.
        digit = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    }
}

void YBigInteger::Write(YStream& stream) const
{
    for (std::uint32_t digit : Digits)
    {
        const unsigned char bytes[4] = {static_cast<unsigned char>(digit), static_cast<unsigned char>(digit >> 8),
                                        static_cast<unsigned char>(digit >> 16),
                                        static_cast<unsigned char>(digit >> 24)};
        stream.Write(bytes, 4);
    }
}

void YBigInteger::ToBytes(unsigned char* bytes, int count) const
{
    // Bytes past the stored digits come out as zero.
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(GetDigit(i / 4) >> (8 * (i % 4)));
}

void YBigInteger::FromBytes(const unsigned char* bytes, int count)
{
    // For example, count 5 gives 2 digits, the second holding only the fifth byte.
    Digits.assign(static_cast<size_t>((count + 3) / 4), 0);
    for (int i = 0; i < count; ++i)
        Digits[static_cast<size_t>(i / 4)] |= static_cast<std::uint32_t>(bytes[i]) << (8 * (i % 4));
}

YString YBigInteger::ToHexText() const
{
    const int count = GetSignificantCount();
    if (count == 0)
        return "0";
    YString text;
    bool leading = true;
    // Leading zero nibbles are skipped across digit boundaries only until the first nonzero one.
    // Digits {1, 0xA} give "A00000001".
    for (int i = count - 1; i >= 0; --i)
    {
        for (int shift = 28; shift >= 0; shift -= 4)
        {
            const unsigned nibble = (Digits[static_cast<size_t>(i)] >> shift) & 15;
            if (leading && nibble == 0)
                continue;
            leading = false;
            text += static_cast<unsigned short>(HexDigit(nibble));
        }
    }
    return text;
}

YBigInteger YBigInteger::FromHexText(const YString& text)
{
    YBigInteger result;
    const int length = text.GetLength();
    result.SetDigitCount((length + 7) / 8);
    for (int i = 0; i < length; ++i)
    {
        // Reads from the last character backwards. In "1F", 'F' fills nibble 0 and '1' fills
        // nibble 1, giving 0x1F; empty text gives no digits.
        const int value = HexDigitValue(text[length - 1 - i]);
        result.Digits[static_cast<size_t>(i / 8)] |= static_cast<std::uint32_t>(value) << (4 * (i % 8));
    }
    return result;
}

void YBigInteger::AddDigit(std::uint32_t d)
{
    // Stops as soon as the carry is spent; an empty number with a nonzero d becomes the single
    // digit d.
    std::uint64_t carry = d;
    for (std::uint32_t& digit : Digits)
    {
        if (carry == 0)
            return;
        const std::uint64_t sum = digit + carry;
        digit = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
    }
    if (carry != 0)
        Digits.push_back(static_cast<std::uint32_t>(carry));
}

void YBigInteger::SubtractDigit(std::uint32_t d)
{
    // The borrow is always 0 or 1 after the first digit; a borrow left over at the top is dropped.
    std::uint32_t borrow = d;
    for (std::uint32_t& digit : Digits)
    {
        if (borrow == 0)
            return;
        const std::uint32_t before = digit;
        digit -= borrow;
        borrow = before < borrow ? 1 : 0;
    }
}

YBigInteger YBigInteger::Add(const YBigInteger& a, const YBigInteger& b)
{
    const int count = std::max(a.GetDigitCount(), b.GetDigitCount());
    YBigInteger sum;
    // One digit more than the wider operand, so the top digit holds the final carry, possibly 0.
    sum.SetDigitCount(count + 1);
    std::uint64_t carry = 0;
    for (int i = 0; i < count; ++i)
    {
        const std::uint64_t t = static_cast<std::uint64_t>(a.GetDigit(i)) + b.GetDigit(i) + carry;
        sum.Digits[static_cast<size_t>(i)] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
    sum.Digits[static_cast<size_t>(count)] = static_cast<std::uint32_t>(carry);
    return sum;
}

YBigInteger YBigInteger::Subtract(const YBigInteger& a, const YBigInteger& b)
{
    const int count = std::max(a.GetDigitCount(), b.GetDigitCount());
    YBigInteger difference;
    // Any final borrow is dropped, which is why the header asks for a >= b.
    difference.SetDigitCount(count);
    std::int64_t borrow = 0;
    for (int i = 0; i < count; ++i)
    {
        const std::int64_t t = static_cast<std::int64_t>(a.GetDigit(i)) - b.GetDigit(i) - borrow;
        difference.Digits[static_cast<size_t>(i)] = static_cast<std::uint32_t>(t);
        borrow = t < 0 ? 1 : 0;
    }
    return difference;
}

YBigInteger YBigInteger::Multiply(const YBigInteger& a, const YBigInteger& b)
{
    const int na = a.GetSignificantCount();
    const int nb = b.GetSignificantCount();
    YBigInteger product;
    // A zero operand still yields one zero digit.
    product.SetDigitCount(std::max(na + nb, 1));
    for (int i = 0; i < na; ++i)
    {
        std::uint64_t carry = 0;
        const std::uint64_t x = a.Digits[static_cast<size_t>(i)];
        for (int j = 0; j < nb; ++j)
        {
            std::uint32_t& target = product.Digits[static_cast<size_t>(i + j)];
            // This cannot overflow: (2^32 - 1)^2 + 2 * (2^32 - 1) is exactly 2^64 - 1.
            const std::uint64_t t = x * b.Digits[static_cast<size_t>(j)] + target + carry;
            target = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        // Plain assignment is enough because earlier rows reached only index i + nb - 1.
        product.Digits[static_cast<size_t>(i + nb)] = static_cast<std::uint32_t>(carry);
    }
    return product;
}

std::uint32_t YBigInteger::ModDigit(std::uint32_t d) const
{
    std::uint64_t remainder = 0;
    // Horner's scheme: the remainder stays below d, so shifting it by 32 fits in 64 bits.
    for (int i = GetSignificantCount() - 1; i >= 0; --i)
        remainder = ((remainder << 32) | Digits[static_cast<size_t>(i)]) % d;
    return static_cast<std::uint32_t>(remainder);
}

int YBigInteger::DivMod(const YBigInteger& a, const YBigInteger& b, YBigInteger& quotient, YBigInteger& remainder)
{
    // Working on trimmed copies gives both algorithms divisors without leading zeros, and lets
    // quotient or remainder alias a or b.
    DigitVector u(a.Digits);
    DigitVector v(b.Digits);
    Trim(u);
    Trim(v);
    DigitVector q;
    DigitVector r;
    int result = 0;
    if (v.empty())
    {
        result = -1;
    }
    else if (u.size() < v.size())
    {
        // A dividend shorter than the divisor is the remainder, with a quotient of zero.
        r = u;
    }
    else if (v.size() == 1)
    {
        // One digit: digit-by-digit division.
        q.assign(u.size(), 0);
        // rest stays below v[0], so (rest << 32) | digit fits in 64 bits.
        std::uint64_t rest = 0;
        for (int i = static_cast<int>(u.size()) - 1; i >= 0; --i)
        {
            const std::uint64_t t = (rest << 32) | u[static_cast<size_t>(i)];
            q[static_cast<size_t>(i)] = static_cast<std::uint32_t>(t / v[0]);
            rest = t % v[0];
        }
        r.assign(1, static_cast<std::uint32_t>(rest));
    }
    else
    {
        DivideLong(u, v, q, r);
    }
    quotient.Digits = std::move(q);
    remainder.Digits = std::move(r);
    // Growing after the move restores the minimum widths the header promises, including the
    // all-zero results for a zero divisor.
    quotient.Grow(a.GetDigitCount());
    remainder.Grow(b.GetDigitCount());
    return result;
}

YBigInteger YBigInteger::Mod(const YBigInteger& a, const YBigInteger& m)
{
    YBigInteger quotient;
    YBigInteger remainder;
    DivMod(a, m, quotient, remainder);
    return remainder;
}

YBigInteger YBigInteger::ModPow(const YBigInteger& base, const YBigInteger& exponent, const YBigInteger& modulus)
{
    if (modulus.IsZero())
        return YBigInteger(0);
    // Reducing the base first keeps every product below modulus squared.
    const YBigInteger reduced = Mod(base, modulus);
    const int bits = exponent.GetBitLength();
    if (bits == 0)
        return Mod(YBigInteger(1), modulus);
    YBigInteger result = reduced;
    // Left to right from below the top bit: exponent 5 (101b) squares a to a^2, skips bit 1,
    // squares to a^4 and multiplies to a^5.
    for (int bit = bits - 2; bit >= 0; --bit)
    {
        result = Mod(Multiply(result, result), modulus);
        if (exponent.TestBit(bit))
            result = Mod(Multiply(result, reduced), modulus);
    }
    // The result is padded to at least the modulus's digit count.
    result.SetDigitCount(std::max(result.GetSignificantCount(), modulus.GetDigitCount()));
    return result;
}

YBigInteger YBigInteger::ModInverse(const YBigInteger& a, const YBigInteger& m)
{
    if (m.IsZero())
        return YBigInteger(0);
    // Extended Euclid keeping only the coefficient of a: each r is congruent to t times a modulo
    // m.
    YBigInteger r0 = m;
    YBigInteger r1 = Mod(a, m);
    SignedValue t0{YBigInteger(0), false};
    SignedValue t1{YBigInteger(1), false};
    while (!r1.IsZero())
    {
        YBigInteger quotient;
        YBigInteger remainder;
        DivMod(r0, r1, quotient, remainder);
        // The quotient is non-negative, so the product takes t1's sign.
        SignedValue product{Multiply(quotient, t1.Magnitude), t1.Negative};
        SignedValue t2 = SubtractSigned(t0, product);
        r0 = r1;
        r1 = remainder;
        t0 = t1;
        t1 = t2;
    }
    // A gcd other than 1 means a has no inverse.
    if (Compare(r0, YBigInteger(1)) != 0)
        return YBigInteger(0);
    // For a = 3 and m = 7 the loop ends with t0 = -2, giving 7 - 2 = 5, and 3 * 5 = 15 is 1 mod 7.
    YBigInteger inverse = t0.Negative ? Subtract(m, Mod(t0.Magnitude, m)) : Mod(t0.Magnitude, m);
    inverse.SetDigitCount(std::max(inverse.GetSignificantCount(), m.GetDigitCount()));
    return inverse;
}

void YBigInteger::Randomize()
{
    // Only the existing digits are filled, so the digit count sets the size.
    if (!Digits.empty())
        YFillSecureRandom(Digits.data(), Digits.size() * sizeof(std::uint32_t));
}

bool YBigInteger::IsProbablePrime(int rounds) const
{
    // Rejects even values and values below 2.
    if (!IsOdd() || GetBitLength() < 2)
        return false;
    for (std::uint32_t prime : SmallPrimes)
    {
        if (ModDigit(prime) == 0)
            return false;
    }
    // n - 1 = 2^s * r with r odd.
    YBigInteger minusOne = *this;
    // n is odd, so n - 1 is even and s is at least 1.
    minusOne.SubtractDigit(1);
    int s = 0;
    while (!minusOne.TestBit(s))
        ++s;
    YBigInteger r;
    r.SetDigitCount(GetDigitCount());
    // r is (n - 1) shifted right by s. For n = 13, n - 1 = 1100b, so s = 2 and r = 3.
    for (int bit = s; bit < minusOne.GetBitLength(); ++bit)
    {
        if (minusOne.TestBit(bit))
        {
            const int target = bit - s;
            r.Digits[static_cast<size_t>(target / 32)] |= 1u << (target % 32);
        }
    }
    const YBigInteger one(1);
    for (int round = 0; round < rounds; ++round)
    {
        // A random one-digit base from 2 to n - 2.
        YBigInteger a;
        if (GetSignificantCount() == 1)
        {
            // The remainder runs 0 to n - 4, so the base runs 2 to n - 2.
            a = YBigInteger(2 + YSecureRandom32() % (Digits[0] - 3));
        }
        else
        {
            // With two or more significant digits n is at least 2^32, so any 32-bit base above 1
            // is below n - 1.
            do
            {
                a = YBigInteger(YSecureRandom32());
            } while (Compare(a, one) <= 0);
        }
        // a^r equal to 1 or n - 1 passes this round.
        YBigInteger y = ModPow(a, r, *this);
        if (Compare(y, one) == 0 || Compare(y, minusOne) == 0)
            continue;
        bool passed = false;
        // Squares up to s - 1 times: reaching n - 1 passes, while reaching 1 first shows a
        // nontrivial square root of 1, so n is composite.
        for (int j = 1; j < s && !passed; ++j)
        {
            y = Mod(Multiply(y, y), *this);
            if (Compare(y, one) == 0)
                return false;
            passed = Compare(y, minusOne) == 0;
        }
        if (!passed)
            return false;
    }
    return true;
}

void YBigInteger::GeneratePrime(int rounds)
{
    if (Digits.empty())
        YThrowTranslated("Big integer object has not been initialized.");
    const int count = GetDigitCount();
    Randomize();
    // Setting the low bit and then adding 2 keeps every candidate odd.
    Digits[0] |= 1;
    do
    {
        AddDigit(2);
        // A carry out of the top digit is dropped, so the count stays fixed. Re-setting the two
        // top bits keeps the value at exactly 32 * count bits.
        SetDigitCount(count);
        Digits[static_cast<size_t>(count - 1)] |= 0xC0000000u;
    } while (!IsProbablePrime(rounds));
}
