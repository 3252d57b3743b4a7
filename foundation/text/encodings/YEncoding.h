// Text codecs: each converts between the library's UTF-16 strings and the bytes of one encoding,
// for whole buffers and for line-by-line text streams. Codecs are static objects that live as
// long as the library; GetCodec hands out plain pointers that callers never delete.
#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

namespace YEncoding
{

// Where a codec reads bytes from. The text stream reader implements it over its buffer (and
// over its source stream for the byte-order mark); the end of the data is a normal answer.
class ByteSource
{
public:
    // The next byte; false when the data has ended.
    virtual bool ReadByte(std::uint8_t& byte) = 0;
    // The next two bytes as one unit, low byte first; false when fewer than two remain.
    // By default two ReadByte calls.
    virtual bool ReadUnit16(std::uint16_t& unit);

protected:
    ~ByteSource() = default;
};

// Where a codec writes bytes to: the text stream writer's buffer, or a stream for the mark.
class ByteSink
{
public:
    // Appends the bytes in order; the sink decides when it passes them on.
    virtual void WriteBytes(const void* bytes, int count) = 0;

protected:
    ~ByteSink() = default;
};

// One encoding. No state of its own beyond what it builds once on first use; safe to share
// between threads.
class Codec
{
public:
    // The encoding's name: "utf8", "utf16", "ascii" or a single-byte set's first name.
    virtual YString GetName() const = 0;
    // Bytes to text; never fails (bytes an encoding cannot give become U+FFFD or are repaired).
    virtual YString Decode(const YCHARBuffer& bytes) const = 0;
    // Text to bytes, with one terminating 0 (one 0 unit for UTF-16) when asked; characters the
    // encoding cannot hold are dropped or folded, never an error.
    virtual YCHARBuffer Encode(const YString& text, bool withTerminator) const = 0;
    // Reads and checks the byte-order mark, for encodings that have one; the others read nothing.
    virtual void ReadHeader(ByteSource& source) const;
    // Writes the byte-order mark, for encodings that have one.
    virtual void WriteHeader(ByteSink& target) const;
    // One line: characters up to a line feed or a 0 character (neither kept), carriage returns
    // dropped. False only when the data had ended and the line is empty.
    virtual bool ReadLine(ByteSource& source, YString& line) const = 0;
    // Appends the encoded characters.
    virtual void Write(ByteSink& target, const YString& text) const = 0;
    // The text and a line feed.
    void WriteLine(ByteSink& target, const YString& text) const;

protected:
    constexpr Codec() = default;
    ~Codec() = default;
};

// The codec of an encoding name, compared ignoring case and accents: "" gives ASCII, "utf8" and
// "utf-8" UTF-8, "utf16" and "utf-16" UTF-16, otherwise one of the 28 single-byte sets by any
// of its names. An unknown name throws "No codec found for encoding {0}.".
const Codec* GetCodec(const YString& name);

} // namespace YEncoding
