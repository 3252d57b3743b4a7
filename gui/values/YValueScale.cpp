/*
 * Maps positions through a power. Get01 takes the inner position's Exponent-th root, while Set01
 * and FormatFrom01Text raise the position to Exponent. With exponent 2, position 0.5 means inner
 * position 0.25.
 */
#include "gui/values/YValueScale.h"

#include <algorithm>
#include <cmath>

YValueScaleSqr::YValueScaleSqr(YValue* inner, bool ownsInner, int exponent)
    : Inner(inner), OwnsInner(ownsInner), Exponent(exponent)
{
}

YValueScaleSqr::~YValueScaleSqr()
{
    if (OwnsInner)
        delete Inner;
}

YString YValueScaleSqr::FormatFrom01Text(double position) const
{
    return Inner->FormatFrom01Text(std::pow(position, Exponent));
}

double YValueScaleSqr::Get01() const
{
    // A frequency's position may lie below 0; it maps to 0.
    return std::pow(std::max(0.0, Inner->Get01()), 1.0 / Exponent);
}

bool YValueScaleSqr::Set01(double position)
{
    return Inner->Set01(std::pow(position, Exponent));
}
