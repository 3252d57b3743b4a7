/*
 * Reduces each block to the lowest and highest sample over all channels and hands them, mapped
 * from -1 .. +1 onto 0 .. 1, to the interval source as lower and upper value.
 */
#include "dsp/meters/YSourceWaveform.h"

#include "dsp/kernels/YVectorOps.h"

#include <algorithm>

YMeters::YSourceWaveform::YSourceWaveform()
{
    BarLimit = 0;
}

void YMeters::YSourceWaveform::ProcessBlock(const float* const* channels, int count, int channelCount)
{
    float low = 0, high = 0;
    if (channels)
        for (int c = 0; c < channelCount; ++c)
        {
            float lo = 0, hi = 0;
            if (count >= 1 && channels[c])
            {
                // Seeded with the first sample so MinMax only widens the range from real data.
                lo = hi = channels[c][0];
                YVectorOps::MinMax(channels[c], count, lo, hi);
            }
            // The first channel sets the range; a null or empty channel counts as 0, and silence
            // maps to 0.5.
            low = c == 0 ? lo : std::min(low, lo);
            high = c == 0 ? hi : std::max(high, hi);
        }
    SetValue((low + 1) * 0.5, count);
    SetUpperValue((high + 1) * 0.5, count);
}
