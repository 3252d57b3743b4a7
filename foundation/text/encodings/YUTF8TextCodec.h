// The UTF-8 codec object: wraps the UTF-8 algorithms of YEncoding::UTF8Codec (foundation/text/
// YUTF8.h) for buffers, text stream lines and writing. No byte-order mark. One static instance.
#pragma once

#include "foundation/text/encodings/YEncoding.h"

namespace YEncoding
{

class UTF8TextCodec final : public Codec
{
public:
    static const UTF8TextCodec Instance;

    YString GetName() const override { return "utf8"; }
    YString Decode(const YCHARBuffer& bytes) const override;
    YCHARBuffer Encode(const YString& text, bool withTerminator) const override;
    // The bytes up to a line feed or 0 byte, decoded like Decode (byte-order marks dropped);
    // carriage returns are dropped wherever they stand.
    bool ReadLine(ByteSource& source, YString& line) const override;
    // Exactly the bytes of Encode.
    void Write(ByteSink& target, const YString& text) const override;

private:
    constexpr UTF8TextCodec() = default;
};

} // namespace YEncoding
