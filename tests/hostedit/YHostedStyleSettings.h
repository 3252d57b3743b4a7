// The style settings a host's editor starts from when the user has stored none: the plug-in's own
// defaults. Offscreen copies of the editor that tell the hosted tests where controls are start
// from the same, so that texts and sizes match the editor in the host's window.
#pragma once

#include "core/YQuorvaneAudioEffectPlugin.h"
#include "streams/xml/YXmlItem.h"

inline void SetProductStyleDefaults(YXmlItem& settings)
{
    YQuorvaneAudioEffectPlugin defaults;
    for (const YAttribute* attribute : defaults.GetDefaultStyleConfiguration()->GetAttributes())
        settings.SetAttribute(attribute->Name, attribute->Value);
}
