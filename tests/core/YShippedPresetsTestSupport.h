// What the shipped presets' tests read of the product plug-in: the host values of the effect's
// parameters by identifier.
#pragma once

#include "core/YQuorvaneAudioEffectPlugin.h"
#include "plugin/interface/YAudioEffectPlugin.h"
#include "tools/presets/YKestraneShippedPresets.h"

#include <map>
#include <string>

inline std::map<std::string, double> YShippedEffectValues(YQuorvaneAudioEffectPlugin& plugin)
{
    std::map<std::string, double> values;
    YAudioEffectPlugin* effect = plugin.GetEffect();
    for (int i = 0; i < effect->GetParameterCount(); ++i)
    {
        const std::string id = effect->GetParameters()[i].Id.ToStdString();
        const int index = YKestraneShippedPresets::FindHostIndex(plugin, id.c_str());
        if (index >= 0)
            values[id] = plugin.GetParameter(index);
    }
    return values;
}
