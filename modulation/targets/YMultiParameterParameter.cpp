/*
 * Starts each of the 33 banks at 0.5. CopyFrom takes the base link, then every bank and
 * Interpolate.
 */
#include "modulation/targets/YMultiParameterParameter.h"

#include <algorithm>
#include <iterator>

YMultiParameterParameter::YMultiParameterParameter()
{
    std::fill(std::begin(Banks), std::end(Banks), 0.5);
}

void YMultiParameterParameter::CopyFrom(const YMultiParameterParameter& other)
{
    YLFOParameter::CopyFrom(other);
    std::copy(std::begin(other.Banks), std::end(other.Banks), std::begin(Banks));
    Interpolate = other.Interpolate;
}
