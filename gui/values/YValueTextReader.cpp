/*
 * Helpers for the unit parsers: trimming a remainder, a case-blind prefix test, and a saturating
 * decimal integer reader. The integer reader stops at the first non-digit and never fails
 * outright; Found tells whether a sign or digit began the text.
 */
#include "gui/values/YValueTextReader.h"

#include <cstdlib>
#include <limits>

namespace
{

bool IsDigit(unsigned short c)
{
    return c >= '0' && c <= '9';
}

} // namespace

double LeadingNumber(const YString& text)
{
    return ReadLeadingNumber(text).Value;
}

YString TrimmedFrom(const YString& text, int index)
{
    YString rest = text.Mid(index);
    rest.Trim();
    return rest;
}

bool StartsWithNoCase(const YString& text, const char* word)
{
    YString prefix(word);
    return text.GetLength() >= prefix.GetLength() &&
           YString::CompareNoCase(text, 0, prefix, 0, prefix.GetLength()) == 0;
}

YLeadingInteger ReadLeadingInteger(const YString& text)
{
    YLeadingInteger result;
    int length = text.GetLength();
    int i = 0;
    bool negative = false;
    if (i < length && (text[i] == '-' || text[i] == '+'))
    {
        negative = text[i] == '-';
        i++;
        // A sign alone already counts as found, which is why a lone sign reads as 0.
        result.Found = true;
    }
    if (i < length && IsDigit(text[i]))
        result.Found = true;
    // Accumulated negatively so that the smallest 64-bit number is reached too.
    const std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (; i < length && IsDigit(text[i]); i++)
    {
        int digit = text[i] - '0';
        // Saturates instead of overflowing: once another digit would pass the 64-bit minimum, the
        // value sticks at that minimum.
        if (value < (lowest + digit) / 10)
            value = lowest;
        else
            value = value * 10 - digit;
    }
    if (!negative)
        value = value == lowest ? std::numeric_limits<std::int64_t>::max() : -value;
    result.Value = value;
    return result;
}
