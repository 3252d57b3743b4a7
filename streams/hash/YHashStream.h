// The base of the write-only streams that digest every byte written to them. It gathers the
// bytes into blocks of a fixed size and hands each full block to the algorithm. Use: construct
// (or Reset), Write any number of times, Finish once, then WriteDigest or GetHexDigest.
#pragma once

#include "streams/YStream.h"

#include <memory>

class YHashStream : public YStream
{
public:
    ~YHashStream() override;

    // Appends to the digest; a stream without a block size throws
    // "Cryptographic hash stream has not been initialized.".
    void Write(const void* bytes, int count) override;

    // Starts a new message.
    virtual void Reset();
    // Ends the message; base: zero-pads a partial block and processes it.
    virtual void Finish();
    // Writes the digest bytes of a finished message into the target.
    virtual void WriteDigest(YStream& target) = 0;
    virtual int GetDigestSize() const = 0;

    // The digest of a finished message as upper-case hexadecimal text, two digits per byte.
    // Neither finishes nor resets the stream.
    YString GetHexDigest();

protected:
    YHashStream() = default;

    // One full block of the block size.
    virtual void ProcessBlock(const unsigned char* block);
    // A block buffer of n bytes (none for n <= 0); the fill becomes 0.
    void SetBlockSize(int n);

    int BlockSize = 0;
    int Fill = 0;
    std::unique_ptr<unsigned char[]> Block;
};
