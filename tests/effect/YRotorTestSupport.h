// Helpers of the rotor tests: a reproducible random signal, and a body run at every
// instruction-set level the processor has.
#pragma once

#include "effect/rotor/YKestraneIRSet.h"
#include "effect/rotor/YRotorKernels.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

// Uniform random samples between -peak and peak, the same for the same seed.
inline std::vector<float> RandomSignal(int count, unsigned seed, float peak)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> values(-peak, peak);
    std::vector<float> signal(static_cast<size_t>(count));
    for (float& v : signal)
        v = values(generator);
    return signal;
}

// Runs the body at every instruction-set level the processor has, then returns to the automatic
// choice.
template <typename Body>
void AtEveryLevel(Body body)
{
    for (YRotorKernels::Level level : {YRotorKernels::Generic, YRotorKernels::AVX2, YRotorKernels::AVX512})
    {
        if (!YRotorKernels::SelectLevel(level))
            continue;
        SCOPED_TRACE(testing::Message() << "instruction-set level " << int(level));
        body();
    }
    YRotorKernels::SelectLevel(YRotorKernels::Automatic);
}

// A set of frames x taps responses, tap(f, m) each, and gains rising by span across the frames.
template <class Tap>
YKestraneIRSet BuildSet(int frames, int taps, double rate, float gain, float span, Tap tap)
{
    YKestraneIRSet set;
    set.FrameCount = frames;
    set.Taps = taps;
    set.SampleRate = rate;
    set.Data.SetCount(frames * taps);
    for (int f = 0; f < frames; ++f)
        for (int m = 0; m < taps; ++m)
            set.Data[f * taps + m] = tap(f, m);
    set.Gains.SetCount(frames);
    for (int f = 0; f < frames; ++f)
        set.Gains[f] = gain + span * float(f) / float(frames);
    set.PrepareSpectra();
    return set;
}
