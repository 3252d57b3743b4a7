// The plug-in's links to its configuration files: the surround switch and the default settings.
#include "plugin/base/YAudioPlugin.h"

#include "foundation/core/YException.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "plugin/config/YAudioPluginConfiguration.h"

// Both a missing module and a configuration read that throws a YException count as surround
// switched off, so a broken configuration never turns surround on.
bool YAudioPlugin::IsSurroundEnabled()
{
    const YModule* module = YGetModule();
    if (module == nullptr)
        return false;
    try
    {
        return YAudioPluginConfiguration::ForModule(*module).IsSurroundEnabled();
    }
    catch (const YException&)
    {
        return false;
    }
}

// Without a module nothing is loaded and the answer is false; otherwise the configuration hands
// each store context it reads to Store, which applies the defaults to this plug-in.
bool YAudioPlugin::LoadDefaultSettings()
{
    const YModule* module = YGetModule();
    if (module == nullptr)
        return false;
    return YAudioPluginConfiguration::ForModule(*module).LoadDefaultSettings([this](YXMLStoreContext& context)
                                                                             { Store(context); });
}
