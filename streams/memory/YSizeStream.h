// A window of a fixed size at a fixed start over another stream: reads and writes stop at the
// window's end and positions count from its start. The window may own its inner stream.
#pragma once

#include "streams/YStream.h"

#include <memory>

class YSizeStream : public YStream
{
public:
    // start: the inner stream's position of the window's first byte. With ownsInner set the
    // window deletes the inner stream. A window that is not seekable refuses every Seek.
    YSizeStream(YStream* inner, bool ownsInner, bool seekable, std::int64_t start, std::int64_t size);
    ~YSizeStream() override;
    YSizeStream(const YSizeStream&) = delete;
    YSizeStream& operator=(const YSizeStream&) = delete;

    YStream* GetSubStream() override { return Inner; }
    // Writes what fits; more than fits throws after the part that fits was written.
    void Write(const void* bytes, int count) override;
    int Read(void* buffer, int count) override;
    void Seek(std::int64_t offset, int origin) override;
    std::int64_t GetPosition() override { return Position; }
    void Flush() override;
    bool IsEndOfStream() override { return Position == Size; }
    std::int64_t GetSize() override { return Size; }
    bool IsOpen() override { return Inner != nullptr; }

private:
    YStream& GetInner();

    YStream* Inner;
    bool OwnsInner;
    bool Seekable;
    std::int64_t Start;
    std::int64_t Position = 0; // relative to Start, 0 <= Position <= Size
    std::int64_t Size;
};

// The window through which one resource of a large resource library is read. It may own a file
// stream opened for this window alone; that stream goes before an owned inner stream (which may
// be a decompressor reading from it).
class YLargeResourceLibraryStream : public YSizeStream
{
public:
    YLargeResourceLibraryStream(std::unique_ptr<YStream> ownFile, YStream* inner, bool ownsInner, std::int64_t start,
                                std::int64_t size);
    ~YLargeResourceLibraryStream() override;

private:
    std::unique_ptr<YStream> OwnFile;
};
