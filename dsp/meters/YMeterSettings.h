// Store-or-load helpers of the meters' settings: a value with a default is written only when it
// differs and reads as the default when absent; flags and integers as decimal text.
#pragma once

#include "streams/xml/YXmlItem.h"

#include <cmath>

namespace YMeterSettings
{
inline void ExchangeFlag(YXmlItem& element, bool storing, const char* key, bool& value, bool defaultValue)
{
    if (storing)
    {
        if (value == defaultValue)
            element.RemoveAttribute(key);
        else
            element.SetAttributeInt(key, value ? 1 : 0);
        return;
    }
    const YAttribute* attribute = element.FindAttribute(key);
    value = attribute ? attribute->Value.ToInteger(10) != 0 : defaultValue;
}

// A double limited to minimum .. maximum; a stored NaN reads as the default.
inline void ExchangeDouble(YXmlItem& element, bool storing, const char* key, double& value, double defaultValue,
                           double minimum, double maximum)
{
    if (storing)
    {
        if (std::fabs(value - defaultValue) < 1e-20)
            element.RemoveAttribute(key);
        else
            StoreDouble(element, key, value);
        return;
    }
    const YAttribute* attribute = element.FindAttribute(key);
    const double loaded = attribute ? attribute->Value.ToDouble() : defaultValue;
    value = std::isnan(loaded) ? defaultValue : std::fmin(std::fmax(loaded, minimum), maximum);
}
}
