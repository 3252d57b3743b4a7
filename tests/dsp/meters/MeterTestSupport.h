// Test signals and feeding shared by the meter source tests.
#pragma once

#include "dsp/meters/YMeterSource.h"

#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

namespace MeterTest
{
constexpr double Rate = 48000;

struct Segment
{
    double dbfs; // sine peak level
    double seconds;
};

// A 1 kHz sine programme of level segments, phase-continuous.
inline std::vector<float> Programme(const std::vector<Segment>& segments, double rate = Rate, double frequency = 1000)
{
    // Lengths are summed first so the vector is sized once; each segment rounds seconds times
    // rate, so 0.1 s at 48000 Hz gives 4800 samples.
    size_t total = 0;
    for (const Segment& s : segments)
        total += size_t(std::llround(s.seconds * rate));
    std::vector<float> samples(total);
    size_t n = 0;
    for (const Segment& s : segments)
    {
        // dBFS to linear peak: -12 dB gives 10^-0.6, about 0.251.
        const double amplitude = std::pow(10.0, s.dbfs / 20);
        const size_t end = n + size_t(std::llround(s.seconds * rate));
        // n runs on from the previous segment, so the phase carries across level changes; fmod
        // keeps the sine's argument below 2 pi without changing its value.
        for (; n < end; ++n)
            samples[n] =
                float(amplitude * std::sin(2 * std::numbers::pi * std::fmod(frequency * double(n), rate) / rate));
    }
    return samples;
}

inline std::vector<float> Constant(size_t n, float value)
{
    return std::vector<float>(n, value);
}

// Feeds the channels to the source in blocks.
inline void Feed(YMeters::YSource& source, const std::vector<const std::vector<float>*>& channels, int block = 512)
{
    const size_t length = channels[0]->size();
    // Room for eight channel pointers, so channels.size() must not exceed eight; every channel
    // must be at least as long as channel 0.
    const float* table[8] = {};
    for (size_t start = 0; start < length; start += size_t(block))
    {
        for (size_t c = 0; c < channels.size(); ++c)
            table[c] = channels[c]->data() + start;
        // The last call gets what is left: 1000 samples in blocks of 512 go as 512, then 488.
        source.Process(table, int(std::min<size_t>(size_t(block), length - start)), int(channels.size()));
    }
}

inline double Db(double x)
{
    return 20 * std::log10(x);
}
}
