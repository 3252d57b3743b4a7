// A growable in-memory byte stream with the host stream interfaces (IBStream, ISizeableStream):
// what a host hands to getState and setState, and what tests read back. The stream owns its
// bytes; reference counted like every VST 3 object.
#pragma once

#include "hosts/vst3/sdk/YVST3Object.h"

#include <vector>

class YVST3MemoryStream : public YVST3Object<vst3::IBStream, vst3::ISizeableStream>
{
public:
    YVST3MemoryStream() = default;
    // A stream holding a copy of the bytes, positioned at their start.
    YVST3MemoryStream(const void* bytes, int size);

    // IBStream: reads stop at the end (0 bytes there); writes past the end grow the stream and
    // fill any gap with zeros; positions below 0 are refused.
    vst3::tresult read(void* buffer, vst3::int32 byteCount, vst3::int32* bytesRead) override;
    vst3::tresult write(void* buffer, vst3::int32 byteCount, vst3::int32* bytesWritten) override;
    vst3::tresult seek(vst3::int64 position, vst3::int32 mode, vst3::int64* result) override;
    vst3::tresult tell(vst3::int64* position) override;

    // ISizeableStream: a new size keeps the position, even beyond the end.
    vst3::tresult getStreamSize(vst3::int64& size) override;
    vst3::tresult setStreamSize(vst3::int64 size) override;

    const std::vector<unsigned char>& GetBytes() const { return Bytes; }
    vst3::int64 GetPosition() const { return Position; }

private:
    std::vector<unsigned char> Bytes;
    vst3::int64 Position = 0;
};
