/*
 * Implements the dynamics follower's settings, its attack/release envelope and its side-chain
 * conditioning. Run treats a block as power values and works on it in place: averaging, optional
 * exponential or true hold, a square root, then the envelope. In the adaptive modes the release
 * time is updated every 16 values. The logarithmic release mode goes through FollowWithLogRelease,
 * which keeps the envelope in the log domain while releasing. It runs logarithms and exponentials
 * over whole chunks with kernels chosen once for the processor. ConditionChunk filters a channel
 * through the enabled side-chain stages before detection.
 */
#include "dsp/dynamics/YDynamicsProcessorFollower.h"

#include "dsp/kernels/YVectorOps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

using namespace YAudioFilters;

namespace
{
const char* const ModeNames[YDynamicsProcessorFollower::YAttackReleaseProcessor::ModeCount] = {
    "Slowest", "Slow", "Medium", "Fast", "Fastest", "Extreme", "Custom", "Custom (logarithmic)"};

const char* const ReleaseTimeModeNames[YDynamicsProcessorFollower::ReleaseTimeModeCount] = {
    "Manual", "Automatic", "Automatic fast", "Linear 1", "Linear 2", "Opto"};

// Matches case-insensitively and answers the first matching index, or missing when no name
// matches.
int ParseName(const YString& name, const char* const* names, int count, int missing)
{
    for (int i = 0; i < count; ++i)
        if (name.EqualsNoCase(names[i]))
            return i;
    return missing;
}

// The psycho-acoustic pre-filter: type, log10 of the frequency, Q, gain in dB.
struct PrefilterSection
{
    FilterType Type;
    double Log10Frequency;
    double Q;
    double Gain;
};

// The frequencies are raised from log10 in SetSampleRate, where a section above the Nyquist
// frequency becomes a pass-through.
const PrefilterSection PrefilterTable[4] = {
    {HighPass, 1.973123, 0.273167, 0},
    {LowShelf, 1.347759, 0.457839, -17.494531},
    {Peak, 3.137128, 2.248291, -3},
    {HighShelf, 3.805944, 0.41, 13.152},
};

// The phase splitter's all-pass sections (frequency, Q) at 44100 Hz: chain A, then chain B.
const double PhaseSplitterTable[8][2] = {
    {14284.124297, 0.186869}, {16529.744963, 0.106929}, {15265.468762, 0.432385}, {222.787805, 0.342432},
    {11629.519168, 0.089854}, {13678.52373, 0.282245},  {10391.091572, 0.365443}, {72.411621, 0.289566},
};

void StoreFlag(YXmlItem& element, const char* name, bool value)
{
    // Flags are stored as 1 or 0, and LoadFlag reads any nonzero integer as true.
    element.SetAttributeInt(name, value ? 1 : 0);
}

// A value that is no finite number leaves the setting as it was.
void LoadDouble(YXmlItem& element, const char* name, double& value)
{
    if (const YAttribute* attribute = element.FindAttribute(name))
    {
        const double read = attribute->Value.ToDouble();
        if (std::isfinite(read))
            value = read;
    }
}

void LoadFlag(YXmlItem& element, const char* name, bool& value)
{
    // A missing attribute leaves the flag as it was.
    if (const YAttribute* attribute = element.FindAttribute(name))
        value = attribute->Value.ToInteger() != 0;
}

double Coefficient(double samples)
{
    // A one-pole coefficient from a time in samples: 44.1 samples gives exp(-1/44.1) ≈ 0.9776.
    // Times below 1e-20, including negative ones, give 0, which follows the input at once.
    return samples < 1e-20 ? 0.0 : std::exp(-1 / samples);
}

constexpr double Eps = AntiDenormal;

// Natural logarithm and exponential in plain arithmetic, so that loops over arrays of them
// vectorise and the envelope's changes between its two domains cost no calls: relative errors
// below 1e-12 (logarithm of positive normal numbers) and 1e-12 (exponential of -700 .. 700).
inline __attribute__((always_inline)) double ArrayLog(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // Split v = 2^k m with m in [sqrt(1/2), sqrt(2)): the offset carries a mantissa at or above
    // sqrt(2) into the exponent field.
    constexpr std::uint64_t Offset = 0x3FF0000000000000ULL - 0x3FE6A09E667F3BCDULL;
    // Example: v = 2 gives field 1024, m = 1 and exponent 1, so the result is ln 2; v = 1 gives
    // field 1023 and exactly 0.
    const std::uint64_t field = (bits + Offset) >> 52;
    const std::uint64_t mantissaBits = bits - ((field - 1023) << 52);
    double m;
    std::memcpy(&m, &mantissaBits, sizeof m);
    // The exponent as a double, through the 2^52 magic number.
    const std::uint64_t exponentBits = field | 0x4330000000000000ULL;
    double exponent;
    std::memcpy(&exponent, &exponentBits, sizeof exponent);
    exponent -= 4503599627370496.0 + 1023;
    // log(m) = 2 atanh(f) = 2 (f + f^3/3 + f^5/5 + ...), |f| < 0.1716.
    const double f = (m - 1) / (m + 1);
    const double s = f * f;
    double p = 1.0 / 15;
    p = p * s + 1.0 / 13;
    p = p * s + 1.0 / 11;
    p = p * s + 1.0 / 9;
    p = p * s + 1.0 / 7;
    p = p * s + 1.0 / 5;
    p = p * s + 1.0 / 3;
    // Horner evaluation of the series up to f^15.
    const double logM = 2 * f + 2 * f * s * p;
    return exponent * 0.6931471805599453 + logM;
}

inline __attribute__((always_inline)) double ArrayExp(double t)
{
    // t = n ln 2 + r, |r| <= ln 2 / 2; n rounded through the 1.5 x 2^52 magic number.
    constexpr double Magic = 6755399441055744.0;
    // Adding 1.5 × 2^52 rounds t/ln 2 to an integer held in the low mantissa bits, and subtracting
    // it again gives n as a double.
    const double shifted = t * 1.4426950408889634 + Magic;
    const double n = shifted - Magic;
    // ln 2 is taken in a high and a low part, so r keeps its precision when n is large.
    const double r = (t - n * 0.6931471803691238) - n * 1.9082149292705877e-10;
    // Taylor series of exp(r) up to r^10/10!.
    double p = 1.0 / 3628800;
    p = p * r + 1.0 / 362880;
    p = p * r + 1.0 / 40320;
    p = p * r + 1.0 / 5040;
    p = p * r + 1.0 / 720;
    p = p * r + 1.0 / 120;
    p = p * r + 1.0 / 24;
    p = p * r + 1.0 / 6;
    p = p * r + 0.5;
    p = p * r + 1;
    p = p * r + 1;
    std::uint64_t nBits;
    std::memcpy(&nBits, &shifted, sizeof nBits);
    // Removing the magic number's bits leaves n as an integer, negative ones in two's complement.
    // Adding the bias and shifting gives 2^n. For t = 0, n = 0 and the scale is 1.
    const std::uint64_t scaleBits = ((nBits - 0x4338000000000000ULL) + 1023) << 52;
    double scale;
    std::memcpy(&scale, &scaleBits, sizeof scale);
    return p * scale;
}

// logs[i] = ln(x[i] + eps).
inline __attribute__((always_inline)) void LogOfInputsBody(const float* x, double* logs, int n)
{
    for (int i = 0; i < n; ++i)
        logs[i] = ArrayLog(double(x[i]) + Eps);
}

// out[i] = exp(value[i]) where isLog[i] is 1, value[i] where it is 0.
inline __attribute__((always_inline)) void OutputsBody(const double* value, const double* isLog, float* out, int n)
{
    // isLog is only 0 or 1. Multiplying the argument by it makes linear entries take exp(0), so a
    // large linear value cannot overflow the exponential. The selection needs no branch, so the
    // loop vectorises.
    for (int i = 0; i < n; ++i)
        out[i] = float(isLog[i] * ArrayExp(value[i] * isLog[i]) + (1 - isLog[i]) * value[i]);
}

// ---- The logarithmic release ----

constexpr int LogChunk = 256;
// Above this exponent (-120 dB) ln(exp(t) + eps) is t within 1e-9.
constexpr double ExactBelow = -13.8;

// The envelope between steps: E while attacking; while releasing (LogDomain) the envelope is
// exp(T) and U = ln(exp(T) + eps), the state the next step starts from.
struct LogReleaseState
{
    double E, U, T;
    bool LogDomain;
};

// One release step from the state.
inline __attribute__((always_inline)) void ReleaseStep(LogReleaseState& s, double k, double logInput)
{
    // Coming from the linear domain, the log state is made from E first.
    if (!s.LogDomain)
        s.U = ArrayLog(s.E + Eps);
    // The logarithmic release is a one-pole step in the log domain: T = k U + (1 - k) ln(x + eps).
    s.T = k * s.U + (1 - k) * logInput;
    // Above the limit U is taken as T, saving a log and an exp; below it, the exact value is
    // computed.
    s.U = s.T > ExactBelow ? s.T : std::log(std::exp(s.T) + Eps);
    s.LogDomain = true;
}

// Where the envelope changes domain it mostly lies near the input: exp(t) = (x + eps) exp(t -
// ln(x + eps)) and ln(e + eps) = ln(x + eps) + log1p((e - x) / (x + eps)) then take short series
// of small arguments (their own errors below 1e-16; the input's logarithm brings its 1e-12), a
// shorter chain from step to step than the whole functions.
constexpr double NearInput = 1.0 / 16;

// exp(d) - 1 for |d| <= NearInput.
inline __attribute__((always_inline)) double Expm1Near(double d)
{
    const double d2 = d * d, d4 = d2 * d2;
    const double a = 1 + d * (1.0 / 2), b = 1.0 / 6 + d * (1.0 / 24), c = 1.0 / 120 + d * (1.0 / 720);
    const double e = 1.0 / 5040 + d * (1.0 / 40320) + d2 * (1.0 / 3628800);
    // Taylor terms up to d^10/10!, grouped by powers of d² so that they evaluate side by side
    // rather than in one long Horner chain.
    return d * (a + d2 * b + d4 * (c + d2 * e));
}

// log1p(r) for 0 <= r <= NearInput.
inline __attribute__((always_inline)) double Log1pNear(double r)
{
    const double r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
    const double a = 1 - r * (1.0 / 2), b = 1.0 / 3 - r * (1.0 / 4), c = 1.0 / 5 - r * (1.0 / 6);
    const double d = 1.0 / 7 - r * (1.0 / 8), e = 1.0 / 9 - r * (1.0 / 10), f = 1.0 / 11 - r * (1.0 / 12);
    const double g = 1.0 / 13 - r * (1.0 / 14);
    // The alternating series r - r²/2 + r³/3 - ... up to r^14/14, grouped the same way.
    return r * (a + r2 * b + r4 * (c + r2 * d) + r8 * (e + r2 * f + r4 * g));
}

// The coefficients of the linear attack and of a fixed release, each with its powers up to four.
struct FixedSteps
{
    double Ka[4], Kr[4];

    // Ka[j] is ka^(j+1): ka = 0.5 gives 0.5, 0.25, 0.125 and 0.0625.
    FixedSteps(double ka, double kr)
    {
        Ka[0] = ka;
        Kr[0] = kr;
        for (int j = 1; j < 4; ++j)
        {
            Ka[j] = Ka[j - 1] * ka;
            Kr[j] = Kr[j - 1] * kr;
        }
    }
};

// Four steps s' = k s + (1 - k) v[j] from s, each as one multiply-add of s (k the powers of k).
template <class V>
inline __attribute__((always_inline)) void FourSteps(double s, const double* k, const V* v, double* out)
{
    // The c terms do not depend on s, so only the last multiply-add waits on the state. With k =
    // 0.5, s = 0 and all v = 1, the outputs are 0.5, 0.75, 0.875 and 0.9375.
    const double r = 1 - k[0];
    const double c1 = r * v[0], c2 = k[0] * c1 + r * v[1];
    const double c3 = k[0] * c2 + r * v[2], c4 = k[0] * c3 + r * v[3];
    out[0] = k[0] * s + c1;
    out[1] = k[1] * s + c2;
    out[2] = k[2] * s + c3;
    out[3] = k[3] * s + c4;
}

// The linear attack and the logarithmic release at a fixed coefficient over a chunk. Runs of four
// steps that all release, or all attack, go at once: each step is then an affine map of the state
// in its domain and four of them compose into one, so only one multiply-add a run carries over;
// the steps' own values hang off that chain.
inline __attribute__((always_inline)) void FollowFixedBody(LogReleaseState& s, const FixedSteps& c, const float* x,
                                                           const double* logInput, double* value, double* isLog, int n)
{
    for (int i = 0; i < n;)
    {
        if (i + 4 <= n)
        {
            double run[4];
            bool taken;
            if (s.LogDomain)
            {
                const double* l = logInput + i;
                FourSteps(s.U, c.Kr, l, run);
                // The run is taken only if each of the four steps releases: each state is not
                // below its input's logarithm, matching the single-step test. Each result must
                // also lie above ExactBelow, where U = T holds without correction. Bitwise &
                // evaluates all the tests with no branches.
                taken = !(s.U < l[0]) & !(run[0] < l[1]) & !(run[1] < l[2]) & !(run[2] < l[3]) & (run[0] > ExactBelow) &
                        (run[1] > ExactBelow) & (run[2] > ExactBelow) & (run[3] > ExactBelow);
                // Inside the run U equals T, so both take the last value.
                if (taken)
                    s.U = s.T = run[3];
            }
            else
            {
                const float* v = x + i;
                FourSteps(s.E, c.Ka, v, run);
                // The run is taken only if each state lies strictly below its input, the
                // single-step attack test, so all four are attacks.
                taken = (s.E < v[0]) & (run[0] < v[1]) & (run[1] < v[2]) & (run[2] < v[3]);
                if (taken)
                    s.E = run[3];
            }
            if (taken)
            {
                for (int j = 0; j < 4; ++j)
                {
                    value[i + j] = run[j];
                    isLog[i + j] = s.LogDomain ? 1 : 0;
                }
                i += 4;
                continue;
            }
        }
        // The single-step path serves failed runs and the tail of fewer than four values.
        const double xi = x[i];
        if (s.LogDomain ? s.U < logInput[i] : s.E < xi)
        {
            if (s.LogDomain)
            {
                // Here T < U < ln(x + eps), so d is negative. Within 1/16 of the input, exp(T) =
                // (x + eps)(1 + expm1(d)) uses the short series; farther away, the full
                // exponential is used.
                const double d = s.T - logInput[i];
                s.E = d >= -NearInput ? (xi + Eps) * (1 + Expm1Near(d)) : ArrayExp(s.T);
                s.LogDomain = false;
            }
            // The linear attack, the same as Attack's Fast mode, to which this kernel is limited.
            s.E = (s.E - xi) * c.Ka[0] + xi;
            value[i] = s.E;
            isLog[i] = 0;
        }
        else
        {
            if (!s.LogDomain)
            {
                // E is at or above x here, so r is at least 0. Up to 1/16 the log comes from the
                // input's logarithm and the short log1p series.
                const double r = (s.E - xi) / (xi + Eps);
                s.U = r <= NearInput ? logInput[i] + Log1pNear(r) : ArrayLog(s.E + Eps);
                s.LogDomain = true;
            }
            ReleaseStep(s, c.Kr[0], logInput[i]);
            // T is stored and exponentiated later by Outputs.
            value[i] = s.T;
            isLog[i] = 1;
        }
        ++i;
    }
}

// out[i] = sqrt(max(0, y[i])) + eps, the root taken in single precision (the output's): within
// one step of the float of the double root. Two loops, each of which vectorises (the clamp and
// the root in one do not); y keeps the clamped values.
inline __attribute__((always_inline)) void RootsBody(double* y, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const double v = y[i];
        y[i] = v > 0 ? v : 0.0;
    }
    for (int i = 0; i < n; ++i)
        out[i] = std::sqrt(float(y[i])) + AntiDenormalFloat;
}

// Each loop built for the base instruction set and, for the processors that have them, with AVX2
// and with AVX-512.
#define YK_FOLLOWER_KERNELS(Suffix, Target)                                                                            \
    Target void LogOfInputs##Suffix(const float* x, double* logs, int n)                                               \
    {                                                                                                                  \
        LogOfInputsBody(x, logs, n);                                                                                   \
    }                                                                                                                  \
    Target void Outputs##Suffix(const double* value, const double* isLog, float* out, int n)                           \
    {                                                                                                                  \
        OutputsBody(value, isLog, out, n);                                                                             \
    }                                                                                                                  \
    Target void Roots##Suffix(double* y, float* out, int n)                                                            \
    {                                                                                                                  \
        RootsBody(y, out, n);                                                                                          \
    }                                                                                                                  \
    Target void FollowFixed##Suffix(LogReleaseState& s, const FixedSteps& c, const float* x, const double* logInput,   \
                                    double* value, double* isLog, int n)                                               \
    {                                                                                                                  \
        FollowFixedBody(s, c, x, logInput, value, isLog, n);                                                           \
    }

// The base build has no target attribute; the other two let the compiler use those instruction
// sets within the same bodies.
YK_FOLLOWER_KERNELS(Base, )
YK_FOLLOWER_KERNELS(AVX2, __attribute__((target("avx2,fma"))))
YK_FOLLOWER_KERNELS(AVX512, __attribute__((target("avx512f,avx2,fma,prefer-vector-width=512"))))
#undef YK_FOLLOWER_KERNELS

enum class VectorLevel
{
    Base,
    AVX2,
    AVX512,
};

VectorLevel GetVectorLevel()
{
    // A static local is initialised once, on the first call, so every dispatch after that just
    // reads the level.
    static const VectorLevel level =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("fma")
            ? VectorLevel::AVX512
            : (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? VectorLevel::AVX2 : VectorLevel::Base);
    return level;
}

void LogOfInputs(const float* x, double* logs, int n)
{
    switch (GetVectorLevel())
    {
        case VectorLevel::AVX512: LogOfInputsAVX512(x, logs, n); break;
        case VectorLevel::AVX2: LogOfInputsAVX2(x, logs, n); break;
        default: LogOfInputsBase(x, logs, n); break;
    }
}

void Roots(double* y, float* out, int n)
{
    switch (GetVectorLevel())
    {
        case VectorLevel::AVX512: RootsAVX512(y, out, n); break;
        case VectorLevel::AVX2: RootsAVX2(y, out, n); break;
        default: RootsBase(y, out, n); break;
    }
}

void FollowFixed(LogReleaseState& s, const FixedSteps& c, const float* x, const double* logInput, double* value,
                 double* isLog, int n)
{
    switch (GetVectorLevel())
    {
        case VectorLevel::AVX512: FollowFixedAVX512(s, c, x, logInput, value, isLog, n); break;
        case VectorLevel::AVX2: FollowFixedAVX2(s, c, x, logInput, value, isLog, n); break;
        default: FollowFixedBase(s, c, x, logInput, value, isLog, n); break;
    }
}

void Outputs(const double* value, const double* isLog, float* out, int n)
{
    switch (GetVectorLevel())
    {
        case VectorLevel::AVX512: OutputsAVX512(value, isLog, out, n); break;
        case VectorLevel::AVX2: OutputsAVX2(value, isLog, out, n); break;
        default: OutputsBase(value, isLog, out, n); break;
    }
}

double LogBlend(double e, double x, double w)
{
    // Blends geometrically: w = 0 gives e + eps and w = 1 gives x + eps. With e = 0.01, x = 1 and
    // w = 0.5, the result is about 0.1.
    return std::exp((1 - w) * std::log(e + Eps) + w * std::log(x + Eps));
}

double ShapeValue(YDynamicsProcessorFollower::Shape* shape, double x)
{
    // Without a shape the value is 1, so the custom weight becomes (1 + 1e-10)(1 - k).
    if (shape == nullptr)
        return 1;
    shape->Rewind(x);
    return shape->GetValue(x);
}
}

// ---- Settings ----

YDynamicsProcessorFollower::YDynamicsProcessorFollower()
{
    InitSideChain();
}

void YDynamicsProcessorFollower::InitSettings(Settings& settings)
{
    // Everything but the sample rate returns to its default.
    const double rate = settings.SampleRate;
    settings = Settings();
    settings.SampleRate = rate;
}

const char* YDynamicsProcessorFollower::GetModeName(int mode)
{
    // An out-of-range mode answers the name at index 3, "Fast".
    return mode >= 0 && mode < YAttackReleaseProcessor::ModeCount ? ModeNames[mode] : ModeNames[3];
}

const char* YDynamicsProcessorFollower::GetReleaseTimeModeName(int mode)
{
    return mode >= 0 && mode < ReleaseTimeModeCount ? ReleaseTimeModeNames[mode] : ReleaseTimeModeNames[0];
}

int YDynamicsProcessorFollower::ParseMode(const YString& name)
{
    // Unknown names parse to Fast for the modes and to Manual for the release time mode.
    return ParseName(name, ModeNames, YAttackReleaseProcessor::ModeCount, YAttackReleaseProcessor::Fast);
}

int YDynamicsProcessorFollower::ParseReleaseTimeMode(const YString& name)
{
    return ParseName(name, ReleaseTimeModeNames, ReleaseTimeModeCount, Manual);
}

void YDynamicsProcessorFollower::StoreSettings(Settings& settings, YXMLStoreContext& context)
{
    if (context.Element == nullptr)
        return;
    YXmlItem& element = *context.Element;
    if (context.Storing)
    {
        StoreDouble(element, "Attack", settings.Attack);
        StoreDouble(element, "Release", settings.Release);
        StoreDouble(element, "AutoReleaseSpeed", settings.AutoReleaseSpeed);
        StoreDouble(element, "Threshold", settings.Threshold);
        StoreDouble(element, "RMSLength", settings.RMSLength);
        StoreDouble(element, "PeakHold", settings.PeakHold);
        StoreFlag(element, "TrueRMS", settings.TrueRMS);
        // TrueHold is written only when set, and loading treats a missing attribute as false.
        if (settings.TrueHold)
            StoreFlag(element, "TrueHold", true);
        else
            element.RemoveAttribute("TrueHold");
        element.SetAttribute("ReleaseTimeMode", GetReleaseTimeModeName(settings.ReleaseTimeMode));
        element.SetAttribute("AttackMode", GetModeName(settings.AttackMode));
        element.SetAttribute("ReleaseMode", GetModeName(settings.ReleaseMode));
        return;
    }
    LoadDouble(element, "Attack", settings.Attack);
    LoadDouble(element, "Release", settings.Release);
    LoadDouble(element, "AutoReleaseSpeed", settings.AutoReleaseSpeed);
    LoadDouble(element, "Threshold", settings.Threshold);
    LoadDouble(element, "RMSLength", settings.RMSLength);
    LoadDouble(element, "PeakHold", settings.PeakHold);
    LoadFlag(element, "TrueRMS", settings.TrueRMS);
    // Cleared before loading, unlike the other settings, which keep their values when their
    // attribute is missing.
    settings.TrueHold = false;
    LoadFlag(element, "TrueHold", settings.TrueHold);
    if (element.HasAttribute("ReleaseTimeMode"))
        settings.ReleaseTimeMode = ParseReleaseTimeMode(element.GetAttribute());
    if (element.HasAttribute("AttackMode"))
        settings.AttackMode = ParseMode(element.GetAttribute());
    if (element.HasAttribute("ReleaseMode"))
        settings.ReleaseMode = ParseMode(element.GetAttribute());
}

// ---- Attack/release processor ----

void YDynamicsProcessorFollower::YAttackReleaseProcessor::ResetShapes()
{
    AttackShape = nullptr;
    ReleaseShape = nullptr;
}

void YDynamicsProcessorFollower::YAttackReleaseProcessor::SetShapes(Shape* attack, Shape* release)
{
    AttackShape = attack;
    ReleaseShape = release;
}

void YDynamicsProcessorFollower::YAttackReleaseProcessor::Configure(const Settings& settings)
{
    const double fs = settings.SampleRate;
    SampleRate = fs;
    // Times in seconds become samples: 0.01 s at 48000 Hz is 480 samples, so the coefficient is
    // exp(-1/480) ≈ 0.99792.
    AttackCoefficient = Coefficient(settings.Attack * fs);
    TrueRMS = settings.TrueRMS;
    RMSLength = settings.RMSLength * fs;
    RMSOff = RMSLength < 1e-20;
    // The one-pole average's weights sum to 1; with RMS off they are not used.
    AverageOld = RMSOff ? 1 : std::exp(-1 / RMSLength);
    AverageNew = 1 - AverageOld;
    HoldCoefficient = Coefficient(settings.PeakHold * fs);
    // Rounded to whole samples: 0.0015 s at 48000 Hz gives 72. A true hold needs more than one
    // sample.
    HoldLength = int(std::floor(settings.PeakHold * fs + 0.5));
    TrueHold = settings.TrueHold && HoldLength > 1;
    TimeMode = settings.ReleaseTimeMode >= 0 && settings.ReleaseTimeMode < ReleaseTimeModeCount
                   ? settings.ReleaseTimeMode
                   : Manual;
    ManualReleaseCoefficient = Coefficient(settings.Release * fs);
    // At least 1 ms; this floor also sets MinimumTime, the shortest adaptive release.
    AttackTime = std::max(settings.Attack, 0.001);
    ReleaseTimeSeconds = settings.Release;
    MaximumTime = settings.Release * fs;
    MinimumTime = AttackTime * fs;
    // Applied at each release-time update, which happens once every 16 values.
    Slope = 16 * settings.AutoReleaseSpeed;
    Threshold = settings.Threshold;
    // Out-of-range modes fall back to Fast; Run and the shapes switch on these checked values.
    AttackMode = settings.AttackMode >= 0 && settings.AttackMode < ModeCount ? settings.AttackMode : Fast;
    ReleaseMode = settings.ReleaseMode >= 0 && settings.ReleaseMode < ModeCount ? settings.ReleaseMode : Fast;
}

void YDynamicsProcessorFollower::YAttackReleaseProcessor::ResetChannel(Channel& channel) const
{
    channel.Average = 0;
    channel.Held = 0;
    channel.Envelope = 0;
    channel.BlockMaximum = 0;
    channel.ReleaseCoefficient = 0;
    channel.ReleaseTime = 0;
    channel.UpdateCounter = 0;
}

void YDynamicsProcessorFollower::YAttackReleaseProcessor::PrepareChannel(Channel& channel) const
{
    channel.UpdateCounter = 0;
    channel.Processor = this;
    // The window and the maximum are sized only when used. SetLength keeps their contents for an
    // unchanged length, so preparing again does not clear them.
    if (!RMSOff && TrueRMS)
        channel.Window.SetLength(RMSLength);
    if (TrueHold)
        channel.Maximum.SetLength(HoldLength);
    // Adaptive modes keep the channel's current coefficient until UpdateReleaseTime runs. After
    // ResetChannel that coefficient is 0, which releases straight to the input.
    if (TimeMode == Manual)
        channel.ReleaseCoefficient = ManualReleaseCoefficient;
}

double YDynamicsProcessorFollower::YAttackReleaseProcessor::Attack(double e, double x) const
{
    // Callers use this only when e < x. Medium, Extreme and the custom modes weight the step by
    // the size of the jump. With k = 0.99 and x - e = 0.1, Medium's weight is (0.1 + 0.9) × 0.01 =
    // 0.01.
    const double k = AttackCoefficient;
    switch (AttackMode)
    {
        case Slowest: return std::exp(k * std::log(e + Eps) + (1 - k) * std::log(x + Eps));
        case Slow:
        {
            const double r = (std::sqrt(e) - std::sqrt(x)) * k + std::sqrt(x);
            return r * r;
        }
        case Medium: return LogBlend(e, x, std::min(1.0, (x - e + 0.9) * (1 - k)));
        case Fast: return (e - x) * k + x;
        case Fastest: return std::sqrt((e * e - x * x) * k + x * x);
        case Extreme: return LogBlend(e, x, std::min(1.0, (4 * (x - e) + 0.9) * (1 - k)));
        case Custom:
        case CustomLogarithmic:
        {
            const double y = ShapeValue(AttackShape, x - e);
            const double w = std::min(1.0, (y * y + 1e-10) * (1 - k));
            return AttackMode == Custom ? e + w * (x - e) : LogBlend(e, x, w);
        }
    }
    // Reached only for a mode outside the switch; Configure keeps AttackMode inside it.
    return x;
}

double YDynamicsProcessorFollower::YAttackReleaseProcessor::Release(double e, double x, double k) const
{
    switch (ReleaseMode)
    {
        // The release modes reuse the attack formulas in a different order: Slowest here blends
        // squares, and Fast is the logarithmic blend.
        case Slowest: return std::sqrt((e * e - x * x) * k + x * x);
        case Slow: return (e - x) * k + x;
        case Medium:
        {
            const double r = (std::sqrt(e) - std::sqrt(x)) * k + std::sqrt(x);
            return r * r;
        }
        case Fast: return std::exp(k * std::log(e + Eps) + (1 - k) * std::log(x + Eps));
        case Fastest: return LogBlend(e, x, std::min(1.0, (e - x + 0.9) * (1 - k)));
        case Extreme:
        {
            // The base weight is at least 0.9 and is squared: e - x = 1 gives 2.8, so the weight
            // is 7.84 × (1 - k), capped at 1.
            const double w = std::max(0.9, 2.1 * (e - x) + 0.7);
            return LogBlend(e, x, std::min(1.0, w * w * (1 - k)));
        }
        case Custom:
        case CustomLogarithmic:
        {
            const double y = ShapeValue(ReleaseShape, e - x);
            const double w = std::min(1.0, (y * y + 1e-10) * (1 - k));
            return ReleaseMode == Custom ? e - w * (e - x) : LogBlend(e, x, w);
        }
    }
    return x;
}

void YDynamicsProcessorFollower::YAttackReleaseProcessor::UpdateReleaseTime(Channel& channel) const
{
    const double level = channel.Envelope;
    const double fs = SampleRate;
    const double span = 1 - Threshold;
    const bool thresholdZero = std::fabs(Threshold) < 1e-20;
    double t = 0;
    switch (TimeMode)
    {
        case Automatic:
            // The release time grows by the level's excess times Slope while above the threshold,
            // up to MaximumTime (the release setting in samples). Below it, the time shrinks
            // toward MinimumTime.
            if (level > Threshold)
                channel.ReleaseTime = std::min(MaximumTime, channel.ReleaseTime + (level - Threshold) * Slope);
            else
                channel.ReleaseTime = std::max(MinimumTime, channel.ReleaseTime - (Threshold - level) * Slope);
            t = channel.ReleaseTime;
            break;
        case AutomaticFast:
            if (level > Threshold)
                channel.ReleaseTime = std::min(MaximumTime, channel.ReleaseTime + Slope);
            else
                channel.ReleaseTime = std::max(MinimumTime, channel.ReleaseTime - Slope);
            t = channel.ReleaseTime;
            break;
        case Linear1:
            if (level > Threshold)
            {
                const double ratio = span > 1e-20 ? (level - Threshold) / span : 1.0;
                // Uses the square root of the normalised excess: with threshold 0.5 and level 0.75
                // the ratio is 0.5, so t = attack + 0.707 × (release - attack) seconds.
                t = (AttackTime + (ReleaseTimeSeconds - AttackTime) * std::sqrt(ratio)) * fs;
            }
            else
                t = AttackTime * fs;
            break;
        case Linear2:
        case Opto:
        {
            // Opto exchanges the roles: a louder level gives a shorter release.
            const double base = TimeMode == Linear2 ? AttackTime : ReleaseTimeSeconds;
            const double range =
                TimeMode == Linear2 ? ReleaseTimeSeconds - AttackTime : AttackTime - ReleaseTimeSeconds;
            if (thresholdZero)
                t = (base + range * std::min(level, 1.0)) * fs;
            else if (level > Threshold)
                t = std::max(1e-4, base + range * std::min(level - Threshold, 1.0) / (span > 1e-20 ? span : 1e-20)) *
                    fs;
            else
                t = std::max(1e-4, base) * fs;
            break;
        }
        // Manual keeps the coefficient set by PrepareChannel.
        default: return;
    }
    // t is in samples, and a zero time gives coefficient 0.
    channel.ReleaseCoefficient = std::fabs(t) < 1e-20 ? 0.0 : std::exp(-1 / t);
}

void YDynamicsProcessorFollower::YAttackReleaseProcessor::Process(Channel& channel, float* samples, int count) const
{
    Run(channel, samples, count, true);
}

void YDynamicsProcessorFollower::YAttackReleaseProcessor::ProcessLevel(Channel& channel, float* samples,
                                                                       int count) const
{
    Run(channel, samples, count, false);
}

void YDynamicsProcessorFollower::YAttackReleaseProcessor::Run(Channel& channel, float* samples, int count,
                                                              bool outputs) const
{
    if (count <= 0)
    {
        // An empty block still resets the block's maximum.
        channel.BlockMaximum = 0;
        return;
    }
    // 1. Averaging and exponential hold of the power; 2. its square root.
    const bool exponentialHold = HoldLength >= 1 && !TrueHold;
    const double kh = HoldCoefficient;
    if (!RMSOff && TrueRMS)
    {
        YRunningWindow& window = channel.Window;
        float* ring = window.Ring.GetItems();
        const int length = window.Ring.GetCount();
        const double inverse = window.InverseLength;
        double sum = window.RunningSum;
        // The window's fields are held in locals and written back after all chunks.
        int index = window.WriteIndex;
        double held = channel.Held;
        constexpr int Chunk = 256;
        double means[Chunk];
        for (int done = 0; done < count; done += Chunk)
        {
            const int n = std::min(Chunk, count - done);
            float* block = samples + done;
            for (int i = 0; i < n;)
            {
                // Up to the end of the ring, four values a step: within a step the partial sums
                // stay off the running sum, the one chain that carries over.
                const int run = std::min(n - i, length - index);
                const float* v = block + i;
                float* slot = ring + index;
                double* y = means + i;
                int j = 0;
                for (; j + 4 <= run; j += 4)
                {
                    // The differences are new value minus leaving value. With sum 4 and inverse
                    // 0.25, new values 1, 2, 3, 4 over old 1, 1, 1, 1 give means 1, 1.25, 1.75,
                    // 2.5 and a new sum of 10.
                    const double d0 = double(v[j]) - slot[j], d1 = double(v[j + 1]) - slot[j + 1];
                    const double d2 = double(v[j + 2]) - slot[j + 2], d3 = double(v[j + 3]) - slot[j + 3];
                    const double p1 = d0 + d1, p2 = p1 + d2, p3 = p2 + d3;
                    y[j] = (sum + d0) * inverse;
                    y[j + 1] = (sum + p1) * inverse;
                    y[j + 2] = (sum + p2) * inverse;
                    y[j + 3] = (sum + p3) * inverse;
                    sum += p3;
                }
                for (; j < run; ++j)
                {
                    sum += double(v[j]) - slot[j];
                    y[j] = sum * inverse;
                }
                // The new values overwrite the slots only after the differences have read the old
                // ones.
                std::memcpy(slot, v, sizeof(float) * size_t(run));
                i += run;
                index += run;
                if (index == length)
                    index = 0;
            }
            if (exponentialHold)
                for (int i = 0; i < n; ++i)
                    means[i] = held = std::max(std::max(0.0, means[i]), held * kh);
            // The roots replace the block's input values.
            Roots(means, block, n);
        }
        window.RunningSum = sum;
        window.WriteIndex = index;
        channel.Held = held;
    }
    else if (!RMSOff)
    {
        double average = channel.Average, held = channel.Held;
        for (int i = 0; i < count; ++i)
        {
            average = average * AverageOld + samples[i] * AverageNew;
            double y = average;
            if (exponentialHold)
                y = held = std::max(y, held * kh);
            samples[i] = float(std::sqrt(y) + Eps);
        }
        channel.Average = average;
        channel.Held = held;
    }
    else if (exponentialHold)
    {
        // The hold-only path keeps its held power in Average, not in Held.
        double held = channel.Average;
        for (int i = 0; i < count; ++i)
        {
            held = std::max(double(samples[i]), held * kh);
            samples[i] = float(std::sqrt(held) + Eps);
        }
        channel.Average = held;
    }
    else
        for (int i = 0; i < count; ++i)
            samples[i] = std::sqrt(samples[i]) + AntiDenormalFloat;

    // 3. True hold.
    if (TrueHold)
        channel.Maximum.Process(samples, count);

    // 4. Envelope, with the release time adapted every 16th value.
    if (ReleaseMode == Fast)
    {
        FollowWithLogRelease(channel, samples, count, outputs);
        return;
    }
    double e = channel.Envelope + Eps;
    double maximum = 0;
    const bool adapting = TimeMode != Manual;
    for (int i = 0; i < count; ++i)
    {
        const double x = samples[i];
        // A value above the envelope attacks, and any other releases with the channel's current
        // coefficient.
        e = e < x ? Attack(e, x) : Release(e, x, channel.ReleaseCoefficient);
        // UpdateCounter survives across blocks, so the cadence of 16 continues. Envelope is
        // written first because UpdateReleaseTime reads the level from it.
        if (adapting && ++channel.UpdateCounter >= 16)
        {
            channel.UpdateCounter = 0;
            channel.Envelope = e;
            UpdateReleaseTime(channel);
        }
        // Without outputs the samples keep their roots, but the maximum is still tracked.
        if (outputs)
            samples[i] = float(e);
        maximum = std::max(maximum, e);
    }
    channel.Envelope = e;
    // 5. The block's largest output.
    channel.BlockMaximum = maximum;
}

void YDynamicsProcessorFollower::YAttackReleaseProcessor::FollowWithLogRelease(Channel& channel, float* samples,
                                                                               int count, bool outputs) const
{
    // The logarithmic release e' = exp(k ln(e + eps) + (1 - k) ln(x + eps)) carried in the log
    // domain: u = ln(e + eps) while releasing, so a release step is one multiply-add and the
    // comparison e < x is u < ln(x + eps). The logarithms of the inputs and the exponentials of
    // the outputs run over whole chunks. Above -120 dB ln(exp(t) + eps) is t within 1e-9; below,
    // each step is exact.
    double logInput[LogChunk], value[LogChunk], isLog[LogChunk];
    // The state starts linear, from the stored envelope plus eps.
    LogReleaseState state{channel.Envelope + Eps, 0, 0, false};
    const bool adapting = TimeMode != Manual;
    // Built from the coefficients at the block's start; the fixed kernel uses it only when no
    // adaptation can change them.
    const FixedSteps fixed(AttackCoefficient, channel.ReleaseCoefficient);
    float maximum = 0;
    for (int done = 0; done < count; done += LogChunk)
    {
        const int n = std::min(LogChunk, count - done);
        float* block = samples + done;
        LogOfInputs(block, logInput, n);
        // The fixed kernel covers only the linear Fast attack with a constant release; every other
        // case steps value by value.
        if (!adapting && AttackMode == Fast)
            FollowFixed(state, fixed, block, logInput, value, isLog, n);
        else
        {
            double k = channel.ReleaseCoefficient;
            for (int i = 0; i < n; ++i)
            {
                const double x = block[i];
                if (state.LogDomain ? state.U < logInput[i] : state.E < x)
                {
                    if (state.LogDomain)
                    {
                        state.E = std::exp(state.T);
                        state.LogDomain = false;
                    }
                    state.E = Attack(state.E, x);
                    value[i] = state.E;
                    isLog[i] = 0;
                }
                else
                {
                    ReleaseStep(state, k, logInput[i]);
                    value[i] = state.T;
                    isLog[i] = 1;
                }
                if (adapting && ++channel.UpdateCounter >= 16)
                {
                    channel.UpdateCounter = 0;
                    // UpdateReleaseTime needs the linear envelope, taken from T while releasing.
                    channel.Envelope = state.LogDomain ? std::exp(state.T) : state.E;
                    UpdateReleaseTime(channel);
                    // Later values in the chunk use the coefficient just computed.
                    k = channel.ReleaseCoefficient;
                }
            }
        }
        if (outputs)
        {
            Outputs(value, isLog, block, n);
            // The maximum is taken over the float outputs of the chunk.
            maximum = std::max(maximum, YVectorOps::Max(block, n));
        }
        // The state leaves each chunk linear, so the next chunk and the stored envelope start from
        // E.
        if (state.LogDomain)
        {
            state.E = std::exp(state.T);
            state.LogDomain = false;
        }
    }
    channel.Envelope = state.E;
    // Without outputs this path reports no maximum, unlike Run's own loop.
    channel.BlockMaximum = outputs ? maximum : 0.0;
}

// ---- Side-chain ----

void YDynamicsProcessorFollower::InitSideChain()
{
    EnabledSideChain = false;
    SideChainMinF = 20;
    SideChainMaxF = 20000;
    SideChainResonance = 0.707;
    SideChainMaxQ = 0.5;
    DynamicsPsychoAcousticPrefiltering = false;
    ThreePhaseFiltering = false;
    SideChainEqEnabled = false;
}

void YDynamicsProcessorFollower::StoreSideChain(YXMLStoreContext& context, bool bandKeys)
{
    if (context.Element == nullptr)
        return;
    YXmlItem& element = *context.Element;
    if (context.Storing)
    {
        StoreFlag(element, "EnabledSideChain", EnabledSideChain);
        // The band's frequencies and Qs are stored and loaded only when bandKeys is set; the flags
        // and the equaliser always are.
        if (bandKeys)
        {
            StoreDouble(element, "SideChainMinF", SideChainMinF);
            StoreDouble(element, "SideChainMaxF", SideChainMaxF);
            StoreDouble(element, "SideChainResonance", SideChainResonance);
            StoreDouble(element, "SideChainMaxQ", SideChainMaxQ);
        }
        StoreFlag(element, "DynamicsPsychoAcousticPrefiltering", DynamicsPsychoAcousticPrefiltering);
        StoreFlag(element, "ThreePhaseFiltering", ThreePhaseFiltering);
        StoreFlag(element, "SideChainEqEnabled", SideChainEqEnabled);
        YXMLStoreContext eqContext{true, element.GetOrAddSubItem("SideChainEq")};
        Equalizer.Store(eqContext);
        return;
    }
    LoadFlag(element, "EnabledSideChain", EnabledSideChain);
    if (bandKeys)
    {
        LoadDouble(element, "SideChainMinF", SideChainMinF);
        LoadDouble(element, "SideChainMaxF", SideChainMaxF);
        LoadDouble(element, "SideChainResonance", SideChainResonance);
        LoadDouble(element, "SideChainMaxQ", SideChainMaxQ);
        // A Q that is no positive number would design a filter that gives no numbers.
        if (!(SideChainResonance >= 0.01))
            SideChainResonance = 0.01;
        if (!(SideChainMaxQ >= 0.01))
            SideChainMaxQ = 0.01;
        if (!(SideChainMinF >= 1))
            SideChainMinF = 1;
        if (!(SideChainMaxF >= 1))
            SideChainMaxF = 1;
    }
    LoadFlag(element, "DynamicsPsychoAcousticPrefiltering", DynamicsPsychoAcousticPrefiltering);
    LoadFlag(element, "ThreePhaseFiltering", ThreePhaseFiltering);
    LoadFlag(element, "SideChainEqEnabled", SideChainEqEnabled);
    if (YXmlItem* eq = element.FindSubItem("SideChainEq"))
    {
        YXMLStoreContext eqContext{false, eq};
        Equalizer.Store(eqContext);
    }
    UpdateEqualizer();
}

void YDynamicsProcessorFollower::SetSampleRate(double rate)
{
    SampleRate = rate;
    for (int i = 0; i < PrefilterCount; ++i)
    {
        const PrefilterSection& s = PrefilterTable[i];
        const double f = std::pow(10.0, s.Log10Frequency);
        Filter<double>& section = Prefilter[i];
        if (f > rate / 2)
        {
            // A section above the Nyquist frequency becomes a pass-through by hand (B0 = 1, the
            // rest 0) instead of being designed.
            ++section.Version;
            section.Type = s.Type;
            section.B0 = 1;
            section.B1 = section.B2 = section.NegA1 = section.NegA2 = 0;
            continue;
        }
        section.Set(s.Type, s.Gain, f, rate, s.Q);
    }
    for (int i = 0; i < 8; ++i)
        PhaseSplitter[i].Set(AllPass, 0, PhaseSplitterTable[i][0], 44100, PhaseSplitterTable[i][1]);
    Equalizer.Prepare(rate, 1);
}

void YDynamicsProcessorFollower::InitSideChainFilter(double rate)
{
    DesignBand(rate, SideChainMinF, SideChainMaxF, SideChainResonance, SideChainMaxQ);
}

void YDynamicsProcessorFollower::DesignBand(double rate, double minF, double maxF, double resonance, double maxQ)
{
    // Both sections stay inactive unless the side-chain is enabled.
    LowPassActive = false;
    HighPassActive = false;
    if (!EnabledSideChain)
        return;
    // A frequency within 1 Hz of its default counts as off, as does one at or above the Nyquist
    // frequency. At 44100 Hz, a maximum of 8000 adds the low-pass, while 20000.5 does not.
    if (std::fabs(maxF - 20000) > 1 && maxF <= 0.499999999 * rate)
    {
        LowPassSection.Set(LowPass, 0, maxF, rate, resonance);
        LowPassActive = true;
    }
    if (std::fabs(minF - 20) > 1 && minF <= 0.499999999 * rate)
    {
        // The high-pass takes the maximum Q, and the low-pass the resonance.
        HighPassSection.Set(HighPass, 0, minF, rate, maxQ);
        HighPassActive = true;
    }
}

void YDynamicsProcessorFollower::FreeChannelFilters(ChannelFilters& filters)
{
    filters.LowPass.Free();
    filters.HighPass.Free();
    IIRState::DestroyArray(filters.Equalizer, YEqualizerBase::StateCount);
    IIRState::DestroyArray(filters.Prefilter, 4);
    IIRState::DestroyArray(filters.PhaseSplitter, 8);
}

bool YDynamicsProcessorFollower::IsActive() const
{
    // Three-phase filtering counts as active even though ConditionChunk applies it only when
    // rectifying.
    return DynamicsPsychoAcousticPrefiltering || ThreePhaseFiltering || LowPassActive || HighPassActive ||
           SideChainEqEnabled;
}

void YDynamicsProcessorFollower::ProcessChannel(ChannelFilters& filters, const float* input, float* output, int count,
                                                bool rectify)
{
    // Chunks of ScratchSize, because the phase splitter writes into scratch arrays of that size.
    for (int done = 0; done < count; done += ScratchSize)
        ConditionChunk(filters, input + done, output + done, std::min(ScratchSize, count - done), rectify);
}

void YDynamicsProcessorFollower::ConditionChunk(ChannelFilters& filters, const float* input, float* output, int count,
                                                bool rectify)
{
    // The first enabled stage reads the input and writes the output; the later stages run in place
    // on the output.
    const float* current = input;
    if (DynamicsPsychoAcousticPrefiltering)
    {
        FilterBlock(Prefilter, PrefilterCount, filters.Prefilter, current, output, count);
        current = output;
    }
    if (LowPassActive)
    {
        FilterBlock(LowPassSection, filters.LowPass, current, output, count);
        current = output;
    }
    if (HighPassActive)
    {
        FilterBlock(HighPassSection, filters.HighPass, current, output, count);
        current = output;
    }
    if (SideChainEqEnabled)
    {
        Equalizer.Process(filters.Equalizer, current, output, count);
        current = output;
    }
    if (rectify && ThreePhaseFiltering)
    {
        // Two all-pass chains 90 degrees apart; four rectified phases of them summed.
        FilterBlock(PhaseSplitter, 4, filters.PhaseSplitter, current, ScratchA, count);
        // Both chains read the same conditioned signal, each into its own scratch array.
        FilterBlock(PhaseSplitter + 4, 4, filters.PhaseSplitter + 4, current, ScratchB, count);
        constexpr float c = 0.70710677f;
        for (int i = 0; i < count; ++i)
        {
            const float a = ScratchA[i], b = ScratchB[i];
            // Four magnitudes are summed: the two chains and their scaled sum and difference, then
            // the total is scaled.
            output[i] = (std::fabs(a) + std::fabs(b) + std::fabs(c * (a + b)) + std::fabs(c * (a - b))) * 0.35355338f;
        }
        return;
    }
    // With no stage applied, the input is copied through unchanged.
    if (current != output)
        YVectorOps::Copy(current, output, count);
}
