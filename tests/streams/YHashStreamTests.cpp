/*
 * Checks the MD5 and RIPEMD-160 hash streams by writing a message, calling Finish and only then
 * reading the hex digest. The Digest template drives both algorithms the same way, splitting each
 * message into writes of a chosen size. Its results are compared with a fixed table of expected
 * digests and with Python's hashlib, run as a child process on lengths near the 64-byte block end.
 * Other tests cover Reset through the YHashStream base, the digest size and raw digest output, the
 * text helpers, and reading, which must throw.
 */
#include "YStreamTestSupport.h"

#include "streams/hash/YMD5Stream.h"
#include "streams/hash/YRIPEMDStream.h"
#include "streams/memory/YMemoryStream.h"

#include <sstream>

namespace
{

// Writes the message in pieces of piece bytes, the last one shorter: 10 bytes in pieces of 7
// become writes of 7 and 3. An empty message gets no Write, only Finish. piece must be positive,
// since with zero done never advances.
template <class Hash>
YString Digest(const std::string& message, int piece)
{
    Hash hash;
    for (size_t done = 0; done < message.size(); done += static_cast<size_t>(piece))
        hash.Write(message.data() + done,
                   static_cast<int>(std::min<size_t>(static_cast<size_t>(piece), message.size() - done)));
    hash.Finish();
    return hash.GetHexDigest();
}

// One message with its expected digests as upper-case hexadecimal text, the form GetHexDigest is
// compared in.
struct Vector
{
    std::string Message;
    const char* MD5;
    const char* RIPEMD160;
};

std::vector<Vector> PublishedVectors()
{
    // The last two messages are 80 bytes, eight copies of ten digits, and one million bytes of
    // 'a', both long enough to span many 64-byte blocks.
    return {
        {"", "D41D8CD98F00B204E9800998ECF8427E", "9C1185A5C5E9FC54612808977EE8F548B2258D31"},
        {"a", "0CC175B9C0F1B6A831C399E269772661", "0BDC9D2D256B3EE9DAAE347BE6F4DC835A467FFE"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72", "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0", "5D0689EF49D2FAE572B881B123A85FFA21595F36"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B", "F71C27109C692C1B56BBDCEB5B9D2865B3708DBC"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215EF0796A20BCAAAE116D3876C664A",
         "12A053384A9C0C88E405A06C27DCF49ADA62EB2B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F",
         "B0E20B6E3116640286ED3A87A5713079B21F5189"},
        {std::string("1234567890")
             .append("1234567890")
             .append("1234567890")
             .append("1234567890")
             .append("1234567890")
             .append("1234567890")
             .append("1234567890")
             .append("1234567890"),
         "57EDF4A22BE3C955AC49DA2E2107B67A", "9B752E45573D4B39F4DBD3323CAB82BF63326BFB"},
        {std::string(1000000, 'a'), "7707D6AE4E027C70EEA2A935C2296F21", "52783243C1697BDBE16D37F97F68F08325DC1528"},
    };
}

TEST(YHashStream, PublishedVectorsInOneWriteAndInPieces)
{
    for (const Vector& v : PublishedVectors())
    {
        // 1 << 30 is larger than every message, so it hashes each one in a single write. 7 makes
        // writes that straddle block ends, and 64 writes whole blocks.
        for (int piece : {1 << 30, 1, 7, 64, 1000})
        {
            // Only the million-byte message is over 1000 bytes, and it alone skips a million
            // one-byte writes.
            if (piece == 1 && v.Message.size() > 1000)
                continue;
            EXPECT_EQ(Digest<YMD5Stream>(v.Message, piece), v.MD5)
                << v.Message.size() << " bytes in pieces of " << piece;
            EXPECT_EQ(Digest<YRIPEMDStream>(v.Message, piece), v.RIPEMD160)
                << v.Message.size() << " bytes in pieces of " << piece;
        }
    }
}

// Python's hashlib as the oracle; a Python without RIPEMD-160 answers "-" for it.
TEST(YHashStream, LengthsAroundTheBlockEndAgreeWithPython)
{
    YTempFolder folder;
    // A message of 55 bytes still fits in one 64-byte block with the padding byte and the 8-byte
    // length (55 + 1 + 8 = 64), while 56 needs a second block. 119 and 120 show the same edge one
    // block later.
    const int lengths[] = {55, 56, 57, 63, 64, 65, 119, 120, 128};
    std::string messages;
    std::vector<std::string> md5;
    std::vector<std::string> ripemd;
    for (int length : lengths)
    {
        std::string message(static_cast<size_t>(length), ' ');
        // Letters a to z repeat, so no message holds a newline and the file can separate messages
        // by newline.
        for (int i = 0; i < length; i++)
            message[static_cast<size_t>(i)] = static_cast<char>('a' + i % 26);
        // The script splits on newline and drops the empty piece after the last one with [:-1].
        messages += message + "\n";
        // Pieces of 5 make block ends fall inside a write.
        md5.push_back(Digest<YMD5Stream>(message, 5).ToStdString());
        ripemd.push_back(Digest<YRIPEMDStream>(message, 5).ToStdString());
    }
    const std::string in = folder.File("messages.txt");
    const std::string out = folder.File("digests.txt");
    WriteFileBytes(in, ToBytes(messages));
    const char* script = "import hashlib, sys\n"
                         "def digest(name, data):\n"
                         "    try:\n"
                         "        return hashlib.new(name, data).hexdigest().upper()\n"
                         "    except ValueError:\n"
                         "        return '-'\n"
                         "lines = open(sys.argv[1], 'rb').read().split(b'\\n')[:-1]\n"
                         "open(sys.argv[2], 'w').write(''.join(digest('md5', m) + ' ' + digest('ripemd160', m) + '\\n' "
                         "for m in lines))\n";
    WriteFileBytes(folder.File("digest.py"), ToBytes(script));
    // The script writes one line per message, in order, holding the MD5 and the RIPEMD-160 digest
    // separated by a space.
    ASSERT_EQ(RunCommand("python3 '" + folder.File("digest.py") + "' '" + in + "' '" + out + "'"), 0);
    std::istringstream answers(ToText(ReadFileBytes(out)));
    for (size_t i = 0; i < md5.size(); i++)
    {
        std::string expectedMD5;
        std::string expectedRipemd;
        // Reads the two whitespace-separated words of the next message's line.
        answers >> expectedMD5 >> expectedRipemd;
        EXPECT_EQ(md5[i], expectedMD5) << lengths[i];
        // A "-" means this Python has no RIPEMD-160, and only MD5 is checked for that length.
        if (expectedRipemd != "-")
        {
            EXPECT_EQ(ripemd[i], expectedRipemd) << lengths[i];
        }
    }
}

TEST(YHashStream, ResetStartsANewMessage)
{
    for (bool md5 : {true, false})
    {
        // Held through the base class, so Write, Reset, Finish and the digest calls are reached
        // through YHashStream.
        std::unique_ptr<YHashStream> hash;
        if (md5)
            hash = std::make_unique<YMD5Stream>();
        else
            hash = std::make_unique<YRIPEMDStream>();
        hash->Write("garbage", 7);
        // Reset drops the "garbage" bytes, so the digest must equal the one for "abc" alone in the
        // table above.
        hash->Reset();
        hash->Write("abc", 3);
        hash->Finish();
        EXPECT_EQ(hash->GetHexDigest(),
                  md5 ? "900150983CD24FB0D6963F7D28E17F72" : "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC");
        // 16 bytes for the 128-bit MD5, 20 for the 160-bit RIPEMD-160.
        EXPECT_EQ(hash->GetDigestSize(), md5 ? 16 : 20);
        YMemoryStream digest;
        hash->WriteDigest(digest);
        // WriteDigest writes the raw digest bytes, so the memory stream's size equals
        // GetDigestSize.
        EXPECT_EQ(digest.GetSize(), hash->GetDigestSize());
    }
}

TEST(YHashStream, TextHelpers)
{
    EXPECT_EQ(YMD5Stream::HashText("abc"), "900150983CD24FB0D6963F7D28E17F72");
    YString accented("abc");
    // HashText must hash this trailing 0xE9 character as the plain letter 'e', so the result
    // equals the digest of "abce".
    accented += static_cast<unsigned short>(0xE9);
    EXPECT_EQ(YMD5Stream::HashText(accented), YMD5Stream::HashText("abce"));

    YMemoryStream digest;
    YRIPEMDStream::HashTextToStream("abc", digest);
    YRIPEMDStream expected;
    // The expected input is the bytes 3 and 0 followed by the three characters, so
    // HashTextToStream hashes the text after a length prefix.
    const unsigned char shortForm[] = {3, 0, 'a', 'b', 'c'};
    expected.Write(shortForm, sizeof shortForm);
    expected.Finish();
    // The raw digest written to the memory stream is read back as hex text to compare with
    // GetHexDigest.
    EXPECT_EQ(digest.ReadHexText(true), expected.GetHexDigest());
}

TEST(YHashStream, ReadingIsAMissingService)
{
    YMD5Stream hash;
    char byte;
    // A hash stream only takes input; reading throws with error code 1.
    ExpectYException([&] { hash.Read(&byte, 1); }, "Service \"read from stream\" is not implemented.", 1);
}

} // namespace
