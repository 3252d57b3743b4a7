#include "dsp/analysis/YRunningMaximum.h"

#include "dsp/kernels/YVectorOps.h"

void YRunningMaximum::SetLength(double length)
{
    int n = int(length);
    if (n < 1)
        n = 1;
    if (n == Length && Ring.GetCount() == n)
        return;
    Length = n;
    Ring.SetCount(n);
    Queue.SetCount(n);
    YVectorOps::Zero(Ring.GetItems(), n);
    WriteIndex = 0;
    Queue[0] = 0;
    QueueHead = 0;
    QueueCount = 1;
    LastValue = -3.4e38f;
}

float YRunningMaximum::Add(float value)
{
    const int n = Length;
    float* ring = Ring.GetItems();
    std::int32_t* queue = Queue.GetItems();
    const int index = WriteIndex;
    // The value written over leaves the window.
    if (QueueCount > 0 && queue[QueueHead] == index)
    {
        QueueHead = QueueHead + 1 == n ? 0 : QueueHead + 1;
        --QueueCount;
    }
    ring[index] = value;
    while (QueueCount > 0)
    {
        int back = QueueHead + QueueCount - 1;
        if (back >= n)
            back -= n;
        if (ring[queue[back]] > value)
            break;
        --QueueCount;
    }
    int slot = QueueHead + QueueCount;
    if (slot >= n)
        slot -= n;
    queue[slot] = index;
    ++QueueCount;
    WriteIndex = index + 1 == n ? 0 : index + 1;
    LastValue = ring[queue[QueueHead]];
    return LastValue;
}

void YRunningMaximum::Process(float* values, int count)
{
    if (Length < 1)
        return;
    for (int i = 0; i < count; ++i)
        values[i] = Add(values[i]);
}
