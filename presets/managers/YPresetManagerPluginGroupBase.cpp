#include "presets/managers/YPresetManagerPluginGroupBase.h"

#include "plugin/interface/YPlugin.h"
#include "presets/YPresetManagerT.h"

bool YPresetManagerPluginGroupBase::SavePreset(YXmlItem& preset, int, YControl*, bool)
{
    if (Plugin == nullptr)
        return false;
    Plugin->SaveGroup(Group, &preset);
    return true;
}

bool YPresetManagerPluginGroupBase::LoadPreset(YXmlItem& preset, YControl*)
{
    if (Plugin == nullptr)
        return false;
    Plugin->LoadGroup(Group, &preset);
    return true;
}

// The manager of a group is made by the plug-in's group definitions only; its members are built
// here once.
template class YPresetManagerT<YPresetManagerPluginGroupBase>;
