/*
 * Saves and loads the whole state by running one store function over a "settings" element. The
 * context's flag is true when writing and false when reading.
 */
#include "plugin/base/state/YPluginStateChunk.h"

#include "foundation/core/YException.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <utility>

YPluginStateChunk::YPluginStateChunk(StoreFunction store) : Store(std::move(store)) {}

void YPluginStateChunk::Save(YStream& stream)
{
    YXmlItem settings;
    settings.SetName("settings");
    YXMLStoreContext context{true, &settings};
    Store(context);
    settings.SaveCompressedToStream(stream, "utf-8");
}

bool YPluginStateChunk::Load(const void* data, int64_t size)
{
    // The size is checked before the int conversion below, so a chunk over MaximumSize never
    // reaches it.
    if (data == nullptr || size <= 0 || size > MaximumSize)
        return false;
    YXmlItem settings;
    try
    {
        YMemoryStream bytes;
        bytes.SetData(data, int(size));
        settings.LoadFromCompressedStream(bytes, MaximumSize);
    }
    catch (const YException&)
    {
        return false;
    }
    // The root name is compared without case. Store only runs after this check, so any other
    // document leaves the state untouched.
    if (!settings.GetName().EqualsNoCase("settings"))
        return false;
    YXMLStoreContext context{false, &settings};
    Store(context);
    return true;
}
