// The effect's signal generators and ADSR envelopes as host parameters: an effect lists them as
// sub-objects (YSignalGeneratorSubObject, YADSRSubObject), and the plug-in core turns each entry
// into its blocks of automation parameters when it derives the effect's automation.
#pragma once

#include "dsp/envelopes/YADSR.h"
#include "dsp/generators/YSignalGenerator.h"
#include "modulation/parameters/YParameterEnvelopeT.h"
#include "plugin/interface/YPluginSubObject.h"

class YAudioPlugin;
class YControl;
class YPlugin;

// A signal generator of the effect (entry kinds SignalGenerator and OtherSignalGenerator).
class YSignalGeneratorSubObject : public YPluginSubObject
{
public:
    YSignalGeneratorSubObject(YSignalGenerator* generator, YControl** editor) : Generator(generator), Editor(editor) {}
    void Store(YXMLStoreContext& context) override;

    YSignalGenerator* Generator; // not owned
    YControl** Editor;           // location of its editor pointer, or null
};

// An ADSR envelope of the effect (entry kinds ADSR and OtherADSR).
class YADSRSubObject : public YPluginSubObject
{
public:
    YADSRSubObject(YADSR* envelope, YControl** editor) : Envelope(envelope), Editor(editor) {}
    void Store(YXMLStoreContext& context) override;

    YADSR* Envelope; // not owned
    YControl** Editor;
};

// An envelope of the effect (entry kind Envelope).
class YEnvelopeSubObject : public YPluginSubObject
{
public:
    YEnvelopeSubObject(YEnvelope* envelope, YControl** editor) : Envelope(envelope), Editor(editor) {}
    void Store(YXMLStoreContext& context) override;

    YEnvelope* Envelope; // not owned
    YControl** Editor;
};

// An object of the effect that holds a pointer to an envelope (entry kind EnvelopeHolder).
class YEnvelopeHolderSubObject : public YPluginSubObject
{
public:
    YEnvelopeHolderSubObject(YEnvelopeHolder* holder, YControl** editor) : Holder(holder), Editor(editor) {}
    void Store(YXMLStoreContext& context) override;

    YEnvelopeHolder* Holder; // not owned
    YControl** Editor;
};

// Registers the adapters of one entry with the plug-in: a generator's shape, step values, step
// types, transformations and shape harmonics (kind OtherSignalGenerator also its harmonics
// window), an ADSR's 11 values or (kind OtherADSR) all 21, an envelope's (or a holder's
// envelope's) first five points. Every block after a generator's first
// is ordered at key 78 at least. Answers the number of adapters made; entries of other kinds or
// objects give none.
int CreateSubObjectAdapters(YAudioPlugin& plugin, YPlugin& effect, const YPluginSubObjectEntry& entry,
                            const YString& groupText, int orderKey, bool temporary);
