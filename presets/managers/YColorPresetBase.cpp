/*
 * Keeps a colour preset as one "value" attribute of text and shows each preset's row by its name
 * alone.
 */
#include "presets/managers/YColorPresetBase.h"

#include "presets/YPresetManagerBase.h"
#include "streams/xml/YXmlItem.h"

bool YColorPresetBase::SavePreset(YXmlItem& preset, int, YControl*, bool)
{
    preset.SetAttribute("value", Color.ToText());
    return true;
}

bool YColorPresetBase::LoadPreset(YXmlItem& preset, YControl*)
{
    // An absent "value" is read as empty text.
    Color = YColor::FromText(preset.GetAttributeWithDefault("value", YString()));
    OnPresetLoaded();
    return true;
}

bool YColorPresetBase::MakePresetIcon(const YXmlItem& preset, YContent& row, YControl*)
{
    // The row comes from the shared name helper.
    YPresetManagerBase::MakeNameContent(preset, row);
    return true;
}
