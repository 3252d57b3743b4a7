// A sliding-window maximum over the last L values of a stream: a ring of the values and a queue
// of candidate ring indices whose values fall from the front to the back, so each value costs
// amortised constant time. Plain record owned by its user (the dynamics follower's true hold).
#pragma once

#include "foundation/containers/YArray.h"

#include <cstdint>

struct YRunningMaximum
{
    std::int32_t Length = 0;
    std::int32_t WriteIndex = 0;
    YArray<float> Ring;
    float LastValue = -3.4e38f;
    YArray<std::int32_t> Queue; // a ring of Length candidate indices
    std::int32_t QueueCount = 0;
    std::int32_t QueueHead = 0;

    // A window of one value.
    YRunningMaximum() { SetLength(1); }
    // Length = trunc(length), at least 1. A new length resizes, zeroes the ring and leaves one
    // candidate (index 0); the same length leaves the window as it is.
    void SetLength(double length);
    // Back to the state of a new length: zeros and one candidate.
    void Clear();
    // Adds one value; the result is the largest of the last Length values.
    float Add(float value);
    // Replaces every value by the maximum of the window ending at it.
    void Process(float* values, int count);
};
