#include "streams/compression/YZLibStream.h"

#include "streams/YStreamErrors.h"

#include <algorithm>
#include <zlib.h>

YZLibStream::YZLibStream() = default;

YZLibStream::~YZLibStream()
{
    // An unfinished compressor is dropped without writing its rest.
    ReleaseState();
}

void YZLibStream::Init(YStream* target, bool compress, int quality)
{
    Close();
    Compressing = compress;
    Target = target;
    Total = 0;
    Ended = false;
    if (!target)
        return;
    auto state = std::make_unique<z_stream_s>();
    if (compress) {
        int level = std::clamp((quality - 1) / 10, 0, 9);
        if (deflateInit(state.get(), level) != Z_OK)
            YThrowStreamError("Could not initialize deflating.", YErrorStreamOpen);
    } else {
        if (inflateInit(state.get()) != Z_OK)
            YThrowStreamError("Could not initialize inflating.", YErrorStreamOpen);
    }
    State = std::move(state);
}

void YZLibStream::Write(const void* bytes, int count)
{
    RequireState(true);
    if (count <= 0)
        return;
    State->next_in = static_cast<Bytef*>(const_cast<void*>(bytes));
    State->avail_in = static_cast<uInt>(count);
    do {
        State->next_out = Output;
        State->avail_out = AreaSize;
        deflate(State.get(), Z_NO_FLUSH);
        int produced = AreaSize - static_cast<int>(State->avail_out);
        if (produced > 0)
            Target->Write(Output, produced);
    } while (State->avail_out == 0);
    Total += count;
}

void YZLibStream::Finish()
{
    RequireState(true);
    State->next_in = nullptr;
    State->avail_in = 0;
    int result;
    do {
        State->next_out = Output;
        State->avail_out = AreaSize;
        result = deflate(State.get(), Z_FINISH);
        int produced = AreaSize - static_cast<int>(State->avail_out);
        if (produced > 0)
            Target->Write(Output, produced);
    } while (State->avail_out == 0 && result != Z_STREAM_END);
    ReleaseState();
}

int YZLibStream::Read(void* buffer, int count)
{
    RequireState(false);
    if (count <= 0 || Ended)
        return 0;
    State->next_out = static_cast<Bytef*>(buffer);
    State->avail_out = static_cast<uInt>(count);
    do {
        if (State->avail_in == 0) {
            int got = Target->Read(Input, AreaSize);
            if (got <= 0)
                YThrowStreamError("Source compressed stream has invalid content.", YErrorGeneral);
            State->next_in = Input;
            State->avail_in = static_cast<uInt>(got);
        }
        int result = inflate(State.get(), Z_SYNC_FLUSH);
        if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR)
            YThrowStreamError("Source compressed stream has invalid content.", YErrorStreamData);
        if (result == Z_STREAM_END) {
            Ended = true;
            break;
        }
    } while (State->avail_out > 0);
    int delivered = count - static_cast<int>(State->avail_out);
    Total += delivered;
    return delivered;
}

void YZLibStream::Flush()
{
    if (Target)
        Target->Flush();
}

bool YZLibStream::IsEndOfStream()
{
    if (!Compressing)
        return Ended || !State;
    return Target ? Target->IsEndOfStream() : true;
}

void YZLibStream::Close()
{
    if (!Target)
        return;
    if (Compressing && State)
        YThrowStreamError("ZLIB stream has not been terminated.", YErrorStreamData);
    ReleaseState();
    Target = nullptr;
}

void YZLibStream::ReleaseState()
{
    if (!State)
        return;
    if (Compressing)
        deflateEnd(State.get());
    else
        inflateEnd(State.get());
    State.reset();
}

void YZLibStream::RequireState(bool compressing)
{
    if (!State || !Target)
        YThrowStreamError("The compression stream has not been initialized.", YErrorStreamNotOpen);
    if (compressing != Compressing)
        ThrowMissingService(compressing ? "write to stream" : "read from stream");
}
