// A name/value pair of two texts: an XML attribute, an HTTP header, a markup tag's attribute.
#pragma once

#include "foundation/text/YString.h"

struct YAttribute
{
    YString Name;
    YString Value;
};
