// Reading numbers and unit words out of the texts a user types or a value shows: the leading
// decimal number (sign, digits, decimal point, exponent; never hexadecimal, infinity or
// not-a-number) and what follows it.
#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

struct YLeadingNumber
{
    double Value = 0; // 0 when the text does not start with a number
    bool Found = false;
    int End = 0; // index behind the number (behind the leading white space without one)
};

// The leading number after white space.
YLeadingNumber ReadLeadingNumber(const YString& text);
// The leading number, 0 without one.
double LeadingNumber(const YString& text);
// The text from index on without its white space at both ends.
YString TrimmedFrom(const YString& text, int index);
// Whether the text begins with the word (ASCII case ignored).
bool StartsWithNoCase(const YString& text, const char* word);

// The number nearest to the candidate whose display text is the given text: the candidate when
// it shows the text already, else the candidate nudged by growing small steps (relative, then
// absolute, each way) until one shows it; the candidate when none does. A number read from a
// shown text may sit just across one of the display's thresholds ("1.00%" reads as 0.01,
// which shows as "1.0%"); the nudge brings it back to the side the text was shown from.
template <class Format>
double SnapToText(const YString& text, double candidate, Format format)
{
    YString shown(text);
    shown.Trim();
    if (format(candidate) == shown)
        return candidate;
    for (double step = 1e-15; step < 1e-3; step *= 10)
    {
        const double nudged[] = {candidate * (1 + step), candidate * (1 - step), candidate + step, candidate - step};
        for (double number : nudged)
        {
            if (format(number) == shown)
                return number;
        }
    }
    return candidate;
}

// An optional "-" or "+", then decimal digits, held to the 64-bit range. Found is false when
// the text starts with neither a digit nor a sign; a lone sign reads as 0.
struct YLeadingInteger
{
    std::int64_t Value = 0;
    bool Found = false;
};
YLeadingInteger ReadLeadingInteger(const YString& text);
