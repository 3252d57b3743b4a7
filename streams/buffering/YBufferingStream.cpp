/*
 * Collects written bytes into fixed input blocks, encodes each full block into an output block and
 * writes it to the target; reading gathers output blocks from the target and decodes them.
 * EncodeBlock and DecodeBlock do the transform, and a BlockModificationProcessor hooks in before
 * and after it. SetBlockSizes must run first, since Write, Read and Finish throw otherwise. Finish
 * sends out a partial last block. Fill serves both directions: the buffered input bytes when
 * writing and the delivered part of the last decoded block when reading.
 */
#include "streams/buffering/YBufferingStream.h"

#include "streams/YStreamErrors.h"

#include <algorithm>
#include <cstring>

void YBufferingStream::BlockModificationProcessor::Init(int inputSize, int outputSize)
{
    InputSize = inputSize;
    OutputSize = outputSize;
}

bool YBufferingStream::BlockModificationProcessor::BeforeEncode(unsigned char* block, int count)
{
    // The default pads a short block with zeros and encodes it full size: for 5 bytes in a block
    // of 8, bytes 5 to 7 become 0.
    if (count < InputSize)
        std::memset(block + count, 0, static_cast<size_t>(InputSize - count));
    return true;
}

void YBufferingStream::BlockModificationProcessor::AfterEncode(unsigned char*) {}

bool YBufferingStream::BlockModificationProcessor::BeforeDecode(unsigned char*, int)
{
    return true;
}

void YBufferingStream::BlockModificationProcessor::AfterDecode(unsigned char*) {}

void YBufferingStream::CBCBlockModification::Init(int inputSize, int outputSize)
{
    BlockModificationProcessor::Init(inputSize, outputSize);
    // When the two sizes differ, the chain covers only the bytes both blocks have.
    ChainSize = std::min(inputSize, outputSize);
    Chain.assign(static_cast<size_t>(ChainSize), 0);
    Last.assign(static_cast<size_t>(ChainSize), 0);
}

bool YBufferingStream::CBCBlockModification::BeforeEncode(unsigned char* block, int count)
{
    // A short last block is not encoded: it is XORed with the previous plaintext block, and false
    // tells Finish to write it at its own length.
    if (count < InputSize)
    {
        for (int i = 0; i < count && i < ChainSize; ++i)
            block[i] ^= Last[i];
        return false;
    }
    for (int i = 0; i < ChainSize; ++i)
    {
        // Keeps the plaintext from before chaining, for the XOR of a later short tail.
        Last[i] = block[i];
        block[i] ^= Chain[i];
    }
    return true;
}

void YBufferingStream::CBCBlockModification::AfterEncode(unsigned char* outputBlock)
{
    // The encoded block becomes the chain for the next one, so each block depends on every block
    // before it.
    std::memcpy(Chain.data(), outputBlock, static_cast<size_t>(ChainSize));
}

bool YBufferingStream::CBCBlockModification::BeforeDecode(unsigned char* outputBlock, int count)
{
    // Mirrors the encoding tail: after AfterDecode, Last holds the previous plaintext block.
    if (count < OutputSize)
    {
        for (int i = 0; i < count && i < ChainSize; ++i)
            outputBlock[i] ^= Last[i];
        return false;
    }
    // The raw block waits in Last until AfterDecode moves it into Chain.
    std::memcpy(Last.data(), outputBlock, static_cast<size_t>(ChainSize));
    return true;
}

void YBufferingStream::CBCBlockModification::AfterDecode(unsigned char* block)
{
    for (int i = 0; i < ChainSize; ++i)
    {
        // Undoes the chaining; the raw block saved in Last becomes the next chain, and the
        // plaintext takes its place in Last.
        unsigned char plain = block[i] ^ Chain[i];
        block[i] = plain;
        Chain[i] = Last[i];
        Last[i] = plain;
    }
}

YBufferingStream::YBufferingStream(YStream* target, int writing) : Target(target), Writing(writing) {}

YBufferingStream::~YBufferingStream() = default;

void YBufferingStream::SetBlockModification(std::unique_ptr<BlockModificationProcessor> processor)
{
    // Null brings back the default zero-padding processor. Init runs here only once block sizes
    // exist; otherwise SetBlockSizes does it later.
    Processor = processor ? std::move(processor) : std::make_unique<BlockModificationProcessor>();
    if (!InputBlock.empty() && !OutputBlock.empty())
        Processor->Init(static_cast<int>(InputBlock.size()), static_cast<int>(OutputBlock.size()));
}

void YBufferingStream::SetBlockSizes(int inputSize, int outputSize)
{
    // Negative sizes give empty blocks, which RequireInitialised then rejects.
    InputBlock.assign(static_cast<size_t>(std::max(inputSize, 0)), 0);
    OutputBlock.assign(static_cast<size_t>(std::max(outputSize, 0)), 0);
    Fill = 0;
    TailPosition = 0;
    TailLength = 0;
    GetProcessor().Init(inputSize, outputSize);
}

void YBufferingStream::Write(const void* bytes, int count)
{
    RequireInitialised();
    const unsigned char* source = static_cast<const unsigned char*>(bytes);
    const int blockSize = static_cast<int>(InputBlock.size());
    // A write that exactly fills the block encodes it at once: with block 8, Fill 3 and count 5,
    // one block goes out and Fill returns to 0.
    while (count >= blockSize - Fill)
    {
        int piece = blockSize - Fill;
        std::memcpy(InputBlock.data() + Fill, source, static_cast<size_t>(piece));
        // The return value is ignored here because a full block is always encoded.
        GetProcessor().BeforeEncode(InputBlock.data(), blockSize);
        EncodeAndWrite();
        source += piece;
        count -= piece;
        Fill = 0;
    }
    if (count > 0)
    {
        std::memcpy(InputBlock.data() + Fill, source, static_cast<size_t>(count));
        Fill += count;
    }
}

void YBufferingStream::Finish()
{
    RequireInitialised();
    if (Fill > 0)
    {
        // False means the processor treated the tail itself, so it goes out unencoded at its real
        // length.
        if (GetProcessor().BeforeEncode(InputBlock.data(), Fill))
            EncodeAndWrite();
        else
            Target->Write(InputBlock.data(), Fill);
    }
    Fill = 0;
    TailPosition = 0;
}

int YBufferingStream::Read(void* buffer, int count)
{
    RequireInitialised();
    if (count <= 0)
        return 0;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    const int blockSize = static_cast<int>(InputBlock.size());
    int delivered = 0;

    // The rest of the block decoded last time.
    if (Fill > 0)
    {
        // Fill counts the decoded bytes already handed out: with block 8, Fill 3 and count 10,
        // bytes 3 to 7 go out, then fresh blocks follow.
        int n = std::min(count, blockSize - Fill);
        std::memcpy(out, InputBlock.data() + Fill, static_cast<size_t>(n));
        if (n == count)
        {
            Fill += n;
            return count;
        }
        delivered = n;
        Fill = 0;
    }
    // The rest of an unencoded tail.
    if (TailPosition > 0)
    {
        int n = std::min(count - delivered, TailLength - TailPosition);
        std::memcpy(out + delivered, OutputBlock.data() + TailPosition, static_cast<size_t>(n));
        if (delivered + n == count)
        {
            TailPosition += n;
            return count;
        }
        delivered += n;
        TailPosition = 0;
    }
    // Fresh blocks from the target.
    while (delivered < count)
    {
        int got = ReadOutputBlock();
        if (got == 0)
            return delivered;
        int remaining = count - delivered;
        // False marks an unencoded tail, copied as it stands, whose remainder later reads take
        // through TailPosition.
        if (GetProcessor().BeforeDecode(OutputBlock.data(), got))
        {
            DecodeBlock(OutputBlock.data(), InputBlock.data());
            GetProcessor().AfterDecode(InputBlock.data());
            int n = std::min(remaining, blockSize);
            std::memcpy(out + delivered, InputBlock.data(), static_cast<size_t>(n));
            delivered += n;
            // Fill may reach the block size, and the next Read then delivers nothing from it and
            // resets it to 0.
            Fill = n;
            TailPosition = 0;
        }
        else
        {
            TailLength = got;
            int n = std::min(remaining, got);
            std::memcpy(out + delivered, OutputBlock.data(), static_cast<size_t>(n));
            delivered += n;
            TailPosition = n;
            Fill = 0;
        }
    }
    // The loop ends only once count bytes are delivered, so a short result happens only at the end
    // of the target.
    return count;
}

void YBufferingStream::RequireInitialised() const
{
    if (InputBlock.empty() || OutputBlock.empty() || !Target)
        YThrowStreamError("Buffering stream has not been initialized.", YErrorStreamNotOpen);
}

YBufferingStream::BlockModificationProcessor& YBufferingStream::GetProcessor()
{
    // Created lazily, so a stream without SetBlockModification still gets zero padding.
    if (!Processor)
        Processor = std::make_unique<BlockModificationProcessor>();
    return *Processor;
}

void YBufferingStream::EncodeAndWrite()
{
    EncodeBlock(InputBlock.data(), OutputBlock.data());
    GetProcessor().AfterEncode(OutputBlock.data());
    Target->Write(OutputBlock.data(), static_cast<int>(OutputBlock.size()));
}

int YBufferingStream::ReadOutputBlock()
{
    const int blockSize = static_cast<int>(OutputBlock.size());
    int got = 0;
    while (got < blockSize)
    {
        // The target may deliver a block in several pieces, so reading repeats until the block is
        // full or a read returns nothing.
        int n = Target->Read(OutputBlock.data() + got, blockSize - got);
        if (n <= 0)
            break;
        got += n;
    }
    // A short last block is decoded over zeros, never over the previous block's bytes.
    if (got > 0 && got < blockSize)
        std::memset(OutputBlock.data() + got, 0, static_cast<size_t>(blockSize - got));
    return got;
}
