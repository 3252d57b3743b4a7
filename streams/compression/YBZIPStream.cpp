#include "streams/compression/YBZIPStream.h"

#include "streams/YStreamErrors.h"

#include <algorithm>
#include <bzlib.h>

struct YBZIPStream::Engine : bz_stream {
    Engine() : bz_stream() {}
};

YBZIPStream::YBZIPStream() = default;

YBZIPStream::~YBZIPStream()
{
    // An unfinished compressor is dropped without writing its rest.
    ReleaseState();
}

void YBZIPStream::Init(YStream* target, bool compress, int quality)
{
    Close();
    Compressing = compress;
    Target = target;
    Total = 0;
    Ended = false;
    if (!target)
        return;
    auto state = std::make_unique<Engine>();
    if (compress) {
        int blockSize = std::clamp((quality - 1) / 10, 1, 9);
        if (BZ2_bzCompressInit(state.get(), blockSize, 0, 30) != BZ_OK)
            YThrowStreamError("Could not initialize deflating.", YErrorStreamOpen);
    } else {
        if (BZ2_bzDecompressInit(state.get(), 0, 0) != BZ_OK)
            YThrowStreamError("Could not initialize inflating.", YErrorStreamOpen);
    }
    State = std::move(state);
}

void YBZIPStream::Write(const void* bytes, int count)
{
    RequireState(true);
    if (count <= 0)
        return;
    State->next_in = static_cast<char*>(const_cast<void*>(bytes));
    State->avail_in = static_cast<unsigned int>(count);
    while (State->avail_in > 0) {
        State->next_out = Output;
        State->avail_out = OutputSize;
        if (BZ2_bzCompress(State.get(), BZ_RUN) < 0)
            YThrowStreamError("Data could not be compressed.", YErrorStreamData);
        int produced = OutputSize - static_cast<int>(State->avail_out);
        if (produced > 0)
            Target->Write(Output, produced);
    }
    Total += count;
}

void YBZIPStream::Finish()
{
    RequireState(true);
    State->next_in = nullptr;
    State->avail_in = 0;
    for (;;) {
        State->next_out = Output;
        State->avail_out = OutputSize;
        int result = BZ2_bzCompress(State.get(), BZ_FINISH);
        if (result < 0)
            YThrowStreamError("Data could not be compressed.", YErrorGeneral);
        int produced = OutputSize - static_cast<int>(State->avail_out);
        if (produced > 0)
            Target->Write(Output, produced);
        if (result == BZ_STREAM_END)
            break;
    }
    ReleaseState();
}

int YBZIPStream::Read(void* buffer, int count)
{
    RequireState(false);
    if (count <= 0 || Ended)
        return 0;
    State->next_out = static_cast<char*>(buffer);
    State->avail_out = static_cast<unsigned int>(count);
    do {
        if (State->avail_in == 0) {
            int got = Target->Read(Input, InputSize);
            if (got <= 0)
                YThrowStreamError("Source compressed stream has invalid content.", YErrorGeneral);
            State->next_in = Input;
            State->avail_in = static_cast<unsigned int>(got);
        }
        int result = BZ2_bzDecompress(State.get());
        if (result < 0)
            YThrowStreamError("Source compressed stream has invalid content.", YErrorStreamData);
        if (result == BZ_STREAM_END) {
            Ended = true;
            break;
        }
    } while (State->avail_out > 0);
    int delivered = count - static_cast<int>(State->avail_out);
    Total += delivered;
    return delivered;
}

void YBZIPStream::Flush()
{
    if (Target)
        Target->Flush();
}

void YBZIPStream::Close()
{
    if (!Target)
        return;
    if (Compressing && State)
        YThrowStreamError("BZIP2 stream has not been terminated.", YErrorStreamData);
    ReleaseState();
    Target = nullptr;
}

void YBZIPStream::ReleaseState()
{
    if (!State)
        return;
    if (Compressing)
        BZ2_bzCompressEnd(State.get());
    else
        BZ2_bzDecompressEnd(State.get());
    State.reset();
}

void YBZIPStream::RequireState(bool compressing)
{
    if (!State || !Target)
        YThrowStreamError("The compression stream has not been initialized.", YErrorStreamNotOpen);
    if (compressing != Compressing)
        ThrowMissingService(compressing ? "write to stream" : "read from stream");
}
