/*
 * Supplies the zlib engine to YCompressionStream, using 4096-byte input and output areas.
 * StartEngine initialises a z_stream for deflate or inflate, and the setters point it at the areas
 * the base class passes. Each pass runs deflate or inflate once and tells the base loop whether to
 * continue.
 */
#include "streams/compression/YZLibStream.h"

#include "streams/YStreamErrors.h"

#include <algorithm>
#include <zlib.h>

YZLibStream::YZLibStream()
    : YCompressionStream("ZLIB stream has not been terminated.", Input, AreaSize, Output, AreaSize)
{
}

YZLibStream::~YZLibStream()
{
    // An unfinished compressor is dropped without writing its rest.
    EndEngine();
}

bool YZLibStream::IsEndOfStream()
{
    // A decompressor that has no engine also counts as ended.
    if (!IsCompressing())
        return IsEnded() || !State;
    return GetTarget() ? GetTarget()->IsEndOfStream() : true;
}

void YZLibStream::StartEngine(bool compress, int quality)
{
    // make_unique value-initialises the record, so zalloc, zfree and opaque are null and zlib uses
    // its default allocator.
    auto state = std::make_unique<z_stream_s>();
    if (compress)
    {
        // For example, quality 100 gives level 9, and quality 1 gives level 0, which means no
        // compression.
        int level = std::clamp((quality - 1) / 10, 0, 9);
        if (deflateInit(state.get(), level) != Z_OK)
            YThrowStreamError("Could not initialize deflating.", YErrorStreamOpen);
    }
    else
    {
        if (inflateInit(state.get()) != Z_OK)
            YThrowStreamError("Could not initialize inflating.", YErrorStreamOpen);
    }
    State = std::move(state);
}

void YZLibStream::EndEngine()
{
    if (!State)
        return;
    if (IsCompressing())
        deflateEnd(State.get());
    else
        inflateEnd(State.get());
    State.reset();
}

void YZLibStream::SetEngineInput(const void* bytes, int count)
{
    State->next_in = static_cast<Bytef*>(const_cast<void*>(bytes));
    State->avail_in = static_cast<uInt>(count);
}

int YZLibStream::EngineInputLeft() const
{
    return static_cast<int>(State->avail_in);
}

void YZLibStream::SetEngineOutput(void* area, int count)
{
    State->next_out = static_cast<Bytef*>(area);
    State->avail_out = static_cast<uInt>(count);
}

int YZLibStream::EngineOutputLeft() const
{
    return static_cast<int>(State->avail_out);
}

bool YZLibStream::CompressPass(bool finish)
{
    if (!finish)
    {
        deflate(State.get(), Z_NO_FLUSH);
        // A full output area means more compressed data may be waiting, so the base loop runs
        // another pass.
        return State->avail_out == 0;
    }
    int result = deflate(State.get(), Z_FINISH);
    return State->avail_out == 0 && result != Z_STREAM_END;
}

bool YZLibStream::DecompressPass()
{
    // Results other than these three, such as Z_BUF_ERROR, do not throw; Read's loop then refills
    // the input or stops on a full buffer.
    int result = inflate(State.get(), Z_SYNC_FLUSH);
    if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR)
        YThrowStreamError("Source compressed stream has invalid content.", YErrorStreamData);
    return result == Z_STREAM_END;
}
