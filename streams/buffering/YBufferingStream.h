// The base of the block cipher streams: bytes written are cut into input-side blocks of P bytes,
// each encoded by the subclass into an output-side block of S bytes for the target stream;
// reading runs the other way. A block processor (owned) prepares every block before and after
// the subclass's coding: chaining and the treatment of the last, incomplete block live there.
// The target is not owned. A stream is either written or read, not both.
#pragma once

#include "streams/YStream.h"

#include <memory>
#include <vector>

class YBufferingStream : public YStream
{
public:
    // Prepares blocks around the subclass's coding. The base processor pads the last block
    // with zero bytes and chains nothing.
    class BlockModificationProcessor
    {
    public:
        virtual ~BlockModificationProcessor() = default;
        // Block sizes: P input side (plain), S output side (coded).
        virtual void Init(int inputSize, int outputSize);
        // Before encoding count valid bytes; false stores the count bytes unencoded.
        virtual bool BeforeEncode(unsigned char* block, int count);
        virtual void AfterEncode(unsigned char* outputBlock);
        // Before decoding count bytes read; false delivers them as they stand (a tail).
        virtual bool BeforeDecode(unsigned char* outputBlock, int count);
        virtual void AfterDecode(unsigned char* block);

    protected:
        int InputSize = 0;
        int OutputSize = 0;
    };

    // Cipher block chaining without an initialisation vector: each stored block is
    // E(plain XOR previous stored block); an incomplete last block is XORed with the last full
    // plain block and stored unencoded. One processor serves one direction.
    class CBCBlockModification : public BlockModificationProcessor
    {
    public:
        void Init(int inputSize, int outputSize) override;
        bool BeforeEncode(unsigned char* block, int count) override;
        void AfterEncode(unsigned char* outputBlock) override;
        bool BeforeDecode(unsigned char* outputBlock, int count) override;
        void AfterDecode(unsigned char* block) override;

    private:
        int ChainSize = 0;                // min(P, S)
        std::vector<unsigned char> Chain; // C: the last stored block
        std::vector<unsigned char> Last;  // L: the last full plain block
    };

    // writing: 1 when the stream will be written, 0 when read (kept for the subclasses).
    YBufferingStream(YStream* target, int writing);
    ~YBufferingStream() override;
    YBufferingStream(const YBufferingStream&) = delete;
    YBufferingStream& operator=(const YBufferingStream&) = delete;

    void Write(const void* bytes, int count) override;
    int Read(void* buffer, int count) override;
    // Writes the pending last block through the processor; destruction does not.
    virtual void Finish();
    virtual void EncodeBlock(const unsigned char* input, unsigned char* output) = 0;
    virtual void DecodeBlock(const unsigned char* output, unsigned char* input) = 0;

    // Takes ownership of the processor; none installs a base processor.
    void SetBlockModification(std::unique_ptr<BlockModificationProcessor> processor);
    // Sizes both blocks, resets the counters and initialises the processor.
    void SetBlockSizes(int inputSize, int outputSize);

protected:
    YStream* Target;
    int Writing;

private:
    void RequireInitialised() const;
    BlockModificationProcessor& GetProcessor();
    void EncodeAndWrite();
    // Reads up to S bytes into the output-side block, gathering short pieces; returns the count.
    int ReadOutputBlock();

    std::vector<unsigned char> InputBlock;  // P bytes
    std::vector<unsigned char> OutputBlock; // S bytes
    int Fill = 0;                           // writing: bytes in the input-side block; reading: read position in it
    int TailPosition = 0;                   // reading: read position in an unencoded tail block
    int TailLength = 0;
    std::unique_ptr<BlockModificationProcessor> Processor;
};
