/*
 * Runs designed biquad sections over a block in double precision. Each block is split into chunks
 * of Chunk samples, and the sections pass over each chunk in groups of up to four. Each group's
 * memories are moved into locals for the pass and written back to the channel's IIR states
 * afterwards. LoadTaps first hands the sections to the states, so the states must hold at least
 * count entries. The stereo path runs the same kernel on two-lane vectors, left in lane 0 and
 * right in lane 1. The kernel variant is picked at run time by whether the processor has FMA.
 */
#include "dsp/equalizer/YEqualizerCascade.h"

#include <algorithm>
#include <type_traits>

namespace YEqualizerCascade
{
namespace
{
// Two doubles per vector, and arithmetic on it acts on both lanes, so one pass filters left and
// right together.
typedef double Pair __attribute__((vector_size(16)));

// One chunk of converted samples lives on the stack, and a group of sections keeps its memories in
// locals while it sweeps that chunk.
constexpr int Chunk = 256;
constexpr int GroupSize = 4;

template <typename T>
struct Taps
{
    T B0, B1, B2, A1, A2;
};

template <typename T>
T Broadcast(double value)
{
    if constexpr (std::is_same_v<T, Pair>)
        return Pair{value, value};
    else
        return value;
}

// K sections fused sample by sample over the chunk, memories in locals.
template <typename T, int K>
inline __attribute__((always_inline)) void FilterGroupBody(const Taps<T>* taps, T* s1s, T* s2s, T* data, int n)
{
    // Added after every section so that decaying memories stay out of the denormal range.
    const T offset = Broadcast<T>(YAudioFilters::AntiDenormal);
    T s1[K], s2[K];
    for (int k = 0; k < K; ++k)
    {
        s1[k] = s1s[k];
        s2[k] = s2s[k];
    }
    for (int i = 0; i < n; ++i)
    {
        T x = data[i];
        for (int k = 0; k < K; ++k)
        {
            // Transposed direct form II: y = B0·x + s1, and each memory takes its feedforward term
            // minus the feedback of y, so A1 and A2 enter with a minus sign.
            const T y = taps[k].B0 * x + s1[k];
            s1[k] = (taps[k].B1 * x + s2[k]) - taps[k].A1 * y;
            s2[k] = taps[k].B2 * x - taps[k].A2 * y;
            // Section k's output feeds section k+1 within the same sample, so the group's
            // recursions interleave instead of each running the whole chunk alone.
            x = y + offset;
        }
        data[i] = x;
    }
    for (int k = 0; k < K; ++k)
    {
        s1s[k] = s1[k];
        s2s[k] = s2[k];
    }
}

// The same, built with fused multiply-adds for the processors that have them.
template <typename T, int K>
__attribute__((target("fma"))) void FilterGroupFused(const Taps<T>* taps, T* s1, T* s2, T* data, int n)
{
    FilterGroupBody<T, K>(taps, s1, s2, data, n);
}

template <typename T, int K>
void FilterGroupPlain(const Taps<T>* taps, T* s1, T* s2, T* data, int n)
{
    FilterGroupBody<T, K>(taps, s1, s2, data, n);
}

bool HasFusedMultiplyAdd()
{
    // Probed once on the first call; later calls read the cached flag.
    static const bool fused = __builtin_cpu_supports("fma");
    return fused;
}

template <typename T, int K>
void FilterGroup(const Taps<T>* taps, T* s1, T* s2, T* data, int n)
{
    if (HasFusedMultiplyAdd())
        FilterGroupFused<T, K>(taps, s1, s2, data, n);
    else
        FilterGroupPlain<T, K>(taps, s1, s2, data, n);
}

template <typename T>
void FilterGroup(int k, const Taps<T>* taps, T* s1, T* s2, T* data, int n)
{
    switch (k)
    {
        case 1: FilterGroup<T, 1>(taps, s1, s2, data, n); break;
        case 2: FilterGroup<T, 2>(taps, s1, s2, data, n); break;
        case 3: FilterGroup<T, 3>(taps, s1, s2, data, n); break;
        default: FilterGroup<T, 4>(taps, s1, s2, data, n); break;
    }
}

void LoadTaps(const YAudioFilters::Filter<double>* sections, int count, YAudioFilters::IIRState* states)
{
    for (int i = 0; i < count; ++i)
        states[i].SetFilter(sections[i]);
}

template <typename T>
Taps<T> TapsOf(const YAudioFilters::IIRState& state)
{
    const YBiquadTaps& t = const_cast<YAudioFilters::IIRState&>(state).GetBiquad().Taps;
    return {Broadcast<T>(t.B0), Broadcast<T>(t.B1), Broadcast<T>(t.B2), Broadcast<T>(t.A1), Broadcast<T>(t.A2)};
}
}

void Filter(const YAudioFilters::Filter<double>* sections, int count, YAudioFilters::IIRState* states,
            const float* input, float* output, int frames)
{
    // With no sections an in-place call has nothing to do.
    if (count <= 0)
    {
        if (input != output)
            std::copy(input, input + frames, output);
        return;
    }
    LoadTaps(sections, count, states);
    double data[Chunk];
    // Chunk by chunk: every group of sections passes over the chunk before the next chunk.
    for (int done = 0; done < frames; done += Chunk)
    {
        // Example: 600 frames give chunks of 256, 256 and 88, and ten sections give groups of 4, 4
        // and 2.
        const int n = std::min(Chunk, frames - done);
        for (int i = 0; i < n; ++i)
            data[i] = input[done + i];
        for (int first = 0; first < count; first += GroupSize)
        {
            const int k = std::min(GroupSize, count - first);
            Taps<double> taps[GroupSize];
            double s1[GroupSize], s2[GroupSize];
            for (int j = 0; j < k; ++j)
            {
                taps[j] = TapsOf<double>(states[first + j]);
                const YBiquadMemory& m = states[first + j].GetBiquad().Memory;
                s1[j] = m.S1;
                s2[j] = m.S2;
            }
            FilterGroup<double>(k, taps, s1, s2, data, n);
            // Memories return to the states so that the next chunk and the next block continue
            // where this pass stopped.
            for (int j = 0; j < k; ++j)
                states[first + j].GetBiquad().Memory = {s1[j], s2[j]};
        }
        // Each chunk is copied into data before any output is written, so input and output may be
        // the same buffer.
        for (int i = 0; i < n; ++i)
            output[done + i] = float(data[i]);
    }
}

void FilterStereo(const YAudioFilters::Filter<double>* sections, int count, YAudioFilters::IIRState* left,
                  YAudioFilters::IIRState* right, const float* inLeft, const float* inRight, float* outLeft,
                  float* outRight, int frames)
{
    if (count <= 0)
    {
        if (inLeft != outLeft)
            std::copy(inLeft, inLeft + frames, outLeft);
        if (inRight != outRight)
            std::copy(inRight, inRight + frames, outRight);
        return;
    }
    LoadTaps(sections, count, left);
    LoadTaps(sections, count, right);
    Pair data[Chunk];
    for (int done = 0; done < frames; done += Chunk)
    {
        const int n = std::min(Chunk, frames - done);
        for (int i = 0; i < n; ++i)
            data[i] = Pair{double(inLeft[done + i]), double(inRight[done + i])};
        for (int first = 0; first < count; first += GroupSize)
        {
            const int k = std::min(GroupSize, count - first);
            Taps<Pair> taps[GroupSize];
            Pair s1[GroupSize], s2[GroupSize];
            for (int j = 0; j < k; ++j)
            {
                // Both lanes use the left states' taps, since both channels were loaded from the
                // same sections above.
                taps[j] = TapsOf<Pair>(left[first + j]);
                const YBiquadMemory& ml = left[first + j].GetBiquad().Memory;
                const YBiquadMemory& mr = right[first + j].GetBiquad().Memory;
                s1[j] = Pair{ml.S1, mr.S1};
                s2[j] = Pair{ml.S2, mr.S2};
            }
            FilterGroup<Pair>(k, taps, s1, s2, data, n);
            for (int j = 0; j < k; ++j)
            {
                left[first + j].GetBiquad().Memory = {s1[j][0], s2[j][0]};
                right[first + j].GetBiquad().Memory = {s1[j][1], s2[j][1]};
            }
        }
        for (int i = 0; i < n; ++i)
        {
            outLeft[done + i] = float(data[i][0]);
            outRight[done + i] = float(data[i][1]);
        }
    }
}
}
