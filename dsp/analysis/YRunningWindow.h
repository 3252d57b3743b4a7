// A running-sum window over the last L values of a stream (mean squares, levels): a ring of the
// values and their running sum, so the window's mean costs nothing per read. Plain record owned
// by its user; the automatic gain control and the dynamics follower read and write the fields
// directly.
#pragma once

#include "foundation/containers/YArray.h"

#include <cstdint>

struct YRunningWindow
{
    std::int32_t WriteIndex = 0;
    double RunningSum = 0;
    double InverseLength = 1;
    YArray<float> Ring; // its count is the length

    // A window of one value.
    YRunningWindow() { SetLength(1); }
    // Length = trunc(length), at least 1. A new length resizes and clears the window; the same
    // length leaves it as it is.
    void SetLength(double length);
    // Zeroes the ring, the sum and the index.
    void Clear();
    // Adds count values: each one replaces the oldest in the ring; a block at least as long as
    // the window refills it with its last L values (their sum accumulated in single precision).
    void AddBlock(const float* values, int count);
    void Push(const float* values, int count) { AddBlock(values, count); }
    // Adds the squares of count samples, the same way.
    void PushSquares(const float* samples, int count);
    // Adds count copies of value^2; count >= L leaves a sum of exactly L x value^2.
    void PushConstant(int count, double value);

    int GetLength() const { return Ring.GetCount(); }
    double GetMean() const { return RunningSum * InverseLength; }

private:
    // Adds count values (fewer than the length), value(i) giving the i-th, each replacing the
    // oldest in the ring.
    template <class Value>
    void Replace(int count, Value value);
};
