// The presets of one parameter group of a YPlugin: the edited object names the plug-in and the
// group's marker definition, and a preset holds what YPlugin::SaveGroup writes for the group.
// The group's marker definition owns its manager through YPluginGroupPresets; this product's
// effect gives its groups no presets.
#pragma once

#include <cstdint>

class YControl;
class YPlugin;
class YXmlItem;

class YPresetManagerPluginGroupBase
{
public:
    YPresetManagerPluginGroupBase() = default;
    YPresetManagerPluginGroupBase(YPlugin* plugin, int32_t group) : Plugin(plugin), Group(group) {}

    // Writes the group's values; false without a plug-in.
    bool SavePreset(YXmlItem& preset, int presetCount, YControl* parent, bool quiet);
    // Loads the group's values; a YException of the plug-in passes on.
    bool LoadPreset(YXmlItem& preset, YControl* sender);

    YPlugin* Plugin = nullptr;
    // The index of the group's marker definition in the plug-in's parameter list.
    int32_t Group = 0;
};
