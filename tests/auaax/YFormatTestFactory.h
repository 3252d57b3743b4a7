// The plug-in factory as the Audio Unit and AAX test hosts (and the VST 3 adapter beside them) see it: each adapter gets the plug-in
// tests' small effect (a "Level" parameter, MIDI in and out), or when asked the product itself,
// counted like the product's instances. A creation can be made to fail.
#pragma once

#include "tests/plugin/YTestAudioPlugin.h"

namespace YFormatTestFactory
{
// The layout of the next plug-ins.
extern YTestAudioPlugin::Layout NextLayout;
// Makes the next creation throw a YException.
extern bool FailNextCreation;
// Makes the next creation the product (over the build's data file) instead of the small effect.
extern bool NextIsProduct;
// Points the data folders at the build's data file and a per-user folder of the test run (for
// the product, here and in a loaded plug-in library).
void UseProductDataFolders();
} // namespace YFormatTestFactory
