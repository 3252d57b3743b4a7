#include "dsp/kernels/YBiquad.h"

namespace YBiquad
{
namespace
{
// K sections fused sample by sample with their memories in locals, so that the K recursions
// overlap in the pipeline instead of waiting on memory. Each section's output is rounded to single
// precision and offset, exactly as a section-by-section pass does.
template <int K>
void FilterGroup(YBiquadSection* const* sections, float offset, const float* src, float* dst, int n)
{
    YBiquadTaps t[K];
    double s1[K], s2[K];
    for (int k = 0; k < K; ++k)
    {
        t[k] = sections[k]->Taps;
        s1[k] = sections[k]->Memory.S1;
        s2[k] = sections[k]->Memory.S2;
    }
    for (int i = 0; i < n; ++i)
    {
        float value = src[i];
        for (int k = 0; k < K; ++k)
        {
            const double x = value;
            const double y = t[k].B0 * x + s1[k];
            s1[k] = (t[k].B1 * x + s2[k]) - t[k].A1 * y;
            s2[k] = t[k].B2 * x - t[k].A2 * y;
            value = float(y);
            value += offset;
        }
        dst[i] = value;
    }
    for (int k = 0; k < K; ++k)
    {
        sections[k]->Memory.S1 = s1[k];
        sections[k]->Memory.S2 = s2[k];
    }
}

constexpr int GroupSize = 4;
}

void Filter(YBiquadSection& section, const float* src, float* dst, int n)
{
    const YBiquadTaps t = section.Taps;
    double s1 = section.Memory.S1, s2 = section.Memory.S2;
    for (int i = 0; i < n; ++i)
    {
        const double x = src[i];
        const double y = t.B0 * x + s1;
        s1 = (t.B1 * x + s2) - t.A1 * y;
        s2 = t.B2 * x - t.A2 * y;
        dst[i] = float(y);
    }
    section.Memory.S1 = s1;
    section.Memory.S2 = s2;
}

void FilterCascade(YBiquadSection* const* sections, int count, float offset, const float* src, float* dst, int n)
{
    // Groups of up to four sections, each a pass over the block; the later passes work in place.
    for (int first = 0; first < count; first += GroupSize)
    {
        const float* from = first == 0 ? src : dst;
        switch (count - first)
        {
            case 1: FilterGroup<1>(sections + first, offset, from, dst, n); break;
            case 2: FilterGroup<2>(sections + first, offset, from, dst, n); break;
            case 3: FilterGroup<3>(sections + first, offset, from, dst, n); break;
            case 4: FilterGroup<4>(sections + first, offset, from, dst, n); break;
            default: FilterGroup<GroupSize>(sections + first, offset, from, dst, n); break;
        }
    }
}
}
