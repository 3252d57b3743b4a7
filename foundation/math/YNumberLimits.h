// Limits for numbers that come from outside (documents, hosts, other threads): a plain clamp lets
// NaN through, since every comparison with it is false; these put a fallback in its place.
#pragma once

#include <cmath>

// v limited to lo..hi (lo <= hi); NaN becomes fallback, the infinities the bound on their side.
constexpr double YClampNumber(double v, double lo, double hi, double fallback)
{
    if (v >= lo)
        return v <= hi ? v : hi;
    return v < lo ? lo : fallback;
}

// v limited to 0..1; NaN becomes fallback.
constexpr double YClamp01(double v, double fallback = 0.0)
{
    return YClampNumber(v, 0.0, 1.0, fallback);
}

// A number read from a document: a finite one limited to lo..hi, anything else (NaN, the
// infinities) the fallback.
inline double YReadNumber(double v, double lo, double hi, double fallback)
{
    return std::isfinite(v) ? YClampNumber(v, lo, hi, fallback) : fallback;
}
