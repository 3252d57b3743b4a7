/*
 * Keeps a ring of the window's values and their sum in double. Blocks shorter than the window go
 * through Replace, which subtracts each overwritten value and adds the new one. Blocks at least as
 * long as the window overwrite the whole ring and recompute the sum from it, so rounding gathered
 * by the running sum does not outlast such a block. The three adders differ only in the value they
 * store: as given, squared, or a constant square.
 */
#include "dsp/analysis/YRunningWindow.h"

#include "dsp/kernels/YVectorOps.h"

#include <algorithm>

void YRunningWindow::SetLength(double length)
{
    int n = int(length);
    if (n < 1)
        n = 1;
    // Compares only the ring's count, so the same length keeps the values and the sum.
    if (n == Ring.GetCount())
        return;
    Ring.SetCountForOverwrite(n);
    // Stored so that GetMean is one multiply.
    InverseLength = 1.0 / n;
    Clear();
}

void YRunningWindow::Clear()
{
    YVectorOps::Zero(Ring.GetItems(), Ring.GetCount());
    RunningSum = 0;
    WriteIndex = 0;
}

template <class Value>
void YRunningWindow::Replace(int count, Value value)
{
    const int length = Ring.GetCount();
    float* ring = Ring.GetItems();
    double sum = RunningSum;
    int index = WriteIndex;
    for (int i = 0; i < count; ++i)
    {
        const float v = value(i);
        // The sum subtracts the ring's float and adds the float v, so it stays consistent with
        // what the ring holds.
        sum = sum - ring[index] + v;
        ring[index] = v;
        if (++index == length)
            index = 0;
    }
    RunningSum = sum;
    WriteIndex = index;
}

void YRunningWindow::AddBlock(const float* values, int count)
{
    const int length = Ring.GetCount();
    if (length == 0 || count <= 0)
        return;
    if (count < length)
        return Replace(count, [values](int i) { return values[i]; });
    float* ring = Ring.GetItems();
    // Only the last length values remain in the window. They land from slot 0 in order, so
    // WriteIndex 0 again points at the oldest.
    YVectorOps::Copy(values + count - length, ring, length);
    RunningSum = YVectorOps::Sum(ring, length);
    WriteIndex = 0;
}

void YRunningWindow::PushSquares(const float* samples, int count)
{
    const int length = Ring.GetCount();
    if (length == 0 || count <= 0)
        return;
    if (count < length)
        return Replace(count, [samples](int i) { return samples[i] * samples[i]; });
    float* ring = Ring.GetItems();
    YVectorOps::Sqr(samples + count - length, ring, length);
    RunningSum = YVectorOps::Sum(ring, length);
    WriteIndex = 0;
}

void YRunningWindow::PushConstant(int count, double value)
{
    const int length = Ring.GetCount();
    if (length == 0 || count <= 0)
        return;
    const double q = value * value;
    // The ring gets the square rounded to float, while a full-block sum below uses the double q.
    const float r = float(q);
    if (count < length)
        return Replace(count, [r](int) { return r; });
    float* ring = Ring.GetItems();
    YVectorOps::Set(r, ring, length);
    RunningSum = length * q;
    WriteIndex = 0;
}
