/*
 * Saves and loads one modulator's target list through YLFO::StoreTargets, with the same
 * backup-and-restore order as the settings presets, but without setting the owner's reinitialized
 * flag.
 */
#include "modulation/presets/YLFOTargetListPresetBase.h"

#include "foundation/core/YException.h"
#include "modulation/lfo/YLFO.h"
#include "presets/managers/YPresetNamePrompt.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

YString YLFOTargetListPresetBase::GetPresetManagerName(const YString& product)
{
    // For a product identifier "X" the manager name is "XModulatorParameters".
    return product + "ModulatorParameters";
}

bool YLFOTargetListPresetBase::SavePreset(YXmlItem& preset, int presetCount, YControl* parent, bool quiet)
{
    if (!quiet && !YPresetNamePrompt::Ask(preset, presetCount, parent))
        return false;
    YXMLStoreContext context{true, &preset};
    LFO.StoreTargets(context);
    return true;
}

bool YLFOTargetListPresetBase::LoadPreset(YXmlItem& preset, YControl*)
{
    {
        // The backup, the load and any restore all run while the guard is held; the lock is
        // released before OnPresetLoaded.
        YAudioPlugin::ProcessingGuard guard(LFO.Owner);
        YXmlItem backup("Targets");
        YXMLStoreContext saving{true, &backup};
        LFO.StoreTargets(saving);
        try
        {
            YXMLStoreContext loading{false, &preset};
            LFO.StoreTargets(loading);
        }
        catch (const YException&)
        {
            YXMLStoreContext restoring{false, &backup};
            LFO.StoreTargets(restoring);
            // The exception is rethrown after the old list is back, so callers still see the
            // failure.
            throw;
        }
    }
    OnPresetLoaded();
    return true;
}
