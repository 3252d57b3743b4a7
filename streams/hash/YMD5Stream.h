// MD5 (RFC 1321) over the bytes written to the stream; the digest is 16 bytes. It keeps its own
// 64-byte block instead of the base's buffer.
#pragma once

#include "streams/hash/YHashStream.h"

#include <cstdint>

class YMD5Stream : public YHashStream
{
public:
    YMD5Stream();

    void Write(const void* bytes, int count) override;
    void Reset() override;
    void Finish() override;
    void WriteDigest(YStream& target) override;
    int GetDigestSize() const override { return 16; }

    // The MD5 of the text's 8-bit form (YString::ToCHARBuffer) as 32 upper-case hex digits.
    static YString HashText(const YString& text);

private:
    void Transform(const unsigned char* block);

    std::uint32_t BitCount[2]; // low word, high word
    unsigned char Buffer[64];
    std::uint32_t State[4];
};
