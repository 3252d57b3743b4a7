// The value types a GUI description names by its "type" attribute, each with the function that
// makes a value holding its own number (the type's initial number and range) and lets it read
// its definition from the element. The GUI loader files these creators under their type names.
#pragma once

#include "foundation/text/YString.h"

class YValue;
class YXmlItem;

struct YValueCreator
{
    const char* TypeName;
    // A new value owned by the caller.
    YValue* (*Create)(YXmlItem& element);
};

// The built-in creators: the numeric and unit types, then the enumerations.
const YValueCreator* GetValueCreators(int& count);
// The creator of a type name (ASCII case and accents ignored); null for an unknown type.
const YValueCreator* FindValueCreator(const YString& typeName);
