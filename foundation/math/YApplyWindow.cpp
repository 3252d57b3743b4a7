/*
 * Windows the centre of a block in place, rebuilding the caller's window only when its length or
 * type differs.
 */
#include "foundation/math/YApplyWindow.h"

#include "foundation/core/YException.h"

void ApplyWindow(float* samples, int32_t blockLength, int32_t windowLength, YWindowValues& window, int32_t type,
                 YWindowBuilder build)
{
    if (windowLength < 0 || windowLength > blockLength)
        throw YException(YString("The analysis window is longer than its block."));
    if (window.length != windowLength || window.type != type)
        build(window, windowLength, type);
    if (static_cast<int32_t>(window.values.size()) < windowLength)
        throw YException(YString("The analysis window was built with too few values."));
    // For block 1024 and window 511 the window starts at 513 / 2 = 256, and the odd leftover
    // sample falls after it.
    float* centre = samples + (blockLength - windowLength) / 2;
    for (int32_t i = 0; i < windowLength; ++i)
        centre[i] *= window.values[static_cast<size_t>(i)];
}
