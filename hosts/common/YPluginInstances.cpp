// The steps of every host format adapter around its plug-in, whatever YCreatePluginInstance makes.
#include "hosts/common/YPluginFactory.h"

#include "module/YLibrary.h"
#include "foundation/threads/YMainThread.h"
#include "plugin/base/YAudioPlugin.h"

std::atomic<int32_t> YPluginInstanceCount{0};

YAudioPlugin* YAttachPluginInstance(const char* hostFormat)
{
    YLibraryInitialize();
    YAudioPlugin* plugin = nullptr;
    try
    {
        plugin = YCreatePluginInstance();
    }
    catch (...)
    {
        YLibraryFinalize();
        throw;
    }
    plugin->SetHostFormat(hostFormat);
    YPluginInstanceCount.fetch_add(1);
    return plugin;
}

void YDetachPluginInstance(YAudioPlugin* plugin)
{
    // Deleted on the main thread: no notification of the plug-in or its effect runs meanwhile.
    if (plugin)
        YMainThread::RunExclusive([plugin] { delete plugin; });
    YPluginInstanceCount.fetch_sub(1);
    YLibraryFinalize();
}
