/*
 * Defines filters that accept or reject a single UTF-16 code unit, with one constant instance of
 * each. Only ASCII letters and digits count as such, so accented letters fail every filter except
 * AllFilter.
 */
#include "foundation/core/YCharFilter.h"

namespace YCharFilter
{
namespace
{

bool IsLetter(unsigned short c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(unsigned short c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool LettersFilterType::Accept(const unsigned short* character) const
{
    return IsLetter(*character);
}

bool IntegerFilterType::Accept(const unsigned short* character) const
{
    // A minus sign passes wherever it appears, because the filter checks single units rather than
    // the shape of a number: "1-2" passes unit by unit.
    return IsDigit(*character) || *character == '-';
}

bool AlphaStrictFilterType::Accept(const unsigned short* character) const
{
    return IsLetter(*character) || IsDigit(*character);
}

bool FloatFilterType::Accept(const unsigned short* character) const
{
    return IsDigit(*character) || *character == '-' || *character == '.';
}

bool AlphaFilterType::Accept(const unsigned short* character) const
{
    unsigned short c = *character;
    return IsLetter(c) || IsDigit(c) || c == ' ' || c == '-' || c == '.';
}

bool IntegerHexaFilterType::Accept(const unsigned short* character) const
{
    unsigned short c = *character;
    // Accepts digits and a to f in both cases, but no minus sign and no x prefix.
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool AllFilterType::Accept(const unsigned short*) const
{
    // Ignores the pointer and accepts every unit.
    return true;
}

const AllFilterType AllFilter;
const LettersFilterType LettersFilter;
const AlphaFilterType AlphaFilter;
const AlphaStrictFilterType AlphaStrictFilter;
const IntegerHexaFilterType IntegerHexaFilter;
const IntegerFilterType IntegerFilter;
const FloatFilterType FloatFilter;

} // namespace YCharFilter
