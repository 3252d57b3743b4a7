// The stored identifiers of the filter types ("Peak", "LowShelf" ...) and filter slopes ("LP 24",
// "HP 120"), their parsers and the per-type properties. Display names and keys of the same
// types belong to the filter code.
#pragma once

#include "foundation/text/YString.h"

constexpr int YFilterTypeCount = 11;    // 0 Peak ... 9 and 10 AllPass
constexpr int YBandFilterTypeCount = 9; // the types an equalizer band takes (0 to 8)
constexpr int YFilterSlopeCount = 11;   // 6 to 120 dB per octave

// The identifier of a filter type; throws YException "Invalid filter type." (code 2) outside
// 0 to 10.
YString GetFilterTypeIdentifier(int type);
// A band type (0 to 8) from its identifier; 0 for an empty or unknown text.
int ParseFilterTypeIdentifier(const YString& text);
// Per-type properties; false outside 0 to 10.
bool FilterTypeHasGain(int type);
bool FilterTypeHasWidth(int type);
bool FilterTypeShowsPercent(int type);

// Slope indexes (0 to 10) from "LP 6" ... "LP 120" and "HP 6" ... "HP 120"; 0 for an empty or
// unknown text.
int ParseLowPassSlope(const YString& text);
int ParseHighPassSlope(const YString& text);
