// The UTF-8 algorithms behind YString::ToUTF8/FromUTF8 and the UTF-8 codec.
#pragma once

#include "foundation/text/YString.h"

namespace YEncoding::UTF8Codec
{

// UTF-16 text to UTF-8 bytes: surrogate pairs joined, unpaired surrogates dropped; one extra
// 0 byte when the terminator is asked for.
YCHARBuffer Encode(const YString& text, bool withTerminator);
// UTF-8 bytes (up to size or the first 0 byte) to UTF-16 text. A byte-order mark is dropped;
// a sequence broken by a byte that does not continue it gives U+FFFD and the byte is read anew.
YString Decode(const char* bytes, int size);
YString Decode(const YCHARBuffer& buffer);

} // namespace YEncoding::UTF8Codec
