// Editor records: the rectangle an effect answers to kEffectEditGetRect (16-bit coordinates in
// the order top, left, bottom, right; the effect owns it and it must outlive the call), the key
// of the key opcodes and the knob modes.
#pragma once

#include "hosts/vst2/sdk/YVST2Effect.h"

namespace vst2
{

struct Rect
{
    Int16 Top;
    Int16 Left;
    Int16 Bottom;
    Int16 Right;
};

// A key passed with kEffectEditKeyDown and kEffectEditKeyUp: the character comes as index, the
// virtual key as value and the modifiers as option of the dispatcher call.
struct KeyCode
{
    Int32 Character;
    unsigned char VirtualKey;
    unsigned char Modifiers;
};

// Knob modes of kEffectSetEditKnobMode.
enum KnobMode : Int32
{
    kKnobCircular = 0,
    kKnobRelativeCircular = 1,
    kKnobLinear = 2,
};

} // namespace vst2
