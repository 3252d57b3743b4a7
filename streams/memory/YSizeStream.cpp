/*
 * Confines reads, writes and seeks on an inner stream to a window of Size bytes that starts at the
 * inner position Start, with Position counted from Start. Seek is the only method that moves the
 * inner stream; Read and Write pass straight through to the inner stream at its current position.
 */
#include "streams/memory/YSizeStream.h"

#include "streams/YStreamErrors.h"

#include <algorithm>

// A negative size is taken as 0, which gives an empty window.
YSizeStream::YSizeStream(YStream* inner, bool ownsInner, bool seekable, std::int64_t start, std::int64_t size)
    : Inner(inner), OwnsInner(ownsInner), Seekable(seekable), Start(start), Size(std::max<std::int64_t>(size, 0))
{
}

YSizeStream::~YSizeStream()
{
    if (OwnsInner)
        delete Inner;
}

void YSizeStream::Write(const void* bytes, int count)
{
    // This is the part that still fits. For example, Size 100, Position 90 and count 20 give n =
    // 10. A negative count gives 0 and no error.
    int n = static_cast<int>(std::clamp<std::int64_t>(Size - Position, 0, std::max(count, 0)));
    if (n > 0)
    {
        GetInner().Write(bytes, n);
        Position += n;
    }
    if (n < count)
        YThrowStreamError("The stream cannot be written, because its size is out of range.", YErrorStreamData);
}

int YSizeStream::Read(void* buffer, int count)
{
    int n = static_cast<int>(std::clamp<std::int64_t>(Size - Position, 0, std::max(count, 0)));
    // At the window's end Read returns 0 without calling the inner stream.
    if (n == 0)
        return 0;
    int got = GetInner().Read(buffer, n);
    if (got > 0)
        Position += got;
    return got;
}

void YSizeStream::Seek(std::int64_t offset, int origin)
{
    if (!Seekable)
        YThrowStreamError("Seeking operation is forbidden for the size-stream.", YErrorStreamData);
    // Targets outside the window are pinned to its ends. With Size 100, an offset of 150 from the
    // start lands on 100, and the inner stream goes to Start + 100.
    std::int64_t target = std::clamp<std::int64_t>(SeekTarget(offset, origin, Position, Size), 0, Size);
    GetInner().Seek(Start + target, YSeekStart);
    Position = target;
}

YStream& YSizeStream::GetInner()
{
    if (!Inner)
        YThrowStreamError("The size-stream has no inner stream.", YErrorStreamNotOpen);
    return *Inner;
}

void YSizeStream::Flush()
{
    GetInner().Flush();
}

YLargeResourceLibraryStream::YLargeResourceLibraryStream(std::unique_ptr<YStream> ownFile, YStream* inner,
                                                         bool ownsInner, std::int64_t start, std::int64_t size)
    : YSizeStream(inner, ownsInner, true, start, size), OwnFile(std::move(ownFile))
{
}

YLargeResourceLibraryStream::~YLargeResourceLibraryStream()
{
    OwnFile.reset();
}
