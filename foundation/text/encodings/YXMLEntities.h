// The entity table that the XML reader and writer share: the six characters that XML text
// writes as "&name;", in the order the writer tries them. Constant data.
#pragma once

#include "foundation/text/YString.h"

constexpr int YXMLEntityCount = 6;
extern const YEntity YXMLEntities[YXMLEntityCount];
