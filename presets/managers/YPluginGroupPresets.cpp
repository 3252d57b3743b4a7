/*
 * Gives a plugin parameter group its own preset manager and forwards the group's preset actions to
 * it. The edited object wraps the plugin and group, and the manager's current preset travels with
 * the plugin's stored settings as "PresetPath" and "PresetName".
 */
#include "presets/managers/YPluginGroupPresets.h"

#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

YPluginGroupPresets::YPluginGroupPresets(YPlugin* plugin, int32_t group, const YString& identifier, bool clipboard)
    : Edited(plugin, group), Clipboard(clipboard)
{
    // Edited is already constructed here, so its address can be attached.
    Manager.Attach(&Edited, identifier);
}

YPluginGroupPresets::~YPluginGroupPresets() = default;

void YPluginGroupPresets::StoreCurrentPresetInfo(YXMLStoreContext& context)
{
    // Without an element nothing is written or read.
    if (context.Element == nullptr)
        return;
    YCurrentPreset& current = Manager.GetCurrentPreset();
    if (context.Storing)
    {
        context.Element->SetAttribute("PresetPath", current.ID);
        context.Element->SetAttribute("PresetName", current.Name);
    }
    else
    {
        // Missing attributes clear the record to empty text.
        current.ID = context.Element->GetAttributeWithDefault("PresetPath", "");
        current.Name = context.Element->GetAttributeWithDefault("PresetName", "");
    }
}

void YPluginGroupPresets::RefreshPresetCaption()
{
    Manager.ActualisePresetsButton();
}

void YPluginGroupPresets::LoadRandomPresetWithRandomizer()
{
    // The pool size the manager returns is dropped.
    Manager.LoadRandomPresetWithRandomizer();
}

void YPluginGroupPresets::LoadRandomPreset()
{
    Manager.LoadRandomPreset(nullptr);
}

YPluginGroupPresets* YPluginGroupPresets::Of(const YPluginParameter& definition)
{
    // Null when the definition's owner is not a group's presets.
    return dynamic_cast<YPluginGroupPresets*>(definition.Owner);
}
