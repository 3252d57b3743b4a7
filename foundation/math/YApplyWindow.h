// Applies an analysis window to the centre of a sample block. The window values belong to the
// caller's analysis block and are rebuilt, by the caller's window builder, only when the wanted
// length or type changes.
#pragma once

#include <cstdint>
#include <vector>

// Window values with the length and type they were built for (0 and −1 before the first build).
struct YWindowValues
{
    std::vector<float> values;
    int32_t length = 0;
    int32_t type = -1;
};

// Fills the values with the window of a type and length and records both.
using YWindowBuilder = void (*)(YWindowValues& window, int32_t length, int32_t type);

// Multiplies the windowLength samples that start at (blockLength − windowLength) / 2 by the
// window, in place. A window longer than the block throws.
void ApplyWindow(float* samples, int32_t blockLength, int32_t windowLength, YWindowValues& window, int32_t type,
                 YWindowBuilder build);
