// The ASCII codec: 8-bit text without a mark. Decoding widens bytes as signed values (the
// library's 8-bit rule); Encode folds accents away, Write keeps each unit's low 8 bits.
#pragma once

#include "foundation/text/encodings/YEncoding.h"

namespace YEncoding
{

class ASCIICodec final : public Codec
{
public:
    static const ASCIICodec Instance;

    YString GetName() const override { return "ascii"; }
    // The bytes up to the first 0, each widened as a signed 8-bit value.
    YString Decode(const YCHARBuffer& bytes) const override;
    // Each unit folded to its base letter, then its low 8 bits (U+00E9 gives 'e').
    YCHARBuffer Encode(const YString& text, bool withTerminator) const override;
    bool ReadLine(ByteSource& source, YString& line) const override;
    // Each unit's low 8 bits, without folding (U+00E9 gives the byte 0xE9).
    void Write(ByteSink& target, const YString& text) const override;

private:
    constexpr ASCIICodec() = default;
};

} // namespace YEncoding
