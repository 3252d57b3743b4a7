/*
 * Objects without presets inherit this: a random preset load does nothing.
 */
#include "plugin/interface/YPluginSubObject.h"

void YPluginSubObject::LoadRandomPreset(bool) {}
