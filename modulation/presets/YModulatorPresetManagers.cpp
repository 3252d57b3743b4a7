/*
 * Ties one modulator to its two preset managers. The constructor attaches both managers to the
 * modulator's records. It also installs a hook through which the modulator loads a
 * randomizer-driven settings preset, with the settings manager's address as the hook's data. The
 * destructor recognises its own hook by that address and removes it.
 */
#include "modulation/presets/YModulatorPresetManagers.h"

#include "modulation/lfo/YLFO.h"

namespace
{
void LoadRandomSettings(void* data)
{
    // The data pointer is the SettingsManager given in the constructor, so the cast matches only
    // that installation.
    static_cast<YPresetManagerT<YLFOPresetBase>*>(data)->LoadRandomPresetWithRandomizer();
}
}

YModulatorPresetManagers::YModulatorPresetManagers(YLFO& lfo, const YString& product)
    : LFO(lfo), Product(product), Settings(lfo), Targets(lfo)
{
    Attach();
    LFO.RandomPresetLoader = &LoadRandomSettings;
    LFO.RandomPresetLoaderData = &SettingsManager;
}

YModulatorPresetManagers::~YModulatorPresetManagers()
{
    // The hook is cleared only when it still points at this object's manager, so a hook installed
    // since then stays in place.
    if (LFO.RandomPresetLoaderData == &SettingsManager)
    {
        LFO.RandomPresetLoader = nullptr;
        LFO.RandomPresetLoaderData = nullptr;
    }
    SettingsManager.SetCurrentPresetRecord(nullptr);
    TargetsManager.SetCurrentPresetRecord(nullptr);
}

void YModulatorPresetManagers::Attach()
{
    // The managers work on the modulator's records; a new name empties them.
    LFO.Presets.Bind(YLFOPresetBase::PresetManagerName);
    // Each manager is attached while it has no current record, and only afterwards pointed at the
    // modulator's record.
    SettingsManager.SetCurrentPresetRecord(nullptr);
    SettingsManager.Attach(&Settings, LFO.Presets.Identifier);
    SettingsManager.SetCurrentPresetRecord(&LFO.Presets.Current);

    LFO.TargetPresets.Bind(YLFOTargetListPresetBase::GetPresetManagerName(Product));
    TargetsManager.SetCurrentPresetRecord(nullptr);
    TargetsManager.Attach(&Targets, LFO.TargetPresets.Identifier);
    TargetsManager.SetCurrentPresetRecord(&LFO.TargetPresets.Current);
}
