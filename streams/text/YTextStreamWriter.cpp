/*
 * Buffers the codec's encoded bytes on their way to the stream. Write and WriteLine pass text to
 * the codec, which calls back WriteBytes. WriteBytes copies the bytes into the fixed buffer and
 * writes the buffer whole through WriteFill whenever it is full. Detach writes the rest and drops
 * the stream, after which writes throw; the destructor detaches.
 */
#include "streams/text/YTextStreamWriter.h"

#include "streams/YStreamErrors.h"

#include <algorithm>
#include <cstring>

namespace
{

// The byte-order mark goes straight to the stream.
class YStreamSink : public YEncoding::ByteSink
{
public:
    explicit YStreamSink(YStream& stream) : Stream(stream) {}
    void WriteBytes(const void* bytes, int count) override { Stream.Write(bytes, count); }

private:
    YStream& Stream;
};

} // namespace

YTextStreamWriter::YTextStreamWriter(YStream& stream, const YString& encoding)
    : Stream(&stream), Codec(YEncoding::GetCodec(encoding))
{
    // The byte-order mark bypasses the buffer through a temporary sink, so it reaches the stream
    // before any text, even if nothing else is ever written.
    YStreamSink sink(stream);
    Codec->WriteHeader(sink);
}

YTextStreamWriter::~YTextStreamWriter()
{
    // No exception may leave the destructor, so a stream failure in the final write is swallowed
    // here.
    try
    {
        Detach();
    }
    catch (const YException&)
    {
    }
}

void YTextStreamWriter::Write(const YString& text)
{
    RequireAttached();
    Codec->Write(*this, text);
}

void YTextStreamWriter::WriteLine(const YString& text)
{
    RequireAttached();
    Codec->WriteLine(*this, text);
}

void YTextStreamWriter::Detach()
{
    if (!Stream)
        return;
    YStream* stream = Stream;
    // The pointer and Fill are cleared before the write, so if it throws the writer is already
    // detached and a later Detach, e.g. from the destructor, does not write the same bytes again.
    Stream = nullptr;
    if (Fill > 0)
    {
        int fill = Fill;
        Fill = 0;
        stream->Write(Buffer, fill);
    }
}

void YTextStreamWriter::WriteBytes(const void* bytes, int count)
{
    RequireAttached();
    const unsigned char* source = static_cast<const unsigned char*>(bytes);
    while (count > 0)
    {
        // The buffer is written only when more bytes must go in, so an exactly filled buffer waits
        // for the next write or Detach.
        if (Fill == BufferSize)
            WriteFill();
        // E.g. Fill 1000 and count 50: 24 bytes fill the buffer, it is written, then the remaining
        // 26 go in.
        int n = std::min(count, BufferSize - Fill);
        std::memcpy(Buffer + Fill, source, static_cast<size_t>(n));
        Fill += n;
        source += n;
        count -= n;
    }
}

void YTextStreamWriter::RequireAttached() const
{
    if (!Stream)
        YThrowStreamError("The text writer is no longer attached to a stream.", YErrorStreamNotOpen);
}

void YTextStreamWriter::WriteFill()
{
    Stream->Write(Buffer, Fill);
    Fill = 0;
}
