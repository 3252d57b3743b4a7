// Writes text in a named encoding to a stream: the codec encodes into a 1024-byte buffer that
// goes to the stream whenever it is full and on Detach. The byte-order mark is written at once.
// The stream is not owned and must outlive the writer (or its Detach).
#pragma once

#include "foundation/text/encodings/YEncoding.h"
#include "streams/YStream.h"

class YTextStreamWriter : public YEncoding::ByteSink
{
public:
    // An unknown encoding throws "No codec found for encoding {0}." and writes nothing.
    YTextStreamWriter(YStream& stream, const YString& encoding);
    // Detaches; a failure of the stream then is dropped (call Detach to learn of it).
    ~YTextStreamWriter();
    YTextStreamWriter(const YTextStreamWriter&) = delete;
    YTextStreamWriter& operator=(const YTextStreamWriter&) = delete;

    void Write(const YString& text);
    // The text and a line feed.
    void WriteLine(const YString& text);
    // Writes the buffered bytes and lets go of the stream; later writes throw.
    void Detach();

    // Appends encoded bytes; a full buffer goes to the stream before a byte that would not fit.
    void WriteBytes(const void* bytes, int count) override;

    const YEncoding::Codec& GetCodec() const { return *Codec; }
    bool IsAttached() const { return Stream != nullptr; }

private:
    static constexpr int BufferSize = 1024;

    void RequireAttached() const;
    void WriteFill();

    YStream* Stream;
    const YEncoding::Codec* Codec;
    int Fill = 0;
    unsigned char Buffer[BufferSize];
};
