#include "effect/rotor/YRotorKernels.h"

#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <immintrin.h>
#include <utility>

// Built with -O3 -ffp-contract=fast (effect/CMakeLists.txt): the loop below vectorises, and each
// multiply-add becomes one fused instruction where the instruction set has one.

namespace YRotorKernels
{
namespace
{
using AddFunction = void (*)(float*, const float* const*, const float*, int);

// The loop for a fixed number of terms: coefficients and row pointers stay in registers, each
// accumulator value is loaded and stored once. The terms are summed in up to four interleaved
// chains so that the multiply-adds of one value do not wait on each other.
template <int N>
inline __attribute__((always_inline)) void AddLoop(float* __restrict acc, const float* const* r, const float* c, int n)
{
    constexpr int Chains = N < 4 ? N : 4;
#pragma GCC ivdep
    for (int j = 0; j < n; ++j)
    {
        float part[Chains];
#pragma GCC unroll 8
        for (int t = 0; t < Chains; ++t)
            part[t] = c[t] * r[t][j];
#pragma GCC unroll 8
        for (int t = Chains; t < N; ++t)
            part[t % Chains] += c[t] * r[t][j];
        float v = acc[j];
#pragma GCC unroll 8
        for (int t = 0; t < Chains; ++t)
            v += part[t];
        acc[j] = v;
    }
}

template <int N>
inline __attribute__((always_inline)) void AddBody(float* __restrict acc, const float* const* rows, const float* coefs,
                                                   int n)
{
    const float* r[N];
    float c[N];
    for (int t = 0; t < N; ++t)
    {
        r[t] = rows[t];
        c[t] = coefs[t];
    }
    AddLoop<N>(acc, r, c, n);
}

using SpectraFunction = void (*)(float*, const float* const*, const float* const*, int);

// Complex products of split spectra summed into acc, each bin loaded and stored once; the terms
// alternate between two pairs of partial sums so that the fused multiply-adds of one bin do not
// wait on each other. Term t's spectra are a(t) and b(t).
template <int N, typename A, typename B>
inline __attribute__((always_inline)) void SpectraLoop(float* __restrict acc, A a, B b, int n)
{
    float* __restrict accIm = acc + n;
    // Bin 0 holds two real values: kept aside from the complex loop.
    float dc = acc[0], nyquist = accIm[0];
    for (int t = 0; t < N; ++t)
    {
        dc += a(t)[0] * b(t)[0];
        nyquist += a(t)[n] * b(t)[n];
    }
#pragma GCC ivdep
    for (int j = 0; j < n; ++j)
    {
        float re[2] = {acc[j], 0.0f};
        float im[2] = {accIm[j], 0.0f};
#pragma GCC unroll 16
        for (int t = 0; t < N; ++t)
        {
            const float xr = a(t)[j], xi = a(t)[j + n], yr = b(t)[j], yi = b(t)[j + n];
            re[t % 2] += xr * yr;
            re[t % 2] -= xi * yi;
            im[t % 2] += xr * yi;
            im[t % 2] += xi * yr;
        }
        acc[j] = re[0] + re[1];
        accIm[j] = im[0] + im[1];
    }
    acc[0] = dc;
    accIm[0] = nyquist;
}

template <int N>
inline __attribute__((always_inline)) void SpectraBody(float* acc, const float* const* a, const float* const* b, int n)
{
    const float* ar[N];
    const float* br[N];
    for (int t = 0; t < N; ++t)
    {
        ar[t] = a[t];
        br[t] = b[t];
    }
    SpectraLoop<N>(
        acc, [&](int t) { return ar[t]; }, [&](int t) { return br[t]; }, n);
}

// The same for spectra that lie one after the other (a and b each hold N spectra of 2n values).
template <int N>
inline __attribute__((always_inline)) void SpectraRunBody(float* acc, const float* a, const float* b, int n)
{
    SpectraLoop<N>(
        acc, [&](int t) { return a + 2 * t * n; }, [&](int t) { return b + 2 * t * n; }, n);
}

// AddSpectraSeries: bins in vectors of 16, the terms' a spectra of those bins kept in registers
// while the targets take their products. Bin 0's two real products come out of the same four
// multiply-adds in the first vector: with a's imaginary part 0 in lane 0 the real part takes
// only the 0 Hz product, and the imaginary part's first product takes a's Nyquist value in place
// of its real part.
typedef float Vector16 __attribute__((vector_size(64), aligned(4)));

// A vector of Lanes floats that may lie anywhere (named through the struct, so that a template
// keeps the alignment of 4 that a deduced vector type would lose).
template <int Lanes>
struct LaneVector
{
    typedef float Type __attribute__((vector_size(Lanes * sizeof(float)), aligned(4)));
};

template <int N, int Lanes>
inline __attribute__((always_inline)) void
SeriesPass(float* const* targets, int count, const typename LaneVector<Lanes>::Type* ar,
           const typename LaneVector<Lanes>::Type* ai, const typename LaneVector<Lanes>::Type* arIm,
           const float* const* b, long stride, int n, int j)
{
    typedef typename LaneVector<Lanes>::Type V;
    for (int p = 0; p < count; ++p)
    {
        float* acc = targets[p];
        V re[2] = {*reinterpret_cast<const V*>(acc + j), V{}};
        V im[2] = {*reinterpret_cast<const V*>(acc + n + j), V{}};
#pragma GCC unroll 16
        for (int t = 0; t < N; ++t)
        {
            const float* bp = b[t] + p * stride;
            const V br = *reinterpret_cast<const V*>(bp + j);
            const V bi = *reinterpret_cast<const V*>(bp + n + j);
            re[t % 2] += ar[t] * br;
            re[t % 2] -= ai[t] * bi;
            im[t % 2] += arIm[t] * bi;
            im[t % 2] += ai[t] * br;
        }
        *reinterpret_cast<V*>(acc + j) = re[0] + re[1];
        *reinterpret_cast<V*>(acc + n + j) = im[0] + im[1];
    }
}

// The same for spectra of 64 bins in registers of 16 (the rotor's blocks) and a few terms: the
// terms' a spectra stay in registers for all targets, and each target and b spectrum is read
// once from start to end, each vector with the sums SeriesPass makes.
template <int N>
inline __attribute__((always_inline)) void SeriesTargets(float* const* targets, int count, const float* const* a,
                                                         const float* const* b, long stride)
{
    constexpr int n = 64;
    constexpr int Vectors = n / 16;
    Vector16 ar[Vectors][N], ai[Vectors][N];
    Vector16 ar0Im[N];
    const float* rows[N];
#pragma GCC unroll 16
    for (int t = 0; t < N; ++t)
    {
#pragma GCC unroll 4
        for (int v = 0; v < Vectors; ++v)
        {
            ar[v][t] = *reinterpret_cast<const Vector16*>(a[t] + 16 * v);
            ai[v][t] = *reinterpret_cast<const Vector16*>(a[t] + n + 16 * v);
        }
        ar0Im[t] = ar[0][t];
        ar0Im[t][0] = ai[0][t][0];
        ai[0][t][0] = 0.0f;
        rows[t] = b[t];
    }
    for (int p = 0; p < count; ++p)
    {
        float* acc = targets[p];
#pragma GCC unroll 4
        for (int v = 0; v < Vectors; ++v)
        {
            const int j = 16 * v;
            Vector16 re[2] = {*reinterpret_cast<const Vector16*>(acc + j), Vector16{}};
            Vector16 im[2] = {*reinterpret_cast<const Vector16*>(acc + n + j), Vector16{}};
#pragma GCC unroll 16
            for (int t = 0; t < N; ++t)
            {
                const float* bp = rows[t] + p * stride;
                const Vector16 br = *reinterpret_cast<const Vector16*>(bp + j);
                const Vector16 bi = *reinterpret_cast<const Vector16*>(bp + n + j);
                re[t % 2] += ar[v][t] * br;
                re[t % 2] -= ai[v][t] * bi;
                im[t % 2] += (v == 0 ? ar0Im[t] : ar[v][t]) * bi;
                im[t % 2] += ai[v][t] * br;
            }
            *reinterpret_cast<Vector16*>(acc + j) = re[0] + re[1];
            *reinterpret_cast<Vector16*>(acc + n + j) = im[0] + im[1];
        }
    }
}

// Vectors of Lanes bins (16 where they are registers, with the 64-bin spectra of up to four terms
// in registers; fewer elsewhere, so that a vector's terms and sums fit the registers). Each value
// is summed alike at every width.
template <int N, int Lanes>
inline __attribute__((always_inline)) void SeriesBody(float* const* targets, int count, const float* const* a,
                                                      const float* const* b, long stride, int n)
{
    typedef typename LaneVector<Lanes>::Type V;
    // Up to four terms: their a spectra fit the 32 registers with room for the sums.
    if constexpr (Lanes == 16 && N <= 4)
        if (n == 64)
        {
            SeriesTargets<N>(targets, count, a, b, stride);
            return;
        }
    {
        V ar[N], ai[N], arIm[N];
#pragma GCC unroll 16
        for (int t = 0; t < N; ++t)
        {
            ar[t] = *reinterpret_cast<const V*>(a[t]);
            ai[t] = *reinterpret_cast<const V*>(a[t] + n);
            arIm[t] = ar[t];
            arIm[t][0] = ai[t][0];
            ai[t][0] = 0.0f;
        }
        SeriesPass<N, Lanes>(targets, count, ar, ai, arIm, b, stride, n, 0);
    }
    for (int j = Lanes; j < n; j += Lanes)
    {
        V ar[N], ai[N];
#pragma GCC unroll 16
        for (int t = 0; t < N; ++t)
        {
            ar[t] = *reinterpret_cast<const V*>(a[t] + j);
            ai[t] = *reinterpret_cast<const V*>(a[t] + n + j);
        }
        SeriesPass<N, Lanes>(targets, count, ar, ai, ar, b, stride, n, j);
    }
}

using SeriesFunction = void (*)(float* const*, int, const float* const*, const float* const*, long, int);

using RowSumsFunction = void (*)(float*, const float* const*, const float*, const int*, int);

using SpectraRunFunction = void (*)(float*, const float*, const float*, int);
using DotFunction = double (*)(const float*, const float*, int);
using DotDoubleFunction = double (*)(const double*, const double*, int);
using DotTileFunction = void (*)(const float* const*, const float* const*, int, double*);
using DotTileDoubleFunction = void (*)(const double* const*, const double* const*, int, double*);
using AddScaledFunction = void (*)(double*, const float*, double, int);
using RunsFunction = int (*)(const std::int32_t*, int, int*);
using AddValuesFunction = void (*)(float*, const float*, int);
using SumValuesFunction = void (*)(float*, const float*, const float*, int);
using OverlapFunction = void (*)(float*, float*, const float*, int);
using GatherFunction = void (*)(float*, const std::int32_t*, const float*, int, const std::int32_t*, int);
using MixFunction = void (*)(float* const*, int, const float* const*, const float*, bool, int);
using MixSeriesFunction = void (*)(float*, int, const float* const*, long, const float*, bool, int);

// A dot product of floats summed in double, in 32 lanes: four vectors of eight whose
// multiply-adds do not wait on each other.
template <typename T>
inline __attribute__((always_inline)) double DotBody(const T* a, const T* b, int n)
{
    constexpr int Lanes = 32;
    double lanes[Lanes] = {};
    int i = 0;
    for (; i + Lanes <= n; i += Lanes)
#pragma GCC unroll 32
        for (int l = 0; l < Lanes; ++l)
            lanes[l] += double(a[i + l]) * double(b[i + l]);
    double sum = 0;
    for (; i < n; ++i)
        sum += double(a[i]) * double(b[i]);
    for (int width = Lanes / 2; width >= 1; width /= 2)
        for (int l = 0; l < width; ++l)
            lanes[l] += lanes[l + width];
    return sum + lanes[0];
}

// The 4 x 4 dot products of four rows with four others, in double: each loaded vector serves
// four multiply-adds.
typedef float Float8 __attribute__((vector_size(32), aligned(4)));
typedef double Double8 __attribute__((vector_size(64)));
typedef float Float4 __attribute__((vector_size(16), aligned(4)));
typedef double Double4 __attribute__((vector_size(32)));

template <bool Wide>
inline __attribute__((always_inline)) void DotTileBody(const float* const* a, const float* const* b, int n, double* out)
{
    if constexpr (Wide)
    {
        Double8 acc[4][4] = {};
        int i = 0;
        for (; i + 8 <= n; i += 8)
        {
            Double8 x[4], y[4];
#pragma GCC unroll 4
            for (int r = 0; r < 4; ++r)
            {
                x[r] = __builtin_convertvector(*reinterpret_cast<const Float8*>(a[r] + i), Double8);
                y[r] = __builtin_convertvector(*reinterpret_cast<const Float8*>(b[r] + i), Double8);
            }
#pragma GCC unroll 4
            for (int r = 0; r < 4; ++r)
#pragma GCC unroll 4
                for (int c = 0; c < 4; ++c)
                    acc[r][c] += x[r] * y[c];
        }
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
            {
                double sum = 0;
                for (int k = i; k < n; ++k)
                    sum += double(a[r][k]) * double(b[c][k]);
                for (int l = 0; l < 8; ++l)
                    sum += acc[r][c][l];
                out[r * 4 + c] = sum;
            }
    }
    else
    {
        // The same sums where sixteen accumulators of eight lanes do not fit the registers: two
        // rows and four lanes at a time.
        const int whole = n / 8 * 8;
        double lanes[4][4][8];
        for (int r0 = 0; r0 < 4; r0 += 2)
            for (int half = 0; half < 8; half += 4)
            {
                Double4 acc[2][4] = {};
                for (int i = half; i < whole; i += 8)
                {
                    const Double4 x0 = __builtin_convertvector(*reinterpret_cast<const Float4*>(a[r0] + i), Double4);
                    const Double4 x1 =
                        __builtin_convertvector(*reinterpret_cast<const Float4*>(a[r0 + 1] + i), Double4);
#pragma GCC unroll 4
                    for (int c = 0; c < 4; ++c)
                    {
                        const Double4 y = __builtin_convertvector(*reinterpret_cast<const Float4*>(b[c] + i), Double4);
                        acc[0][c] += x0 * y;
                        acc[1][c] += x1 * y;
                    }
                }
                for (int k = 0; k < 2; ++k)
                    for (int c = 0; c < 4; ++c)
                        for (int l = 0; l < 4; ++l)
                            lanes[r0 + k][c][half + l] = acc[k][c][l];
            }
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
            {
                double sum = 0;
                for (int k = whole; k < n; ++k)
                    sum += double(a[r][k]) * double(b[c][k]);
                for (int l = 0; l < 8; ++l)
                    sum += lanes[r][c][l];
                out[r * 4 + c] = sum;
            }
    }
}

// The runs of equal frames, from a mask of the places where the frame changes, 16 at a time; the
// mask of 16 values from changes (the values and those one before them).
template <typename Changes>
inline __attribute__((always_inline)) int RunsBody(const std::int32_t* __restrict first, int count,
                                                   int* __restrict starts, Changes changes)
{
    int runs = 0;
    if (count <= 0)
        return 0;
    starts[runs++] = 0;
    for (int base = 1; base < count; base += 16)
    {
        const int n = count - base < 16 ? count - base : 16;
        unsigned bits = 0;
        if (n == 16)
            bits = changes(first + base);
        else
            for (int i = 0; i < n; ++i)
                bits |= unsigned(first[base + i] != first[base + i - 1]) << i;
        while (bits)
        {
            starts[runs++] = base + __builtin_ctz(bits);
            bits &= bits - 1;
        }
    }
    return runs;
}

inline __attribute__((always_inline)) unsigned ChangesOf16(const std::int32_t* values)
{
    unsigned bits = 0;
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i)
        bits |= unsigned(values[i] != values[i - 1]) << i;
    return bits;
}

inline __attribute__((always_inline)) void AddValuesBody(float* __restrict target, const float* __restrict values,
                                                         int count)
{
    for (int i = 0; i < count; ++i)
        target[i] += values[i];
}

// Rows mixed a vector of values at a time: the terms' values stay in registers for all outputs.
// Vectors of 16 values where they are registers, of 8 elsewhere.
template <bool Wide>
struct MixVector
{
    typedef float Type __attribute__((vector_size(64), aligned(4)));
};
template <>
struct MixVector<false>
{
    typedef float Type __attribute__((vector_size(32), aligned(4)));
};

// AddRowSums: a vector of sums stays in a register over its terms, in four chains so that the
// multiply-adds do not wait on each other; vectors of the registers' width (several per vector of
// outputs where that is narrower).
template <int Lanes>
inline __attribute__((always_inline)) void RowSumsBody(float* acc, const float* const* rows, const float* coefs,
                                                       const int* counts, int vectors)
{
    typedef float Vector __attribute__((vector_size(Lanes * sizeof(float)), aligned(4)));
    for (int part = 0; part < vectors * (16 / Lanes); ++part)
    {
        const int offset = Lanes * part;
        const int terms = counts[offset / 16];
        Vector sums[4] = {};
        int t = 0;
        for (; t + 3 < terms; t += 4)
        {
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k)
                sums[k] += coefs[t + k] * *reinterpret_cast<const Vector*>(rows[t + k] + offset);
        }
        for (; t < terms; ++t)
            sums[0] += coefs[t] * *reinterpret_cast<const Vector*>(rows[t] + offset);
        Vector* target = reinterpret_cast<Vector*>(acc + offset);
        *target += (sums[0] + sums[1]) + (sums[2] + sums[3]);
    }
}

template <int N, bool Wide>
inline __attribute__((always_inline)) void MixBody(float* const* out, int outputs, const float* const* in,
                                                   const float* weights, bool add, int n)
{
    typedef typename MixVector<Wide>::Type V;
    constexpr int Width = sizeof(V) / sizeof(float);
    for (int j = 0; j < n; j += Width)
    {
        V x[N];
#pragma GCC unroll 8
        for (int t = 0; t < N; ++t)
            x[t] = *reinterpret_cast<const V*>(in[t] + j);
        for (int r = 0; r < outputs; ++r)
        {
            V sum = add ? *reinterpret_cast<const V*>(out[r] + j) : V{};
#pragma GCC unroll 8
            for (int t = 0; t < N; ++t)
                sum += weights[t * outputs + r] * x[t];
            *reinterpret_cast<V*>(out[r] + j) = sum;
        }
    }
}

// MixSeries: all vectors of one output spectrum at a time, so that their chains of multiply-adds
// overlap; each value summed as MixBody sums it.
template <int N, bool Wide>
inline __attribute__((always_inline)) void MixSeriesBody(float* out, int count, const float* const* in, long stride,
                                                         const float* weights, bool add, int n)
{
    typedef typename MixVector<Wide>::Type V;
    constexpr int Width = sizeof(V) / sizeof(float);
    float w[N];
    const float* rows[N];
#pragma GCC unroll 8
    for (int t = 0; t < N; ++t)
    {
        w[t] = weights[t];
        rows[t] = in[t];
    }
    for (int k = 0; k < count; ++k)
    {
        float* target = out + long(k) * n;
#pragma GCC unroll 8
        for (int j = 0; j < n; j += Width)
        {
            V sum = add ? *reinterpret_cast<const V*>(target + j) : V{};
#pragma GCC unroll 8
            for (int t = 0; t < N; ++t)
                sum += w[t] * *reinterpret_cast<const V*>(rows[t] + k * stride + j);
            *reinterpret_cast<V*>(target + j) = sum;
        }
    }
}

// Lanes values at a time: each term's value masked by the comparison of its frame (without a
// branch or a conditional load, which narrower vectors would not vectorise).
template <int Terms, int Lanes>
inline __attribute__((always_inline)) void GatherBody(float* __restrict out, const std::int32_t* __restrict first,
                                                      const float* __restrict planes, int stride,
                                                      const std::int32_t* keys, int n)
{
    typedef float V __attribute__((vector_size(Lanes * sizeof(float)), aligned(4)));
    typedef std::int32_t I __attribute__((vector_size(Lanes * sizeof(float)), aligned(4)));
    std::int32_t key[Terms];
    for (int j = 0; j < Terms; ++j)
        key[j] = keys[j];
    int i = 0;
    for (; i + Lanes <= n; i += Lanes)
    {
        const I f = *reinterpret_cast<const I*>(first + i);
        V v = V{};
#pragma GCC unroll 4
        for (int j = 0; j < Terms; ++j)
        {
            const V term = *reinterpret_cast<const V*>(planes + j * stride + i);
            v += reinterpret_cast<V>(reinterpret_cast<I>(term) & (f == key[j]));
        }
        *reinterpret_cast<V*>(out + i) = v;
    }
    for (; i < n; ++i)
    {
        float v = 0.0f;
        for (int j = 0; j < Terms; ++j)
            v += first[i] == key[j] ? planes[j * stride + i] : 0.0f;
        out[i] = v;
    }
}

inline __attribute__((always_inline)) void OverlapBody(float* __restrict out, float* __restrict carry,
                                                       const float* __restrict time, int n)
{
    for (int i = 0; i < n; ++i)
    {
        out[i] = time[i] + carry[i];
        carry[i] = time[n + i];
    }
}

inline __attribute__((always_inline)) void SumValuesBody(float* __restrict output, const float* __restrict a,
                                                         const float* __restrict b, int count)
{
    for (int i = 0; i < count; ++i)
        output[i] = a[i] + b[i];
}

// The 4 x 4 dot products of rows of doubles.
template <bool Wide>
inline __attribute__((always_inline)) void DotTileDoubleBody(const double* const* a, const double* const* b, int n,
                                                             double* out)
{
    if constexpr (Wide)
    {
        Double8 acc[4][4] = {};
        int i = 0;
        for (; i + 8 <= n; i += 8)
        {
            Double8 x[4], y[4];
#pragma GCC unroll 4
            for (int r = 0; r < 4; ++r)
            {
                __builtin_memcpy(&x[r], a[r] + i, sizeof(Double8));
                __builtin_memcpy(&y[r], b[r] + i, sizeof(Double8));
            }
#pragma GCC unroll 4
            for (int r = 0; r < 4; ++r)
#pragma GCC unroll 4
                for (int c = 0; c < 4; ++c)
                    acc[r][c] += x[r] * y[c];
        }
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
            {
                double sum = 0;
                for (int k = i; k < n; ++k)
                    sum += a[r][k] * b[c][k];
                for (int l = 0; l < 8; ++l)
                    sum += acc[r][c][l];
                out[r * 4 + c] = sum;
            }
    }
    else
    {
        // Two rows and four lanes at a time, as DotTileBody does.
        const int whole = n / 8 * 8;
        double lanes[4][4][8];
        for (int r0 = 0; r0 < 4; r0 += 2)
            for (int half = 0; half < 8; half += 4)
            {
                Double4 acc[2][4] = {};
                for (int i = half; i < whole; i += 8)
                {
                    Double4 x0, x1;
                    __builtin_memcpy(&x0, a[r0] + i, sizeof(Double4));
                    __builtin_memcpy(&x1, a[r0 + 1] + i, sizeof(Double4));
#pragma GCC unroll 4
                    for (int c = 0; c < 4; ++c)
                    {
                        Double4 y;
                        __builtin_memcpy(&y, b[c] + i, sizeof(Double4));
                        acc[0][c] += x0 * y;
                        acc[1][c] += x1 * y;
                    }
                }
                for (int k = 0; k < 2; ++k)
                    for (int c = 0; c < 4; ++c)
                        for (int l = 0; l < 4; ++l)
                            lanes[r0 + k][c][half + l] = acc[k][c][l];
            }
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
            {
                double sum = 0;
                for (int k = whole; k < n; ++k)
                    sum += a[r][k] * b[c][k];
                for (int l = 0; l < 8; ++l)
                    sum += lanes[r][c][l];
                out[r * 4 + c] = sum;
            }
    }
}

inline __attribute__((always_inline)) void AddScaledBody(double* __restrict target, const float* __restrict values,
                                                         double scale, int n)
{
    for (int i = 0; i < n; ++i)
        target[i] += scale * double(values[i]);
}

// The terms of YKestraneRotorState with its arithmetic, in simple loops over the samples that
// run in vector lanes; the positions are non-negative, so that truncation is the floor.
constexpr int TermsChunk = 64;

// The exponent of a normal number and 2^e, as std::ilogb and std::ldexp(1.0, e) give them, from
// the bits (the library's calls cost more than a short call's terms).
inline int NormalExponent(double x)
{
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof(bits));
    return int((bits >> 52) & 0x7ff) - 1023;
}

inline double PowerOfTwo(int e)
{
    if (e < -1022 || e > 1023)
        return std::ldexp(1.0, e);
    const std::uint64_t bits = std::uint64_t(e + 1023) << 52;
    double x;
    std::memcpy(&x, &bits, sizeof(x));
    return x;
}

template <int Mode, bool Uniform>
inline __attribute__((always_inline)) double
TermsPart(double position, double step, const float* __restrict input, float scale, const float* __restrict weights,
          int frames, int count, std::int32_t* __restrict first, float* __restrict coefs, int stride)
{
    const double inverse = 1.0 / frames;
    alignas(64) double t[TermsChunk];
    alignas(64) float u[TermsChunk];
    alignas(64) std::int32_t k[TermsChunk];
    alignas(64) float w[4][TermsChunk];
    alignas(64) double positions[TermsChunk];
    // Summed sample after sample as the reference does. While every sum stays inside one binade
    // of the position, each addition adds the same step rounded to the binade's unit (unless the
    // step lies halfway between two units), so that position i is exactly position + i x that
    // rounded step, without waiting on the sum before.
    bool inBinade = false;
    if (position >= DBL_MIN && count > 0)
    {
        const int e = NormalExponent(position);
        const double low = PowerOfTwo(e);
        const double high = 2 * low;
        const double unit = PowerOfTwo(e - 52);
        const double rounded = (position + step) - position;
        const double end = position + double(count) * rounded;
        const double least = end < position ? end : position;
        const double most = end < position ? position : end;
        inBinade = least >= low + unit && most < high - unit && std::fabs(step - rounded) != 0.5 * unit;
        if (inBinade)
        {
            for (int i = 0; i < count; ++i)
                positions[i] = position + double(i) * rounded;
            position = end;
        }
    }
    if (!inBinade)
        for (int i = 0; i < count; ++i)
        {
            positions[i] = position;
            position += step;
        }
    for (int i = 0; i < count; ++i)
    {
        // The spline's three frames change halfway between frames.
        const double p = Mode == 3 ? positions[i] + 0.5 : positions[i];
        const int whole = int(p);
        t[i] = p - double(whole);
        int f = whole - int(double(whole) * inverse) * frames;
        f = f >= frames ? f - frames : f;
        f = f < 0 ? f + frames : f;
        constexpr int back = Mode >= 2 ? 1 : 0;
        f -= back;
        f = f < 0 ? f + frames : f;
        k[i] = f;
        first[i] = f;
        const float v = input[i] * scale;
        u[i] = std::fabs(v) <= FLT_MAX ? v : 0.0f;
    }
    constexpr int terms = Mode == 0 ? 1 : Mode == 1 ? 2 : Mode == 3 ? 3 : 4;
    // Weights of 1 (the usual dynamics) multiply exactly: left out.
    if constexpr (!Uniform)
        for (int j = 0; j < terms; ++j)
        {
            for (int i = 0; i < count; ++i)
                w[j][i] = weights[k[i]];
            if (j + 1 < terms)
                for (int i = 0; i < count; ++i)
                    k[i] = k[i] + 1 == frames ? 0 : k[i] + 1;
        }
    const auto W = [&](int j, int i) { return Uniform ? 1.0f : w[j][i]; };
    for (int i = 0; i < count; ++i)
    {
        const double x = t[i];
        if constexpr (Mode == 0)
            coefs[i] = W(0, i) * u[i];
        else if constexpr (Mode == 1)
        {
            coefs[i] = float((1.0 - x) * W(0, i) * u[i]);
            coefs[stride + i] = float(x * W(1, i) * u[i]);
        }
        else if constexpr (Mode == 3)
        {
            const double x2 = x * x;
            coefs[i] = float(0.5 * (1 - 2 * x + x2) * W(0, i) * u[i]);
            coefs[stride + i] = float(0.5 * (1 + 2 * x - 2 * x2) * W(1, i) * u[i]);
            coefs[2 * stride + i] = float(0.5 * x2 * W(2, i) * u[i]);
        }
        else
        {
            const double x2 = x * x;
            const double x3 = x2 * x;
            coefs[i] = float(0.5 * (2 * x2 - x3 - x) * W(0, i) * u[i]);
            coefs[stride + i] = float(0.5 * (3 * x3 - 5 * x2 + 2) * W(1, i) * u[i]);
            coefs[2 * stride + i] = float(0.5 * (4 * x2 - 3 * x3 + x) * W(2, i) * u[i]);
            coefs[3 * stride + i] = float(0.5 * (x3 - x2) * W(3, i) * u[i]);
        }
    }
    return position;
}

template <int Mode, bool Uniform>
inline __attribute__((always_inline)) double TermsBody(double position, double step, const float* input, float scale,
                                                       const float* weights, int frames, int count, std::int32_t* first,
                                                       float* coefs)
{
    for (int done = 0; done < count; done += TermsChunk)
    {
        const int n = count - done < TermsChunk ? count - done : TermsChunk;
        position = TermsPart<Mode, Uniform>(position, step, input + done, scale, weights, frames, n, first + done,
                                            coefs + done, count);
    }
    return position;
}

// X[k] = E[k] + e^(-i pi k / n) O[k], with E and O the transforms of the even and odd values
// taken from Z[k] and the conjugate of Z[n - k].
inline __attribute__((always_inline)) void SplitAnyBody(const float* z, const float* __restrict cosines,
                                                        const float* __restrict sines, float* spectrum, int n)
{
    // Z's parts apart first, so that the loop below reads plain arrays (and the spectrum may take
    // z's place).
    constexpr int Most = 256;
    float parts[2 * Most];
    float* __restrict zr = parts;
    float* __restrict zi = parts + Most;
    for (int k = 0; k < n; ++k)
    {
        zr[k] = z[2 * k];
        zi[k] = z[2 * k + 1];
    }
    zr[n] = zr[0];
    zi[n] = zi[0];
    {
        float* __restrict re = spectrum;
        float* __restrict im = spectrum + n;
        for (int k = 1; k < n; ++k)
        {
            const float ar = zr[k], ai = zi[k];
            const float br = zr[n - k], bi = zi[n - k];
            const float sr = ar + br, dr = ar - br, si = ai + bi, di = ai - bi;
            const float c = cosines[k], s = sines[k];
            re[k] = 0.5f * (sr + c * si - s * dr);
            im[k] = 0.5f * (di - c * dr - s * si);
        }
        re[0] = zr[0] + zi[0];
        im[0] = zr[0] - zi[0];
    }
}

// The reverse: Z[k] = F[k] + i G[k], F[k] = X[k] + conj X[n - k] and
// G[k] = (X[k] - conj X[n - k]) e^(i pi k / n).
inline __attribute__((always_inline)) void HalfAnyBody(const float* __restrict spectrum,
                                                       const float* __restrict cosines, const float* __restrict sines,
                                                       float* __restrict z, int n)
{
    const float* __restrict re = spectrum;
    const float* __restrict im = spectrum + n;
    for (int k = 1; k < n; ++k)
    {
        const float xr = re[k], xi = im[k], yr = re[n - k], yi = im[n - k];
        const float dr = xr - yr, di = xi + yi;
        const float c = cosines[k], s = sines[k];
        z[2 * k] = xr + yr - c * di - s * dr;
        z[2 * k + 1] = xi - yi + c * dr - s * di;
    }
    z[0] = re[0] + im[0];
    z[1] = re[0] - im[0];
}

// Lane indices of the shuffles (two vectors of 16: 0 .. 15 the first, 16 .. 31 the second).
#define YK_REVERSED 0, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17
#define YK_EVENS 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30
#define YK_ODDS 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31
#define YK_LOWS 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23
#define YK_HIGHS 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31
#define YK_GROUPS_LOW 0, 1, 2, 3, 16, 17, 18, 19, 4, 5, 6, 7, 20, 21, 22, 23
#define YK_GROUPS_HIGH 8, 9, 10, 11, 24, 25, 26, 27, 12, 13, 14, 15, 28, 29, 30, 31
#define YK_LOW_HALVES 0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23
#define YK_HIGH_HALVES 8, 9, 10, 11, 12, 13, 14, 15, 24, 25, 26, 27, 28, 29, 30, 31
#define YK_PAIRS_LOW 0, 16, 1, 17, 4, 20, 5, 21, 8, 24, 9, 25, 12, 28, 13, 29
#define YK_PAIRS_HIGH 2, 18, 3, 19, 6, 22, 7, 23, 10, 26, 11, 27, 14, 30, 15, 31
#define YK_QUADS_LOW 0, 1, 16, 17, 4, 5, 20, 21, 8, 9, 24, 25, 12, 13, 28, 29
#define YK_QUADS_HIGH 2, 3, 18, 19, 6, 7, 22, 23, 10, 11, 26, 27, 14, 15, 30, 31
#define YK_IN_ORDER 0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15

// The same for n = 64 (the rotor's blocks) in four vectors of 16 bins, without copies through
// memory: bin n - k of the vector of bins 16 j .. 16 j + 15 comes from bin 0 of vector 4 - j
// (bin 64 being bin 0) and the reversed lanes of vector 3 - j.

// The split pass of the 64-bin transforms from the vectors of z (real and imaginary parts apart).
inline __attribute__((always_inline)) void SplitVectors(const Vector16* zr, const Vector16* zi, const float* cosines,
                                                        const float* sines, float* spectrum)
{
    const float dc = zr[0][0] + zi[0][0], nyquist = zr[0][0] - zi[0][0];
    for (int j = 0; j < 4; ++j)
    {
        const Vector16 br = __builtin_shufflevector(zr[(4 - j) & 3], zr[3 - j], YK_REVERSED);
        const Vector16 bi = __builtin_shufflevector(zi[(4 - j) & 3], zi[3 - j], YK_REVERSED);
        const Vector16 sr = zr[j] + br, dr = zr[j] - br, si = zi[j] + bi, di = zi[j] - bi;
        const Vector16 c = *reinterpret_cast<const Vector16*>(cosines + 16 * j),
                       s = *reinterpret_cast<const Vector16*>(sines + 16 * j);
        *reinterpret_cast<Vector16*>(spectrum + 16 * j) = 0.5f * (sr + c * si - s * dr);
        *reinterpret_cast<Vector16*>(spectrum + 64 + 16 * j) = 0.5f * (di - c * dr - s * si);
    }
    spectrum[0] = dc;
    spectrum[64] = nyquist;
}

inline __attribute__((always_inline)) void Split64Body(const float* z, const float* cosines, const float* sines,
                                                       float* spectrum)
{
    Vector16 zr[4], zi[4];
    for (int j = 0; j < 4; ++j)
    {
        const Vector16 a = *reinterpret_cast<const Vector16*>(z + 32 * j),
                       b = *reinterpret_cast<const Vector16*>(z + 32 * j + 16);
        zr[j] = __builtin_shufflevector(a, b, YK_EVENS);
        zi[j] = __builtin_shufflevector(a, b, YK_ODDS);
    }
    SplitVectors(zr, zi, cosines, sines, spectrum);
}

inline __attribute__((always_inline)) void Half64Body(const float* spectrum, const float* cosines, const float* sines,
                                                      float* z)
{
    Vector16 re[4], im[4];
    for (int j = 0; j < 4; ++j)
    {
        re[j] = *reinterpret_cast<const Vector16*>(spectrum + 16 * j);
        im[j] = *reinterpret_cast<const Vector16*>(spectrum + 64 + 16 * j);
    }
    const float z0 = re[0][0] + im[0][0], z1 = re[0][0] - im[0][0];
    for (int j = 0; j < 4; ++j)
    {
        const Vector16 yr = __builtin_shufflevector(re[(4 - j) & 3], re[3 - j], YK_REVERSED);
        const Vector16 yi = __builtin_shufflevector(im[(4 - j) & 3], im[3 - j], YK_REVERSED);
        const Vector16 dr = re[j] - yr, di = im[j] + yi;
        const Vector16 c = *reinterpret_cast<const Vector16*>(cosines + 16 * j),
                       s = *reinterpret_cast<const Vector16*>(sines + 16 * j);
        const Vector16 even = re[j] + yr - c * di - s * dr;
        const Vector16 odd = im[j] - yi + c * dr - s * di;
        *reinterpret_cast<Vector16*>(z + 32 * j) = __builtin_shufflevector(even, odd, YK_LOWS);
        *reinterpret_cast<Vector16*>(z + 32 * j + 16) = __builtin_shufflevector(even, odd, YK_HIGHS);
    }
    z[0] = z0;
    z[1] = z1;
}

// The rotor's block transforms at the AVX-512 level: a complex transform of 64 values in four
// vectors of 16 (value 16 a + l in lane l of vector a) as 4 x 16: a 4-point transform across
// the vectors, twiddles, then the 16-point transforms inside the vectors as 4 x 4 through two
// transposes (of 4-lane groups, then of lanes inside the groups), the result put back in order.

// A 4-point transform across four vectors of complex values, in place; Inverse turns by +i.
template <bool Inverse, int Lanes>
inline __attribute__((always_inline)) void Radix4(typename LaneVector<Lanes>::Type* r,
                                                  typename LaneVector<Lanes>::Type* i)
{
    typedef typename LaneVector<Lanes>::Type V;
    const V sr = r[0] + r[2], si = i[0] + i[2], dr = r[0] - r[2], di = i[0] - i[2];
    const V tr = r[1] + r[3], ti = i[1] + i[3], er = r[1] - r[3], ei = i[1] - i[3];
    r[0] = sr + tr;
    i[0] = si + ti;
    r[2] = sr - tr;
    i[2] = si - ti;
    // -i (e) forward, +i (e) inverse.
    const V qr = Inverse ? -ei : ei, qi = Inverse ? er : -er;
    r[1] = dr + qr;
    i[1] = di + qi;
    r[3] = dr - qr;
    i[3] = di - qi;
}

// One vector of complex values times its twiddles (a vector of real parts, then one of imaginary
// parts); the inverse conjugates them.
template <bool Inverse, int Lanes>
inline __attribute__((always_inline)) void Twiddle(typename LaneVector<Lanes>::Type& r,
                                                   typename LaneVector<Lanes>::Type& i, const float* twiddle)
{
    typedef typename LaneVector<Lanes>::Type V;
    const V wr = *reinterpret_cast<const V*>(twiddle);
    const V w = *reinterpret_cast<const V*>(twiddle + Lanes);
    const V wi = Inverse ? -w : w;
    const V nr = r * wr - i * wi;
    i = r * wi + i * wr;
    r = nr;
}

// A 4 x 4 transpose of parts (groups, or lanes inside the groups) across four vectors in two
// rounds of two-vector shuffles.
#define YK_TRANSPOSE4(v, FIRST, SECOND, LOW, HIGH)                                                                     \
    do                                                                                                                 \
    {                                                                                                                  \
        const Vector16 e0 = __builtin_shufflevector(v[0], v[1], FIRST);                                                \
        const Vector16 e1 = __builtin_shufflevector(v[0], v[1], SECOND);                                               \
        const Vector16 e2 = __builtin_shufflevector(v[2], v[3], FIRST);                                                \
        const Vector16 e3 = __builtin_shufflevector(v[2], v[3], SECOND);                                               \
        v[0] = __builtin_shufflevector(e0, e2, LOW);                                                                   \
        v[1] = __builtin_shufflevector(e0, e2, HIGH);                                                                  \
        v[2] = __builtin_shufflevector(e1, e3, LOW);                                                                   \
        v[3] = __builtin_shufflevector(e1, e3, HIGH);                                                                  \
    } while (false)

// twiddles: W64^(l k) for k = 1, 2, 3 (16 real parts, then 16 imaginary parts each), then
// W16^(h c) in lane 4 q + h for c = 1, 2, 3 (W = e^(-2 pi i / N)); the inverse conjugates them.
template <bool Inverse>
inline __attribute__((always_inline)) void Transform64(Vector16* r, Vector16* i, const float* twiddles)
{
    Radix4<Inverse, 16>(r, i);
    for (int k = 1; k < 4; ++k)
        Twiddle<Inverse, 16>(r[k], i[k], twiddles + 32 * (k - 1));
    // Groups g of vector k1 to vector g, group k1.
    YK_TRANSPOSE4(r, YK_GROUPS_LOW, YK_GROUPS_HIGH, YK_LOW_HALVES, YK_HIGH_HALVES);
    YK_TRANSPOSE4(i, YK_GROUPS_LOW, YK_GROUPS_HIGH, YK_LOW_HALVES, YK_HIGH_HALVES);
    Radix4<Inverse, 16>(r, i);
    for (int c = 1; c < 4; ++c)
        Twiddle<Inverse, 16>(r[c], i[c], twiddles + 96 + 32 * (c - 1));
    // Lanes h of each group of vector c to vector h, lane c of the group.
    YK_TRANSPOSE4(r, YK_PAIRS_LOW, YK_PAIRS_HIGH, YK_QUADS_LOW, YK_QUADS_HIGH);
    YK_TRANSPOSE4(i, YK_PAIRS_LOW, YK_PAIRS_HIGH, YK_QUADS_LOW, YK_QUADS_HIGH);
    Radix4<Inverse, 16>(r, i);
    // Vector d, lane 4 q + c holds value 16 d + 4 c + q.
    for (int d = 0; d < 4; ++d)
    {
        r[d] = __builtin_shufflevector(r[d], r[d], YK_IN_ORDER);
        i[d] = __builtin_shufflevector(i[d], i[d], YK_IN_ORDER);
    }
}

// x: 64 values (the 64 after them are zeros) to the split spectrum of 64 bins.
inline __attribute__((always_inline)) void ForwardBlockBody(const float* x, const float* twiddles, const float* cosines,
                                                            const float* sines, float* spectrum)
{
    Vector16 r[4], i[4];
    for (int a = 0; a < 2; ++a)
    {
        const Vector16 p = *reinterpret_cast<const Vector16*>(x + 32 * a);
        const Vector16 q = *reinterpret_cast<const Vector16*>(x + 32 * a + 16);
        r[a] = __builtin_shufflevector(p, q, YK_EVENS);
        i[a] = __builtin_shufflevector(p, q, YK_ODDS);
    }
    r[2] = r[3] = i[2] = i[3] = Vector16{};
    Transform64<false>(r, i, twiddles);
    SplitVectors(r, i, cosines, sines, spectrum);
}

// A split spectrum of 64 bins to the 128 values of its unscaled inverse real transform.
inline __attribute__((always_inline)) void InverseBlockBody(const float* spectrum, const float* twiddles,
                                                            const float* cosines, const float* sines, float* x)
{
    Vector16 re[4], im[4], r[4], i[4];
    for (int j = 0; j < 4; ++j)
    {
        re[j] = *reinterpret_cast<const Vector16*>(spectrum + 16 * j);
        im[j] = *reinterpret_cast<const Vector16*>(spectrum + 64 + 16 * j);
    }
    for (int j = 0; j < 4; ++j)
    {
        const Vector16 yr = __builtin_shufflevector(re[(4 - j) & 3], re[3 - j], YK_REVERSED);
        const Vector16 yi = __builtin_shufflevector(im[(4 - j) & 3], im[3 - j], YK_REVERSED);
        const Vector16 dr = re[j] - yr, di = im[j] + yi;
        const Vector16 c = *reinterpret_cast<const Vector16*>(cosines + 16 * j),
                       s = *reinterpret_cast<const Vector16*>(sines + 16 * j);
        r[j] = re[j] + yr - c * di - s * dr;
        i[j] = im[j] - yi + c * dr - s * di;
    }
    r[0][0] = re[0][0] + im[0][0];
    i[0][0] = re[0][0] - im[0][0];
    Transform64<true>(r, i, twiddles);
    for (int a = 0; a < 4; ++a)
    {
        *reinterpret_cast<Vector16*>(x + 32 * a) = __builtin_shufflevector(r[a], i[a], YK_LOWS);
        *reinterpret_cast<Vector16*>(x + 32 * a + 16) = __builtin_shufflevector(r[a], i[a], YK_HIGHS);
    }
}

// The same at the AVX2 level, in vectors of 8: the complex transform of 64 values in eight
// vectors (value 8 a + l in lane l of vector a) as 8 x 8: an 8-point transform across the
// vectors, twiddles, a transpose of the lanes, and an 8-point transform across the vectors again,
// which leaves bin 8 d + c in lane c of vector d, in order.
typedef float Vector8 __attribute__((vector_size(32), aligned(4)));

#define YK_REVERSED8 0, 15, 14, 13, 12, 11, 10, 9
#define YK_EVENS8 0, 2, 4, 6, 8, 10, 12, 14
#define YK_ODDS8 1, 3, 5, 7, 9, 11, 13, 15
#define YK_LOWS8 0, 8, 1, 9, 2, 10, 3, 11
#define YK_HIGHS8 4, 12, 5, 13, 6, 14, 7, 15

// The twiddles of the 8 x 8 transform after those of the 4 x 16 one: W64^(l k) in lane l for
// k = 1 .. 7 (8 real parts, then 8 imaginary parts each).
constexpr int EightTwiddles = 192;
static_assert(EightTwiddles + 7 * 16 == BlockTwiddleCount);

// An 8-point transform across eight vectors of complex values, in place, as two 4-point ones
// (the sums and the turned differences of vector a and vector a + 4); Zeros: vectors 4 .. 7 are
// zero and not read.
template <bool Inverse, bool Zeros>
inline __attribute__((always_inline)) void Radix8(Vector8* r, Vector8* i)
{
    constexpr float h = 0.70710678118654752f;
    Vector8 sr[4], si[4], dr[4], di[4];
    for (int a = 0; a < 4; ++a)
    {
        sr[a] = Zeros ? r[a] : r[a] + r[a + 4];
        si[a] = Zeros ? i[a] : i[a] + i[a + 4];
        dr[a] = Zeros ? r[a] : r[a] - r[a + 4];
        di[a] = Zeros ? i[a] : i[a] - i[a + 4];
    }
    // Difference a times W8^a (the inverse: its conjugate).
    const Vector8 r1 = dr[1], i1 = di[1], r2 = dr[2], i2 = di[2], r3 = dr[3], i3 = di[3];
    dr[1] = h * (Inverse ? r1 - i1 : r1 + i1);
    di[1] = h * (Inverse ? i1 + r1 : i1 - r1);
    dr[2] = Inverse ? -i2 : i2;
    di[2] = Inverse ? r2 : -r2;
    dr[3] = h * (Inverse ? -(r3 + i3) : i3 - r3);
    di[3] = h * (Inverse ? r3 - i3 : -(r3 + i3));
    Radix4<Inverse, 8>(sr, si);
    Radix4<Inverse, 8>(dr, di);
    for (int m = 0; m < 4; ++m)
    {
        r[2 * m] = sr[m];
        i[2 * m] = si[m];
        r[2 * m + 1] = dr[m];
        i[2 * m + 1] = di[m];
    }
}

// Lane l of vector k to lane k of vector l: pairs, then pairs of pairs, then halves.
inline __attribute__((always_inline)) void Transpose8(Vector8* v)
{
    Vector8 t[8], u[8];
    for (int k = 0; k < 8; k += 2)
    {
        t[k] = __builtin_shufflevector(v[k], v[k + 1], 0, 8, 1, 9, 4, 12, 5, 13);
        t[k + 1] = __builtin_shufflevector(v[k], v[k + 1], 2, 10, 3, 11, 6, 14, 7, 15);
    }
    for (int k = 0; k < 8; k += 4)
        for (int e = 0; e < 2; ++e)
        {
            u[k + 2 * e] = __builtin_shufflevector(t[k + e], t[k + e + 2], 0, 1, 8, 9, 4, 5, 12, 13);
            u[k + 2 * e + 1] = __builtin_shufflevector(t[k + e], t[k + e + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        }
    // u[4 q + m] holds the rows 4 q .. 4 q + 3 of the columns m and m + 4 (low and high half).
    for (int m = 0; m < 4; ++m)
    {
        v[m] = __builtin_shufflevector(u[m], u[m + 4], 0, 1, 2, 3, 8, 9, 10, 11);
        v[m + 4] = __builtin_shufflevector(u[m], u[m + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    }
}

template <bool Inverse, bool Zeros>
inline __attribute__((always_inline)) void Transform64(Vector8* r, Vector8* i, const float* twiddles)
{
    Radix8<Inverse, Zeros>(r, i);
    for (int k = 1; k < 8; ++k)
        Twiddle<Inverse, 8>(r[k], i[k], twiddles + EightTwiddles + 16 * (k - 1));
    Transpose8(r);
    Transpose8(i);
    Radix8<Inverse, false>(r, i);
}

// The split pass from the eight vectors of z's transform, as SplitVectors.
inline __attribute__((always_inline)) void SplitVectors(const Vector8* zr, const Vector8* zi, const float* cosines,
                                                        const float* sines, float* spectrum)
{
    const float dc = zr[0][0] + zi[0][0], nyquist = zr[0][0] - zi[0][0];
    for (int j = 0; j < 8; ++j)
    {
        const Vector8 br = __builtin_shufflevector(zr[(8 - j) & 7], zr[7 - j], YK_REVERSED8);
        const Vector8 bi = __builtin_shufflevector(zi[(8 - j) & 7], zi[7 - j], YK_REVERSED8);
        const Vector8 sr = zr[j] + br, dr = zr[j] - br, si = zi[j] + bi, di = zi[j] - bi;
        const Vector8 c = *reinterpret_cast<const Vector8*>(cosines + 8 * j),
                      s = *reinterpret_cast<const Vector8*>(sines + 8 * j);
        *reinterpret_cast<Vector8*>(spectrum + 8 * j) = 0.5f * (sr + c * si - s * dr);
        *reinterpret_cast<Vector8*>(spectrum + 64 + 8 * j) = 0.5f * (di - c * dr - s * si);
    }
    spectrum[0] = dc;
    spectrum[64] = nyquist;
}

inline __attribute__((always_inline)) void
ForwardBlockEightBody(const float* x, const float* twiddles, const float* cosines, const float* sines, float* spectrum)
{
    Vector8 r[8], i[8];
    for (int a = 0; a < 4; ++a)
    {
        const Vector8 p = *reinterpret_cast<const Vector8*>(x + 16 * a);
        const Vector8 q = *reinterpret_cast<const Vector8*>(x + 16 * a + 8);
        r[a] = __builtin_shufflevector(p, q, YK_EVENS8);
        i[a] = __builtin_shufflevector(p, q, YK_ODDS8);
    }
    Transform64<false, true>(r, i, twiddles);
    SplitVectors(r, i, cosines, sines, spectrum);
}

inline __attribute__((always_inline)) void InverseBlockEightBody(const float* spectrum, const float* twiddles,
                                                                 const float* cosines, const float* sines, float* x)
{
    // The spectrum's vectors read where they are used: the sixteen registers hold the results.
    const Vector8* re = reinterpret_cast<const Vector8*>(spectrum);
    const Vector8* im = reinterpret_cast<const Vector8*>(spectrum + 64);
    Vector8 r[8], i[8];
    for (int j = 0; j < 8; ++j)
    {
        const Vector8 yr = __builtin_shufflevector(re[(8 - j) & 7], re[7 - j], YK_REVERSED8);
        const Vector8 yi = __builtin_shufflevector(im[(8 - j) & 7], im[7 - j], YK_REVERSED8);
        const Vector8 dr = re[j] - yr, di = im[j] + yi;
        const Vector8 c = *reinterpret_cast<const Vector8*>(cosines + 8 * j),
                      s = *reinterpret_cast<const Vector8*>(sines + 8 * j);
        r[j] = re[j] + yr - c * di - s * dr;
        i[j] = im[j] - yi + c * dr - s * di;
    }
    // Bin 0's two real values into lane 0, blended (a lane stored alone would go through memory).
    const Vector8 zero = Vector8{} + (spectrum[0] + spectrum[64]), nyquist = Vector8{} + (spectrum[0] - spectrum[64]);
    r[0] = __builtin_shufflevector(r[0], zero, 8, 1, 2, 3, 4, 5, 6, 7);
    i[0] = __builtin_shufflevector(i[0], nyquist, 8, 1, 2, 3, 4, 5, 6, 7);
    Transform64<true, false>(r, i, twiddles);
    for (int a = 0; a < 8; ++a)
    {
        *reinterpret_cast<Vector8*>(x + 16 * a) = __builtin_shufflevector(r[a], i[a], YK_LOWS8);
        *reinterpret_cast<Vector8*>(x + 16 * a + 8) = __builtin_shufflevector(r[a], i[a], YK_HIGHS8);
    }
}

// The vectors of 16 bins only where they are registers (their shuffles cost more than the
// loops elsewhere).
template <bool Wide>
inline __attribute__((always_inline)) void SplitBody(const float* z, const float* cosines, const float* sines,
                                                     float* spectrum, int n)
{
    if (Wide && n == 64)
        Split64Body(z, cosines, sines, spectrum);
    else
        SplitAnyBody(z, cosines, sines, spectrum, n);
}

template <bool Wide>
inline __attribute__((always_inline)) void HalfBody(const float* spectrum, const float* cosines, const float* sines,
                                                    float* z, int n)
{
    if (Wide && n == 64)
        Half64Body(spectrum, cosines, sines, z);
    else
        HalfAnyBody(spectrum, cosines, sines, z, n);
}

using HalfFunction = void (*)(const float*, const float*, const float*, float*, int);
using BlockFunction = void (*)(const float*, const float*, const float*, const float*, float*);

using TermsFunction = double (*)(double, double, const float*, float, const float*, int, int, std::int32_t*, float*);

struct Table
{
    Level TableLevel;
    AddFunction Add[MaxTerms];
    SpectraFunction Spectra[MaxTerms];
    SpectraRunFunction SpectraRun[MaxTerms];
    SeriesFunction Series[MaxTerms];
    RowSumsFunction RowSums;
    DotFunction Dot;
    DotDoubleFunction DotDouble;
    DotTileFunction DotTile;
    DotTileDoubleFunction DotTileDouble;
    AddScaledFunction AddScaled;
    RunsFunction Runs;
    AddValuesFunction AddValues;
    SumValuesFunction SumValues;
    OverlapFunction Overlap;
    GatherFunction Gather[4];
    MixFunction Mix[MaxTerms];
    MixSeriesFunction MixSeries[MaxTerms];
    TermsFunction Terms[4];
    TermsFunction UniformTerms[4];
    HalfFunction Split;
    HalfFunction Half;
    BlockFunction ForwardBlock; // null at the generic level
    BlockFunction InverseBlock;
};

// Without contraction, so that the terms round as the reference's do.
#ifdef __clang__
#define YK_NO_CONTRACT
#else
#define YK_NO_CONTRACT __attribute__((optimize("fp-contract=off")))
#endif

#define YK_ROTOR_KERNEL(Suffix, Target, Wide, Lanes, Forward, Inverse)                                                 \
    template <int N>                                                                                                   \
    Target void Add##Suffix(float* acc, const float* const* rows, const float* coefs, int n)                           \
    {                                                                                                                  \
        AddBody<N>(acc, rows, coefs, n);                                                                               \
    }                                                                                                                  \
    template <int N>                                                                                                   \
    Target void Spectra##Suffix(float* acc, const float* const* a, const float* const* b, int n)                       \
    {                                                                                                                  \
        SpectraBody<N>(acc, a, b, n);                                                                                  \
    }                                                                                                                  \
    template <int N>                                                                                                   \
    Target void Series##Suffix(float* const* targets, int count, const float* const* a, const float* const* b,         \
                               long stride, int n)                                                                     \
    {                                                                                                                  \
        SeriesBody<N, Lanes>(targets, count, a, b, stride, n);                                                         \
    }                                                                                                                  \
    template <int N>                                                                                                   \
    Target void SpectraRun##Suffix(float* acc, const float* a, const float* b, int n)                                  \
    {                                                                                                                  \
        SpectraRunBody<N>(acc, a, b, n);                                                                               \
    }                                                                                                                  \
    Target double Dot##Suffix(const float* a, const float* b, int n)                                                   \
    {                                                                                                                  \
        return DotBody(a, b, n);                                                                                       \
    }                                                                                                                  \
    Target double DotDouble##Suffix(const double* a, const double* b, int n)                                           \
    {                                                                                                                  \
        return DotBody(a, b, n);                                                                                       \
    }                                                                                                                  \
    Target void DotTile##Suffix(const float* const* a, const float* const* b, int n, double* out)                      \
    {                                                                                                                  \
        DotTileBody<Wide>(a, b, n, out);                                                                               \
    }                                                                                                                  \
    Target void DotTileDouble##Suffix(const double* const* a, const double* const* b, int n, double* out)              \
    {                                                                                                                  \
        DotTileDoubleBody<Wide>(a, b, n, out);                                                                         \
    }                                                                                                                  \
    Target void AddScaled##Suffix(double* target, const float* values, double scale, int n)                            \
    {                                                                                                                  \
        AddScaledBody(target, values, scale, n);                                                                       \
    }                                                                                                                  \
    Target void AddValues##Suffix(float* target, const float* values, int count)                                       \
    {                                                                                                                  \
        AddValuesBody(target, values, count);                                                                          \
    }                                                                                                                  \
    Target void SumValues##Suffix(float* output, const float* a, const float* b, int count)                            \
    {                                                                                                                  \
        SumValuesBody(output, a, b, count);                                                                            \
    }                                                                                                                  \
    Target void Overlap##Suffix(float* out, float* carry, const float* time, int n)                                    \
    {                                                                                                                  \
        OverlapBody(out, carry, time, n);                                                                              \
    }                                                                                                                  \
    template <int Terms>                                                                                               \
    Target void Gather##Suffix(float* out, const std::int32_t* first, const float* planes, int stride,                 \
                               const std::int32_t* keys, int n)                                                        \
    {                                                                                                                  \
        GatherBody<Terms, Lanes>(out, first, planes, stride, keys, n);                                                 \
    }                                                                                                                  \
    template <int N>                                                                                                   \
    Target void Mix##Suffix(float* const* out, int outputs, const float* const* in, const float* weights, bool add,    \
                            int n)                                                                                     \
    {                                                                                                                  \
        MixBody<N, Wide>(out, outputs, in, weights, add, n);                                                           \
    }                                                                                                                  \
    template <int N>                                                                                                   \
    Target void MixSeries##Suffix(float* out, int count, const float* const* in, long stride, const float* weights,    \
                                  bool add, int n)                                                                     \
    {                                                                                                                  \
        MixSeriesBody<N, Wide>(out, count, in, stride, weights, add, n);                                               \
    }                                                                                                                  \
    template <int Mode, bool Uniform>                                                                                  \
    Target YK_NO_CONTRACT double Terms##Suffix(double position, double step, const float* input, float scale,          \
                                               const float* weights, int frames, int count, std::int32_t* first,       \
                                               float* coefs)                                                           \
    {                                                                                                                  \
        return TermsBody<Mode, Uniform>(position, step, input, scale, weights, frames, count, first, coefs);           \
    }                                                                                                                  \
    Target void Split##Suffix(const float* z, const float* cosines, const float* sines, float* spectrum, int n)        \
    {                                                                                                                  \
        SplitBody<Wide>(z, cosines, sines, spectrum, n);                                                               \
    }                                                                                                                  \
    Target void Half##Suffix(const float* spectrum, const float* cosines, const float* sines, float* z, int n)         \
    {                                                                                                                  \
        HalfBody<Wide>(spectrum, cosines, sines, z, n);                                                                \
    }                                                                                                                  \
    template <int... I>                                                                                                \
    constexpr Table Make##Suffix##Table(Level level, std::integer_sequence<int, I...>)                                 \
    {                                                                                                                  \
        return Table{                                                                                                  \
            level,                                                                                                     \
            {&Add##Suffix<I + 1>...},                                                                                  \
            {&Spectra##Suffix<I + 1>...},                                                                              \
            {&SpectraRun##Suffix<I + 1>...},                                                                           \
            {&Series##Suffix<I + 1>...},                                                                               \
            &RowSums##Suffix,                                                                                          \
            &Dot##Suffix,                                                                                              \
            &DotDouble##Suffix,                                                                                        \
            &DotTile##Suffix,                                                                                          \
            &DotTileDouble##Suffix,                                                                                    \
            &AddScaled##Suffix,                                                                                        \
            &Runs##Suffix,                                                                                             \
            &AddValues##Suffix,                                                                                        \
            &SumValues##Suffix,                                                                                        \
            &Overlap##Suffix,                                                                                          \
            {&Gather##Suffix<1>, &Gather##Suffix<2>, &Gather##Suffix<4>, &Gather##Suffix<3>},                          \
            {&Mix##Suffix<I + 1>...},                                                                                  \
            {&MixSeries##Suffix<I + 1>...},                                                                            \
            {&Terms##Suffix<0, false>, &Terms##Suffix<1, false>, &Terms##Suffix<2, false>, &Terms##Suffix<3, false>},  \
            {&Terms##Suffix<0, true>, &Terms##Suffix<1, true>, &Terms##Suffix<2, true>, &Terms##Suffix<3, true>},      \
            &Split##Suffix,                                                                                            \
            &Half##Suffix,                                                                                             \
            Forward,                                                                                                   \
            Inverse};                                                                                                  \
    }

void RowSumsGeneric(float* acc, const float* const* rows, const float* coefs, const int* counts, int vectors)
{
    RowSumsBody<4>(acc, rows, coefs, counts, vectors);
}

__attribute__((target("avx2,fma"))) void RowSumsAVX2(float* acc, const float* const* rows, const float* coefs,
                                                     const int* counts, int vectors)
{
    RowSumsBody<8>(acc, rows, coefs, counts, vectors);
}

__attribute__((target("avx512f,avx2,fma,prefer-vector-width=512"))) void
RowSumsAVX512(float* acc, const float* const* rows, const float* coefs, const int* counts, int vectors)
{
    RowSumsBody<16>(acc, rows, coefs, counts, vectors);
}

__attribute__((target("avx2,fma"))) void ForwardBlockAVX2(const float* x, const float* twiddles, const float* cosines,
                                                          const float* sines, float* spectrum)
{
    ForwardBlockEightBody(x, twiddles, cosines, sines, spectrum);
}

__attribute__((target("avx2,fma"))) void InverseBlockAVX2(const float* spectrum, const float* twiddles,
                                                          const float* cosines, const float* sines, float* x)
{
    InverseBlockEightBody(spectrum, twiddles, cosines, sines, x);
}

__attribute__((target("avx512f,avx2,fma,prefer-vector-width=512"))) void
ForwardBlockAVX512(const float* x, const float* twiddles, const float* cosines, const float* sines, float* spectrum)
{
    ForwardBlockBody(x, twiddles, cosines, sines, spectrum);
}

__attribute__((target("avx512f,avx2,fma,prefer-vector-width=512"))) void
InverseBlockAVX512(const float* spectrum, const float* twiddles, const float* cosines, const float* sines, float* x)
{
    InverseBlockBody(spectrum, twiddles, cosines, sines, x);
}

int RunsGeneric(const std::int32_t* first, int count, int* starts)
{
    return RunsBody(first, count, starts, ChangesOf16);
}

__attribute__((target("avx2,fma"))) int RunsAVX2(const std::int32_t* first, int count, int* starts)
{
    return RunsBody(first, count, starts, ChangesOf16);
}

// One comparison of 16 values and the mask it gives (without the vector-width hint, which clang
// does not know and for which it would drop the whole attribute).
__attribute__((target("avx512f,avx2,fma"))) inline unsigned ChangesOf16AVX512(const std::int32_t* values)
{
    return _mm512_cmpneq_epi32_mask(_mm512_loadu_si512(values), _mm512_loadu_si512(values - 1));
}

__attribute__((target("avx512f,avx2,fma"))) int RunsAVX512(const std::int32_t* first, int count, int* starts)
{
    return RunsBody(first, count, starts, ChangesOf16AVX512);
}

YK_ROTOR_KERNEL(Generic, , false, 4, nullptr, nullptr)
YK_ROTOR_KERNEL(AVX2, __attribute__((target("avx2,fma"))), false, 8, &ForwardBlockAVX2, &InverseBlockAVX2)
YK_ROTOR_KERNEL(AVX512, __attribute__((target("avx512f,avx2,fma,prefer-vector-width=512"))), true, 16,
                &ForwardBlockAVX512, &InverseBlockAVX512)

#undef YK_ROTOR_KERNEL

constexpr Table GenericTable = MakeGenericTable(Generic, std::make_integer_sequence<int, MaxTerms>());
constexpr Table AVX2Table = MakeAVX2Table(AVX2, std::make_integer_sequence<int, MaxTerms>());
constexpr Table AVX512Table = MakeAVX512Table(AVX512, std::make_integer_sequence<int, MaxTerms>());

// The level that the environment variable YK_KERNEL_LEVEL names ("generic", "avx2" or "avx512"),
// so that one machine can measure the narrower levels of others; Automatic when it names none.
Level NamedLevel()
{
    const char* name = std::getenv("YK_KERNEL_LEVEL");
    if (!name)
        return Automatic;
    if (std::strcmp(name, "generic") == 0)
        return Generic;
    if (std::strcmp(name, "avx2") == 0)
        return AVX2;
    if (std::strcmp(name, "avx512") == 0)
        return AVX512;
    return Automatic;
}

const Table* TableFor(Level level)
{
    switch (level)
    {
        case Generic: return &GenericTable;
        case AVX2: return &AVX2Table;
        case AVX512: return &AVX512Table;
        case Automatic: break;
    }
    if (const Level named = NamedLevel(); named != Automatic && IsSupported(named))
        return TableFor(named);
    if (IsSupported(AVX512))
        return &AVX512Table;
    if (IsSupported(AVX2))
        return &AVX2Table;
    return &GenericTable;
}

// The loops in use, null until the first call resolves them. Atomic so that the first calls
// of several threads may resolve it at the same time.
std::atomic<const Table*> Current{nullptr};

const Table* CurrentTable()
{
    const Table* table = Current.load(std::memory_order_relaxed);
    if (table)
        return table;
    table = TableFor(Automatic);
    Current.store(table, std::memory_order_relaxed);
    return table;
}
}

void AddTerms(float* acc, const float* const* rows, const float* coefs, int terms, int n)
{
    CurrentTable()->Add[terms - 1](acc, rows, coefs, n);
}

void AddSpectra(float* acc, const float* const* a, const float* const* b, int terms, int n)
{
    const Table* table = CurrentTable();
    for (int done = 0; done < terms; done += MaxTerms)
    {
        const int chunk = terms - done < MaxTerms ? terms - done : MaxTerms;
        table->Spectra[chunk - 1](acc, a + done, b + done, n);
    }
}

void AddSpectraSeries(float* const* targets, int count, const float* const* a, const float* const* b, long stride,
                      int terms, int n)
{
    const Table* table = CurrentTable();
    table->Series[terms - 1](targets, count, a, b, stride, n);
}

void AddRowSums(float* acc, const float* const* rows, const float* coefs, const int* counts, int vectors)
{
    CurrentTable()->RowSums(acc, rows, coefs, counts, vectors);
}

void AddSpectraRun(float* acc, const float* a, const float* b, int terms, int n)
{
    const Table* table = CurrentTable();
    for (int done = 0; done < terms; done += MaxTerms)
    {
        const int chunk = terms - done < MaxTerms ? terms - done : MaxTerms;
        table->SpectraRun[chunk - 1](acc, a + 2 * done * n, b + 2 * done * n, n);
    }
}

double MakeTerms(int mode, double position, double step, const float* input, float scale, const float* weights,
                 int frames, int count, std::int32_t* first, float* coefs)
{
    const Table* table = CurrentTable();
    return (weights ? table->Terms : table->UniformTerms)[mode](position, step, input, scale, weights, frames, count,
                                                                first, coefs);
}

void SplitFromHalf(const float* z, const float* cosines, const float* sines, float* spectrum, int n)
{
    CurrentTable()->Split(z, cosines, sines, spectrum, n);
}

bool HasBlockTransforms()
{
    return CurrentTable()->ForwardBlock != nullptr;
}

void MakeBlockTwiddles(float* twiddles)
{
    for (int k = 1; k < 4; ++k)
        for (int l = 0; l < 16; ++l)
        {
            const double angle = -2 * 3.14159265358979323846 * l * k / 64;
            twiddles[32 * (k - 1) + l] = float(std::cos(angle));
            twiddles[32 * (k - 1) + 16 + l] = float(std::sin(angle));
        }
    for (int c = 1; c < 4; ++c)
        for (int lane = 0; lane < 16; ++lane)
        {
            const double angle = -2 * 3.14159265358979323846 * (lane % 4) * c / 16;
            twiddles[96 + 32 * (c - 1) + lane] = float(std::cos(angle));
            twiddles[96 + 32 * (c - 1) + 16 + lane] = float(std::sin(angle));
        }
    for (int k = 1; k < 8; ++k)
        for (int l = 0; l < 8; ++l)
        {
            const double angle = -2 * 3.14159265358979323846 * l * k / 64;
            twiddles[EightTwiddles + 16 * (k - 1) + l] = float(std::cos(angle));
            twiddles[EightTwiddles + 16 * (k - 1) + 8 + l] = float(std::sin(angle));
        }
}

void ForwardBlock(const float* x, const float* twiddles, const float* cosines, const float* sines, float* spectrum)
{
    CurrentTable()->ForwardBlock(x, twiddles, cosines, sines, spectrum);
}

void InverseBlock(const float* spectrum, const float* twiddles, const float* cosines, const float* sines, float* x)
{
    CurrentTable()->InverseBlock(spectrum, twiddles, cosines, sines, x);
}

void HalfFromSplit(const float* spectrum, const float* cosines, const float* sines, float* z, int n)
{
    CurrentTable()->Half(spectrum, cosines, sines, z, n);
}

double DotWide(const float* a, const float* b, int n)
{
    return CurrentTable()->Dot(a, b, n);
}

int FindRuns(const std::int32_t* first, int count, int* starts)
{
    return CurrentTable()->Runs(first, count, starts);
}

void AddValues(float* target, const float* values, int count)
{
    CurrentTable()->AddValues(target, values, count);
}

void SumValues(float* output, const float* a, const float* b, int count)
{
    CurrentTable()->SumValues(output, a, b, count);
}

void MixRows(float* const* out, int outputs, const float* const* in, int terms, const float* weights, bool add, int n)
{
    CurrentTable()->Mix[terms - 1](out, outputs, in, weights, add, n);
}

void MixSeries(float* out, int count, const float* const* in, long stride, int terms, const float* weights, bool add,
               int n)
{
    CurrentTable()->MixSeries[terms - 1](out, count, in, stride, weights, add, n);
}

void GatherFrame(int mode, float* out, const std::int32_t* first, const float* planes, int stride,
                 const std::int32_t* keys, int n)
{
    CurrentTable()->Gather[mode](out, first, planes, stride, keys, n);
}

void OverlapAdd(float* out, float* carry, const float* time, int n)
{
    CurrentTable()->Overlap(out, carry, time, n);
}

void DotTile(const double* const* a, const double* const* b, int n, double* out)
{
    CurrentTable()->DotTileDouble(a, b, n, out);
}

void AddScaled(double* target, const float* values, double scale, int n)
{
    CurrentTable()->AddScaled(target, values, scale, n);
}

void DotTile(const float* const* a, const float* const* b, int n, double* out)
{
    CurrentTable()->DotTile(a, b, n, out);
}

double Dot(const double* a, const double* b, int n)
{
    return CurrentTable()->DotDouble(a, b, n);
}

bool IsSupported(Level level)
{
    __builtin_cpu_init();
    switch (level)
    {
        case Automatic:
        case Generic: return true;
        case AVX2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
        case AVX512:
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }
    return false;
}

bool SelectLevel(Level level)
{
    if (!IsSupported(level))
        return false;
    Current.store(TableFor(level), std::memory_order_relaxed);
    return true;
}

Level GetLevel()
{
    return CurrentTable()->TableLevel;
}
}
