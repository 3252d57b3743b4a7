#include "presets/managers/YColorPresetBase.h"

#include "streams/xml/YXmlItem.h"

bool YColorPresetBase::SavePreset(YXmlItem& preset, int, YControl*, bool)
{
    preset.SetAttribute("value", Color.ToText());
    return true;
}

bool YColorPresetBase::LoadPreset(YXmlItem& preset, YControl*)
{
    Color = YColor::FromText(preset.GetAttributeWithDefault("value", YString()));
    OnPresetLoaded();
    return true;
}
