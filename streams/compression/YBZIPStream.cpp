/*
 * Supplies the bzip2 engine to YCompressionStream. StartEngine initialises a bz_stream for one
 * direction, and the setters point it at the areas the base class passes. Each pass runs
 * BZ2_bzCompress or BZ2_bzDecompress once and tells the base loop whether to continue. The record
 * exists only between StartEngine and EndEngine, and HasEngine reflects whether it is there.
 */
#include "streams/compression/YBZIPStream.h"

#include "streams/YStreamErrors.h"

#include <algorithm>
#include <bzlib.h>

struct YBZIPStream::Engine : bz_stream
{
    // Value-initialises the record, leaving the allocator fields null so that bzlib uses its
    // default allocator.
    Engine() : bz_stream() {}
};

YBZIPStream::YBZIPStream()
    : YCompressionStream("BZIP2 stream has not been terminated.", Input, InputSize, Output, OutputSize)
{
}

YBZIPStream::~YBZIPStream()
{
    // An unfinished compressor is dropped without writing its rest.
    EndEngine();
}

void YBZIPStream::StartEngine(bool compress, int quality)
{
    auto state = std::make_unique<Engine>();
    if (compress)
    {
        // For example, quality 100 gives 99 / 10 = 9, while quality 1 gives 0, which is clamped up
        // to 1.
        int blockSize = std::clamp((quality - 1) / 10, 1, 9);
        if (BZ2_bzCompressInit(state.get(), blockSize, 0, 30) != BZ_OK)
            YThrowStreamError("Could not initialize deflating.", YErrorStreamOpen);
    }
    else
    {
        if (BZ2_bzDecompressInit(state.get(), 0, 0) != BZ_OK)
            YThrowStreamError("Could not initialize inflating.", YErrorStreamOpen);
    }
    // The record is stored only after init succeeds, so a failed init leaves no engine for
    // EndEngine to end.
    State = std::move(state);
}

void YBZIPStream::EndEngine()
{
    if (!State)
        return;
    if (IsCompressing())
        BZ2_bzCompressEnd(State.get());
    else
        BZ2_bzDecompressEnd(State.get());
    State.reset();
}

void YBZIPStream::SetEngineInput(const void* bytes, int count)
{
    State->next_in = static_cast<char*>(const_cast<void*>(bytes));
    State->avail_in = static_cast<unsigned int>(count);
}

int YBZIPStream::EngineInputLeft() const
{
    return static_cast<int>(State->avail_in);
}

void YBZIPStream::SetEngineOutput(void* area, int count)
{
    State->next_out = static_cast<char*>(area);
    State->avail_out = static_cast<unsigned int>(count);
}

int YBZIPStream::EngineOutputLeft() const
{
    return static_cast<int>(State->avail_out);
}

bool YBZIPStream::CompressPass(bool finish)
{
    int result = BZ2_bzCompress(State.get(), finish ? BZ_FINISH : BZ_RUN);
    if (result < 0)
        YThrowStreamError("Data could not be compressed.", finish ? YErrorGeneral : YErrorStreamData);
    // Finishing repeats until the library reports the stream end, and running repeats while input
    // is still unconsumed.
    return finish ? result != BZ_STREAM_END : State->avail_in > 0;
}

bool YBZIPStream::DecompressPass()
{
    int result = BZ2_bzDecompress(State.get());
    if (result < 0)
        YThrowStreamError("Source compressed stream has invalid content.", YErrorStreamData);
    return result == BZ_STREAM_END;
}
