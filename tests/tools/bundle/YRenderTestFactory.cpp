// The plug-in factory of the render host's test bundle: every adapter gets the plug-in tests'
// small effect (stereo in and out, a "Level" gain, MIDI in) in place of the product; the adapters'
// shared steps (hosts/common/YPluginInstances.cpp) start and count it. Named .cc so the test
// program's glob leaves it to the bundle alone.
#include "hosts/common/YPluginFactory.h"

#include "tests/plugin/YTestAudioPlugin.h"

#include <memory>

YAudioPlugin* YCreatePluginInstance()
{
    auto plugin = std::make_unique<YTestAudioPlugin>();
    plugin->SetAcceptsMIDIInput(true);
    return plugin.release();
}
