// Reading numbers and unit words out of the texts a user types or a value shows: the leading
// decimal number (sign, digits, decimal point, exponent; never hexadecimal, infinity or
// not-a-number) and what follows it.
#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

struct YLeadingNumber {
    double Value = 0; // 0 when the text does not start with a number
    bool Found = false;
    int End = 0;      // index behind the number (behind the leading white space without one)
};

// The leading number after white space.
YLeadingNumber ReadLeadingNumber(const YString& text);
// The leading number, 0 without one.
double LeadingNumber(const YString& text);
// The text from index on without its white space at both ends.
YString TrimmedFrom(const YString& text, int index);
// Whether the text begins with the word (ASCII case ignored).
bool StartsWithNoCase(const YString& text, const char* word);

// An optional "-" or "+", then decimal digits, held to the 64-bit range. Found is false when
// the text starts with neither a digit nor a sign; a lone sign reads as 0.
struct YLeadingInteger {
    std::int64_t Value = 0;
    bool Found = false;
};
YLeadingInteger ReadLeadingInteger(const YString& text);
