/*
 * Chooses a resource blob and feeds it through a memory stream into a resource library. The
 * registered blob is used once registration has happened, otherwise the embedded one.
 */
#include "module/YGlobalResources.h"

#include "foundation/core/YException.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/resources/YResourceLibrary.h"

namespace
{

// The blob registered in place of the embedded one, once blobReplaced is set. Written only
// while no module starts or runs.
constinit const void* registeredBlob = nullptr;
constinit std::int32_t registeredSize = 0;
constinit bool blobReplaced = false;

} // namespace

void YRegisterGlobalResources(const void* blob, std::int32_t size)
{
    // A null blob or a size of 0 or less stores null and 0. blobReplaced is still set, so after
    // such a call the embedded blob is no longer loaded either.
    registeredBlob = size > 0 ? blob : nullptr;
    registeredSize = blob != nullptr && size > 0 ? size : 0;
    blobReplaced = true;
}

void YLoadGlobalResources()
{
    if (YModule* module = YGetModule())
        YLoadGlobalResources(module->GetResources());
}

void YLoadGlobalResources(YResourceLibrary& library)
{
    const void* blob = blobReplaced ? registeredBlob : YEmbeddedGlobalResources;
    const std::int32_t size = blobReplaced ? registeredSize : YEmbeddedGlobalResourcesSize;
    // A registration of nothing ends up here and loads no resources at all.
    if (blob == nullptr || size <= 0)
        return;
    try
    {
        YMemoryStream stream;
        stream.SetData(blob, size);
        library.Load(stream);
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        // Anything other than a YException is reported; neither kind leaves this function.
        ReportSystemException(MakeSystemExceptionText("YLoadGlobalResources"));
    }
}
