/*
 * Maps a modulation value onto the target by the range mode. a = (x + 1) / 2 turns -1..1 into 0..1
 * for the one-sided modes.
 */
#include "modulation/targets/YModulationRange.h"

#include "modulation/targets/YModulationNames.h"

#include <algorithm>

double ApplyModulationRange(double value, double maxValue, double range, int mode, bool invert, double x)
{
    if (invert)
        x = -x;
    const double a = (x + 1) * 0.5;
    switch (mode)
    {
        case RangeUpAndDown: return value + x * std::min({range * 0.5, value, 1 - value});
        case RangeFullRange:
        {
            // Range 0.6 and value 0.9 give centre = min(0.9, 0.7) = 0.7, which spans 0.4..1.
            const double centre = std::max(range * 0.5, std::min(value, 1 - range * 0.5));
            return centre + x * range * 0.5;
        }
        case RangeUpOnly: return value + a * std::min(range, 1 - value);
        case RangeDownOnly: return value - a * std::min(range, value);
        case RangeInterval: return value + a * (maxValue - value);
        default: return value;
    }
}
