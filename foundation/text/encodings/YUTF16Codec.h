// The UTF-16 codec: little-endian units behind the byte-order mark FF FE. One static instance.
#pragma once

#include "foundation/text/encodings/YEncoding.h"

namespace YEncoding
{

class UTF16Codec final : public Codec
{
public:
    static const UTF16Codec Instance;

    YString GetName() const override { return "utf16"; }
    // The bytes as little-endian units up to the first 0 unit; an odd last byte is ignored.
    YString Decode(const YCHARBuffer& bytes) const override;
    YCHARBuffer Encode(const YString& text, bool withTerminator) const override;
    // Reads two bytes that must be FF FE: "Invalid UTF16 header." otherwise; fewer than two
    // bytes: "Could not read required data from stream." (code 256).
    void ReadHeader(ByteSource& source) const override;
    void WriteHeader(ByteSink& target) const override;
    bool ReadLine(ByteSource& source, YString& line) const override;
    void Write(ByteSink& target, const YString& text) const override;

private:
    constexpr UTF16Codec() = default;
};

} // namespace YEncoding
