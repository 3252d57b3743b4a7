/*
 * Saves and loads the generator's advanced settings through one store routine, whose context flag
 * picks the direction: true writes into the preset, false reads from it.
 */
#include "presets/managers/YAdvancedSettingsPresetBase.h"

#include "dsp/generators/YSignalGenerator.h"
#include "streams/xml/YXMLStoreContext.h"

bool YAdvancedSettingsPresetBase::SavePreset(YXmlItem& preset, int, YControl*, bool)
{
    YXMLStoreContext context{true, &preset};
    Generator.StoreAdvancedSettings(context);
    return true;
}

bool YAdvancedSettingsPresetBase::LoadPreset(YXmlItem& preset, YControl*)
{
    YXMLStoreContext context{false, &preset};
    Generator.StoreAdvancedSettings(context);
    // Recomputed only after reading, so the generator reflects the loaded settings before the
    // editor refreshes.
    Generator.Compute();
    OnPresetLoaded();
    return true;
}
