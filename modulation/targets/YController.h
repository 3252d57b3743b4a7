// The assignment of one MIDI controller to a host parameter, and of one MIDI note: the plug-in
// core holds 32 of each. Controller numbers 0 to 127 are control changes, 128 channel
// aftertouch, 129 pitch bend, 130 and 131 note velocities; a channel of 0 listens to all.
#pragma once

#include "foundation/text/YString.h"
#include "modulation/targets/YModulationNames.h"
#include "plugin/interface/YPluginParameter.h"

#include <cstdint>

class YAudioPlugin;

class YController
{
public:
    YController();
    YController(const YController&) = delete;
    YController& operator=(const YController&) = delete;

    YPluginParameter Enabled;
    int32_t index = 0; // host index of the target
    YString ParameterName;
    YPluginParameter Value;
    YPluginParameter MaxValue;
    YPluginParameter Range;
    int32_t FullRange = RangeInterval; // YRangeMode
    YPluginParameter Invert;
    int32_t Channel = 0;
    int32_t Controller = 1;
    YAudioPlugin* Owner = nullptr; // the plug-in core, set after construction
};

class YNoteController
{
public:
    YNoteController();
    YNoteController(const YNoteController&) = delete;
    YNoteController& operator=(const YNoteController&) = delete;

    YPluginParameter Enabled;
    YPluginParameter Value;
    YPluginParameter MaxValue;
    int32_t index = 0;
    YString ParameterName;
    int32_t Mode = NoteControllerLogarithmic; // YNoteControllerMode
    YAudioPlugin* Owner = nullptr;
    int32_t Channel = 0;
    int32_t Note = 48;
};
