/*
 * Saves and loads one modulator's settings presets through YLFO::Store, with its second argument
 * false, pointed either at the preset element or at a backup. Loading first saves the current
 * settings into a backup element so that a failed read can put them back before the exception goes
 * on to the caller.
 */
#include "modulation/presets/YLFOPresetBase.h"

#include "foundation/core/YException.h"
#include "modulation/lfo/YLFO.h"
#include "presets/managers/YPresetNamePrompt.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

bool YLFOPresetBase::SavePreset(YXmlItem& preset, int presetCount, YControl* parent, bool quiet)
{
    // A cancelled prompt returns false before anything is written; a quiet save goes straight to
    // storing.
    if (!quiet && !YPresetNamePrompt::Ask(preset, presetCount, parent))
        return false;
    YXMLStoreContext context{true, &preset};
    LFO.Store(context, false);
    return true;
}

bool YLFOPresetBase::LoadPreset(YXmlItem& preset, YControl*)
{
    {
        // The guard is held for the backup, the load and any restore, and is released before
        // OnPresetLoaded runs.
        YAudioPlugin::ProcessingGuard guard(LFO.Owner);
        // The settings as they were, put back when the preset does not read.
        YXmlItem backup("LFO");
        YXMLStoreContext saving{true, &backup};
        LFO.Store(saving, false);
        try
        {
            YXMLStoreContext loading{false, &preset};
            LFO.Store(loading, false);
        }
        catch (const YException&)
        {
            YXMLStoreContext restoring{false, &backup};
            LFO.Store(restoring, false);
            throw;
        }
        // Reached only when the load succeeded; a modulator without an owner skips the flag.
        if (LFO.Owner != nullptr)
            LFO.Owner->SetReinitialized(true);
    }
    OnPresetLoaded();
    return true;
}
