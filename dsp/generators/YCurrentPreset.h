// The current preset of a preset manager: its display name and its preset path. A model that keeps
// presets holds one (YPresetBinding), and its preset manager reads and writes it there.
#pragma once

#include "foundation/text/YString.h"

struct YCurrentPreset
{
    YString Name;
    YString ID;
};
