// The plug-in's state as the host adapters carry it: the "settings" document, compressed.
#include "plugin/base/YAudioPlugin.h"

#include "foundation/core/YException.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

void YAudioPlugin::SaveState(YStream& stream)
{
    YXmlItem settings;
    settings.SetName("settings");
    YXMLStoreContext context{true, &settings};
    Store(context);
    settings.SaveCompressedToStream(stream, "utf-8");
}

bool YAudioPlugin::LoadState(const void* data, int64_t size)
{
    if (data == nullptr || size <= 0 || size > MaximumStateSize)
        return false;
    YXmlItem settings;
    try
    {
        YMemoryStream bytes;
        bytes.SetData(data, int(size));
        settings.LoadFromCompressedStream(bytes, MaximumStateSize);
    }
    catch (const YException&)
    {
        return false;
    }
    if (!settings.GetName().EqualsNoCase("settings"))
        return false;
    YXMLStoreContext context{false, &settings};
    Store(context);
    return true;
}
