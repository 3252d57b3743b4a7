/*
 * Implements the stretching delay line. SetDelay rotates the ring so the oldest sample comes
 * first, grows the storage if needed, and stretches the stored samples onto the new length.
 * Process then walks the ring from Position, handing out stored samples and taking in new ones.
 * SetDelay never shrinks the storage, so later lengths up to its size allocate nothing.
 */
#include "dsp/delay/YDelay.h"

#include <algorithm>

namespace YAudioFilters
{
template <typename T>
void Delay<T>::StretchSamples(T* v, int m, int n)
{
    if (n < 2 || m == n)
        return;
    // New position i reads old position i·a, so the first and last values map onto themselves.
    // With m = 3 and n = 5, a = 0.5 and v[1] becomes (v[0] + v[1]) / 2.
    const double a = double(m - 1) / double(n - 1);
    auto interpolate = [&](int i)
    {
        const double p = i * a;
        const int j = int(p);
        const T f = T(p - j);
        v[i] = f * v[j + 1] + (1 - f) * v[j];
    };
    if (m > n)
    {
        // Shrinking reads ahead of the writes: ascending.
        for (int i = 1; i <= n - 2; ++i)
            interpolate(i);
        v[n - 1] = v[m - 1];
        return;
    }
    // With nothing stored, the zeros appended by SetDelay stay.
    if (m == 0)
        return;
    if (m == 1)
    {
        // A single stored value fills the whole new length.
        std::fill(v + 1, v + n, v[0]);
        return;
    }
    // Growing reads behind the writes: descending, the last value first.
    v[n - 1] = v[m - 1];
    for (int i = n - 2; i >= 1; --i)
        interpolate(i);
}

template <typename T>
bool Delay<T>::SetDelay(int samples)
{
    RequestedDelay = samples;
    // A delay of 0 or less still keeps a one-sample ring, and Process passes samples through while
    // RequestedDelay is not positive.
    const int length = std::max(samples, 1);
    if (length == Length)
        return false;

    // Oldest sample first.
    T* ring = Storage.GetItems();
    // StretchSamples expects the oldest sample at index 0; Position is already that index, so
    // rotating there puts it first.
    if (Position > 0 && Position < Length)
        std::rotate(ring, ring + Position, ring + Length);
    Position = 0;

    if (Storage.GetCount() < length)
        Storage.SetCount(length); // appends zeros
    StretchSamples(Storage.GetItems(), Length, length);
    Length = length;
    return true;
}

template <typename T>
void Delay<T>::Clear()
{
    Length = 0;
    RequestedDelay = 0;
    Position = 0;
    Storage.Clear(true);
}

template <typename T>
void Delay<T>::Process(const T* input, T* output, int count)
{
    if (RequestedDelay <= 0 || Length <= 0)
    {
        if (input != output)
            std::copy(input, input + std::max(count, 0), output);
        return;
    }
    T* ring = Storage.GetItems();
    int done = 0;
    while (done < count)
    {
        // Up to the end of the ring at a time: take the stored samples out, put the new ones in.
        const int chunk = std::min(count - done, Length - Position);
        T* stored = ring + Position;
        // In place, one swap both returns the stored samples and stores the new ones.
        if (input == output)
            std::swap_ranges(stored, stored + chunk, output + done);
        else
        {
            std::copy(stored, stored + chunk, output + done);
            std::copy(input + done, input + done + chunk, stored);
        }
        done += chunk;
        Position += chunk;
        if (Position == Length)
            Position = 0;
    }
}

template class Delay<float>;
}
