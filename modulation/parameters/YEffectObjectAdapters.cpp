/*
 * Forwards the store calls of the effect's sub-objects to the generator or envelope they point at,
 * and turns one sub-object entry into automation adapters. CreateSubObjectAdapters picks the
 * adapter types by the entry's kind, checks the object's real class and pointer, and passes each
 * adapter through Register, which sets it up, marks it temporary or not, hands it to the plug-in
 * and counts it. The returned count is the number of adapters registered for that entry.
 */
#include "modulation/parameters/YEffectObjectAdapters.h"

#include "modulation/parameters/YParameterADSR2T.h"
#include "modulation/parameters/YParameterADSRT.h"
#include "modulation/parameters/YParameterSignalGeneratorT.h"

#include <algorithm>

// A sub-object whose generator pointer is null stores and loads nothing, and the context is left
// as it was.
void YSignalGeneratorSubObject::Store(YXMLStoreContext& context)
{
    if (Generator)
        Generator->Store(context);
}

void YADSRSubObject::Store(YXMLStoreContext& context)
{
    if (Envelope)
        Envelope->Store(context);
}

void YEnvelopeSubObject::Store(YXMLStoreContext& context)
{
    if (Envelope)
        Envelope->Store(context);
}

// Both the holder and the envelope it holds are checked, because a holder may exist before its
// envelope is set.
void YEnvelopeHolderSubObject::Store(YXMLStoreContext& context)
{
    if (Holder && Holder->Envelope)
        Holder->Envelope->Store(context);
}

namespace
{
// Builds one adapter of type A over the object, with A::SubCount sub-values per block, and gives
// it to the plug-in through AddAutomationAdapter. Each call adds one to made, so the caller's
// total counts the registrations.
template <class A, class T>
void Register(YAudioPlugin& plugin, YPlugin& effect, T* object, YControl** editor, const YString& name,
              const YString& groupText, int orderKey, bool temporary, int& made)
{
    A* adapter = new A();
    adapter->SetUp(&plugin, &effect, object, editor, name, groupText, orderKey, A::SubCount);
    adapter->Temporary = temporary;
    plugin.AddAutomationAdapter(adapter);
    ++made;
}
}

int CreateSubObjectAdapters(YAudioPlugin& plugin, YPlugin& effect, const YPluginSubObjectEntry& entry,
                            const YString& groupText, int orderKey, bool temporary)
{
    int made = 0;
    const YString& name = entry.Name;
    switch (entry.Kind)
    {
        case YPluginSubObjectEntry::SignalGenerator:
        case YPluginSubObjectEntry::OtherSignalGenerator:
        {
            // A kind that does not match the object's class fails the dynamic_cast and gives 0
            // adapters rather than a wrong cast.
            auto* object = dynamic_cast<YSignalGeneratorSubObject*>(entry.Object);
            if (object == nullptr || object->Generator == nullptr)
                return 0;
            using Base = YSignalGeneratorPlainBase;
            YSignalGenerator* g = object->Generator;
            // The generator's first block keeps the given key, and the later blocks are ordered at
            // 78 or after: orderKey 10 gives 78, while orderKey 90 keeps 90 for them.
            const int later = std::max(orderKey, 78);
            Register<YParameterSignalGeneratorT<Base>>(plugin, effect, g, object->Editor, name, groupText, orderKey,
                                                       temporary, made);
            Register<YParameterSignalGeneratorStepSequencerT<Base>>(plugin, effect, g, object->Editor, name, groupText,
                                                                    later, temporary, made);
            Register<YParameterSignalGeneratorStepSequencerTypesT<Base>>(plugin, effect, g, object->Editor, name,
                                                                         groupText, later, temporary, made);
            Register<YParameterSignalGeneratorTransformationsT<Base>>(plugin, effect, g, object->Editor, name,
                                                                      groupText, later, temporary, made);
            Register<YParameterSignalGeneratorShapeHarmonicsT<Base>>(plugin, effect, g, object->Editor, name, groupText,
                                                                     later, temporary, made);
            // Only the OtherSignalGenerator kind adds the sixth block, so that kind makes 6
            // adapters and SignalGenerator makes 5.
            if (entry.Kind == YPluginSubObjectEntry::OtherSignalGenerator)
                Register<YParameterSignalGeneratorHarmonicsT<Base>>(plugin, effect, g, object->Editor, name, groupText,
                                                                    later, temporary, made);
            return made;
        }
        case YPluginSubObjectEntry::ADSR:
        case YPluginSubObjectEntry::OtherADSR:
        {
            auto* object = dynamic_cast<YADSRSubObject*>(entry.Object);
            if (object == nullptr || object->Envelope == nullptr)
                return 0;
            // ADSR gets the shorter ADSRT block and OtherADSR gets the ADSR2T block, over the same
            // envelope.
            if (entry.Kind == YPluginSubObjectEntry::ADSR)
                Register<YParameterADSRT<YParameterSpecialBase<YADSR>>>(
                    plugin, effect, object->Envelope, object->Editor, name, groupText, orderKey, temporary, made);
            else
                Register<YParameterADSR2T<YParameterSpecialBase<YADSR>>>(
                    plugin, effect, object->Envelope, object->Editor, name, groupText, orderKey, temporary, made);
            return made;
        }
        case YPluginSubObjectEntry::Envelope:
        {
            auto* object = dynamic_cast<YEnvelopeSubObject*>(entry.Object);
            if (object == nullptr || object->Envelope == nullptr)
                return 0;
            Register<YParameterEnvelopeT<YParameterEnvelopeBaseEnvelope>>(
                plugin, effect, object->Envelope, object->Editor, name, groupText, orderKey, temporary, made);
            return made;
        }
        case YPluginSubObjectEntry::EnvelopeHolder:
        {
            auto* object = dynamic_cast<YEnvelopeHolderSubObject*>(entry.Object);
            if (object == nullptr || object->Holder == nullptr)
                return 0;
            Register<YParameterEnvelopeT<YParameterEnvelopeBaseHolder>>(plugin, effect, object->Holder, object->Editor,
                                                                        name, groupText, orderKey, temporary, made);
            return made;
        }
        // Kinds not handled here register nothing, and the caller sees 0.
        default: return 0;
    }
}
