// zlib (RFC 1950) compression into a target stream, or decompression out of a source stream.
// Init's quality 1-100 maps to level (quality - 1) / 10, clamped to 0..9; the system passes 100.
// Close on an unfinished compressor throws "ZLIB stream has not been terminated.".
#pragma once

#include "streams/compression/YCompressionStream.h"

#include <memory>

struct z_stream_s;

class YZLibStream : public YCompressionStream
{
public:
    YZLibStream();
    ~YZLibStream() override;

    // Decompressing: the compressed data have ended. Compressing: the target's answer.
    bool IsEndOfStream() override;

protected:
    void StartEngine(bool compress, int quality) override;
    void EndEngine() override;
    bool HasEngine() const override { return State != nullptr; }
    void SetEngineInput(const void* bytes, int count) override;
    int EngineInputLeft() const override;
    void SetEngineOutput(void* area, int count) override;
    int EngineOutputLeft() const override;
    bool CompressPass(bool finish) override;
    bool DecompressPass() override;

private:
    static constexpr int AreaSize = 4096;

    std::unique_ptr<z_stream_s> State;
    unsigned char Input[AreaSize];
    unsigned char Output[AreaSize];
};
