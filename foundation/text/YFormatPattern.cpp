/*
 * Parses one "{...}" place: an index of at most three characters right after the brace, then any
 * run of option characters up to "}". A space or "0" sets the fill and reads the width digits
 * after it, "." reads the precision, "+" and "x" set flags, and every other character, such as
 * ";", is skipped.
 */
#include "foundation/text/YFormatPattern.h"

#include "foundation/core/YException.h"

namespace
{

bool IsDigit(unsigned short c)
{
    return c >= '0' && c <= '9';
}

// Reads up to two decimal digits at position (0 when none follows); moves position behind them.
int ReadTwoDigits(const YString& pattern, int& position)
{
    int value = 0;
    for (int n = 0; n < 2 && IsDigit(YFormatPatternAt(pattern, position)); n++, position++)
        value = value * 10 + (YFormatPatternAt(pattern, position) - '0');
    return value;
}

// The argument index: a decimal number (optionally negative) in at most three characters.
int ReadIndex(const YString& pattern, int& position)
{
    // The three-character limit counts a leading "-": "{-123}" reads -12 and leaves "3", which the
    // option loop then skips.
    int end = position + 3;
    bool negative = YFormatPatternAt(pattern, position) == '-';
    if (negative)
        position++;
    int value = 0;
    for (; position < end && IsDigit(YFormatPatternAt(pattern, position)); position++)
        value = value * 10 + (YFormatPatternAt(pattern, position) - '0');
    return negative ? -value : value;
}

} // namespace

const char* const YFormatUnfinishedPlaceMessage = "Formatting string ends inside an argument place.";

int YReadFormatPlace(const YString& pattern, int position, YFormatPlace& place)
{
    place = YFormatPlace();
    position++;
    place.Index = ReadIndex(pattern, position);
    for (;;)
    {
        unsigned short c = YFormatPatternAt(pattern, position);
        if (c == 0)
            YThrowTranslated(YFormatUnfinishedPlaceMessage);
        position++;
        switch (c)
        {
            case '}': return position;
            case ' ':
            case '0':
                // "{1;05}" gives width 5 with fill "0", and "{1; 3}" gives width 3 with fill
                // space; at most two width digits are read.
                place.Width = static_cast<unsigned char>(ReadTwoDigits(pattern, position));
                place.Fill = c;
                break;
            case '.': place.Precision = static_cast<unsigned char>(ReadTwoDigits(pattern, position)); break;
            case '+': place.Flags |= YFormatSign; break;
            case 'x': place.Flags |= YFormatHexadecimal; break;
            default: break;
        }
    }
}
