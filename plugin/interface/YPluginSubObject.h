// The effect's stored sub-objects (signal generators, ADSR envelopes, envelopes): the entry the
// effect lists for each, and the interface through which the plug-in stores, loads and
// randomises the object. Entries and objects belong to the effect.
#pragma once

#include "foundation/core/YObject.h"
#include "foundation/text/YString.h"

#include <cstdint>

struct YXMLStoreContext;

class YPluginSubObject : public YObject
{
public:
    // Stores into or loads from the context's element, as its storing flag says.
    virtual void Store(YXMLStoreContext& context) = 0;
    // Loads a random preset of the object's preset manager: out of all presets, or chosen by the
    // manager's randomizer folders. Objects without presets do nothing.
    virtual void LoadRandomPreset(bool fromAllPresets);
};

struct YPluginSubObjectEntry
{
    enum Kind : int32_t
    {
        SignalGenerator = 0,
        OtherSignalGenerator = 1,
        ADSR = 2,
        OtherADSR = 3,
        Envelope = 4,
        EnvelopeHolder = 5, // an object that holds a pointer to an envelope
    };

    int32_t Kind = SignalGenerator;
    YString Name; // the element name; an empty name is not stored
    YPluginSubObject* Object = nullptr;
    // On average one randomisation in this many is applied (at least 1).
    uint32_t RandomDivisor = 1;
    // Randomisation picks out of all presets rather than by the randomizer folders.
    bool RandomFromAllPresets = false;
};
