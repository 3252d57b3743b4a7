// bzip2 compression into a target stream, or decompression out of a source stream (the large
// resource library's compressed index and resources). Init's quality 1-100 maps to the block size
// (quality - 1) / 10 (in 100 000 bytes), clamped to 1..9; the system passes 100. Close on an
// unfinished compressor throws "BZIP2 stream has not been terminated.".
#pragma once

#include "streams/compression/YCompressionStream.h"

#include <memory>

class YBZIPStream : public YCompressionStream
{
public:
    YBZIPStream();
    ~YBZIPStream() override;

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
    static constexpr int InputSize = 4096;
    static constexpr int OutputSize = 16384;

    struct Engine; // the library's stream record
    std::unique_ptr<Engine> State;
    unsigned char Input[InputSize];
    unsigned char Output[OutputSize];
};
