/*
 * Gathers written bytes in Block until BlockSize of them are present, then hands each full block
 * to ProcessBlock; Fill counts the bytes waiting. A subclass sets the size with SetBlockSize.
 */
#include "streams/hash/YHashStream.h"

#include "streams/memory/YMemoryStream.h"

#include <cstring>

YHashStream::~YHashStream() = default;

void YHashStream::Write(const void* bytes, int count)
{
    if (BlockSize <= 0)
        YThrowTranslated("Cryptographic hash stream has not been initialized.");
    const unsigned char* input = static_cast<const unsigned char*>(bytes);
    // With block 64 and Fill 60, writing 10 bytes: 4 complete the block, which is processed, and 6
    // remain, leaving Fill 6. A block filled exactly is processed at once, so Fill stays below
    // BlockSize.
    while (count >= BlockSize - Fill)
    {
        const int piece = BlockSize - Fill;
        std::memcpy(Block.get() + Fill, input, static_cast<size_t>(piece));
        ProcessBlock(Block.get());
        input += piece;
        count -= piece;
        Fill = 0;
    }
    if (count > 0)
    {
        std::memcpy(Block.get() + Fill, input, static_cast<size_t>(count));
        Fill += count;
    }
}

void YHashStream::Reset()
{
    Fill = 0;
}

void YHashStream::Finish()
{
    if (Fill <= 0)
        return;
    std::memset(Block.get() + Fill, 0, static_cast<size_t>(BlockSize - Fill));
    ProcessBlock(Block.get());
    Fill = 0;
}

YString YHashStream::GetHexDigest()
{
    YMemoryStream digest;
    WriteDigest(digest);
    return digest.ReadHexText(true);
}

void YHashStream::ProcessBlock(const unsigned char*) {}

void YHashStream::SetBlockSize(int n)
{
    if (n != BlockSize)
    {
        Block.reset(n > 0 ? new unsigned char[static_cast<size_t>(n)] : nullptr);
        BlockSize = n > 0 ? n : 0;
    }
    Fill = 0;
}
