/*
 * Builds the generator's lookup tables on demand and hands out read-only pointers into them:
 * sixteen one-period base waveforms of 8192 floats and thirty-seven step curves of 1024 floats,
 * all held in one static Tables object. Base() and Steps() clamp the index, run their builder
 * through std::call_once and return a pointer into that storage; the public getters and Build()
 * only route through these two. Each base shape has its own once_flag. The step shapes share one
 * flag because the mirrored slots copy from slots built earlier in the same pass. The name arrays
 * use the same indexes as the tables, also clamped.
 */
#include "dsp/generators/YSignalGeneratorShapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <numbers>

namespace
{
using Shapes = YSignalGeneratorShapes;
constexpr double Pi = std::numbers::pi;
// N is 8192, so N / 2 = 4096 and N / 4 = 2048: these are the spans the shape lambdas divide by.
constexpr int N = Shapes::ShapeSize;
constexpr int M = Shapes::StepShapeSize;

// The order matches the cases of BuildBase: case 14 is "Noise" and the default case, index 15, is
// "Mess".
const char* const ShapeNames[Shapes::ShapeCount] = {
    "Exponential",    "Triangle",     "Sine power 8",     "Sine power 4", "Sine square", "Sine",     "Harmonics",
    "More harmonics", "Disharmonics", "Sine square root", "Sine 4-root",  "Rectangle",   "Rect-saw", "Saw",
    "Noise",          "Mess"};

// The order matches the slots that BuildSteps fills, from slot 0 ("Default", constant 1) to slot
// 36.
const char* const StepShapeNames[Shapes::StepShapeCount] = {
    "Default",         "Linear up",        "Linear down",       "Sqr up",          "Sqr down",        "4th up",
    "4th down",        "SqrRoot up",       "SqrRoot down",      "1/4th up",        "1/4th down",      "Sine up",
    "Sine down",       "Step left smooth", "Step right smooth", "Step left",       "Step right",      "Saw",
    "Saw down",        "Sine saw",         "Sine saw down",     "Wobble 1",        "Wobble 2",        "Wobble 3",
    "Wobble 4",        "Wobble 1",         "Wobble 2",          "Wobble 3",        "Wobble 4",        "Wobble 1 mirror",
    "Wobble 2 mirror", "Wobble 3 mirror",  "Wobble 4 mirror",   "Wobble 1 mirror", "Wobble 2 mirror", "Wobble 3 mirror",
    "Wobble 4 mirror"};

// Zero-initialised because it has static storage; each table holds zeros until its once_flag has
// run its builder.
struct Tables
{
    float Base[Shapes::ShapeCount][N];
    float Steps[Shapes::StepShapeCount][M];
    // One flag per base shape, so asking for one shape builds only that shape.
    std::once_flag BaseBuilt[Shapes::ShapeCount];
    std::once_flag StepsBuilt;
};

// A positive hump over the first half and its negative over the second: F(i) at i and
// 4096 - i, -F(i) at 4096 + i and 8192 - i.
template <class F>
void Symmetric(float* table, F f)
{
    // Together with the loop, this covers all 8192 entries. At i = 2048, the peak is written twice
    // at 2048 and twice at 6144, with the same value each time.
    table[0] = 0;
    table[N / 2] = 0;
    for (int i = 1; i <= N / 4; i++)
    {
        // f gets i from 1 to 2048, so the i / 2048 terms reach exactly 1 at the quarter-period
        // peak.
        const float v = float(f(double(i)));
        table[i] = v;
        table[N / 2 - i] = v;
        table[N / 2 + i] = -v;
        table[N - i] = -v;
    }
}

// f gets the phase x = 2πj/N, which runs over [0, 2π), together with the raw index j for the
// shapes defined per sample.
template <class F>
void Periodic(float* table, F f)
{
    for (int j = 0; j < N; j++)
        table[j] = float(f(2 * Pi * j / N, j));
}

// Base shape index into its table.
void BuildBase(int index, float* table)
{
    // sin(π·i/4096) reaches sin(π/2) = 1 at i = 2048, so every Symmetric shape built on it peaks
    // at 1.
    const auto sine = [](double i) { return std::sin(Pi * i / 4096); };
    const auto harmonics = [](double x) { return 0.5 * std::sin(x) + 0.3 * std::sin(2 * x) + 0.1 * std::sin(4 * x); };
    switch (index)
    {
        // A fourth power of the ramp, for example i = 1024 gives 0.5^4 = 0.0625.
        case 0: Symmetric(table, [](double i) { return std::pow(i / 2048, 4); }); break;
        case 1: Symmetric(table, [](double i) { return i / 2048; }); break;
        case 2: Symmetric(table, [&](double i) { return std::pow(sine(i), 8); }); break;
        case 3: Symmetric(table, [&](double i) { return std::pow(sine(i), 4); }); break;
        case 4: Symmetric(table, [&](double i) { return std::pow(sine(i), 2); }); break;
        case 5: Symmetric(table, sine); break;
        case 6: Periodic(table, [&](double x, int) { return harmonics(x); }); break;
        case 7:
            Periodic(table,
                     [&](double x, int) { return harmonics(x) + 0.05 * std::sin(8 * x) + 0.02 * std::sin(16 * x); });
            break;
        case 8:
            Periodic(table,
                     [](double x, int)
                     {
                         return 0.3 * std::sin(x) + 0.2 * std::sin(1.1 * x) + 0.2 * std::sin(1.2 * x) +
                                0.2 * std::sin(1.3 * x) + 0.1 * std::sin(1.4 * x);
                     });
            // The partials at 1.1 to 1.4 times the fundamental do not come back to their start
            // value at the end of the period. Scaling the first and last 1024 samples by k / 1023
            // pulls both ends to 0: at k = 0 the sample is 0, and at k = 1023 it keeps its full
            // value.
            for (int k = 0; k < 1024; k++)
            {
                table[k] = float(double(table[k]) * k / 1023);
                table[N - 1 - k] = float(double(table[N - 1 - k]) * k / 1023);
            }
            break;
        // Roots below 1 flatten the hump toward the rectangle, and the 0.2 power of case 10
        // flattens it more than the 0.5 power here.
        case 9: Symmetric(table, [&](double i) { return std::pow(sine(i), 0.5); }); break;
        case 10: Symmetric(table, [&](double i) { return std::pow(sine(i), 0.2); }); break;
        case 11:
            // The square with 16-sample linear edges.
            for (int j = 0; j < N; j++)
                table[j] = j < N / 2 ? 1.0f : -1.0f;
            // For k = 0 to 15 the ramp is k / 15, so table[0] = 0 and table[15] = 1. The same ramp
            // is mirrored before 4096, and negated after 4096 and before 8192, which makes all
            // four edges meet 0.
            for (int k = 0; k < 16; k++)
            {
                table[k] = table[N / 2 - 1 - k] = float(k / 15.0);
                table[N / 2 + k] = table[N - 1 - k] = float(-k / 15.0);
            }
            break;
        // 2 - j / 2048 is at least 1 up to j = 2048, is 0 at j = 4096 and reaches -1 at j = 6144.
        // The clamp gives a flat top, a linear fall and a flat bottom.
        case 12: Periodic(table, [](double, int j) { return std::clamp(2 - j / 2048.0, -1.0, 1.0); }); break;
        // Falls from 1 at j = 0 to 1 - 8191 / 4096 ≈ -0.99976 at the last sample.
        case 13: Periodic(table, [](double, int j) { return 1 - j / 4096.0; }); break;
        case 14:
        {
            // A fixed start state makes the noise table identical on every build. The 15 bits
            // taken per step, 0 to 32767, map onto [-1, 1].
            uint32_t state = 0;
            Periodic(table,
                     [&](double, int)
                     {
                         state = state * 214013u + 2531011u;
                         return ((state >> 16) & 0x7fff) * 2.0 / 32767 - 1;
                     });
            break;
        }
        default:
            // Each sample depends only on its index j. h % 1000000 scaled by 2e-6 lands in [-1,
            // 0.999998].
            Periodic(table,
                     [](double, int j)
                     {
                         const uint32_t h = (uint32_t(j) * 1111917978u) ^ 0xCCDD1122u;
                         return (h % 1000000u) * 2e-6 - 1;
                     });
            break;
    }
}

// Values above 1 keep only their fraction, so Wobble(1.5) = 0.5 while Wobble(1) stays 1. This lets
// w·t restart w times across the step.
double Wobble(double d)
{
    return d > 1 ? d - std::trunc(d) : d;
}

void BuildSteps(float (*steps)[M])
{
    // Samples f at t = l / 1023, which runs from 0 to exactly 1 over the 1024 entries.
    const auto shape = [&](int index, auto f)
    {
        for (int l = 0; l < M; l++)
            steps[index][l] = float(f(l / double(M - 1)));
    };
    // Writes slot `of` reversed into `index`, so the source slot must already be built.
    const auto mirror = [&](int index, int of)
    {
        for (int l = 0; l < M; l++)
            steps[index][M - 1 - l] = steps[of][l];
    };
    shape(0, [](double) { return 1.0; });
    // Each pair puts the rising curve at an odd slot and its reversal, the falling curve, at the
    // next slot.
    const auto pair = [&](int up, auto f)
    {
        shape(up, f);
        mirror(up + 1, up);
    };
    pair(1, [](double t) { return t; });
    pair(3, [](double t) { return t * t; });
    pair(5, [](double t) { return std::pow(t, 4); });
    pair(7, [](double t) { return std::pow(t, 0.5); });
    pair(9, [](double t) { return std::pow(t, 0.25); });
    // Half a cosine, rising smoothly from 0 at t = 0 to 1 at t = 1.
    pair(11, [](double t) { return 0.5 * std::sin(Pi * t - Pi / 2) + 0.5; });
    // The inner term is 0.5·sin(πt) + 0.5, and the 8th power sharpens it: about 0.0039 at both
    // ends and 1 at t = 0.5.
    pair(13, [](double t) { return std::pow(0.5 * std::cos(Pi * t - Pi / 2) + 0.5, 8); });
    // A hard step: 0 through l = 511 and 1 from l = 512.
    for (int l = 0; l < M; l++)
        steps[15][l] = l > 511 ? 1.0f : 0.0f;
    mirror(16, 15);
    // A triangle from 0 up to 1 at t = 0.5 and back to 0. Slot 18 is its complement.
    shape(17, [](double t) { return 1 - std::fabs(2 * t - 1); });
    shape(18, [](double t) { return std::fabs(2 * t - 1); });
    // One full cosine cycle, 0 to 1 and back to 0. Slot 20 inverts it.
    shape(19, [](double t) { return 0.5 * std::sin(2 * Pi * t - Pi / 2) + 0.5; });
    shape(20, [](double t) { return 1 - (0.5 * std::sin(2 * Pi * t - Pi / 2) + 0.5); });
    // Two wobble families: slots 21 to 24 use exponent 1.6 and slots 25 to 28 use 0.625. Their
    // mirrors go to slots 29 to 32 and 33 to 36, so no slot is written by two loops.
    const double exponents[2] = {1.6, 0.625};
    for (int e = 0; e < 2; e++)
    {
        const double p = exponents[e];
        const int first = 21 + 4 * e;
        shape(first, [&](double t) { return std::pow(t, p); });
        for (int w = 2; w <= 4; w++)
            shape(first + w - 1, [&](double t) { return (0.8 + 0.2 * t) * std::pow(Wobble(w * t), p); });
        for (int w = 0; w < 4; w++)
            mirror(first + 8 + w, first + w);
    }
}

// The tables live in zero-filled static storage, so building one never allocates; each base
// shape is built on its first use, the step shapes together on the first use of one.
Tables Storage;

// An out-of-range index picks the nearest shape, for example -3 gives shape 0 and 99 gives shape
// 15.
const float* Base(int index)
{
    index = std::clamp(index, 0, Shapes::ShapeCount - 1);
    std::call_once(Storage.BaseBuilt[index], [index] { BuildBase(index, Storage.Base[index]); });
    return Storage.Base[index];
}

const float* Steps(int index)
{
    // The first call builds all step shapes, whatever index it asks for.
    std::call_once(Storage.StepsBuilt, [] { BuildSteps(Storage.Steps); });
    return Storage.Steps[std::clamp(index, 0, Shapes::StepShapeCount - 1)];
}
} // namespace

// After this returns every table exists. Later calls find their once_flags set and do no building.
void YSignalGeneratorShapes::Build()
{
    for (int i = 0; i < ShapeCount; ++i)
        Base(i);
    Steps(0);
}

// Clamps and builds through Base(), so it never returns null.
const float* YSignalGeneratorShapes::GetShape(int index)
{
    return Base(index);
}

const char* YSignalGeneratorShapes::GetShapeName(int index)
{
    // Only clamps; reading a name never builds a table.
    return ShapeNames[std::clamp(index, 0, ShapeCount - 1)];
}

const float* YSignalGeneratorShapes::GetStepShape(int index)
{
    return Steps(index);
}

const char* YSignalGeneratorShapes::GetStepShapeName(int index)
{
    return StepShapeNames[std::clamp(index, 0, StepShapeCount - 1)];
}
