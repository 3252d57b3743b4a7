// Band-limited interpolation between samples with a 37-tap windowed-sinc kernel, read from a
// table sampled 128 times per sample interval. The table is built once and shared read-only.
#pragma once

namespace YSincInterpolator
{
// Taps on each side of the interpolated interval and the table's resolution.
constexpr int HalfTaps = 18;
constexpr int Taps = 2 * HalfTaps + 1;
constexpr int TableResolution = 128;
constexpr int TableSize = (HalfTaps + 1) * TableResolution + 1;

// The kernel at a distance of 0 to 19 samples, linearly interpolated between table entries;
// 0 beyond.
double Kernel(double distance);

// The value between samples[18] and samples[19] at the given fraction (0 <= fraction < 1), from
// the 37 samples that start at samples; fractions outside 0 to 1 are clamped.
float SincInterpolate(const float* samples, double fraction);
}
