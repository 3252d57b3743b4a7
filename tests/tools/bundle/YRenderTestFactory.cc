// The plug-in factory of the render host's test bundle: every adapter gets the plug-in tests'
// small effect (stereo in and out, a "Level" gain, MIDI in) in place of the product, started and
// counted as the product's shared factory does. Named .cc so the test program's glob leaves it
// to the bundle alone.
#include "hosts/common/YPluginFactory.h"

#include "foundation/module/YLibrary.h"
#include "tests/plugin/YTestAudioPlugin.h"

#include <memory>

std::atomic<int32_t> YPluginInstanceCount{0};

YAudioPlugin* YCreatePluginInstance()
{
  auto plugin = std::make_unique<YTestAudioPlugin>();
  plugin->AcceptsMIDIInput = true;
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
