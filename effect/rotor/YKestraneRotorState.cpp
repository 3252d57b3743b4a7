#include "effect/rotor/YKestraneRotorState.h"

#include "effect/rotor/YRotorKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Samples are rendered in groups: every sample of a group adds its weighted frames (one term per
// frame) into the accumulator from its own write position on. Term t of sample r reaches the
// accumulator value j places after the group's first write position with row index j - r, so
// the group's sum over j = group - 1 .. length - 1 involves every term and runs as one wide
// loop; the few values before it (j < group - 1) and after it (j >= length, the slots that the
// group's own samples have output and cleared) take only some terms. The result is the one of
// rendering the samples one after the other, up to the rounding of the sums.

namespace
{
// Samples per group for each interpolation mode (one, two, four, three or four terms per sample).
constexpr int GroupSamples[5] = {8, 4, 2, 2, 2};
static_assert(GroupSamples[0] * 1 <= YRotorKernels::MaxTerms && GroupSamples[1] * 2 <= YRotorKernels::MaxTerms &&
              GroupSamples[2] * 4 <= YRotorKernels::MaxTerms && GroupSamples[3] * 3 <= YRotorKernels::MaxTerms &&
              GroupSamples[4] * 4 <= YRotorKernels::MaxTerms);

// The weight of frame f: its gain counts fully at dynamics 0 (e = 1), not at all at dynamics 1.
inline float FrameWeight(const float* gains, int f, float e)
{
    return 1.0f - (1.0f - gains[f]) * e;
}

// The frame at or below a position in frames (modulo frames) and the fraction t above it.
// Positions in the int32 range take neither the floor nor the 64-bit remainder.
inline int SplitPosition(double position, int frames, double& t)
{
    if (position >= 0 && position < 2147483647.0)
    {
        const int whole = int(position);
        t = position - whole;
        int k = whole - int(double(whole) / frames) * frames;
        if (k < 0)
            k += frames;
        else if (k >= frames)
            k -= frames;
        return k;
    }
    const double whole = std::floor(position);
    t = position - whole;
    int k = int(std::int64_t(whole) % frames);
    if (k < 0)
        k += frames;
    return k;
}

void CopyThrough(const float* input, float* output, int count)
{
    if (input != output && count > 0)
        std::memmove(output, input, sizeof(float) * size_t(count));
}

void ZeroAll(YArray<float>& values)
{
    if (values.GetCount() > 0)
        std::memset(values.GetItems(), 0, sizeof(float) * size_t(values.GetCount()));
}
}

struct YKestraneRotorState::Group
{
    const float* Rows[YRotorKernels::MaxTerms]; // frame rows, sample after sample
    float Coefs[YRotorKernels::MaxTerms];
    int Sample[YRotorKernels::MaxTerms]; // the sample of the group each term belongs to
    int Terms = 0;
    int Samples = 0;
};

void YKestraneRotorState::Reset(bool keepStorage)
{
    WritePosition = 0;
    BlockPhase = 0;
    Angle = 0;
    Speed = 0;
    LengthLimit = 0x7fffffff;
    Choice = {};
    Accumulator.Clear(!keepStorage);
}

void YKestraneRotorState::Prepare(int taps)
{
    if (Accumulator.GetCount() >= taps)
        return;
    Accumulator.SetCount(taps);
    ZeroAll(Accumulator);
}

void YKestraneRotorState::Process(const YKestraneIRSet& played, YKestraneIRSet::Playing playing, const float* input,
                                  float* output, int count)
{
    if (count <= 0)
        return;
    Choice.NoteSpeed(Speed);
    if (BlockPhase == 0)
        Choice.Choose(played, playing.Mode, Speed);
    BlockPhase = int((BlockPhase + std::int64_t(count)) % YKestraneIRSet::BlockSize);
    const YKestraneIRSet& set = Choice.GetPlayed(played, playing);
    ProcessPlayed(set, playing, input, output, count);
    Choice.Advance(count);
}

void YKestraneRotorState::ProcessPlayed(const YKestraneIRSet& set, YKestraneIRSet::Playing playing, const float* input,
                                        float* output, int count)
{
    const int frames = set.FrameCount;
    const int length = std::min(LengthLimit, set.GetRowTaps());
    if (count <= 0)
        return;
    if (!set.IsConsistent() || length <= 0)
    {
        CopyThrough(input, output, count);
        return;
    }
    if (Accumulator.GetCount() < length)
        Prepare(length);

    // Position in frames. Adding the block length (whole turns) keeps it non-negative for a rotor
    // turning backwards at up to one turn per sample.
    double position = (count + Angle) * frames;
    const double step = Speed * frames;
    const float scale = set.SampleRate > 0 ? float(44100.0 / set.SampleRate) : 1.0f;
    const int mode = playing.Mode >= YKestraneIRSet::Nearest && playing.Mode <= YKestraneIRSet::SplineFade
                         ? playing.Mode
                         : YKestraneIRSet::Cubic;
    const bool fading = mode == YKestraneIRSet::SplineFade;
    const int groupSamples = std::min(GroupSamples[mode], length);
    float* acc = Accumulator.GetItems();
    int p = WritePosition;
    for (int i = 0; i < count;)
    {
        p %= length;
        Group group;
        group.Samples = std::min(groupSamples, count - i);
        for (int r = 0; r < group.Samples; ++r)
        {
            const double share =
                fading ? YKestraneIRSet::GetFadeShare(playing.FadeAt + std::int64_t(playing.FadeStep) * (i + r)) : 0;
            AddSampleTerms(set, playing, position, input[i + r] * scale, r, share, group);
            position += step;
        }
        AddGroup(group, acc, p, length);
        for (int r = 0; r < group.Samples; ++r)
        {
            float& slot = acc[p + r < length ? p + r : p + r - length];
            output[i + r] = slot;
            slot = 0;
        }
        AddGroupTail(group, acc, p, length);
        p += group.Samples;
        i += group.Samples;
    }
    // The position after the last sample's slot, as when the samples are rendered one by one.
    WritePosition = (p - 1) % length + 1;

    double angle = position / frames;
    if (angle > 1 || angle < 0)
        angle -= std::floor(angle);
    Angle = angle;
}

// Appends the terms of one sample (input value u times the frames of the rotor position, in
// frames) to the group; answers the number of terms.
int YKestraneRotorState::AddSampleTerms(const YKestraneIRSet& set, const YKestraneIRSet::Playing& playing,
                                        double position, float u, int sample, double share, Group& group)
{
    const int frames = set.FrameCount;
    double t;
    // The spline's three frames change halfway between frames.
    const bool halfway = playing.Mode == YKestraneIRSet::Spline || playing.Mode == YKestraneIRSet::SplineFade;
    const int k = SplitPosition(halfway ? position + 0.5 : position, frames, t);
    // A sample that is not a finite number would stay in the accumulator for a whole response.
    if (!std::isfinite(u))
        u = 0;
    const float e = float(1.0 - playing.Dynamics);
    const float* gains = set.Gains.GetItems();
    int n = group.Terms;
    auto add = [&](int frame, float coefficient)
    {
        group.Rows[n] = set.GetRow(frame);
        group.Coefs[n] = coefficient;
        group.Sample[n] = sample;
        ++n;
    };

    switch (playing.Mode)
    {
        case YKestraneIRSet::Linear:
        {
            const int k1 = k + 1 == frames ? 0 : k + 1;
            add(k, float((1.0 - t) * FrameWeight(gains, k, e) * u));
            add(k1, float(t * FrameWeight(gains, k1, e) * u));
            break;
        }
        case YKestraneIRSet::Nearest: add(k, FrameWeight(gains, k, e) * u); break;
        case YKestraneIRSet::Spline:
        {
            // The quadratic B-spline: frames k - 1, k and k + 1, k the nearest.
            const int km = k == 0 ? frames - 1 : k - 1;
            const int k1 = k + 1 == frames ? 0 : k + 1;
            const double t2 = t * t;
            add(km, float(0.5 * (1 - 2 * t + t2) * FrameWeight(gains, km, e) * u));
            add(k, float(0.5 * (1 + 2 * t - 2 * t2) * FrameWeight(gains, k, e) * u));
            add(k1, float(0.5 * t2 * FrameWeight(gains, k1, e) * u));
            break;
        }
        case YKestraneIRSet::SplineFade:
        {
            // Frames k - 1 .. k + 2 for the frame k at or below the position: k is s - 1 below the
            // middle between frames.
            int f = t < 0.5 ? k - 2 : k - 1;
            if (f < 0)
                f += frames;
            if (f < 0)
                f += frames;
            int fs[4];
            float w[4], coefs[4];
            for (int j = 0; j < 4; ++j)
            {
                fs[j] = f;
                w[j] = FrameWeight(gains, f, e);
                if (++f == frames)
                    f = 0;
            }
            YKestraneIRSet::MakeFadeCoefficients(t, share, u, w, coefs);
            for (int j = 0; j < 4; ++j)
                add(fs[j], coefs[j]);
            break;
        }
        default:
        {
            // Catmull-Rom: a cubic Hermite curve through the frames whose tangents are half the
            // difference of the two neighbouring frames. (The full difference as the tangent overshoots
            // between frames and adds sidebands at the frame rate.)
            const int km = k == 0 ? frames - 1 : k - 1;
            const int k1 = k + 1 == frames ? 0 : k + 1;
            const int k2 = k1 + 1 == frames ? 0 : k1 + 1;
            const double t2 = t * t;
            const double t3 = t2 * t;
            add(km, float(0.5 * (2 * t2 - t3 - t) * FrameWeight(gains, km, e) * u));
            add(k, float(0.5 * (3 * t3 - 5 * t2 + 2) * FrameWeight(gains, k, e) * u));
            add(k1, float(0.5 * (4 * t2 - 3 * t3 + t) * FrameWeight(gains, k1, e) * u));
            add(k2, float(0.5 * (t3 - t2) * FrameWeight(gains, k2, e) * u));
            break;
        }
    }
    const int added = n - group.Terms;
    group.Terms = n;
    return added;
}

// The group's terms added to the accumulator values j = 0 .. length - 1 after the write
// position p (wrapping at the accumulator's end).
void YKestraneRotorState::AddGroup(const Group& group, float* acc, int p, int length)
{
    const int last = group.Samples - 1;
    // Values before the full sum: only the terms of samples up to j.
    for (int j = 0; j < last; ++j)
    {
        float& slot = acc[p + j < length ? p + j : p + j - length];
        float v = slot;
        for (int t = 0; t < group.Terms && group.Sample[t] <= j; ++t)
            v += group.Coefs[t] * group.Rows[t][j - group.Sample[t]];
        slot = v;
    }
    // The full sum, in two contiguous spans: up to the accumulator's end, then from its start.
    const float* rows[YRotorKernels::MaxTerms];
    auto span = [&](int from, int to, float* target)
    {
        if (to <= from)
            return;
        for (int t = 0; t < group.Terms; ++t)
            rows[t] = group.Rows[t] + (from - group.Sample[t]);
        YRotorKernels::AddTerms(target, rows, group.Coefs, group.Terms, to - from);
    };
    const int wrap = length - p; // the first j that lands at the accumulator's start
    span(last, std::min(wrap, length), acc + p + last);
    const int from = std::max(last, wrap);
    span(from, length, acc + (p + from - length));
}

// The values j = length .. length + samples - 2 after p: the slots that the group's own samples
// have output and cleared, which take the ends of the later samples' responses.
void YKestraneRotorState::AddGroupTail(const Group& group, float* acc, int p, int length)
{
    for (int j = length; j < length + group.Samples - 1; ++j)
    {
        const int s = p + j - length;
        float& slot = acc[s < length ? s : s - length];
        float v = slot;
        for (int t = 0; t < group.Terms; ++t)
            if (group.Sample[t] > j - length)
                v += group.Coefs[t] * group.Rows[t][j - group.Sample[t]];
        slot = v;
    }
}
