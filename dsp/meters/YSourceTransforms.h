// Decibel scales laid over a source class: they replace only the bar meter's scale
// (ToMeterScale) and the time graph's scale (ToGraphScale, also used when history values are
// written). dB(x) = 20 log10(max(x, 1e-20)); no result is clamped.
#pragma once

#include "dsp/meters/YMeterSource.h"

#include <cmath>

namespace YMeterScales
{
inline double Decibels(double value)
{
    return 20 * std::log10(std::fmax(value, 1e-20));
}
}

// -80 dB -> 0, 0 dB -> 1 on the bar meter.
template <class S>
class YMeters::YSourceTransformMLog1 : public S
{
public:
    double ToMeterScale(double value) const override { return (YMeterScales::Decibels(value) + 80) * 0.0125; }
};

// -40 dB -> 0, 0 dB -> 1 on the bar meter.
template <class S>
class YMeters::YSourceTransformMLog2 : public S
{
public:
    double ToMeterScale(double value) const override { return (YMeterScales::Decibels(value) + 40) * 0.025; }
};

// The meter set's graph floor -> 0, 0 dB -> 1 on the time graph.
template <class T>
class YMeters::YSourceTransformTLogByMeter : public T
{
public:
    double ToGraphScale(double value) const override
    {
        const double floor = this->GetMeterSet() ? double(this->GetMeterSet()->GetGraphFloor()) : -40.0;
        return (YMeterScales::Decibels(value) - floor) * (1 / (0 - floor));
    }
};

template <class S>
class YMeters::YSourceTransformLog1 : public YMeters::YSourceTransformTLogByMeter<YMeters::YSourceTransformMLog1<S>>
{
};

template <class S>
class YMeters::YSourceTransformLog2 : public YMeters::YSourceTransformTLogByMeter<YMeters::YSourceTransformMLog2<S>>
{
};

// Low -> 0, high -> 1 on both scales; the view sets the range.
template <class S>
class YMeters::YSourceTransformLogSpecifiedRange : public S
{
public:
    void SetRange(double low, double high)
    {
        Low = low;
        High = high;
    }
    double GetLow() const { return Low; }
    double GetHigh() const { return High; }
    double ToMeterScale(double value) const override
    {
        return (YMeterScales::Decibels(value) - Low) * (1 / (High - Low));
    }
    double ToGraphScale(double value) const override { return ToMeterScale(value); }

private:
    double Low = -48;
    double High = 48;
};
