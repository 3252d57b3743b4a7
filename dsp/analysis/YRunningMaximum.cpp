/*
 * Keeps a sliding-window maximum over a ring of values and a queue of candidate ring indices. The
 * candidates' values fall strictly from front to back. Add and Process write each value into the
 * ring and drop every candidate at or below it from the back. The front candidate leaves when its
 * slot is about to be overwritten, and the front is the maximum. SetLength sizes both arrays and
 * must be followed by Clear, which SetLength calls itself.
 */
#include "dsp/analysis/YRunningMaximum.h"

#include "dsp/kernels/YVectorOps.h"

void YRunningMaximum::SetLength(double length)
{
    // Truncates toward zero, so 2.9 gives 2; anything below 1, negative lengths included, gives a
    // window of one value.
    int n = int(length);
    if (n < 1)
        n = 1;
    // Returns early only when the ring already has this size, so repeating the current length
    // keeps the window's values and candidates.
    if (n == Length && Ring.GetCount() == n)
        return;
    Length = n;
    Ring.SetCountForOverwrite(n);
    // The queue gets one slot per ring position, because each ring index can be a candidate at
    // most once.
    Queue.SetCount(n);
    Clear();
}

void YRunningMaximum::Clear()
{
    if (Length < 1)
        return;
    YVectorOps::Zero(Ring.GetItems(), Length);
    WriteIndex = 0;
    // The lone candidate is index 0. The first Add finds it at the front and drops it before
    // writing, so the other zeros in the ring never become candidates. After Clear, Add(-5),
    // Add(-7) and Add(-1) give -5, -5 and -1, not 0.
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
        // The slot about to be written holds the oldest value, so its candidate leaves the window;
        // the head wraps from n - 1 to 0.
        QueueHead = QueueHead + 1 == n ? 0 : QueueHead + 1;
        --QueueCount;
    }
    ring[index] = value;
    // Pops from the back every candidate not greater than the new value; equal ones go too, which
    // keeps the queue strictly falling.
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
    // The front candidate holds the largest value still in the window.
    LastValue = ring[queue[QueueHead]];
    return LastValue;
}

void YRunningMaximum::Process(float* values, int count)
{
    const int n = Length;
    if (n < 1 || count <= 0)
        return;
    float* ring = Ring.GetItems();
    if (n == 1)
    {
        // Each value is its own maximum; the ring keeps the last one.
        ring[0] = values[count - 1];
        LastValue = ring[0];
        return;
    }
    // Add per value, with the ring's positions held in locals.
    std::int32_t* queue = Queue.GetItems();
    // The three positions are written back to the members after the loop, so calls to Add and
    // Process can be interleaved freely.
    int index = WriteIndex, head = QueueHead, queued = QueueCount;
    for (int i = 0; i < count; ++i)
    {
        const float value = values[i];
        if (queued > 0 && queue[head] == index)
        {
            head = head + 1 == n ? 0 : head + 1;
            --queued;
        }
        ring[index] = value;
        // back is found once and then stepped down as candidates pop, wrapping from 0 to n - 1.
        int back = head + queued - 1;
        if (back >= n)
            back -= n;
        while (queued > 0 && ring[queue[back]] <= value)
        {
            --queued;
            back = back == 0 ? n - 1 : back - 1;
        }
        int slot = head + queued;
        if (slot >= n)
            slot -= n;
        queue[slot] = index;
        ++queued;
        index = index + 1 == n ? 0 : index + 1;
        // The value was read into a local before this overwrite, so writing the result in place
        // loses nothing.
        values[i] = ring[queue[head]];
    }
    WriteIndex = index;
    QueueHead = head;
    QueueCount = queued;
    LastValue = values[count - 1];
}
