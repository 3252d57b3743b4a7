// The waveform of all channels for the interval time graph: per history chunk the lowest and the
// highest sample, mapped from -1 .. +1 onto positions 0 .. 1. No bar meter. Owned and driven
// like every source (see YMeterSource.h).
#pragma once

#include "dsp/meters/YMeterSource.h"

class YMeters::YSourceWaveform : public YMeters::YSourceSingleValueInterval
{
public:
    YSourceWaveform();

    void ProcessBlock(const float* const* channels, int count, int channelCount) override;
};
