// The editor rectangle an effect answers to kEffectEditGetRect: 16-bit coordinates in the order
// top, left, bottom, right. The effect owns the rectangle; it must outlive the call.
#pragma once

#include "hosts/vst2/sdk/YVST2Effect.h"

namespace vst2 {

struct Rect {
    Int16 Top;
    Int16 Left;
    Int16 Bottom;
    Int16 Right;
};

// Knob modes of kEffectSetEditKnobMode.
enum KnobMode : Int32 {
    kKnobCircular = 0,
    kKnobRelativeCircular = 1,
    kKnobLinear = 2,
};

} // namespace vst2
