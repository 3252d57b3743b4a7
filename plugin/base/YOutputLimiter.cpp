/*
 * Tracks the signal power and a smoothed level per sample, turns the envelope into a gain that
 * drops only once it crosses the ceiling, and applies that gain with a hard clamp. One
 * YLimiterState carries the follower across calls, so a stream must keep passing the same state.
 * The stereo and multi-channel paths feed a mean square into one shared follower.
 */
#include "plugin/base/YOutputLimiter.h"

#include <algorithm>
#include <cmath>

namespace
{
// The largest single-precision value not above the ceiling: a limited sample rounded to single
// precision stays at or below it.
float CeilingFloat()
{
    float ceiling = float(YOutputLimiter::Ceiling);
    // Rounding to float can land above the double ceiling; one step toward zero then brings it
    // back under.
    if (double(ceiling) > YOutputLimiter::Ceiling)
        ceiling = std::nextafter(ceiling, 0.0f);
    return ceiling;
}

const float CeilingAsFloat = CeilingFloat();

// One step of the follower for the power of the current sample(s); returns the gain.
inline double Follow(const YLimiterCoefficients& k, YLimiterState& s, double squared)
{
    // With the values SetTimes gives (k0 1, k1 0, k4 0), this is just the squared input. The 1e-15
    // keeps Power above zero for the square root.
    s.Power = std::max(k.FloorFactor * s.Power, k.Smoothing * s.Power + k.InputGain * squared) + 1e-15;
    const double level = std::sqrt(s.Power);
    // One-pole smoothing: the attack coefficient while the level rises, the release one otherwise.
    // A coefficient of 0 makes Envelope jump straight to the level.
    const double a = level > s.Envelope ? k.Attack : k.Release;
    s.Envelope = s.Envelope * a + (1.0 - a) * level + 1e-15;
    // For example, an envelope of 1.2 gives a gain of about 0.829.
    return s.Envelope < YOutputLimiter::Ceiling ? 1.0 : YOutputLimiter::Ceiling / s.Envelope;
}

inline float Apply(float x, double gain)
{
    // The clamp catches peaks that the lagging envelope has not yet brought down, so no output
    // exceeds CeilingAsFloat in magnitude.
    return std::clamp(float(double(x) * gain), -CeilingAsFloat, CeilingAsFloat);
}
}

double YLimiterCoefficients::TimeCoefficient(double seconds, double sampleRate)
{
    const double product = seconds * sampleRate;
    // For example, 0.001 s at 48000 Hz gives a product of 48 and a coefficient of exp(-1/48),
    // about 0.979.
    if (std::fabs(product) < 1e-20)
        return 0.0;
    return std::exp(-1.0 / product);
}

void YLimiterCoefficients::SetTimes(double attackSeconds, double releaseSeconds, double sampleRate)
{
    InputGain = 1.0;
    Smoothing = 0.0;
    FloorFactor = 0.0;
    Attack = TimeCoefficient(attackSeconds, sampleRate);
    Release = TimeCoefficient(releaseSeconds, sampleRate);
}

void YOutputLimiter::LimitChannel(const YLimiterCoefficients& k, YLimiterState& state, float* samples, int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        const double x = samples[i];
        samples[i] = Apply(samples[i], Follow(k, state, x * x));
    }
}

void YOutputLimiter::LimitStereo(const YLimiterCoefficients& k, YLimiterState& state, float* left, float* right,
                                 int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        const double l = left[i], r = right[i];
        // The mean of both squares: a full-scale left sample with a silent right gives 0.5, a
        // level near 0.707.
        const double gain = Follow(k, state, 0.5 * (l * l + r * r));
        left[i] = Apply(left[i], gain);
        right[i] = Apply(right[i], gain);
    }
}

void YOutputLimiter::LimitChannels(const YLimiterCoefficients& k, YLimiterState& state, float* const* channels,
                                   int count, int frames)
{
    // Guards the division by count below.
    if (count <= 0)
        return;
    for (int i = 0; i < frames; ++i)
    {
        double sum = 0.0;
        for (int c = 0; c < count; ++c)
            sum += double(channels[c][i]) * channels[c][i];
        const double gain = Follow(k, state, sum / count);
        for (int c = 0; c < count; ++c)
            channels[c][i] = Apply(channels[c][i], gain);
    }
}
