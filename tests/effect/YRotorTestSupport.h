// Helpers of the rotor tests: a reproducible random signal, and a body run at every
// instruction-set level the processor has.
#pragma once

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
