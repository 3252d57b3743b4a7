/*
 * Fills n floats from a std::uniform_real_distribution over amplitude's range, drawn with a
 * std::mt19937 seeded with seed.
 */
#include "SignalTestSupport.h"

#include <random>

std::vector<float> Noise(std::size_t n, unsigned seed, float amplitude)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-amplitude, amplitude);
    std::vector<float> values(n);
    for (float& v : values)
        v = distribution(generator);
    return values;
}
