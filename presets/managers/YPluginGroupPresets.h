// The presets of one parameter group of a YPlugin, kept with the group's marker definition: the
// definition owns this object as its Owner, and the parameter panel finds the group's preset
// manager through it to offer the group's presets, previous and next, and, when the clipboard
// switch is set, copy and paste. The current preset travels with the plug-in's state. Main
// thread, except that the plug-in's state code may store the current preset on its own thread
// while no editor changes it.
#pragma once

#include "plugin/interface/YPluginParameter.h"
#include "presets/YPresetManagerT.h"
#include "presets/managers/YPresetManagerPluginGroupBase.h"

class YPluginGroupPresets : public YPluginParameterOwner
{
public:
    // The presets of the group whose marker has the index in the plug-in's definitions, in the
    // preset file named by the identifier.
    YPluginGroupPresets(YPlugin* plugin, int32_t group, const YString& identifier, bool clipboard);
    ~YPluginGroupPresets() override;

    void StoreCurrentPresetInfo(YXMLStoreContext& context) override;
    void RefreshPresetCaption() override;
    void LoadRandomPresetWithRandomizer() override;
    void LoadRandomPreset() override;

    YPresetManagerT<YPresetManagerPluginGroupBase>& GetManager() { return Manager; }
    // Whether the group offers "Copy" and "Paste".
    bool HasClipboard() const { return Clipboard; }

    // The group presets a definition owns; null for a definition without.
    static YPluginGroupPresets* Of(const YPluginParameter& definition);

private:
    YPresetManagerPluginGroupBase Edited;
    YPresetManagerT<YPresetManagerPluginGroupBase> Manager;
    bool Clipboard;
};
