// bzip2 compression into a target stream, or decompression out of a source stream (the large
// resource library's compressed index and resources). The target is not owned. A compressing
// stream must be finished (Finish) before it is closed; closing an unfinished one throws.
#pragma once

#include "streams/YStream.h"

#include <memory>

class YBZIPStream : public YStream {
public:
    YBZIPStream();
    ~YBZIPStream() override;
    YBZIPStream(const YBZIPStream&) = delete;
    YBZIPStream& operator=(const YBZIPStream&) = delete;

    // Closes first, then prepares one direction over target. quality 1-100 maps to the block
    // size (quality - 1) / 10 (in 100 000 bytes), clamped to 1..9; the system passes 100.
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

    // Ends a decompressor; an unfinished compressor throws "BZIP2 stream has not been terminated.".
    virtual void Close();
    // Writes the rest of the compressed data and ends the compressor.
    virtual void Finish();

    bool IsCompressing() const { return Compressing; }

private:
    static constexpr int InputSize = 4096;
    static constexpr int OutputSize = 16384;

    void ReleaseState();
    void RequireState(bool compressing);

    bool Compressing = false;
    bool Ended = false;
    YStream* Target = nullptr;
    struct Engine; // the library's stream record
    std::unique_ptr<Engine> State;
    std::int64_t Total = 0;
    char Input[InputSize];
    char Output[OutputSize];
};
