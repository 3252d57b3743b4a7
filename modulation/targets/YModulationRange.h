// How a modulation value x in -1..1 becomes a normalised target value for a link's Value v,
// MaxValue m, Range r and range mode (YRangeMode); invert negates x first. Shared by the
// modulators, the multiparameters and the MIDI controllers. Nothing is clamped beyond what the
// modes themselves keep. Inline: every modulator's target write runs it once per sub-block.
#pragma once

#include "modulation/targets/YModulationNames.h"

#include <algorithm>

inline double ApplyModulationRange(double value, double maxValue, double range, int mode, bool invert, double x)
{
    if (invert)
        x = -x;
    const double a = (x + 1) * 0.5;
    switch (mode)
    {
        case RangeUpAndDown: return value + x * std::min({range * 0.5, value, 1 - value});
        case RangeFullRange:
        {
            const double centre = std::max(range * 0.5, std::min(value, 1 - range * 0.5));
            return centre + x * range * 0.5;
        }
        case RangeUpOnly: return value + a * std::min(range, 1 - value);
        case RangeDownOnly: return value - a * std::min(range, value);
        case RangeInterval: return value + a * (maxValue - value);
        default: return value;
    }
}
