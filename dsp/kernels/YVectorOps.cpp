/*
 * Elementwise arithmetic, reductions, windows, gain ramps and the Perm-layout spectrum product
 * over float and double blocks of n values. Most elementwise operations go through Map, which
 * computes eight results into a local before storing them, so an output may also be an input. The
 * public overloads forward to templates, one instantiation per precision. Ramps over channel pairs
 * pick an AVX or a four-wide path once at static initialisation and finish the leftover frames one
 * at a time.
 */
#include "dsp/kernels/YVectorOps.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace YVectorOps
{
namespace
{
// dst[i] = f(i) for i < n. Eight results are computed into a temporary before they are stored,
// which lets the compiler vectorise the chunk at -O2 even when dst is one of f's sources.
template <typename T, typename F>
inline void Map(T* dst, int n, F f)
{
    constexpr int Chunk = 8;
    int i = 0;
    // Whole chunks first; the tail loop takes the last n % 8 values, so n = 19 gives two chunks
    // and three single results.
    for (; i + Chunk <= n; i += Chunk)
    {
        T chunk[Chunk];
        for (int j = 0; j < Chunk; ++j)
            chunk[j] = f(i + j);
        for (int j = 0; j < Chunk; ++j)
            dst[i + j] = chunk[j];
    }
    for (; i < n; ++i)
        dst[i] = f(i);
}

template <typename T>
void CopyT(const T* __restrict src, T* __restrict dst, int n)
{
    // memcpy through restricted pointers: the arrays must not overlap, and Move is for those that
    // may. An n of zero or less copies nothing.
    if (n > 0)
        std::memcpy(dst, src, sizeof(T) * size_t(n));
}

template <typename T>
void MoveT(const T* src, T* dst, int n)
{
    // memmove acts as if it copied through a temporary, so overlapping ranges in either direction
    // are allowed.
    if (n > 0)
        std::memmove(dst, src, sizeof(T) * size_t(n));
}

template <typename T>
void SetT(T value, T* dst, int n)
{
    Map(dst, n, [=](int) { return value; });
}

template <typename T>
void AddInPlaceT(const T* src, T* srcDst, int n)
{
    Map(srcDst, n, [=](int i) { return srcDst[i] + src[i]; });
}

template <typename T>
void AddConstT(T value, T* srcDst, int n)
{
    Map(srcDst, n, [=](int i) { return srcDst[i] + value; });
}

template <typename T>
void MulInPlaceT(const T* src, T* srcDst, int n)
{
    Map(srcDst, n, [=](int i) { return srcDst[i] * src[i]; });
}

template <typename T>
void MulConstT(const T* src, T value, T* dst, int n)
{
    Map(dst, n, [=](int i) { return src[i] * value; });
}

template <typename T>
T SumT(const T* src, int n)
{
    // Accumulates in index order in T; an n of zero or less gives 0.
    T sum = 0;
    for (int i = 0; i < n; ++i)
        sum += src[i];
    return sum;
}

template <typename T>
T DotT(const T* a, const T* b, int n)
{
    T sum = 0;
    for (int i = 0; i < n; ++i)
        sum += a[i] * b[i];
    return sum;
}

template <typename T>
void MulPermT(const T* a, const T* b, T* dst, int n)
{
    // A one-value spectrum is its real DC bin alone; zero or fewer values write nothing.
    if (n < 2)
    {
        if (n == 1)
            dst[0] = a[0] * b[0];
        return;
    }
    // DC and Nyquist are real, so each is a plain product; they are held in locals and stored
    // after the pairs.
    const T dc = a[0] * b[0], nyquist = a[1] * b[1];
    // The complex bins 1 .. n/2 - 1 as interleaved pairs.
    const int pairs = n / 2 - 1;
    const T* x = a + 2;
    const T* y = b + 2;
    T* z = dst + 2;
    constexpr int Chunk = 4;
    int k = 0;
    for (; k + Chunk <= pairs; k += Chunk)
    {
        T chunk[2 * Chunk];
        for (int j = 0; j < Chunk; ++j)
        {
            const int i = 2 * (k + j);
            // (xr + i xi)(yr + i yi) = (xr yr - xi yi) + i (xr yi + xi yr); the chunk is stored
            // only after all four products exist, so dst may be a or b.
            chunk[2 * j] = x[i] * y[i] - x[i + 1] * y[i + 1];
            chunk[2 * j + 1] = x[i] * y[i + 1] + x[i + 1] * y[i];
        }
        for (int j = 0; j < 2 * Chunk; ++j)
            z[2 * k + j] = chunk[j];
    }
    // For n = 8 there are three pairs at indices 2 .. 7, fewer than a chunk, so all come through
    // here; re and im are both computed before either store, which keeps in-place use correct.
    for (; k < pairs; ++k)
    {
        const int i = 2 * k;
        const T re = x[i] * y[i] - x[i + 1] * y[i + 1];
        const T im = x[i] * y[i + 1] + x[i + 1] * y[i];
        z[i] = re;
        z[i + 1] = im;
    }
    dst[0] = dc;
    dst[1] = nyquist;
}

template <typename T>
void SinT(const T* src, T* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = std::sin(src[i]);
}

template <typename T>
void CosT(const T* src, T* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = std::cos(src[i]);
}
}

void Copy(const float* src, float* dst, int n)
{
    CopyT(src, dst, n);
}
void Copy(const double* src, double* dst, int n)
{
    CopyT(src, dst, n);
}
void Move(const float* src, float* dst, int n)
{
    MoveT(src, dst, n);
}
void Move(const double* src, double* dst, int n)
{
    MoveT(src, dst, n);
}
void Zero(float* dst, int n)
{
    SetT(0.0f, dst, n);
}
void Zero(double* dst, int n)
{
    SetT(0.0, dst, n);
}
void Set(float value, float* dst, int n)
{
    SetT(value, dst, n);
}
void Set(double value, double* dst, int n)
{
    SetT(value, dst, n);
}

void Add(const float* a, const float* b, float* dst, int n)
{
    Map(dst, n, [=](int i) { return a[i] + b[i]; });
}

void Add(const float* src, float* srcDst, int n)
{
    AddInPlaceT(src, srcDst, n);
}
void Add(const double* src, double* srcDst, int n)
{
    AddInPlaceT(src, srcDst, n);
}
void AddConst(float value, float* srcDst, int n)
{
    AddConstT(value, srcDst, n);
}
void AddConst(double value, double* srcDst, int n)
{
    AddConstT(value, srcDst, n);
}

void Sub(const float* a, const float* b, float* dst, int n)
{
    Map(dst, n, [=](int i) { return a[i] - b[i]; });
}

void Sub(const float* src, float* srcDst, int n)
{
    // srcDst minus src, not the reverse.
    Map(srcDst, n, [=](int i) { return srcDst[i] - src[i]; });
}

void Mul(const float* a, const float* b, float* dst, int n)
{
    Map(dst, n, [=](int i) { return a[i] * b[i]; });
}

void Mul(const float* src, float* srcDst, int n)
{
    MulInPlaceT(src, srcDst, n);
}
void Mul(const double* src, double* srcDst, int n)
{
    MulInPlaceT(src, srcDst, n);
}
void MulConst(float value, float* srcDst, int n)
{
    // The same array is source and destination, which Map's chunking allows.
    MulConstT(srcDst, value, srcDst, n);
}
void MulConst(double value, double* srcDst, int n)
{
    MulConstT(srcDst, value, srcDst, n);
}
void MulConst(const float* src, float value, float* dst, int n)
{
    MulConstT(src, value, dst, n);
}
void MulConst(const double* src, double value, double* dst, int n)
{
    MulConstT(src, value, dst, n);
}

void MulRamp(float start, float step, int first, float* srcDst, int n)
{
    // Element i gets start + step * (first + i), so a block can continue an earlier ramp: start 0,
    // step 0.25, first 2 scales srcDst[0] by 0.5.
    Map(srcDst, n, [=](int i) { return srcDst[i] * (start + step * float(first + i)); });
}

namespace
{
// The ramp into two channels: eight gains a step on processors with AVX, four otherwise, computed
// once for both. The frame numbers count up as floats, which hold them exactly, so each gain is
// start + step * float(i) as in MulRamp: without fused multiply-adds the wider steps give the
// same samples. Each run takes Width gains a step from frame i on and returns the first frame left.
using Float4 = float __attribute__((vector_size(16)));
using Float8 = float __attribute__((vector_size(32)));

template <typename Vector>
__attribute__((always_inline)) inline int MulRampPairSteps(float start, float step, float* a, float* b, int i, int n)
{
    constexpr int Width = int(sizeof(Vector) / sizeof(float));
    Vector index, width;
    for (int k = 0; k < Width; ++k)
    {
        // Lane k holds frame i + k; each step adds Width to every lane, so the gains match the
        // scalar formula.
        index[k] = float(i + k);
        width[k] = float(Width);
    }
    for (; i + Width <= n; i += Width, index += width)
    {
        const Vector gains = start + step * index;
        Vector x, y;
        std::memcpy(&x, a + i, sizeof(Vector));
        std::memcpy(&y, b + i, sizeof(Vector));
        x *= gains;
        y *= gains;
        std::memcpy(a + i, &x, sizeof(Vector));
        std::memcpy(b + i, &y, sizeof(Vector));
    }
    // The first frame no whole vector covered, for the next, narrower path.
    return i;
}

// Compiled for AVX alone; called only when Wide is set.
__attribute__((target("avx"))) int MulRampPairWide(float start, float step, float* a, float* b, int n)
{
    return MulRampPairSteps<Float8>(start, step, a, b, 0, n);
}

bool HasAVX()
{
    // The feature data must be set up before it is queried, as this runs during static
    // initialisation.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
}

const bool Wide = HasAVX();
}

void MulRampPair(float start, float step, float* a, float* b, int n)
{
    // For n = 13 with AVX: frames 0 .. 7 in one wide step, 8 .. 11 in a four-wide step, 12 alone;
    // without AVX the four-wide path starts at 0. Frames count from 0 here, with no first as in
    // MulRamp.
    int i = Wide ? MulRampPairWide(start, step, a, b, n) : 0;
    i = MulRampPairSteps<Float4>(start, step, a, b, i, n);
    for (; i < n; ++i)
    {
        const float gain = start + step * float(i);
        a[i] *= gain;
        b[i] *= gain;
    }
}

void MulRamp(float start, float step, float* const* channels, int count, int offset, int n)
{
    // The channels there are, two at a time.
    float* pending = nullptr;
    // Null channels are skipped and the rest paired in order, so A, null, B, C gives the pair A, B
    // and C alone through the scalar MulRamp. Every gain counts from frame 0 at offset.
    for (int c = 0; c < count; ++c)
    {
        if (channels[c] == nullptr)
            continue;
        if (pending == nullptr)
        {
            pending = channels[c] + offset;
            continue;
        }
        MulRampPair(start, step, pending, channels[c] + offset, n);
        pending = nullptr;
    }
    if (pending != nullptr)
        MulRamp(start, step, 0, pending, n);
}

void AddProduct(const float* a, const float* b, float* srcDst, int n)
{
    Map(srcDst, n, [=](int i) { return srcDst[i] + a[i] * b[i]; });
}

void AddProductConst(const float* src, float value, float* srcDst, int n)
{
    Map(srcDst, n, [=](int i) { return srcDst[i] + src[i] * value; });
}

void Sqr(const float* src, float* dst, int n)
{
    Map(dst, n, [=](int i) { return src[i] * src[i]; });
}

void Sqrt(const float* src, float* dst, int n)
{
    Map(dst, n, [=](int i) { return std::sqrt(src[i]); });
}

void Abs(const float* src, float* dst, int n)
{
    Map(dst, n, [=](int i) { return std::fabs(src[i]); });
}

void Sin(const float* src, float* dst, int n)
{
    SinT(src, dst, n);
}
void Cos(const float* src, float* dst, int n)
{
    CosT(src, dst, n);
}
void Sin(const double* src, double* dst, int n)
{
    SinT(src, dst, n);
}
void Cos(const double* src, double* dst, int n)
{
    CosT(src, dst, n);
}

float Sum(const float* src, int n)
{
    return SumT(src, n);
}
double Sum(const double* src, int n)
{
    return SumT(src, n);
}
float Dot(const float* a, const float* b, int n)
{
    return DotT(a, b, n);
}
double Dot(const double* a, const double* b, int n)
{
    return DotT(a, b, n);
}

double DotWide(const float* a, const float* b, int n)
{
    // Each product and the running sum are in double, where Dot keeps them in float.
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += double(a[i]) * double(b[i]);
    return sum;
}

namespace
{
// The largest (or smallest) of n > 0 values, in eight independent lanes so that the loop
// vectorises; the same result as a running comparison for values that are not NaN.
template <bool Largest, bool Magnitude>
float ExtremeT(const float* src, int n)
{
    constexpr int Lanes = 8;
    auto value = [=](int i) { return Magnitude ? std::fabs(src[i]) : src[i]; };
    auto pick = [](float x, float best) { return Largest ? (x > best ? x : best) : (x < best ? x : best); };
    float best = value(0);
    int i = 1;
    // Below sixteen values the scalar loop from index 1 does everything. For n = 20 the lanes take
    // 0 .. 15 and are folded into best, then the tail loop takes 16 .. 19.
    if (n >= 2 * Lanes)
    {
        float lanes[Lanes];
        for (int j = 0; j < Lanes; ++j)
            lanes[j] = value(j);
        for (i = Lanes; i + Lanes <= n; i += Lanes)
            for (int j = 0; j < Lanes; ++j)
                lanes[j] = pick(value(i + j), lanes[j]);
        best = lanes[0];
        for (int j = 1; j < Lanes; ++j)
            best = pick(lanes[j], best);
    }
    for (; i < n; ++i)
        best = pick(value(i), best);
    return best;
}
}

float Max(const float* src, int n)
{
    // An empty block gives 0 without reading src.
    return n > 0 ? ExtremeT<true, false>(src, n) : 0.0f;
}

float Min(const float* src, int n)
{
    return n > 0 ? ExtremeT<false, false>(src, n) : 0.0f;
}

float MaxAbs(const float* src, int n)
{
    return n > 0 ? ExtremeT<true, true>(src, n) : 0.0f;
}

void MinMax(const float* src, int n, float& minimum, float& maximum)
{
    // With no values both outputs keep what they held; otherwise two full passes.
    if (n <= 0)
        return;
    minimum = Min(src, n);
    maximum = Max(src, n);
}

int MaxIndex(const float* src, int n, float& maximum)
{
    if (n <= 0)
        return -1;
    int index = 0;
    // Strict comparison keeps the first index among equal maxima; an empty block returns -1 and
    // leaves maximum untouched.
    for (int i = 1; i < n; ++i)
        if (src[i] > src[index])
            index = i;
    maximum = src[index];
    return index;
}

void ConvertInt16(const short* src, float scale, float* dst, int n)
{
    // Converted to float, then scaled: scale 1/32768 maps -32768 to -1.
    Map(dst, n, [=](int i) { return float(src[i]) * scale; });
}

void ConvertInt32(const int* src, float scale, float* dst, int n)
{
    Map(dst, n, [=](int i) { return float(src[i]) * scale; });
}

void WinHann(float* srcDst, int n)
{
    if (n < 2)
        return;
    // Dividing by n - 1 makes the window symmetric: the factors at i = 0 and i = n - 1 are both 0
    // (cos 0 and cos 2 pi). Fewer than two values stay unchanged.
    const double step = 2.0 * std::numbers::pi / double(n - 1);
    for (int i = 0; i < n; ++i)
        srcDst[i] *= float(0.5 - 0.5 * std::cos(step * i));
}

void WinBlackman(float* srcDst, int n)
{
    if (n < 2)
        return;
    const double step = 2.0 * std::numbers::pi / double(n - 1);
    // At both ends 0.42 - 0.5 + 0.08 is about zero; at the middle of an odd n it is 1.
    for (int i = 0; i < n; ++i)
        srcDst[i] *= float(0.42 - 0.5 * std::cos(step * i) + 0.08 * std::cos(2.0 * step * i));
}

void WinBartlett(float* srcDst, int n)
{
    if (n < 2)
        return;
    const double scale = 2.0 / double(n - 1);
    for (int i = 0; i < n; ++i)
    {
        const double rising = scale * i;
        // Rises to 1 at the middle and falls back: n = 5 gives factors 0, 0.5, 1, 0.5, 0.
        srcDst[i] *= float(2 * i <= n - 1 ? rising : 2.0 - rising);
    }
}

void MulPerm(const float* a, const float* b, float* dst, int n)
{
    MulPermT(a, b, dst, n);
}
void MulPerm(const double* a, const double* b, double* dst, int n)
{
    MulPermT(a, b, dst, n);
}
}
