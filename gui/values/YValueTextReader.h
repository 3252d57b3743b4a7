// Reading numbers and unit words out of the texts a user types or a value shows: the leading
// number (YUnitTexts.h reads it) and what follows it.
#pragma once

#include "foundation/text/YString.h"
#include "foundation/text/YUnitTexts.h"

#include <cstdint>

// The leading number, 0 without one.
double LeadingNumber(const YString& text);
// The text from index on without its white space at both ends.
YString TrimmedFrom(const YString& text, int index);
// Whether the text begins with the word (ASCII case ignored).
bool StartsWithNoCase(const YString& text, const char* word);

// An optional "-" or "+", then decimal digits, held to the 64-bit range. Found is false when
// the text starts with neither a digit nor a sign; a lone sign reads as 0.
struct YLeadingInteger
{
    std::int64_t Value = 0;
    bool Found = false;
};
YLeadingInteger ReadLeadingInteger(const YString& text);
