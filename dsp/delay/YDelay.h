// A whole-sample delay line for one channel. When the delay changes, the samples already stored
// are stretched to the new length by linear interpolation, so a latency change while audio runs
// gives neither a gap nor a jump. The line owns its storage; it is used by one thread at a time.
#pragma once

#include "foundation/containers/YArray.h"

#include <cstdint>

namespace YAudioFilters
{
template <typename T>
class Delay
{
public:
    Delay() = default;
    virtual ~Delay() = default;

    // Sets the delay in samples (0 or less: samples pass through) and returns whether the applied
    // length changed. The stored samples are stretched to the new length; storage grows here.
    bool SetDelay(int samples);
    // Forgets the samples and frees the storage; the line then passes samples through.
    void Clear();
    // output[n] = input[n - length] across blocks; a fresh line starts with zeros. Input and
    // output may be the same array. Allocates nothing.
    void Process(const T* input, T* output, int count);

    int GetLength() const { return Length; }
    int GetRequestedDelay() const { return RequestedDelay; }

    // Resamples the first oldCount values in place onto newCount positions by linear
    // interpolation (first and last values kept); values must hold max(oldCount, newCount).
    static void StretchSamples(T* values, int oldCount, int newCount);

private:
    YArray<T> Storage;       // the ring in its first Length entries; may hold more
    std::int32_t Length = 0; // the applied delay; at least 1 once a delay was set
    std::int32_t RequestedDelay = 0;
    std::int32_t Position = 0; // the oldest sample, where the next input is written
};

extern template class Delay<float>;
}
