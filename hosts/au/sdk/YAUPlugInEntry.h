// The component entries of an Audio Unit class: the Audio Component factory (an interface block
// per instance: open, close and the method lookup by selector) and the Component Manager entry
// (one call per selector with the arguments in a parameter block). Both make the unit on open and
// delete it on close; a unit that cannot be made is refused with kErr_FailedInitialization.
#pragma once

#include "hosts/au/sdk/YAUBase.h"

class YAUPlugInEntry
{
public:
    // Makes the unit for the component the host named (null: the unit's own description).
    using Constructor = YAUBase* (*)(const au::ComponentDescription* description);

    // A new interface block for a unit made by make; the host's Close frees it.
    static au::AudioComponentPlugInInterface* NewPlugInInterface(Constructor make,
                                                                 const au::ComponentDescription* description);
    // The Component Manager's call for a unit made by make.
    static au::OSStatus ComponentEntry(Constructor make, au::ComponentParameters* parameters, void* storage);
    // The unit behind an open interface block; null before Open and after a refused one.
    static YAUBase* GetUnit(void* self);
    // The method of a selector; null for selectors the unit does not answer.
    static au::ComponentMethod Lookup(int16_t selector);
};

// The entries of one unit class.
template <class Unit>
struct YAUPlugInEntryFor
{
    static YAUBase* Make(const au::ComponentDescription* description)
    {
        return description != nullptr ? new Unit(*description) : new Unit();
    }
    static au::AudioComponentPlugInInterface* Factory(const au::ComponentDescription* description)
    {
        return YAUPlugInEntry::NewPlugInInterface(&Make, description);
    }
    static au::OSStatus Entry(au::ComponentParameters* parameters, void* storage)
    {
        return YAUPlugInEntry::ComponentEntry(&Make, parameters, storage);
    }
};
