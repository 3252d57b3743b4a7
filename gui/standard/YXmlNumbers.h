// Decimal attributes of control elements.
#pragma once

#include "streams/xml/YXmlItem.h"

// The attribute as a decimal number; false (value unchanged) when it is missing.
inline bool ReadXmlInt(const YXmlItem& element, const char* name, int& value)
{
    if (!element.FindAttribute(name))
        return false;
    value = static_cast<int>(element.GetAttributeWithDefault(name, "0").ToInteger());
    return true;
}
