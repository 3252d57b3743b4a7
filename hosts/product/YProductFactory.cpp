// The product's plug-in object, made and initialised for the adapters (YPluginInstances.cpp).
#include "hosts/common/YPluginFactory.h"

#include "foundation/core/YException.h"
#include "hosts/common/YProductInfo.h"
#include "effect/YKestraneAudioEffectPlugin.h"
#include "core/YQuorvaneAudioEffectPlugin.h"

#include <memory>

YAudioPlugin* YCreatePluginInstance()
{
    auto plugin = std::make_unique<YQuorvaneAudioEffectPlugin>();
    if (!plugin->Initialize(YProductInfo::Name, YProductInfo::Name, YProductInfo::Name, YProductInfo::Vendor,
                            &YKestraneAudioEffectPluginInterface, YVector2DT<int>(100, 100)))
        throw YException("Error creating plugin.");
    plugin->SetVersion(YProductInfo::VersionText, YProductInfo::Version);
    plugin->SetProductPage(YProductInfo::ProductPage);
    return plugin.release();
}
