// Reads text lines in a named encoding from a stream: the codec of the encoding decodes, this
// reader feeds it from the stream in buffer-sized pieces and takes the byte-order mark first.
// The stream is not owned and must outlive the reader.
#pragma once

#include "foundation/text/encodings/YEncoding.h"
#include "streams/YStream.h"

#include <vector>

class YTextStreamReader : public YEncoding::ByteSource
{
public:
    // An unknown encoding throws "No codec found for encoding {0}."; a UTF-16 source without
    // its mark throws the codec's header error. capacity: the bytes read from the stream at once.
    YTextStreamReader(YStream& stream, const YString& encoding, int capacity = 1024);
    ~YTextStreamReader() = default;
    YTextStreamReader(const YTextStreamReader&) = delete;
    YTextStreamReader& operator=(const YTextStreamReader&) = delete;

    // One line without its line feed; false when the text had already ended.
    bool ReadLine(YString& line);

    // Refills the used-up buffer from the stream; a stream at its end throws
    // "No more data in source stream." (code 256).
    void FillBuffer();
    // Makes n bytes available behind the position, moving the rest to the front and reading
    // until they are there; a stream that ends first throws "No more data in source stream.".
    void EnsureBytes(int n);

    bool ReadByte(std::uint8_t& byte) override;
    bool ReadUnit16(std::uint16_t& unit) override;

    const YEncoding::Codec& GetCodec() const { return *Codec; }
    YStream& GetStream() const { return *Stream; }

private:
    // Reads more bytes behind the fill; false when the stream delivered nothing.
    bool ReadMore();
    // Makes n bytes available when the stream has them; false otherwise.
    bool Gather(int n);

    YStream* Stream;
    const YEncoding::Codec* Codec;
    std::vector<std::uint8_t> Buffer;
    int Fill = 0;
    int Position = 0; // 0 <= Position <= Fill
};
