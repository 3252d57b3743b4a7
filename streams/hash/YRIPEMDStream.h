// RIPEMD-160 over the bytes written to the stream; the digest is 20 bytes. The base gathers
// the bytes into 64-byte blocks.
#pragma once

#include "streams/hash/YHashStream.h"

#include <cstdint>

class YRIPEMDStream : public YHashStream
{
public:
    YRIPEMDStream();

    void Reset() override;
    void Finish() override;
    void WriteDigest(YStream& target) override;
    int GetDigestSize() const override { return 20; }

    // Digests the text in its short-string form (a 16-bit byte count and the UTF-8 bytes) and
    // writes the 20 digest bytes to the target.
    static void HashTextToStream(const YString& text, YStream& target);

protected:
    void ProcessBlock(const unsigned char* block) override;

private:
    void Compress(const std::uint32_t* words);
    void AddToByteCount(std::uint32_t count);

    std::uint32_t State[5];
    std::uint32_t ByteCount[2]; // low word, high word
};
