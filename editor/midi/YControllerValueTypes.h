// The values of the MIDI settings: the range modes (the modulation's values) and note-controller
// modes as enumeration values (their names are their display, storage and typed texts), the 132
// controller names a controller number shows and the 17 channel names ("All", "1" to "16") a
// channel shows.
#pragma once

#include "editor/modulators/YModulationValues.h"
#include "foundation/text/YStringList.h"
#include "gui/values/YValueEnum.h"
#include "gui/values/YValueEnumTraits.h"
#include "gui/values/YValueList.h"
// The range modes' value, shared with the modulator editors.
#include "editor/modulators/YModulationValues.h"
#include "modulation/targets/YModulationNames.h"

YVALUE_ENUM_TRAITS(YNoteControllerMode, 6, nullptr);

using YValueNoteControllerMode = YValueEnum<YNoteControllerMode>;

namespace YControllerNames
{
// Controller numbers 0-127 are MIDI controllers; four more stand for aftertouch, pitch bend and
// the note velocities.
constexpr int Count = 132;
constexpr int ChannelCount = 17;

// The name of controller number n (0-131); empty outside.
YString GetName(int number);
// The 132 names in number order (the last four translated).
YStringList MakeList();
// "All", "1" ... "16".
extern const char* const ChannelNames[ChannelCount];
} // namespace YControllerNames
