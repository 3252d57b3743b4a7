// The description of the effect that an AAX host reads when it scans the library: names,
// category, procedures and one processing component per channel configuration.
#pragma once

#include "hosts/aax/sdk/YAAXDescription.h"

class YAudioPlugin;

namespace YAAXEffectDescription
{
// Fills the collection; 0, or -20004 when there is no descriptor or the description failed.
aax::Result GetEffectDescriptions(YAAXCollection* collection);
void DescribeEffect(YAAXEffectDescriptor& effect);
void DescribeComponent(YAAXEffectDescriptor& effect, const YAudioPlugin& plugin, int inputs, int outputs,
                       int configuration);
} // namespace YAAXEffectDescription
