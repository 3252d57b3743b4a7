#include "effect/rotor/YKestraneIRSet.h"

#include "dsp/kernels/YFFT.h"
#include "effect/rotor/YRotorKernels.h"
#include "foundation/native/YPrefault.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cmath>
#include <malloc.h>
#include <numbers>
#include <utility>
#include <vector>

template <typename Values>
void YKestraneIRSet::SizeLargeArray(Values& array, int count, bool clear)
{
    if (count > array.GetCapacity())
    {
        // Storage too small is given up first: its values need not move.
        if (!clear)
            array.Clear(true);
        array.Reserve(count);
    }
    const std::size_t added =
        count > array.GetCount() ? sizeof(*array.GetItems()) * std::size_t(count - array.GetCount()) : 0;
    if (added >= YPrefaultWorthwhileBytes)
        YPrefaultPages(array.GetItems() + array.GetCount(), added);
    if (clear)
        array.SetCount(count);
    else
        array.SetCountForOverwrite(count);
}
template void YKestraneIRSet::SizeLargeArray(YArray<float>&, int, bool);
template void YKestraneIRSet::SizeLargeArray(YKestraneAlignedValues&, int, bool);

bool YKestraneIRSet::IsConsistent() const
{
    if (FrameCount <= 0 || Taps < 0 || Gains.GetCount() < FrameCount)
        return false;
    return HasResponses() || HoldsLayout();
}

void YKestraneIRSet::SwapResponses(YKestraneIRSet& other)
{
    std::swap(Data, other.Data);
    std::swap(FrameCount, other.FrameCount);
    std::swap(Taps, other.Taps);
    std::swap(Gains, other.Gains);
    std::swap(SampleRate, other.SampleRate);
    std::swap(HeadRows, other.HeadRows);
    std::swap(Spectra, other.Spectra);
    std::swap(Partitions, other.Partitions);
    std::swap(LayoutId, other.LayoutId);
    std::swap(Rank, other.Rank);
    std::swap(FarPartitions, other.FarPartitions);
    std::swap(FarWeights, other.FarWeights);
    std::swap(FarTaps, other.FarTaps);
    std::swap(FarSpectra, other.FarSpectra);
    std::swap(SplineFrames, other.SplineFrames);
}

void YKestraneIRSet::Release(bool returnPages)
{
    // Arrays in a shared block's room go back with the block, not through a trim.
    const bool held = Data.GetCapacity() > 0 || (Spectra.GetCapacity() > 0 && !Spectra.UsesRoom());
    Data.Clear(true);
    Gains.Clear(true);
    FrameCount = 0;
    HeadRows.Clear(true);
    Spectra.Clear(true);
    Partitions = 0;
    LayoutId = 0;
    Rank = FarPartitions = 0;
    FarWeights.Clear(true);
    FarTaps.Clear(true);
    FarSpectra.Clear(true);
    SplineFrames.reset();
    // The freed pages go back to the system, so that the sets loaded next start on fresh pages
    // and the parts of their arrays they never write take no memory.
    if (held && returnPages)
        malloc_trim(0);
}

void YKestraneIRSet::ReleaseResponses(YArray<float>* spare)
{
    if (!HasSpectra() || Data.GetCapacity() == 0)
        return;
    if (SplineFrames)
        SplineFrames->Data.Clear(true);
    if (spare)
    {
        *spare = std::move(Data);
        return;
    }
    Data.Clear(true);
    // The pages go back to the system (those of a block below the mapping threshold too).
    malloc_trim(0);
}

bool YKestraneIRSet::HoldsLayout() const
{
    return Partitions > 0 && FrameCount > 0 && Taps > BlockSize &&
           Spectra.GetCount() >= std::int64_t(FrameCount) * (Partitions + 1) * SpectrumSize &&
           HeadRows.GetCount() >= std::int64_t(FrameCount) * HeadStride + HeadTail &&
           (Rank == 0 ||
            (FarWeights.GetCount() >= std::int64_t(FrameCount) * Rank &&
             FarTaps.GetCount() >= std::int64_t(Rank) * (Taps - FarFirst * FarBlock) &&
             FarSpectra.GetCount() >= std::int64_t(Rank) * (FarPartitions - FarFirst + 1) * FarSpectrumSize));
}

bool YKestraneIRSet::HasSpectra() const
{
    // IsConsistent() with the layout's arrays complete.
    return FrameCount > 0 && Taps >= 0 && Gains.GetCount() >= FrameCount && HoldsLayout();
}

namespace
{
// Whether every value is a finite number of at most limit in magnitude.
template <typename Values>
bool AllWithin(const Values& values, double limit)
{
    using Vector = float __attribute__((vector_size(16)));
    using Mask = std::int32_t __attribute__((vector_size(16)));
    const float bound = float(limit);
    const float* items = values.GetItems();
    const int count = values.GetCount();
    const Vector bounds = {bound, bound, bound, bound};
    const Mask magnitude = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
    // Sixteen values a step in vectors (a NaN compares as outside), the rest one by one.
    int i = 0;
    for (; i + 16 <= count; i += 16)
    {
        Vector v[4];
        std::memcpy(v, items + i, sizeof v);
        const Mask inside = ((Vector)((Mask)v[0] & magnitude) <= bounds) &
                            ((Vector)((Mask)v[1] & magnitude) <= bounds) &
                            ((Vector)((Mask)v[2] & magnitude) <= bounds) & ((Vector)((Mask)v[3] & magnitude) <= bounds);
        if ((inside[0] & inside[1] & inside[2] & inside[3]) == 0)
            return false;
    }
    for (; i < count; ++i)
        if (!(std::fabs(items[i]) <= bound))
            return false;
    return true;
}
}

bool YKestraneIRSet::IsLayoutWithinLimits(bool splineFrames) const
{
    const std::int64_t frames = FrameCount, taps = Taps;
    if (frames <= 0 || frames > MaxFrames || taps <= BlockSize || taps > MaxTaps || frames * taps > MaxValues ||
        Rank < 0 || Rank > MaxRank || (splineFrames && frames < 3))
        return false;
    const std::int64_t farFrom = FarFirst * FarBlock;
    std::int64_t partitions = (taps - 1) / BlockSize;
    if (Rank > 0)
    {
        if (taps <= farFrom || frames < 2 || frames > MaxLowRankFrames || FarPartitions != (taps - 1) / FarBlock)
            return false;
        partitions = std::min<std::int64_t>(partitions, farFrom / BlockSize - 1);
    }
    else if (FarPartitions != 0)
    {
        return false;
    }
    if (Partitions != partitions || Gains.GetCount() != frames ||
        (Data.GetCount() != 0 && Data.GetCount() != frames * taps) ||
        HeadRows.GetCount() != frames * HeadStride + HeadTail ||
        Spectra.GetCount() != frames * (partitions + 1) * SpectrumSize || FarWeights.GetCount() != frames * Rank ||
        FarTaps.GetCount() != Rank * (taps - farFrom) ||
        FarSpectra.GetCount() != std::int64_t(Rank) * (FarPartitions - FarFirst + 1) * FarSpectrumSize)
        return false;

    // Bounds of what responses within MaxMagnitude give, with room for rounding: spline frames
    // are prefiltered by a kernel whose magnitudes sum to 2; a spectrum is at most the sum of
    // its BlockSize values over 2 x BlockSize; far weights are those of unit vectors across the
    // frames, far taps their products with the frames' taps.
    constexpr double Room = 1.001;
    const double prefilter = splineFrames ? 2.0 : 1.0;
    const double response = MaxMagnitude * prefilter * Room;
    const double farTap = std::sqrt(double(frames)) * MaxMagnitude * Room;
    if (!AllWithin(Data, response) || !AllWithin(HeadRows, response) || !AllWithin(Spectra, response / 2) ||
        !AllWithin(FarWeights, prefilter * Room) || !AllWithin(FarTaps, farTap) || !AllWithin(FarSpectra, farTap / 2) ||
        !AllWithin(Gains, MaxMagnitude))
        return false;
    // The head rows' pads and tail are zeros.
    const float* rows = HeadRows.GetItems();
    for (std::int64_t f = 0; f < frames; ++f)
    {
        const float* row = rows + f * HeadStride;
        for (int i = 0; i < HeadPad; ++i)
            if (row[i] != 0.0f || row[HeadPad + BlockSize + i] != 0.0f)
                return false;
    }
    for (int i = 0; i < HeadTail; ++i)
        if (rows[frames * HeadStride + i] != 0.0f)
            return false;
    // Gains centred on 1: the middle of their range is 1, up to the rounding of their scaling.
    float minimum = Gains[0], maximum = Gains[0];
    for (float gain : Gains)
    {
        minimum = std::min(minimum, gain);
        maximum = std::max(maximum, gain);
    }
    const double middle = 0.5 * (double(minimum) + double(maximum));
    return std::fabs(middle - 1.0) <= 1e-5 * std::max({1.0, std::fabs(double(minimum)), std::fabs(double(maximum))});
}

void YKestraneIRSet::MakeSpectrum(const float* values, int count, int half, float* spectrum, YRealFFT<float>& fft,
                                  float* scratch, float scale)
{
    const int n = 2 * half;
    float* signal = scratch;
    float* perm = scratch + n;
    count = std::clamp(count, 0, half);
    if (count > 0)
        std::memcpy(signal, values, sizeof(float) * size_t(count));
    std::fill(signal + count, signal + n, 0.0f);
    fft.Forward(signal, perm);
    // Perm layout to split real and imaginary parts; bin 0 carries the Nyquist value as its
    // imaginary part.
    spectrum[0] = perm[0] * scale;
    spectrum[half] = perm[1] * scale;
    for (int k = 1; k < half; ++k)
    {
        spectrum[k] = perm[2 * k] * scale;
        spectrum[half + k] = perm[2 * k + 1] * scale;
    }
}

void YKestraneIRSet::PrepareSpectra(Scratch* work)
{
    // Without its responses the set keeps the layout made from them.
    if (!HasResponses() && HasSpectra())
        return;
    const int taps = Taps;
    SplineFrames.reset();
    HeadRows.Clear(true);
    Spectra.Clear(true);
    Partitions = 0;
    Rank = FarPartitions = 0;
    FarWeights.Clear(true);
    FarTaps.Clear(true);
    FarSpectra.Clear(true);
    if (!IsConsistent() || taps <= BlockSize)
        return;
    int partitions = (taps - 1) / BlockSize;
    if (taps > FarFirst * FarBlock && FindFarComponents(work))
        partitions = std::min(partitions, FarFirst * FarBlock / BlockSize - 1);
    Partitions = partitions;
    LayOutFrames();
    if (Rank > 0)
    {
        float scratch[4 * FarBlock];
        YRealFFT<float> farFFT(FarOrder, false);
        const int count = FarPartitions - FarFirst + 1;
        const int farTaps = taps - FarFirst * FarBlock;
        SizeLargeArray(FarSpectra, Rank * count * FarSpectrumSize, false);
        for (int r = 0; r < Rank; ++r)
            for (int j = FarFirst; j <= FarPartitions; ++j)
            {
                const int from = (j - FarFirst) * FarBlock;
                MakeSpectrum(FarTaps.GetItems() + std::int64_t(r) * farTaps + from, std::min(FarBlock, farTaps - from),
                             FarBlock,
                             FarSpectra.GetItems() + (std::int64_t(j - FarFirst) * Rank + r) * FarSpectrumSize, farFFT,
                             scratch, 1.0f / (2 * FarBlock));
            }
    }
}

void YKestraneIRSet::LayOutFrames()
{
    const int frames = FrameCount;
    const int taps = Taps;
    const int partitions = Partitions;
    SizeLargeArray(HeadRows, frames * HeadStride + HeadTail, true);
    SizeLargeArray(Spectra, int(std::int64_t(frames) * (partitions + 1) * SpectrumSize), false);
    YRealFFT<float> fft(BlockOrder, false);
    float scratch[4 * BlockSize];
    for (int f = 0; f < frames; ++f)
    {
        const float* frame = GetFrame(f);
        std::memcpy(HeadRows.GetItems() + std::int64_t(f) * HeadStride + HeadPad, frame, sizeof(float) * BlockSize);
        for (int k = 0; k <= partitions; ++k)
            MakeSpectrum(frame + k * BlockSize, std::min(BlockSize, taps - k * BlockSize), BlockSize,
                         Spectra.GetItems() + (std::int64_t(f) * (partitions + 1) + k) * SpectrumSize, fft, scratch,
                         1.0f / (2 * BlockSize)); // the inverse transform does not divide
    }
    LayoutId = MakeLayoutId();
}

std::uint64_t YKestraneIRSet::MakeLayoutId()
{
    static std::atomic<std::uint64_t> layouts{0};
    return ++layouts;
}

void YKestraneIRSet::PrepareSplineFrames()
{
    SplineFrames.reset();
    const int frames = FrameCount;
    if (!HasResponses() || !HasSpectra() || frames < 3)
        return;
    // The spline through values v_j passes through them when its coefficients c are v filtered by
    // the inverse of (1/8, 3/4, 1/8) around the turn: c_f = the sum over j of kernel[j]
    // v_(f - j), where on a line the inverse is sqrt(2) z^|j|, z = 2 sqrt(2) - 3, and around
    // the turn its copies a turn apart add up. Those below 1e-12 of the first are left out.
    const double z = 2 * std::numbers::sqrt2 - 3;
    const double turn = std::pow(z, frames);
    std::vector<double> kernel;
    std::vector<int> near;
    for (int j = 0; j < frames; ++j)
    {
        kernel.push_back(std::numbers::sqrt2 * (std::pow(z, j) + std::pow(z, frames - j)) / (1 - turn));
        if (std::fabs(kernel.back()) > 1e-12 * kernel[0])
            near.push_back(j);
    }
    auto prefilter = [&](const float* values, int f, std::int64_t stride, double* sum, int count)
    {
        std::fill(sum, sum + count, 0.0);
        for (int j : near)
            YRotorKernels::AddScaled(sum, values + std::int64_t((f - j + frames) % frames) * stride,
                                     kernel[std::size_t(j)], count);
    };

    auto spline = std::make_shared<YKestraneIRSet>();
    spline->FrameCount = frames;
    spline->Taps = Taps;
    spline->Gains = Gains;
    spline->SampleRate = SampleRate;
    spline->Mode = Mode;
    spline->Dynamics = Dynamics;
    spline->Partitions = Partitions;
    spline->Rank = Rank;
    spline->FarPartitions = FarPartitions;
    spline->FarTaps = FarTaps;
    spline->FarSpectra = FarSpectra;
    if (Rank > 0)
        spline->FarWeights.SetCount(frames * Rank);
    SizeLargeArray(spline->Data, int(std::int64_t(frames) * Taps), false); // every value written below
    std::vector<double> sum(static_cast<std::size_t>(std::max(Taps, Rank)));
    for (int f = 0; f < frames; ++f)
    {
        prefilter(Data.GetItems(), f, Taps, sum.data(), Taps);
        std::copy(sum.begin(), sum.begin() + Taps, spline->Data.GetItems() + std::int64_t(f) * Taps);
        if (Rank > 0)
        {
            prefilter(FarWeights.GetItems(), f, Rank, sum.data(), Rank);
            std::copy(sum.begin(), sum.begin() + Rank, spline->FarWeights.GetItems() + f * Rank);
        }
    }
    spline->LayOutFrames();
    SplineFrames = std::move(spline);
}

double* YKestraneIRSet::Scratch::Values::Fit(std::size_t count)
{
    if (Count < count)
    {
        Items = std::make_unique_for_overwrite<double[]>(count);
        Count = count;
    }
    return Items.get();
}

bool YKestraneIRSet::FindFarComponents(Scratch* scratch)
{
    Scratch local;
    Scratch& work = scratch ? *scratch : local;
    const int frames = FrameCount;
    const int from = FarFirst * FarBlock;
    const int m = Taps - from;
    if (frames < 2 || frames > MaxLowRankFrames || m <= 0)
        return false;
    // The energy of the whole set and of its far taps, and the far taps' Gram matrix across the
    // frames.
    const int n = frames;
    double energy = 0;
    for (int f = 0; f < n; ++f)
        energy += YRotorKernels::DotWide(GetFrame(f), GetFrame(f), Taps);
    // Every value below is written before it is read.
    double* gram = work.Gram.Fit(std::size_t(n) * n);
    // In tiles of 4 x 4 frames (rows past the last one repeat it and are left out).
    for (int a = 0; a < n; a += 4)
        for (int b = a; b < n; b += 4)
        {
            const float* rows[4];
            const float* columns[4];
            for (int k = 0; k < 4; ++k)
            {
                rows[k] = GetFrame(std::min(a + k, n - 1)) + from;
                columns[k] = GetFrame(std::min(b + k, n - 1)) + from;
            }
            double sums[16];
            YRotorKernels::DotTile(rows, columns, m, sums);
            for (int i = 0; i < 4 && a + i < n; ++i)
                for (int j = 0; j < 4 && b + j < n; ++j)
                    gram[std::size_t(a + i) * n + b + j] = gram[std::size_t(b + j) * n + a + i] = sums[i * 4 + j];
        }
    double farEnergy = 0;
    for (int f = 0; f < n; ++f)
        farEnergy += gram[std::size_t(f) * n + f];

    // Its dominant directions by subspace iteration.
    const int vectors = std::min(n, MaxRank + 4);
    double* q = work.Directions.Fit(std::size_t(vectors) * n);
    double* next = work.Next.Fit(std::size_t(vectors) * n);
    for (int v = 0; v < vectors; ++v)
        for (int f = 0; f < n; ++f)
            q[std::size_t(v) * n + f] = std::cos(0.7 * (v + 1) * (f + 1) + 0.3 * v); // any start
    auto orthonormalize = [&](double* basis)
    {
        for (int v = 0; v < vectors; ++v)
        {
            double* x = &basis[std::size_t(v) * n];
            for (int pass = 0; pass < 2; ++pass)
                for (int w = 0; w < v; ++w)
                {
                    const double* y = &basis[std::size_t(w) * n];
                    double dot = 0;
                    for (int f = 0; f < n; ++f)
                        dot += x[f] * y[f];
                    for (int f = 0; f < n; ++f)
                        x[f] -= dot * y[f];
                }
            double norm = 0;
            for (int f = 0; f < n; ++f)
                norm += x[f] * x[f];
            norm = std::sqrt(norm);
            for (int f = 0; f < n; ++f)
                x[f] = norm > 0 ? x[f] / norm : 0;
        }
    };
    orthonormalize(q);
    auto iterate = [&](int iterations)
    {
        for (int iteration = 0; iteration < iterations; ++iteration)
        {
            // In tiles of 4 directions x 4 rows (places past the last ones repeat them).
            for (int v = 0; v < vectors; v += 4)
                for (int a = 0; a < n; a += 4)
                {
                    const double* directions[4];
                    const double* rows[4];
                    for (int k = 0; k < 4; ++k)
                    {
                        directions[k] = &q[std::size_t(std::min(v + k, vectors - 1)) * n];
                        rows[k] = &gram[std::size_t(std::min(a + k, n - 1)) * n];
                    }
                    double sums[16];
                    YRotorKernels::DotTile(directions, rows, n, sums);
                    for (int i = 0; i < 4 && v + i < vectors; ++i)
                        for (int j = 0; j < 4 && a + j < n; ++j)
                            next[std::size_t(v + i) * n + a + j] = sums[i * 4 + j];
                }
            std::swap(q, next);
            orthonormalize(q);
        }
    };

    // The fewest directions whose components leave less than the tolerance: with orthonormal
    // directions the energy left is the far energy less that of the components. Directions that
    // have not converged far enough get more iterations.
    const double limit = FarTolerance * energy;
    std::vector<double>& components = work.Components;
    int rank = 0;
    for (int round = 0;; ++round)
    {
        if (round == 4)
            return false;
        iterate(6);
        components.clear();
        double left = farEnergy;
        rank = 0;
        while (left > limit && rank < MaxRank && rank < vectors)
        {
            const double* u = &q[std::size_t(rank) * n];
            std::vector<double> g(std::size_t(m), 0.0);
            for (int f = 0; f < n; ++f)
                YRotorKernels::AddScaled(g.data(), GetFrame(f) + from, u[f], m);
            for (double v : g)
                left -= v * v;
            components.insert(components.end(), g.begin(), g.end());
            ++rank;
        }
        if (left <= limit)
            break;
    }
    if (rank == 0)
        rank = 1; // silent far taps: one component of zeros keeps the layout whole
    Rank = rank;
    FarPartitions = (Taps - 1) / FarBlock;
    FarWeights.SetCountForOverwrite(frames * rank);
    SizeLargeArray(FarTaps, rank * m, false);
    for (int r = 0; r < rank; ++r)
    {
        const bool made = std::size_t(r + 1) * m <= components.size();
        for (int f = 0; f < frames; ++f)
            FarWeights[f * rank + r] = made ? float(q[std::size_t(r) * n + f]) : 0.0f;
        for (int k = 0; k < m; ++k)
            FarTaps[r * m + k] = made ? float(components[std::size_t(r) * m + k]) : 0.0f;
    }
    return true;
}
