// Blowfish against the published vectors and OpenSSL's bf-ecb, RSA and the big integers against
// Python's arithmetic.
#include "YStreamTestSupport.h"

#include "streams/ciphers/YBigInteger.h"
#include "streams/ciphers/YBlowfishStream.h"
#include "streams/ciphers/YRSAStream.h"
#include "streams/ciphers/YSecureRandom.h"
#include "streams/memory/YMemoryStream.h"

#include <fstream>
#include <sstream>

namespace
{

// Reads two hex digits per byte. A lone final digit is ignored.
Bytes FromHex(const std::string& hex)
{
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string ToHex(const Bytes& bytes)
{
    // Upper-case digits, so the output compares directly with the vectors' text.
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char byte : bytes)
    {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

std::string Utf8Of(const YBigInteger& value)
{
    // Hex digits of the number, placed after 0x in the Python scripts.
    return value.ToHexText().ToStdString();
}

Bytes RandomBytes(int count)
{
    Bytes bytes(static_cast<size_t>(count));
    // Gives fresh keys and blocks for each OpenSSL run.
    YFillSecureRandom(bytes.data(), bytes.size());
    return bytes;
}

// The 56-byte key whose schedule equals the published algorithm's for an 8-byte key: the key
// repeated, since the schedule cycles through 56 bytes.
Bytes RepeatedKey(const Bytes& key8)
{
    // Appends the 8-byte key until KeySize is reached. With KeySize 56 that is exactly seven
    // copies, and resize trims any overshoot when a key length does not divide KeySize.
    Bytes key;
    while (key.size() < YBlowfishStream::KeySize)
        key.insert(key.end(), key8.begin(), key8.end());
    key.resize(YBlowfishStream::KeySize);
    return key;
}

// Each 4-byte half reversed: the stream's little-endian halves against the published big-endian.
Bytes SwapHalves(Bytes bytes)
{
    // A trailing group shorter than 4 bytes is left as it is.
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
        std::reverse(bytes.begin() + static_cast<long>(i), bytes.begin() + static_cast<long>(i) + 4);
    return bytes;
}

// The published ECB encryption of the blocks (big-endian halves) with the 8-byte key.
Bytes EncryptPublished(const Bytes& key8, const Bytes& plain)
{
    // There is no target because only EncodeBlock is called, one 8-byte block at a time, so plain
    // must be a multiple of 8 bytes long.
    YBlowfishStream cipher(nullptr, 1);
    cipher.SetKey(RepeatedKey(key8).data());
    const Bytes swapped = SwapHalves(plain);
    Bytes out(plain.size());
    for (size_t i = 0; i < plain.size(); i += 8)
        cipher.EncodeBlock(swapped.data() + i, out.data() + i);
    // Swapping the halves back gives the result in the published byte order.
    return SwapHalves(out);
}

std::string RunPython(const std::string& script, const YTempFolder& folder)
{
    const std::string path = folder.File("check.py");
    // The script is written out and run with the host's Python, and its standard output is
    // returned whole. A non-zero exit fails the calling test, but the text is returned all the
    // same.
    std::ofstream(path) << script;
    const std::string output = folder.File("out.txt");
    EXPECT_EQ(RunCommand(PythonCommand() + " " + path + " > " + output), 0);
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(YBlowfishStreamTest, MatchesThePublishedVectors)
{
    struct Vector
    {
        const char* Key;
        const char* Plain;
        const char* Cipher;
    } vectors[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    };
    for (const Vector& v : vectors)
    {
        // Encryption is checked in the published byte order. Then DecodeBlock, with the same
        // repeated key, must turn the cipher block back into the plain block.
        EXPECT_EQ(ToHex(EncryptPublished(FromHex(v.Key), FromHex(v.Plain))), v.Cipher) << v.Key;
        // And back.
        YBlowfishStream cipher(nullptr, 0);
        cipher.SetKey(RepeatedKey(FromHex(v.Key)).data());
        const Bytes coded = SwapHalves(FromHex(v.Cipher));
        Bytes plain(8);
        cipher.DecodeBlock(coded.data(), plain.data());
        EXPECT_EQ(ToHex(SwapHalves(plain)), v.Plain);
    }
}

TEST(YBlowfishStreamTest, MatchesOpenSSL)
{
    if (!HasTool("openssl"))
        GTEST_SKIP() << "openssl is not installed.";
    YTempFolder folder;
    for (int run = 0; run < 4; ++run)
    {
        const Bytes key8 = RandomBytes(8);
        const Bytes plain = RandomBytes(64);
        WriteFileBytes(folder.File("plain"), plain);
        // OpenSSL takes a 16-byte key: the 8 bytes twice give the same cycle through the key.
        const std::string command = "openssl enc -provider legacy -provider default -bf-ecb -nopad -K " + ToHex(key8) +
                                    ToHex(key8) + " -in " + folder.File("plain") + " -out " + folder.File("coded");
        ASSERT_EQ(RunCommand(command), 0) << command;
        EXPECT_EQ(ToHex(EncryptPublished(key8, plain)), ToHex(ReadFileBytes(folder.File("coded"))));
    }
}

TEST(YBlowfishStreamTest, StreamsRoundTripWithATail)
{
    const Bytes plain = MakeSampleBytes(20);
    YMemoryStream stored;
    Bytes key;
    {
        YBlowfishStream writer(&stored, 1);
        // The key is generated once and copied out with WriteKey so that the reader can later be
        // given the same key.
        writer.GenerateKey(0);
        YMemoryStream keyBytes;
        writer.WriteKey(keyBytes, 0);
        key = MemoryContents(keyBytes);
        writer.Write(plain.data(), static_cast<int>(plain.size()));
        writer.Finish();
    }
    // The stored data is as long as the plain data, 20 bytes, with no padding added.
    ASSERT_EQ(stored.GetSize(), 20);
    EXPECT_NE(MemoryContents(stored), plain);
    stored.Seek(0, YSeekStart);
    YBlowfishStream reader(&stored, 0);
    // The reader gets the writer's key before its first Read.
    reader.ReadKeyFromMemory(key.data(), static_cast<int>(key.size()), 0);
    Bytes back(20);
    EXPECT_EQ(reader.Read(back.data(), 20), 20);
    EXPECT_EQ(back, plain);
}

TEST(YBlowfishStreamTest, KeysFromTextAndTheKernel)
{
    auto codeOf = [](const YString& text)
    {
        YBlowfishStream cipher(nullptr, 1);
        cipher.SetKeyText(text);
        const unsigned char block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        Bytes out(8);
        cipher.EncodeBlock(block, out.data());
        return out;
    };
    // A 2-byte text and the same text filled out with 54 zeros to 56 bytes give the same cipher,
    // so a short text acts as if zero-filled.
    YString padded = "ab";
    padded.AppendRepeated(0, 54);
    EXPECT_EQ(codeOf("ab"), codeOf(padded));
    const YString long56 = "0123456789012345678901234567890123456789012345678901234X";
    // Characters after the 56th have no effect on the key.
    EXPECT_EQ(codeOf(long56 + "tail"), codeOf(long56));
    // A change of one letter gives a different key.
    EXPECT_NE(codeOf("ab"), codeOf("ac"));

    // Generated keys differ from one another (56 bytes from the kernel, not from the clock).
    YBlowfishStream first(nullptr, 1);
    YBlowfishStream second(nullptr, 1);
    first.GenerateKey(0);
    second.GenerateKey(0);
    YMemoryStream a, b;
    first.WriteKey(a, 0);
    second.WriteKey(b, 0);
    // A Blowfish key is written as 56 bytes.
    EXPECT_EQ(a.GetSize(), 56);
    EXPECT_NE(MemoryContents(a), MemoryContents(b));

    // A short key is an error and leaves the key as it was.
    const Bytes shortKey(10, 7);
    // Ten bytes fall short of the 56 that a key needs.
    ExpectYException([&] { first.ReadKeyFromMemory(shortKey.data(), 10, 0); },
                     "Could not read required data from stream.", YErrorStreamData);
    YMemoryStream again;
    first.WriteKey(again, 0);
    EXPECT_EQ(MemoryContents(again), MemoryContents(a));
    // The key length is fixed, and an attempt to set it throws.
    ExpectYException([&] { first.SetKeyLength(128); }, "Service \"set crypto key length\" is not implemented.",
                     YErrorNotImplemented);
}

TEST(YBigIntegerTest, ArithmeticMatchesPython)
{
    YTempFolder folder;
    std::ostringstream script;
    script << "bad = 0\n";
    // Digit counts from 1 to 17 are paired every way, so single-digit operands and operands of
    // equal and unequal length all occur.
    const int sizes[] = {1, 2, 3, 5, 8, 16, 17};
    for (int da : sizes)
    {
        for (int db : sizes)
        {
            YBigInteger a, b, m;
            a.SetDigitCount(da);
            a.Randomize();
            b.SetDigitCount(db);
            b.Randomize();
            m.SetDigitCount(db);
            m.Randomize();
            // Forcing the lowest bit on makes m odd and never zero.
            m.SetDigit(0, m.GetDigit(0) | 1);
            YBigInteger quotient, remainder;
            YBigInteger::DivMod(a, b, quotient, remainder);
            const YBigInteger power = YBigInteger::ModPow(a, b, m);
            const YBigInteger inverse = YBigInteger::ModInverse(a, m);
            const YBigInteger product = YBigInteger::Multiply(a, b);
            // Each pair becomes Python lines that compare the product, quotient, remainder, power
            // and inverse with Python's own results. Where a has no inverse modulo m, ModInverse
            // is expected to return 0.
            script << "a, b, m = 0x" << Utf8Of(a) << ", 0x" << Utf8Of(b) << ", 0x" << Utf8Of(m) << "\n"
                   << "from math import gcd\n"
                   << "checks = [a * b == 0x" << Utf8Of(product) << ", a // b == 0x" << Utf8Of(quotient)
                   << ", a % b == 0x" << Utf8Of(remainder) << ", pow(a, b, m) == 0x" << Utf8Of(power)
                   << ", (pow(a, -1, m) if gcd(a, m) == 1 else 0) == 0x" << Utf8Of(inverse) << "]\n"
                   << "if not all(checks): bad += 1; print(" << da << ", " << db << ", checks)\n";
        }
    }
    // Only the count of failed pairs is compared. Each failing pair prints its sizes and its list
    // of checks, which shows up in the captured output.
    script << "print('bad', bad)\n";
    EXPECT_EQ(RunPython(script.str(), folder), "bad 0\n");
}

TEST(YBigIntegerTest, EdgeCasesOfDivisionAndComparison)
{
    YBigInteger quotient, remainder;
    // Division by zero returns -1 and sets both the quotient and the remainder to zero.
    EXPECT_EQ(YBigInteger::DivMod(YBigInteger(5), YBigInteger(0), quotient, remainder), -1);
    EXPECT_TRUE(quotient.IsZero());
    EXPECT_TRUE(remainder.IsZero());

    // The add-back step: (2^96 - 1) / (2^64 + 2^32 + 1) style cases, checked by multiplying back.
    const char* dividends[] = {"FFFFFFFFFFFFFFFFFFFFFFFF", "800000000000000000000000000000000000",
                               "7FFFFFFF800000010000000000000000"};
    const char* divisors[] = {"100000001", "800000000000000000000001", "800000008000000200000005"};
    for (const char* x : dividends)
    {
        for (const char* y : divisors)
        {
            const YBigInteger a = YBigInteger::FromHexText(x);
            const YBigInteger b = YBigInteger::FromHexText(y);
            YBigInteger::DivMod(a, b, quotient, remainder);
            // Each division must leave a remainder below the divisor and satisfy quotient *
            // divisor + remainder = dividend.
            EXPECT_LT(YBigInteger::Compare(remainder, b), 0) << x << " / " << y;
            const YBigInteger back = YBigInteger::Add(YBigInteger::Multiply(quotient, b), remainder);
            EXPECT_EQ(YBigInteger::Compare(back, a), 0) << x << " / " << y;
        }
    }

    YBigInteger wide(7);
    // Widening the number to 9 digits adds leading digits that neither Compare nor ToHexText
    // count.
    wide.SetDigitCount(9);
    EXPECT_EQ(YBigInteger::Compare(wide, YBigInteger(7)), 0);
    EXPECT_EQ(wide.ToHexText(), "7");

    YBigInteger empty;
    // A number with no digits cannot be turned into a prime.
    ExpectYException([&] { empty.GeneratePrime(5); }, "Big integer object has not been initialized.", YErrorGeneral);
    YMemoryStream shortStream;
    shortStream.Write("abc", 3);
    shortStream.Seek(0, YSeekStart);
    YBigInteger one;
    one.SetDigitCount(1);
    // Reading a one-digit number needs more than the 3 bytes in the stream.
    ExpectYException([&] { one.Read(shortStream); }, "Could not read required data from stream.", YErrorStreamData);
}

TEST(YBigIntegerTest, PrimeTests)
{
    // 321 = 3 * 107, 2^40 and 1 must all be rejected, and 109 must pass.
    EXPECT_FALSE(YBigInteger(3 * 107).IsProbablePrime(20));
    EXPECT_FALSE(YBigInteger(1ull << 40).IsProbablePrime(20));
    EXPECT_FALSE(YBigInteger(1).IsProbablePrime(20));
    EXPECT_TRUE(YBigInteger(109).IsProbablePrime(20));
    EXPECT_TRUE(YBigInteger::FromHexText("7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF").IsProbablePrime(20)); // 2^127 - 1
    // 2^127 - 1 times 2^61 - 1: no small factor, composite.
    const YBigInteger product = YBigInteger::Multiply(YBigInteger::FromHexText("7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"),
                                                      YBigInteger::FromHexText("1FFFFFFFFFFFFFFF"));
    EXPECT_FALSE(product.IsProbablePrime(20));
    // A multiple of 1729 = 7 * 13 * 19, a Carmichael number.
    EXPECT_FALSE(YBigInteger(1729ull * 1000003ull).IsProbablePrime(20));

    YBigInteger prime;
    // For four digits, generation gives exactly 128 bits, and the test also expects bit 126 to be
    // set.
    prime.SetDigitCount(4);
    prime.GeneratePrime(20);
    EXPECT_EQ(prime.GetBitLength(), 128);
    EXPECT_TRUE(prime.TestBit(126));
    YTempFolder folder;
    // Python confirms the generated number with Fermat tests to the bases 2 through 13.
    const std::string check = "n = 0x" + prime.ToHexText().ToStdString() +
                              "\nprint(all(pow(a, n - 1, n) == 1 for a in (2, 3, 5, 7, 11, 13)))\n";
    EXPECT_EQ(RunPython(check, folder), "True\n");
}

TEST(YRSAStreamTest, KeyLengthsAndBlockSizes)
{
    YMemoryStream target;
    // A request for 500 bits becomes 64 key bytes and a 512-bit modulus.
    YRSAStream rsa(&target, 1, 500);
    EXPECT_EQ(rsa.GetKeyBytes(), 64);
    rsa.GenerateKey(0);
    EXPECT_EQ(rsa.GetModulus().GetBitLength(), 512);
    const Bytes plain = MakeSampleBytes(40);
    rsa.Write(plain.data(), static_cast<int>(plain.size()));
    rsa.Finish();
    // Two plain blocks of 32 bytes (the second zero-padded), each stored as 64 bytes.
    EXPECT_EQ(target.GetSize(), 128);
    // RSA keys cannot be given as text.
    ExpectYException([&] { rsa.SetKeyText("x"); }, "Service \"set crypto-stream key in text form\" is not implemented.",
                     YErrorNotImplemented);
}

TEST(YRSAStreamTest, BlocksMatchPythonAndKeysTravel)
{
    YMemoryStream stored;
    YMemoryStream publicKey;
    YMemoryStream privateKey;
    const Bytes plain = MakeSampleBytes(64);
    {
        YRSAStream writer(&stored, 1, 512);
        writer.GenerateKey(0);
        // The public exponent is 65537 for a key made with GenerateKey(0).
        EXPECT_EQ(writer.GetPublicExponent().ToHexText(), "10001");
        writer.WriteKey(publicKey, 0);
        writer.WriteKey(privateKey, 1);
        writer.Write(plain.data(), static_cast<int>(plain.size()));
        writer.Finish();

        // The first stored block is m^e mod n, and d undoes it, by Python's pow().
        const Bytes storedBytes = MemoryContents(stored);
        YBigInteger m, c;
        // FromBytes turns the first 32 plain bytes and the first 64 stored bytes into numbers,
        // which are passed to Python as hex.
        m.FromBytes(plain.data(), 32);
        c.FromBytes(storedBytes.data(), 64);
        YTempFolder folder;
        const std::string script = "n = 0x" + writer.GetModulus().ToHexText().ToStdString() + "\ne = 0x" +
                                   writer.GetPublicExponent().ToHexText().ToStdString() + "\nd = 0x" +
                                   writer.GetPrivateExponent().ToHexText().ToStdString() + "\nm = 0x" +
                                   m.ToHexText().ToStdString() + "\nc = 0x" + c.ToHexText().ToStdString() +
                                   "\nprint(pow(m, e, n) == c, pow(c, d, n) == m)\n";
        EXPECT_EQ(RunPython(script, folder), "True True\n");
    }
    // The written public key takes 128 bytes, twice the 64 key bytes.
    EXPECT_EQ(publicKey.GetSize(), 128);

    // Only the private exponent deciphers.
    stored.Seek(0, YSeekStart);
    YRSAStream reader(&stored, 0, 512);
    const Bytes privateBytes = MemoryContents(privateKey);
    reader.ReadKeyFromMemory(privateBytes.data(), static_cast<int>(privateBytes.size()), 1);
    Bytes back(64);
    EXPECT_EQ(reader.Read(back.data(), 64), 64);
    EXPECT_EQ(back, plain);

    stored.Seek(0, YSeekStart);
    YRSAStream wrong(&stored, 0, 512);
    const Bytes publicBytes = MemoryContents(publicKey);
    // The public key's bytes are loaded with the same argument 1 that the reader used for the
    // private key, and the output must differ from the plain text.
    wrong.ReadKeyFromMemory(publicBytes.data(), static_cast<int>(publicBytes.size()), 1);
    Bytes garbage(64);
    wrong.Read(garbage.data(), 64);
    EXPECT_NE(garbage, plain);
}

TEST(YRSAStreamTest, KeysMadeTwiceDiffer)
{
    YRSAStream first(nullptr, 1, 512);
    YRSAStream second(nullptr, 1, 512);
    // GenerateKey(1), unlike the 0 used above, gives a 512-bit public exponent, and two keys made
    // this way differ in both their modulus and their exponent.
    first.GenerateKey(1);
    second.GenerateKey(1);
    EXPECT_NE(YBigInteger::Compare(first.GetModulus(), second.GetModulus()), 0);
    EXPECT_NE(YBigInteger::Compare(first.GetPublicExponent(), second.GetPublicExponent()), 0);
    EXPECT_EQ(first.GetPublicExponent().GetBitLength(), 512);
}

} // namespace
