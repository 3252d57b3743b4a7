// A read-only view of another stream that delivers at most a limit of bytes: a read that would
// pass it throws "The data are larger than {0} bytes." (code 256), so that a document, a state
// or an inflated stream is never read without bound. The inner stream is not owned.
#pragma once

#include "streams/YStream.h"

class YLimitStream : public YStream
{
public:
    YLimitStream(YStream& inner, std::int64_t limit);
    YLimitStream(const YLimitStream&) = delete;
    YLimitStream& operator=(const YLimitStream&) = delete;

    YStream* GetSubStream() override { return &Inner; }
    int Read(void* buffer, int count) override;
    // Bytes delivered so far.
    std::int64_t GetPosition() override { return Delivered; }
    bool IsEndOfStream() override { return Inner.IsEndOfStream(); }
    bool IsOpen() override { return Inner.IsOpen(); }

    std::int64_t GetLimit() const { return Limit; }

private:
    YStream& Inner;
    std::int64_t Limit;
    std::int64_t Delivered = 0;
};
