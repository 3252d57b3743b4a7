/*
 * Stores a style's four main colours and two switches as preset attributes. Loading reads the
 * preset over the style's current settings and sets the merged result back through the style link.
 * The concrete manager attaches itself as its own edited object, under a file name derived from
 * the style name.
 */
#include "presets/managers/YStylePresetManager.h"

#include "presets/YPresetManagerBase.h"
#include "streams/xml/YXmlItem.h"

YString YBaseStylePresetManagerBase::MainColorName(int n)
{
    return "MainColor" + YString::FromInteger(n);
}

bool YBaseStylePresetManagerBase::SavePreset(YXmlItem& preset, int, YControl*, bool)
{
    if (Style == nullptr)
        return false;
    const YStyleColorSettings settings = Style->GetColorSettings();
    for (int n = 0; n < 4; ++n)
        preset.SetAttribute(MainColorName(n), settings.MainColors[n].ToText());
    preset.SetAttributeInt("InvertColors", settings.InvertColors ? 1 : 0);
    preset.SetAttributeInt("EnableUpperCase", settings.EnableUpperCase ? 1 : 0);
    return true;
}

bool YBaseStylePresetManagerBase::LoadPreset(YXmlItem& preset, YControl*)
{
    if (Style == nullptr)
        return false;
    // Starting from the current settings means a preset without some colour leaves that colour
    // unchanged.
    Style->SetColorSettings(ReadPreset(preset, Style->GetColorSettings()));
    return true;
}

bool YBaseStylePresetManagerBase::MakePresetIcon(const YXmlItem& preset, YContent& row, YControl* window)
{
    DrawPresetIcon(preset, row, window);
    return true;
}

void YBaseStylePresetManagerBase::DrawPresetIcon(const YXmlItem& preset, YContent& row, YControl*)
{
    YPresetManagerBase::MakeNameContent(preset, row);
}

YStyleColorSettings YBaseStylePresetManagerBase::ReadPreset(const YXmlItem& preset, const YStyleColorSettings& current)
{
    YStyleColorSettings settings = current;
    for (int n = 0; n < 4; ++n)
    {
        if (const YAttribute* color = preset.FindAttribute(MainColorName(n)))
            settings.MainColors[n] = YColor::FromText(color->Value);
    }
    // A switch is the low byte of its decimal value.
    const auto flag = [&preset](const char* name, bool fallback)
    {
        const YAttribute* attribute = preset.FindAttribute(name);
        // Only the low byte counts, so "256" reads as off and "257" as on.
        return attribute != nullptr ? static_cast<uint8_t>(attribute->Value.ToInteger()) != 0 : fallback;
    };
    settings.InvertColors = flag("InvertColors", false);
    // The fallbacks match the struct's defaults: a missing InvertColors is off and a missing
    // EnableUpperCase is on.
    settings.EnableUpperCase = flag("EnableUpperCase", true);
    return settings;
}

YBaseStylePresetManager::YBaseStylePresetManager()
{
    Attach(this, BaseName);
}

void YBaseStylePresetManager::SetStyleName(const YString& styleName)
{
    // For the style "Dark" the name becomes "StyleSettings_Dark".
    Attach(this, YString(BaseName) + "_" + styleName);
}
