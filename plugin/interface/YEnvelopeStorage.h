// An envelope as a sub-object of an effect; the envelope's storage itself is
// dsp/envelopes/YEnvelopeStorage.
#pragma once

#include "dsp/envelopes/YEnvelopeStorage.h"
#include "plugin/interface/YPluginSubObject.h"

// An envelope as a sub-object of an effect (kinds 4 and 5): stores the envelope it points at.
template <class Envelope>
class YEnvelopeSubObject : public YPluginSubObject
{
public:
    explicit YEnvelopeSubObject(Envelope* envelope) : Target(envelope) {}
    void Store(YXMLStoreContext& context) override
    {
        if (Target != nullptr)
            YEnvelopeStorage::Store(*Target, context);
    }

    Envelope* Target;
};
