/*
 * Converts between UTF-16 text and UTF-8 bytes. Encode joins surrogate pairs into code points,
 * looking back one unit through pendingHigh. It writes one to four bytes per code point into a
 * buffer sized for the worst case, then trims the buffer. Decode gathers the payload bits in value
 * while remaining counts the continuation bytes still owed. When a sequence completes, it emits
 * one unit or a surrogate pair.
 */
#include "foundation/text/YUTF8.h"

namespace YEncoding::UTF8Codec
{

YCHARBuffer Encode(const YString& text, bool withTerminator)
{
    YCHARBuffer buffer;
    // Every unit yields at most 3 bytes (a pair yields 4 from two units), plus one byte for the
    // terminator.
    buffer.SetCount(3 * text.GetLength() + 1);
    auto* out = reinterpret_cast<unsigned char*>(buffer.GetWritableItems());
    int written = 0;
    unsigned int pendingHigh = 0;
    for (int i = 0; i < text.GetLength(); i++)
    {
        unsigned int unit = text[i];
        unsigned int codePoint;
        if (pendingHigh != 0)
        {
            // A pending high surrogate: a low one completes the pair, anything else drops both.
            unsigned int high = pendingHigh;
            pendingHigh = 0;
            // The unit that breaks the pair is dropped too, even an ordinary character or a new
            // high surrogate. A high surrogate still pending at the end writes nothing.
            if ((unit & 0xFC00) != 0xDC00)
                continue;
            // For D83D DE00 this gives 0x3D * 1024 + 0x200 + 0x10000 = 0x1F600, written below as
            // F0 9F 98 80.
            codePoint = (high - 0xD800) * 1024 + (unit - 0xDC00) + 0x10000;
        }
        else if ((unit & 0xFC00) == 0xDC00)
        {
            // A low surrogate without a high one before it is dropped.
            continue;
        }
        else if ((unit & 0xFC00) == 0xD800)
        {
            pendingHigh = unit;
            continue;
        }
        else
        {
            codePoint = unit;
        }
        if (codePoint < 0x80)
        {
            out[written++] = static_cast<unsigned char>(codePoint);
        }
        else if (codePoint < 0x800)
        {
            // U+00E9 gives C3 A9.
            out[written++] = static_cast<unsigned char>(0xC0 | (codePoint >> 6));
            out[written++] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
        }
        else if (codePoint < 0x10000)
        {
            out[written++] = static_cast<unsigned char>(0xE0 | (codePoint >> 12));
            out[written++] = static_cast<unsigned char>(0x80 | ((codePoint >> 6) & 0x3F));
            out[written++] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
        }
        else if (codePoint >= 0x10FE01 && codePoint <= 0x10FEFF)
        {
            // Raw bytes carried through text as these private code points.
            out[written++] = static_cast<unsigned char>(codePoint & 0xFF);
        }
        else
        {
            out[written++] = static_cast<unsigned char>(0xF0 | (codePoint >> 18));
            out[written++] = static_cast<unsigned char>(0x80 | ((codePoint >> 12) & 0x3F));
            out[written++] = static_cast<unsigned char>(0x80 | ((codePoint >> 6) & 0x3F));
            out[written++] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
        }
    }
    if (withTerminator)
        out[written++] = 0;
    // The buffer is trimmed to the bytes written, and a requested terminator is included in the
    // count.
    buffer.SetCount(written);
    return buffer;
}

YString Decode(const char* bytes, int size)
{
    YString text;
    if (bytes == nullptr || size <= 0)
        return text;
    // Every byte gives at most one unit (a four-byte sequence gives two).
    unsigned short* units = text.Reserve(YString::CheckLength(size) + 1);
    int length = 0;
    unsigned int value = 0;
    int remaining = 0;
    for (int i = 0; i < size; i++)
    {
        unsigned int byte = static_cast<unsigned char>(bytes[i]);
        if (remaining > 0)
        {
            if ((byte & 0xC0) != 0x80)
            {
                // A broken sequence: the replacement character, then the byte read anew.
                units[length++] = 0xFFFD;
                remaining = 0;
                i--;
                continue;
            }
            value = (value << 6) | (byte & 0x3F);
            if (--remaining > 0)
                continue;
            // A sequence that decodes to 0 (such as C0 80), or to a value above U+10FFFF, gives
            // U+FFFD. U+FEFF is dropped wherever it stands, not only at the start.
            if (value > 0x10FFFF || value == 0)
            {
                units[length++] = 0xFFFD;
            }
            else if (value >= 0x10000)
            {
                // U+1F600 gives D83D DE00.
                units[length++] = static_cast<unsigned short>(0xD800 + ((value - 0x10000) >> 10));
                units[length++] = static_cast<unsigned short>(0xDC00 + ((value - 0x10000) & 0x3FF));
            }
            else if (value != 0xFEFF)
            {
                units[length++] = static_cast<unsigned short>(value);
            }
            continue;
        }
        // A 0 byte ends decoding only between sequences. Inside a sequence it fails the
        // continuation test, gives U+FFFD, and is then read anew here.
        if (byte == 0)
            break;
        // A byte that starts no sequence, such as a stray continuation byte or one of F8-FF, adds
        // nothing.
        if (byte < 0x80)
        {
            units[length++] = static_cast<unsigned short>(byte);
        }
        else if ((byte & 0xE0) == 0xC0)
        {
            value = byte & 0x1F;
            remaining = 1;
        }
        else if ((byte & 0xF0) == 0xE0)
        {
            value = byte & 0x0F;
            remaining = 2;
        }
        else if ((byte & 0xF8) == 0xF0)
        {
            value = byte & 0x07;
            remaining = 3;
        }
    }
    // A sequence left unfinished at the end adds nothing. When no unit was written, a new empty
    // string is returned instead of the reserved one.
    if (length == 0)
        return YString();
    text.SetLength(length);
    return text;
}

YString Decode(const YCHARBuffer& buffer)
{
    // A buffer from Encode decodes the same with or without its terminator, because the 0 byte
    // stops the loop.
    return Decode(buffer.GetItems(), buffer.GetCount());
}

} // namespace YEncoding::UTF8Codec
