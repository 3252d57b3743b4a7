// The two preset libraries of one modulator: its own settings ("YModulator", shared by every
// modulator and every plug-in of the maker) and its target list (the product identifier followed
// by "ModulatorParameters"). Their current presets are the modulator's records, stored with its
// state, and the modulator's Randomize draws a randomizer-driven preset from its own library. The
// plug-in core makes one per modulator after the modulators are built; the modulator outlives it.
#pragma once

#include "presets/YPresetManagerT.h"
#include "modulation/presets/YLFOPresetBase.h"
#include "modulation/presets/YLFOTargetListPresetBase.h"

class YModulatorPresetManagers
{
public:
    YModulatorPresetManagers(YLFO& lfo, const YString& product);
    ~YModulatorPresetManagers();
    YModulatorPresetManagers(const YModulatorPresetManagers&) = delete;
    YModulatorPresetManagers& operator=(const YModulatorPresetManagers&) = delete;

    // Attaches both managers again (the same names keep the current presets).
    void Attach();

    YLFO& LFO;
    const YString Product;
    YLFOPresetBase Settings;
    YPresetManagerT<YLFOPresetBase> SettingsManager;
    YLFOTargetListPresetBase Targets;
    YPresetManagerT<YLFOTargetListPresetBase> TargetsManager;
};
