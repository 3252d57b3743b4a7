// The plug-in factory as the in-process adapter tests see it: each adapter gets the plug-in
// tests' small effect (a "Level" parameter, MIDI in and out), or when asked the product itself,
// counted like the product's instances. A creation can be made to fail.
#pragma once

#include "core/YQuorvaneAudioEffectPlugin.h"
#include "tests/plugin/YTestAudioPlugin.h"

#include <functional>
#include <vector>

// The product as the factory makes it: its preset steps (preset triggers, MIDI) run PresetStep
// when set, in place of a step through the preset library, which needs the running library.
class YVST3TestProduct : public YQuorvaneAudioEffectPlugin
{
public:
    void ChangePresetByStep(int step) override
    {
        if (PresetStep)
            PresetStep(step);
        else
            YQuorvaneAudioEffectPlugin::ChangePresetByStep(step);
    }

    std::function<void(int)> PresetStep;
};

namespace YVST3AdapterTestFactory
{
// The layout of the next plug-ins.
extern YTestAudioPlugin::Layout NextLayout;
// Makes the next creation throw a YException.
extern bool FailNextCreation;
// Makes the next creation the product (over the build's data file) instead of the small effect.
extern bool NextIsProduct;
// Points the machine-wide data folders at the build's data file and the user folder at a
// temporary folder of this process, once.
void UseProductDataFolders();
// Gives the product the shipped active-preset list, as its initialisation reads it from a machine
// folder that holds it. Answers the index of each name asked for, -1 for one not in the list.
std::vector<int> UseShippedActivePresets(YQuorvaneAudioEffectPlugin& product, const std::vector<YString>& names);
} // namespace YVST3AdapterTestFactory
