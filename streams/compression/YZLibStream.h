// zlib (RFC 1950) compression into a target stream, or decompression out of a source stream.
// The target is not owned. A compressing stream must be finished (Finish) before it is closed;
// closing an unfinished one throws. Data move through fixed areas inside the object.
#pragma once

#include "streams/YStream.h"

#include <memory>

struct z_stream_s;

class YZLibStream : public YStream {
public:
    YZLibStream();
    ~YZLibStream() override;
    YZLibStream(const YZLibStream&) = delete;
    YZLibStream& operator=(const YZLibStream&) = delete;

    // Closes first, then prepares one direction over target. quality 1-100 maps to level
    // (quality - 1) / 10, clamped to 0..9; the system passes 100.
    void Init(YStream* target, bool compress, int quality = 100);

    YStream* GetSubStream() override { return Target; }
    void Write(const void* bytes, int count) override;
    // Delivers decompressed bytes; 0 once the compressed data have ended.
    int Read(void* buffer, int count) override;
    // Uncompressed bytes passed through so far.
    std::int64_t GetPosition() override { return Total; }
    void Flush() override;
    // Decompressing: the compressed data have ended. Compressing: the target's answer.
    bool IsEndOfStream() override;

    // Ends a decompressor; an unfinished compressor throws "ZLIB stream has not been terminated.".
    virtual void Close();
    // Writes the rest of the compressed data and ends the compressor.
    virtual void Finish();

    bool IsCompressing() const { return Compressing; }

private:
    static constexpr int AreaSize = 4096;

    void ReleaseState();
    void RequireState(bool compressing);

    bool Compressing = false;
    bool Ended = false; // decompressing: the end of the compressed data was reached
    YStream* Target = nullptr;
    std::unique_ptr<z_stream_s> State;
    std::int64_t Total = 0;
    unsigned char Input[AreaSize];
    unsigned char Output[AreaSize];
};
