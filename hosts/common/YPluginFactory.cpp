/*
 * Builds the product's plug-in and brackets it with the library's lifetime: attaching starts the
 * library, creates through YCreatePluginInstance and counts; detaching undoes these steps in
 * reverse order.
 */
#include "hosts/common/YPluginFactory.h"

#include "foundation/core/YException.h"
#include "foundation/module/YLibrary.h"
#include "hosts/common/YProductInfo.h"
#include "effect/YKestraneAudioEffectPlugin.h"
#include "plugin/core/YQuorvaneAudioEffectPlugin.h"

#include <memory>

std::atomic<int32_t> YPluginInstanceCount{0};

YAudioPlugin* YCreatePluginInstance()
{
  // Held in a unique_ptr, so a failed Initialize deletes the half-made plug-in as the exception
  // leaves.
  auto plugin = std::make_unique<YQuorvaneAudioEffectPlugin>();
  if (!plugin->Initialize(YProductInfo::kName, YProductInfo::kName, YProductInfo::kName, YProductInfo::kVendor,
                          &YKestraneAudioEffectPluginInterface, YVector2DT<int>(100, 100)))
    throw YException("Error creating plugin.");
  plugin->Version = YProductInfo::kVersionText;
  plugin->VersionNumber = YProductInfo::kVersion;
  plugin->ProductPage = YProductInfo::kProductPage;
  return plugin.release();
}

YAudioPlugin* YAttachPluginInstance(YAudioPluginAdapter* adapter, const char* hostFormat)
{
  YLibraryInitialize();
  YAudioPlugin* plugin = nullptr;
  try
  {
    plugin = YCreatePluginInstance();
  }
  catch (...)
  {
    // Undoes the library start before rethrowing, so a failed creation leaves nothing started or
    // counted.
    YLibraryFinalize();
    throw;
  }
  plugin->HostFormat = hostFormat;
  plugin->HostAdapter = adapter;
  YPluginInstanceCount.fetch_add(1);
  return plugin;
}

void YDetachPluginInstance(YAudioPlugin* plugin)
{
  delete plugin;
  YPluginInstanceCount.fetch_sub(1);
  YLibraryFinalize();
}
