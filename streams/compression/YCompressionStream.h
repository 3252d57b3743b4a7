// Common ground of the compression streams: one direction (compressing into a target, or
// decompressing out of a source) over a library engine supplied by the subclass. The target is not
// owned. A compressing stream must be finished (Finish) before it is closed; closing an unfinished
// one throws. Data move through fixed areas that the subclass owns and hands over at construction.
#pragma once

#include "streams/YStream.h"

class YCompressionStream : public YStream
{
public:
    YCompressionStream(const YCompressionStream&) = delete;
    YCompressionStream& operator=(const YCompressionStream&) = delete;

    // Closes first, then prepares one direction over target; quality (1-100) is the engine's.
    void Init(YStream* target, bool compress, int quality = 100);

    YStream* GetSubStream() override { return Target; }
    void Write(const void* bytes, int count) override;
    // Delivers decompressed bytes; 0 once the compressed data have ended.
    int Read(void* buffer, int count) override;
    // Uncompressed bytes passed through so far.
    std::int64_t GetPosition() override { return Total; }
    void Flush() override;
    // The decompressor reached the end of the compressed data.
    bool IsEndOfStream() override { return Ended; }

    // Ends a decompressor; an unfinished compressor throws the subclass's "not terminated" message.
    virtual void Close();
    // Writes the rest of the compressed data and ends the compressor.
    virtual void Finish();

    bool IsCompressing() const { return Compressing; }

protected:
    // unterminated: the message Close throws for an unfinished compressor. The areas belong to
    // the subclass and live as long as it does.
    YCompressionStream(const char* unterminated, unsigned char* input, int inputSize, unsigned char* output,
                       int outputSize);
    ~YCompressionStream() override = default;

    // The engine, supplied by the subclass. Start throws when the library refuses.
    virtual void StartEngine(bool compress, int quality) = 0;
    // Releases the engine without writing anything; nothing happens when there is none.
    virtual void EndEngine() = 0;
    virtual bool HasEngine() const = 0;
    virtual void SetEngineInput(const void* bytes, int count) = 0;
    virtual int EngineInputLeft() const = 0;
    virtual void SetEngineOutput(void* area, int count) = 0;
    virtual int EngineOutputLeft() const = 0;
    // One compressing pass into the output set last; true while another pass is needed.
    virtual bool CompressPass(bool finish) = 0;
    // One decompressing pass; true when the compressed data have ended.
    virtual bool DecompressPass() = 0;

    bool IsEnded() const { return Ended; }
    YStream* GetTarget() const { return Target; }

private:
    void RequireState(bool compressing);
    void CompressAll(bool finish);

    const char* const Unterminated;
    unsigned char* const Input;
    const int InputSize;
    unsigned char* const Output;
    const int OutputSize;
    bool Compressing = false;
    bool Ended = false; // decompressing: the end of the compressed data was reached
    YStream* Target = nullptr;
    std::int64_t Total = 0;
};
