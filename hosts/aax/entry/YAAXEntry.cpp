// The exported entry of the AAX interface: the description a host reads when it scans the library.
#include "hosts/aax/YAAXEffectDescription.h"

extern "C" __attribute__((visibility("default"))) aax::Result GetEffectDescriptions(YAAXCollection* collection)
{
    return YAAXEffectDescription::GetEffectDescriptions(collection);
}
