/*
 * Runs effect messages so that no exception crosses the interface function.
 */
#include "plugin/interface/YPluginInterface.h"

#include "foundation/core/YException.h"

int64_t YDispatchPluginMessage(YPlugin* plugin, int64_t code, YPluginMessage* message)
{
    try
    {
        return plugin->Dispatch(code, message);
    }
    catch (const YException&)
    {
        return -1;
    }
    catch (...)
    {
        // Other exceptions are reported before answering -1.
        ReportSystemException(MakeSystemExceptionText("YPlugin::Dispatch"));
        return -1;
    }
}
