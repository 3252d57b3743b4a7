/*
 * Attaches each graph under one shared name, so editors share presets.
 */
#include "presets/managers/YEnvelopeGraphPresetManager.h"

void YEnvelopeGraphPresetManager::Attach(YEnvelopePresetBase* graph, YControl* owner)
{
    YPresetManagerT<YEnvelopePresetBase>::Attach(graph, Name, owner);
}
