/*
 * Keeps every descriptor and property map that the description entry creates, each owned by a
 * unique_ptr in its creator's list, and answers lookups over them. A New... call hands out the raw
 * pointer of the object it just appended. That pointer stays valid while the creator lives,
 * because growing the vector moves only the unique_ptr and not the object. Each lookup is a linear
 * scan that returns the first match.
 */
#include "hosts/aax/sdk/YAAXDescription.h"

#include <algorithm>

bool YAAXPropertyMap::GetProperty(aax::Property property, int64_t& value) const
{
    // Properties are scanned in the order they were added, so when a property was added twice, the
    // first value is the one returned.
    for (const auto& entry : Properties)
        if (entry.first == property)
        {
            value = entry.second;
            return true;
        }
    return false;
}

YAAXPropertyMap* YAAXComponentDescriptor::NewPropertyMap()
{
    Maps.push_back(std::make_unique<YAAXPropertyMap>());
    return Maps.back().get();
}

bool YAAXComponentDescriptor::HasField(int index) const
{
    // Matches on YAAXField::Index only, whatever the field's kind; any field with that index
    // counts.
    return std::any_of(Fields.begin(), Fields.end(), [&](const YAAXField& field) { return field.Index == index; });
}

YAAXComponentDescriptor* YAAXEffectDescriptor::NewComponentDescriptor()
{
    Made.push_back(std::make_unique<YAAXComponentDescriptor>());
    return Made.back().get();
}

YAAXEffectDescriptor::CreateProc YAAXEffectDescriptor::GetProc(aax::ProcID id) const
{
    for (const auto& entry : Procs)
        if (entry.first == id)
            return entry.second;
    return nullptr;
}

YAAXEffectDescriptor* YAAXCollection::NewDescriptor()
{
    Made.push_back(std::make_unique<YAAXEffectDescriptor>());
    return Made.back().get();
}
