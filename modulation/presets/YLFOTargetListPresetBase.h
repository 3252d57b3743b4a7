// The presets of one modulator's target list: the plug-in parameters it drives, each with its
// range, inversion and transfer shape, as "Parameter" children that YLFO::StoreTargets writes
// (targets named by the parameters' identifiers). The modulator's own settings stay untouched.
// The managers of all modulators are attached as the product identifier followed by
// "ModulatorParameters", so every modulator of one product shares one file.
#pragma once

#include "foundation/text/YString.h"

class YControl;
class YLFO;
class YXmlItem;

class YLFOTargetListPresetBase
{
public:
    explicit YLFOTargetListPresetBase(YLFO& lfo) : LFO(lfo) {}
    virtual ~YLFOTargetListPresetBase() = default;

    // The product identifier followed by "ModulatorParameters".
    static YString GetPresetManagerName(const YString& product);

    // After a preset was loaded, outside the lock.
    virtual void OnPresetLoaded() {}

    // Without quiet the name prompt comes first (false when cancelled).
    bool SavePreset(YXmlItem& preset, int presetCount, YControl* parent, bool quiet);
    // Under the plug-in's processing lock: the list becomes the preset's links (the first link
    // stays the same object); an element without "Parameter" children gives one link read from
    // its own attributes. Always true when it returns; a preset that does not read throws, the
    // list unchanged.
    bool LoadPreset(YXmlItem& preset, YControl* sender);

    YLFO& LFO;
};
