// The frequency at which a sequence of values (a parameter's value per block, the side's share of
// a render per window) moves most: a modulator's rate as the sound shows it.
#pragma once

#include <cmath>
#include <vector>

// The magnitude of a sequence's component at a frequency (per sample of the sequence's rate).
inline double YFrequencyComponent(const std::vector<double>& values, double rate, double hertz)
{
    double mean = 0;
    for (double v : values)
        mean += v;
    mean /= double(values.size());
    double re = 0, im = 0;
    for (size_t i = 0; i < values.size(); ++i)
    {
        const double phase = 2 * 3.141592653589793 * hertz * double(i) / rate;
        re += (values[i] - mean) * std::cos(phase);
        im += (values[i] - mean) * std::sin(phase);
    }
    return 2 * std::hypot(re, im) / double(values.size());
}

// The frequency in 0.25 Hz steps from 0.5 Hz to 20 Hz at which the sequence is strongest.
inline double YStrongestFrequency(const std::vector<double>& values, double rate)
{
    double best = 0, strongest = 0;
    for (double hertz = 0.5; hertz <= 20.0; hertz += 0.25)
    {
        const double magnitude = YFrequencyComponent(values, rate, hertz);
        if (magnitude > strongest)
        {
            strongest = magnitude;
            best = hertz;
        }
    }
    return best;
}
