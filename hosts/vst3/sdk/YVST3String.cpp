/*
 * Converts between YString's 16-bit units and VST 3 text fields. UTF-16 writes copy units one for
 * one, and 8-bit writes encode UTF-8. Both cut the text to fit the field with its terminator,
 * never leaving half a character. Reads stop at the terminator or at the field's unit limit,
 * whichever comes first.
 */
#include "hosts/vst3/sdk/YVST3String.h"

#include <algorithm>
#include <cstring>

void YVST3String::ToString128(const YString& text, vst3::String128 field)
{
    ToUTF16(text, field, 128);
}

void YVST3String::ToUTF16(const YString& text, vst3::TChar* buffer, int capacity)
{
    if (buffer == nullptr || capacity < 1)
        return;
    // One unit is kept for the terminator. With capacity 128 and a 200-unit text, count is 127; if
    // unit 126 is a high surrogate, count drops to 126.
    int count = std::min(text.GetLength(), capacity - 1);
    // A surrogate pair is kept whole or dropped whole.
    if (count > 0 && count < text.GetLength() && text[count - 1] >= 0xD800 && text[count - 1] <= 0xDBFF)
        --count;
    for (int i = 0; i < count; ++i)
        buffer[i] = static_cast<vst3::TChar>(text[i]);
    // count is at most capacity − 1, so the terminator always lies inside the buffer.
    buffer[count] = 0;
}

YString YVST3String::FromString128(const vst3::TChar* field)
{
    return FromUTF16(field, 128);
}

YString YVST3String::FromUTF16(const vst3::TChar* text, int maximumUnits)
{
    YString result;
    if (text == nullptr)
        return result;
    int length = 0;
    // The scan is bounded, so a field with no terminator yields at most maximumUnits units.
    while (length < maximumUnits && text[length] != 0)
        ++length;
    if (length == 0)
        return result;
    unsigned short* units = result.Reserve(length + 1);
    for (int i = 0; i < length; ++i)
        units[i] = static_cast<unsigned short>(text[i]);
    result.SetLength(length);
    return result;
}

void YVST3String::ToCharField(const YString& text, char* field, int size)
{
    if (field == nullptr || size < 1)
        return;
    const YCHARBuffer utf8 = text.ToUTF8(false);
    // Example: field size 8, with six ASCII bytes followed by a two-byte character at bytes 6 and
    // 7. count starts at 7; byte 7 is a continuation byte, so count steps back to 6, and the field
    // gets six bytes and a terminator.
    int count = std::min(utf8.GetCount(), size - 1);
    // Step back over continuation bytes so that no character is cut in two.
    if (count < utf8.GetCount())
        while (count > 0 && (static_cast<unsigned char>(utf8.GetItems()[count]) & 0xC0) == 0x80)
            --count;
    if (count > 0)
        std::memcpy(field, utf8.GetItems(), static_cast<size_t>(count));
    field[count] = 0;
}
