/*
 * Saves and loads the generator's harmonics-generator settings through one store routine whose
 * flag picks the direction, and rebuilds the harmonics and table after every load or random draw.
 */
#include "presets/managers/YHarmonicsGeneratorPresetBase.h"

#include "dsp/generators/YSignalGenerator.h"
#include "streams/xml/YXMLStoreContext.h"

bool YHarmonicsGeneratorPresetBase::SavePreset(YXmlItem& preset, int, YControl*, bool)
{
    YXMLStoreContext context{true, &preset};
    Generator.StoreHarmonicsGenerator(context);
    return true;
}

bool YHarmonicsGeneratorPresetBase::LoadPreset(YXmlItem& preset, YControl*)
{
    YXMLStoreContext context{false, &preset};
    Generator.StoreHarmonicsGenerator(context);
    Regenerate();
    OnPresetLoaded();
    return true;
}

void YHarmonicsGeneratorPresetBase::PostProcessRandomPreset()
{
    // Draws new settings at amount 1.0 and frees the sample's channels before regenerating and
    // refreshing.
    Generator.RandomizeHarmonicsGenerator(1.0);
    Generator.Sample.FreeChannels();
    Regenerate();
    OnPresetLoaded();
}

void YHarmonicsGeneratorPresetBase::Regenerate()
{
    // Harmonics first, since the computed table is built after them.
    Generator.GenerateHarmonics();
    Generator.Compute();
}
