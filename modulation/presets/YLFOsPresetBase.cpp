/*
 * Saves, loads and randomizes the whole modulator set, and dispatches the modulator menu. Each
 * modulator's full state (Store with true) goes to a child named "LFO" plus its index. Loading
 * matches children by that index and resets modulators whose child is missing. On a read failure
 * it rebuilds every modulator from a backup built the same way. Each entry point first checks
 * Modulators for null, while the reinitialized flag is skipped only when Plugin is null.
 */
#include "modulation/presets/YLFOsPresetBase.h"

#include "foundation/core/YException.h"
#include "foundation/text/YStringFormatter.h"
#include "modulation/lfo/YModulatorSet.h"
#include "presets/managers/YPresetNamePrompt.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <memory>

namespace
{
YString ChildName(int i)
{
    // Index 0 gives "LFO0" and 12 gives "LFO12"; save, load, backup and restore all name children
    // through this function, so they stay in step.
    return (YStringFormatter("LFO{0}") << i).GetResult();
}
}

bool YLFOsPresetBase::SavePreset(YXmlItem& preset, int presetCount, YControl* parent, bool quiet)
{
    if (Modulators == nullptr)
        return false;
    if (!quiet && !YPresetNamePrompt::Ask(preset, presetCount, parent))
        return false;
    for (int i = 0; i < Modulators->GetCount(); ++i)
    {
        // A child of the same name already in the preset is written into rather than added a
        // second time.
        YXMLStoreContext context{true, preset.GetOrAddSubItem(ChildName(i))};
        (*Modulators)[i].Store(context, true);
    }
    return true;
}

bool YLFOsPresetBase::LoadPreset(YXmlItem& preset, YControl*)
{
    if (Modulators == nullptr)
        return false;
    {
        YAudioPlugin::ProcessingGuard guard(Plugin);
        YModulatorSet& set = *Modulators;
        // The set as it was, put back whole when a modulator's child does not read.
        YXmlItem backup("LFOs");
        // The backup is complete before any modulator changes, so a failure at the third child can
        // also put back the first two, which were already loaded.
        for (int i = 0; i < set.GetCount(); ++i)
        {
            YXMLStoreContext saving{true, backup.AddSubItem(ChildName(i))};
            set[i].Store(saving, true);
        }
        try
        {
            for (int i = 0; i < set.GetCount(); ++i)
            {
                // A missing child resets that modulator through InitSettings instead of leaving it
                // as it was; children with indices at or past GetCount are never looked up.
                if (YXmlItem* child = preset.FindSubItem(ChildName(i)))
                {
                    YXMLStoreContext loading{false, child};
                    set[i].Store(loading, true);
                }
                else
                    set[i].InitSettings();
            }
        }
        catch (const YException&)
        {
            for (int i = 0; i < set.GetCount(); ++i)
            {
                // The backup holds one child for each index the backup loop visited.
                YXMLStoreContext restoring{false, backup.FindSubItem(ChildName(i))};
                set[i].Store(restoring, true);
            }
            throw;
        }
        if (Plugin != nullptr)
            Plugin->SetReinitialized(true);
    }
    OnPresetLoaded();
    return true;
}

void YLFOsPresetBase::ExecuteMenuCommand(int command)
{
    switch (command)
    {
        case MenuPresets: ShowPresets(); break;
        case MenuRandomize: RandomizeModulators(); break;
        case MenuRandomizeEnabled: RandomizeEnabledModulators(); break;
        case MenuEnableModulators: ToggleModulatorsEnabled(); break;
        default: break;
    }
}

void YLFOsPresetBase::ToggleModulatorsEnabled()
{
    if (Modulators == nullptr)
        return;
    const bool wasOn = Modulators->Enabled;
    Modulators->Enabled = !wasOn;
    // Only switching off restores the enabled modulators' targets, and it does so after Enabled is
    // already false; switching on only sets the flag.
    if (wasOn)
        Modulators->RestoreEnabledLFOTargets();
}

void YLFOsPresetBase::RandomizeEnabledModulators()
{
    if (Modulators == nullptr)
        return;
    {
        YAudioPlugin::ProcessingGuard guard(Plugin);
        YModulatorSet& set = *Modulators;
        // The targets are restored first, before any modulator's settings change.
        set.RestoreEnabledLFOTargets();
        for (int i = 0; i < set.GetCount(); ++i)
        {
            YLFO& lfo = set[i];
            // Disabled modulators are skipped and left untouched; each randomized one is switched
            // on and marked applied, so its applied state matches its switch.
            if (!YLoadValue(lfo.Enabled.AsSwitch.Value))
                continue;
            lfo.Randomize();
            YStoreValue(lfo.Enabled.AsSwitch.Value, true);
            lfo.EnabledApplied = true;
        }
        if (Plugin != nullptr)
            Plugin->SetReinitialized(true);
    }
    OnRandomized();
}

void YLFOsPresetBase::RandomizeModulators()
{
    // An empty or missing set returns without calling OnRandomized; unlike
    // RandomizeEnabledModulators, no processing guard is taken here.
    if (Modulators == nullptr || Modulators->GetCount() == 0)
        return;
    Modulators->RandomizeLFOs();
    OnRandomized();
}
