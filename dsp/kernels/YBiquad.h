// Biquad filtering of single-precision blocks with double-precision taps and memory, one section
// or a cascade at a time. The caller owns the sections; a section's memory carries the filter's
// state from one block to the next, so a signal filtered in blocks equals the signal filtered at
// once.
#pragma once

// y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2] (a0 normalised to 1).
// A first-order section has b2 = a2 = 0.
struct YBiquadTaps
{
    double B0 = 1, B1 = 0, B2 = 0, A1 = 0, A2 = 0;
};

// The transposed direct form II memory of one section; zero is a silent past. Per sample:
// y = b0 x + S1, S1 = (b1 x + S2) - a1 y, S2 = b2 x - a2 y, all in double precision.
struct YBiquadMemory
{
    double S1 = 0, S2 = 0;
};

struct YBiquadSection
{
    YBiquadTaps Taps;
    YBiquadMemory Memory;
};

namespace YBiquad
{
// One section from src to dst (in place allowed).
void Filter(YBiquadSection& section, const float* src, float* dst, int n);

// sections[0] .. sections[count-1] in turn from src to dst (in place allowed); after every
// section offset is added to each sample as a separate single-precision addition. The result
// equals running Filter and then adding offset, section by section, over the whole block; up to
// four sections are fused sample by sample so that their recursions overlap.
void FilterCascade(YBiquadSection* const* sections, int count, float offset, const float* src, float* dst, int n);
}
