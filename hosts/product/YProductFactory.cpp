// The product's plug-in object, made and initialised for the adapters (YPluginInstances.cpp).
#include "hosts/common/YPluginFactory.h"

#include "foundation/core/YException.h"
#include "hosts/common/YProductInfo.h"
#include "effect/YKestraneAudioEffectPlugin.h"
#include "effect/rotor/YKestraneSharedSets.h"
#include "core/YQuorvaneAudioEffectPlugin.h"
#include "foundation/native/YLinuxFolders.h"

#include <memory>

namespace
{
// The plug-in keeps its laid-out response sets in the user's data folder, so that the next
// process that plays a model at a rate reads them instead of laying them out again.
std::string SetsCacheFolder()
{
    return YLinuxFolders::GetUserDataFolder() + "/Cache";
}

const bool SetsCached = (YKestraneSharedSets::SetCacheFolder(&SetsCacheFolder), true);
} // namespace

YAudioPlugin* YCreatePluginInstance()
{
    YKestraneAudioEffectPlugin::PrepareAhead();
    auto plugin = std::make_unique<YQuorvaneAudioEffectPlugin>();
    if (!plugin->Initialize(YProductInfo::Name, YProductInfo::Name, YProductInfo::Name, YProductInfo::Vendor,
                            &YKestraneAudioEffectPluginInterface, YVector2DT<int>(100, 100)))
        throw YException("Error creating plugin.");
    plugin->SetVersion(YProductInfo::VersionText, YProductInfo::Version);
    plugin->SetProductPage(YProductInfo::ProductPage);
    return plugin.release();
}
