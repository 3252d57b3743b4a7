#include "gui/values/YValueTextReader.h"

#include <cstdlib>
#include <limits>

namespace
{

bool IsDigit(unsigned short c)
{
    return c >= '0' && c <= '9';
}

int SkipDigits(const YString& text, int i)
{
    while (i < text.GetLength() && IsDigit(text[i]))
        i++;
    return i;
}

} // namespace

YLeadingNumber ReadLeadingNumber(const YString& text)
{
    YLeadingNumber result;
    int length = text.GetLength();
    int start = 0;
    while (start < length && text[start] <= 32)
        start++;
    result.End = start;
    int i = start;
    if (i < length && (text[i] == '-' || text[i] == '+'))
        i++;
    int digitsStart = i;
    i = SkipDigits(text, i);
    int digits = i - digitsStart;
    if (i < length && text[i] == '.')
    {
        int fractionStart = i + 1;
        int fractionEnd = SkipDigits(text, fractionStart);
        digits += fractionEnd - fractionStart;
        if (digits > 0)
            i = fractionEnd;
    }
    if (digits == 0)
        return result;
    if (i < length && (text[i] == 'e' || text[i] == 'E'))
    {
        int e = i + 1;
        if (e < length && (text[e] == '-' || text[e] == '+'))
            e++;
        int exponentEnd = SkipDigits(text, e);
        if (exponentEnd > e)
            i = exponentEnd;
    }
    // Only sign, digits, point and exponent reach the conversion.
    result.Value = text.Mid(start, i - start).ToDouble();
    result.Found = true;
    result.End = i;
    return result;
}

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
