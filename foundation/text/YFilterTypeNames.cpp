/*
 * Maps filter type indexes to the identifiers stored in settings and back, and slope texts to
 * slope indexes, using parallel tables indexed by type whose sizes the static_asserts tie to the
 * header's counts. The per-type lookups check the index first, so they accept any int.
 */
#include "foundation/text/YFilterTypeNames.h"

#include "foundation/containers/YIdentifierTable.h"
#include "foundation/core/YException.h"

#include <iterator>

namespace
{

const char* const FilterTypeIdentifiers[] = {
    "Peak",      "LowShelf", "HighShelf", "LowPass", "HighPass", "LowPass6",
    "HighPass6", "BandPass", "Notch",     "AllPass", "AllPass",
};

const char* const LowPassSlopeNames[] = {
    "LP 6", "LP 12", "LP 24", "LP 36", "LP 48", "LP 60", "LP 72", "LP 84", "LP 96", "LP 108", "LP 120",
};

const char* const HighPassSlopeNames[] = {
    "HP 6", "HP 12", "HP 24", "HP 36", "HP 48", "HP 60", "HP 72", "HP 84", "HP 96", "HP 108", "HP 120",
};

// Gain applies to types 0 to 2 only; width applies to every type except 5, 6 and 10.
const bool TypeHasGain[] = {true, true, true, false, false, false, false, false, false, false, false};
const bool TypeHasWidth[] = {true, true, true, true, true, false, false, true, true, true, false};

static_assert(std::size(FilterTypeIdentifiers) == YFilterTypeCount);
static_assert(std::size(LowPassSlopeNames) == YFilterSlopeCount);
static_assert(std::size(HighPassSlopeNames) == YFilterSlopeCount);
static_assert(std::size(TypeHasGain) == YFilterTypeCount);
static_assert(std::size(TypeHasWidth) == YFilterTypeCount);

bool IsFilterType(int type)
{
    return type >= 0 && type < YFilterTypeCount;
}

} // namespace

YString GetFilterTypeIdentifier(int type)
{
    if (!IsFilterType(type))
        throw YException("Invalid filter type.", YErrorBadArgument);
    return FilterTypeIdentifiers[type];
}

int ParseFilterTypeIdentifier(const YString& text)
{
    // Built once, on the first call; the table is sized by the band type count, 9, though it is
    // given the whole identifier array.
    static YIdentifierTable<YBandFilterTypeCount> table(FilterTypeIdentifiers);
    return table.Parse(text);
}

bool FilterTypeHasGain(int type)
{
    return IsFilterType(type) && TypeHasGain[type];
}

bool FilterTypeHasWidth(int type)
{
    return IsFilterType(type) && TypeHasWidth[type];
}

// No filter type shows a percentage; the argument is ignored.
bool FilterTypeShowsPercent(int)
{
    return false;
}

int ParseLowPassSlope(const YString& text)
{
    // Each slope table is built on first use and gives a text its position in the list, so "LP 24"
    // and "HP 24" both give 2.
    static YIdentifierTable<YFilterSlopeCount> table(LowPassSlopeNames);
    return table.Parse(text);
}

int ParseHighPassSlope(const YString& text)
{
    static YIdentifierTable<YFilterSlopeCount> table(HighPassSlopeNames);
    return table.Parse(text);
}
