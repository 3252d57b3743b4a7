// Test signals shared by the filter and kernel tests.
#pragma once

#include <cstddef>
#include <vector>

// n values drawn evenly from -amplitude to amplitude by a generator seeded with seed: the same
// signal on every run.
std::vector<float> Noise(std::size_t n, unsigned seed, float amplitude = 1.0f);
