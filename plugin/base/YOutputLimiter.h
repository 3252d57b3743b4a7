// The plug-in's output limiter: a peak follower with its own attack and release per channel and a
// ceiling of -0.05 dBFS. The coefficients are set by the processing set-up; the states belong to
// the plug-in and are used on the audio thread.
#pragma once

#include <cstdint>

struct YLimiterCoefficients
{
    double InputGain = 1.0;   // k0: weight of the squared sample
    double Smoothing = 0.0;   // k1: weight of the previous power
    double Attack = 0.0;      // k2: envelope coefficient while the level rises
    double Release = 0.0;     // k3: envelope coefficient while it falls
    double FloorFactor = 0.0; // k4: the power never falls below this share of the last one

    // Instant power (k0 1, k1 0, k4 0) with the envelope's attack and release time constants in
    // seconds at the rate; a time constant whose product with the rate is below 1e-20 gives 0.
    void SetTimes(double attackSeconds, double releaseSeconds, double sampleRate);
    // e^(-1 / (seconds x rate)), or 0 for a product below 1e-20 in magnitude.
    static double TimeCoefficient(double seconds, double sampleRate);
};

struct YLimiterState
{
    double Power = 0.0;
    double Envelope = 0.0;
};

namespace YOutputLimiter
{
// The highest output magnitude: -0.05 dBFS.
constexpr double Ceiling = 0.994260074;

// Limits one channel in place with its own state.
void LimitChannel(const YLimiterCoefficients& k, YLimiterState& state, float* samples, int frames);
// Limits two channels with one gain from the mean of both squares.
void LimitStereo(const YLimiterCoefficients& k, YLimiterState& state, float* left, float* right, int frames);
// Limits any number of channels with one gain from the mean square over them.
void LimitChannels(const YLimiterCoefficients& k, YLimiterState& state, float* const* channels, int count, int frames);
}
