// The grammar of a place in a formatting pattern ("{0}", "{1x;02}", "{0;.2}", "{2+}"), shared by
// YStringFormatter and YStringScanner. Plain functions over a pattern string; no state.
#pragma once

#include "foundation/text/YString.h"

// The message (a key of the translation dictionaries, so kept word for word) of a pattern that
// ends inside a place.
extern const char* const YFormatUnfinishedPlaceMessage;

// At most this many argument indexes (0 to 31) exist in one pattern.
constexpr int YFormatMaxPlaces = 32;

enum YFormatFlags : unsigned char
{
    YFormatHexadecimal = 1, // "x": integers in radix 16
    YFormatSign = 2,        // "+": positive numbers get a "+"
};

// One place as written in the pattern.
struct YFormatPlace
{
    int Index = 0;               // argument index; outside 0-31 the place takes no argument
    unsigned char Flags = 0;     // YFormatFlags
    unsigned char Width = 0;     // minimum digits and fill characters of an integer
    unsigned short Fill = ' ';   // fill character of an integer
    unsigned char Precision = 4; // decimals of a double

    bool HasValidIndex() const { return Index >= 0 && Index < YFormatMaxPlaces; }
};

// The pattern's unit at index, or 0 at and beyond its end (patterns end at their first 0 unit).
inline unsigned short YFormatPatternAt(const YString& pattern, int index)
{
    return index < pattern.GetLength() ? pattern[index] : 0;
}

// Reads the place whose "{" stands at position and returns the index behind its closing "}".
// Throws YException YFormatUnfinishedPlaceMessage when the pattern ends first.
int YReadFormatPlace(const YString& pattern, int position, YFormatPlace& place);
