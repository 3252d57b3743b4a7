// The one factory of plug-in objects and the steps every host format adapter takes around it:
// start the library, create the plug-in, count the live adapters, and undo it all on
// destruction. The adapter owns the plug-in through its face, which connects the plug-in to the
// adapter (YAudioPlugin::HostAdapter).
#pragma once

#include <atomic>
#include <cstdint>

class YAudioPlugin;

// Adapters that own a plug-in; the library is released when it falls below 1.
extern std::atomic<int32_t> YPluginInstanceCount;

// A new, fully initialised plug-in object owned by the caller. Throws a YException when the
// plug-in cannot be created or its initialisation failed: no half-made instance reaches a host.
YAudioPlugin* YCreatePluginInstance();

// Adapter construction: starts the library, creates the plug-in, writes the host format ("VST",
// "VST3", "AU", "AAX") and counts the instance. On failure the library start is undone and the
// YException goes to the caller.
YAudioPlugin* YAttachPluginInstance(const char* hostFormat);
// Adapter destruction: deletes the plug-in on the main thread (so no notification of it runs
// meanwhile), then uncounts the instance and releases the library. A null plug-in (one the
// adapter deleted itself) is only uncounted.
void YDetachPluginInstance(YAudioPlugin* plugin);
