/*
 * Supplies the texts of each filter type, the Butterworth Q table and the design of one section,
 * and runs designed sections over blocks of samples. Set stores the type and either writes
 * one-pole coefficients directly or keeps cosine and alpha and calls ComputeCoefficients; both
 * bump Version. FilterBlock hands each section to its IIRState, which reloads taps only when that
 * Version changed. It runs the cascade in groups, then repairs any non-finite memory or output.
 */
#include "dsp/filters/YAudioFilters.h"

#include "foundation/core/YException.h"

#include <cmath>

namespace YAudioFilters
{
namespace
{
struct TypeTexts
{
    const char* Identifier;
    const char* DisplayName;
    const char* Key;
    int Slope;
};

// Indexed by the FilterType value, so the rows must stay in enum order; Slope is dB per octave for
// one order, and 0 for types shown without a slope.
const TypeTexts TypeTable[FilterTypeCount] = {
    {"Peak", "Peak", "peak", 0},
    {"LowShelf", "Low-shelf", "lowshelf", 0},
    {"HighShelf", "High-shelf", "highshelf", 0},
    {"LowPass", "Low-pass", "lowpass", 12},
    {"HighPass", "High-pass", "highpass", 12},
    {"LowPass6", "Low-pass", "lowpass", 6},
    {"HighPass6", "High-pass", "highpass", 6},
    {"BandPass", "Band-pass", "bandpass", 0},
    {"Notch", "Notch", "notch", 0},
    {"AllPass", "All-pass", "allpass", 12},
    {"AllPass", "All-pass", "allpass", 6},
};

const TypeTexts NoType = {"", "", "", 0};

const TypeTexts& TextsOf(FilterType type)
{
    // Types outside 0 .. FilterTypeCount - 1 get the empty row instead of reading past the table.
    return type >= 0 && type < FilterTypeCount ? TypeTable[type] : NoType;
}

// Row k holds the k Q values 1 / (2 sin((2i - 1) pi / (4k))), largest first.
const double ButterworthQ[10][10] = {
    {0.7071067812},
    {1.306562965, 0.5411961001},
    {1.931851653, 0.7071067812, 0.5176380902},
    {2.562915448, 0.8999762231, 0.6013448869, 0.5097955791},
    {3.196226611, 1.101344632, 0.7071067812, 0.5611631188, 0.5062325629},
    {3.830648788, 1.306562965, 0.8213398159, 0.630236207, 0.5411961001, 0.5043144803},
    {4.465702135, 1.513871322, 0.93979296, 0.7071067812, 0.5905110548, 0.5297264863, 0.5031637883},
    {5.101148619, 1.722447098, 1.060677686, 0.7881546235, 0.6468217834, 0.5669440348, 0.5224986149, 0.5024192862},
    {5.736856623, 1.931851653, 1.183100792, 0.8717233978, 0.7071067812, 0.6103872944, 0.5516889595, 0.5176380902,
     0.5019099188},
    {6.372747422, 2.141828785, 1.306562965, 0.9569404277, 0.7698845216, 0.6575434999, 0.5864138483, 0.5411961001,
     0.5142075968, 0.5015460992},
};

constexpr double TwoPi = 6.283185307179586;
}

const char* GetFilterTypeIdentifier(FilterType type)
{
    return TextsOf(type).Identifier;
}
const char* GetFilterTypeDisplayName(FilterType type)
{
    return TextsOf(type).DisplayName;
}
const char* GetFilterTypeKey(FilterType type)
{
    return TextsOf(type).Key;
}
int GetFilterTypeSlope(FilterType type)
{
    return TextsOf(type).Slope;
}

YString GetFilterTypeName(FilterType type, int order, const YString& separator)
{
    const TypeTexts& texts = TextsOf(type);
    YString name(texts.DisplayName);
    if (texts.Slope == 0)
        return name;
    name += separator;
    name += "(";
    // Example: LowPass with order 2 gives "Low-pass", then the separator, then "(24 dB/oct)".
    name += YString::FromInteger(order * texts.Slope);
    name += " dB/oct)";
    return name;
}

double GetButterworthQ(int sections, int i)
{
    // Row sections - 1 holds exactly that many values, so i must stay below sections.
    if (sections < 1 || sections > 10 || i < 0 || i >= sections)
        return 0;
    return ButterworthQ[sections - 1][i];
}

void ThrowInvalidOrder()
{
    throw YException("Invalid filter order.", YErrorBadArgument);
}

template <typename T>
void Filter<T>::Set(FilterType type, T gain, T frequency, T sampleRate, T q)
{
    Type = type;
    Frequency = frequency;
    SampleRate = sampleRate;
    Q = q;
    // w is the frequency in radians per sample; at 1000 Hz and a 48000 Hz rate it is about 0.131.
    const T w = frequency * T(TwoPi) / sampleRate;
    const T d = T(AntiDenormal);
    switch (type)
    {
        case LowPass6:
        {
            // The one-pole types leave Cosine, Alpha and Gain as they were.
            ++Version;
            // p = e^-w is the pole; with the negated feedback the section computes y = (1 - p) x +
            // p y[-1], whose gain at 0 Hz is 1.
            const T p = std::exp(-w);
            B0 = 1 - p + d;
            B1 = 0;
            B2 = 0;
            NegA2 = 0;
            NegA1 = p + d;
            return;
        }
        case HighPass6:
        {
            ++Version;
            const T p = std::exp(-w);
            // B0 = e and B1 = -e put a zero at 0 Hz, and e = (1 + p) / 2 makes the gain at half
            // the sample rate 2e / (1 + p) = 1.
            const T e = (1 + p) / 2;
            B0 = e + d;
            B1 = d - e;
            B2 = 0;
            NegA2 = 0;
            NegA1 = p + d;
            return;
        }
        case AllPass6:
        {
            ++Version;
            const T p = std::exp(-w);
            // With B0 = p, B1 = -1 and feedback p, the magnitude is 1 at every frequency and only
            // the phase changes.
            B0 = p + d;
            B1 = d - 1;
            B2 = 0;
            NegA2 = 0;
            NegA1 = p + d;
            return;
        }
        default:
            Cosine = std::cos(w);
            Alpha = std::sin(w) / (2 * q);
            Gain = gain;
            // gain * 0.5 * 0.05 is gain / 40, so 6 dB gives A = 10^0.15, about 1.41.
            ComputeCoefficients(std::pow(T(10), gain * T(0.5) * T(0.05)));
    }
}

template <typename T>
void Filter<T>::ComputeCoefficients(T A)
{
    // Version is bumped before the switch, so it changes even when a one-pole or unknown type
    // throws.
    ++Version;
    const T c = Cosine;
    const T alpha = Alpha;
    T b0, b1, b2, a0, a1, a2;
    switch (Type)
    {
        // With A = 1 (gain 0 dB), b equals a and the peak section passes samples unchanged.
        case Peak:
            b0 = 1 + alpha * A;
            b1 = -2 * c;
            b2 = 1 - alpha * A;
            a0 = 1 + alpha / A;
            a1 = -2 * c;
            a2 = 1 - alpha / A;
            break;
        case LowShelf:
        {
            const T s = 2 * std::sqrt(A) * alpha;
            b0 = A * ((A + 1) - (A - 1) * c + s);
            b1 = 2 * A * ((A - 1) - (A + 1) * c);
            b2 = A * ((A + 1) - (A - 1) * c - s);
            a0 = (A + 1) + (A - 1) * c + s;
            a1 = -2 * ((A - 1) + (A + 1) * c);
            a2 = (A + 1) + (A - 1) * c - s;
            break;
        }
        case HighShelf:
        {
            const T s = 2 * std::sqrt(A) * alpha;
            b0 = A * ((A + 1) + (A - 1) * c + s);
            b1 = -2 * A * ((A - 1) + (A + 1) * c);
            b2 = A * ((A + 1) + (A - 1) * c - s);
            a0 = (A + 1) - (A - 1) * c + s;
            a1 = 2 * ((A - 1) - (A + 1) * c);
            a2 = (A + 1) - (A - 1) * c - s;
            break;
        }
        case LowPass:
            b0 = (1 - c) / 2;
            b1 = 1 - c;
            b2 = (1 - c) / 2;
            a0 = 1 + alpha;
            a1 = -2 * c;
            a2 = 1 - alpha;
            break;
        case HighPass:
            b0 = (1 + c) / 2;
            b1 = -(1 + c);
            b2 = (1 + c) / 2;
            a0 = 1 + alpha;
            a1 = -2 * c;
            a2 = 1 - alpha;
            break;
        case BandPass:
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            a0 = 1 + alpha;
            a1 = -2 * c;
            a2 = 1 - alpha;
            break;
        case Notch:
            b0 = 1;
            b1 = -2 * c;
            b2 = 1;
            a0 = 1 + alpha;
            a1 = -2 * c;
            a2 = 1 - alpha;
            break;
        case AllPass:
            b0 = 1 - alpha;
            b1 = -2 * c;
            b2 = 1 + alpha;
            a0 = 1 + alpha;
            a1 = -2 * c;
            a2 = 1 - alpha;
            break;
        default: throw YException("Invalid filter type.", YErrorBadArgument);
    }
    const T d = T(AntiDenormal);
    // Dividing by a0 normalises the section; the feedback pair is stored negated so that the
    // recursion adds it.
    B0 = b0 / a0 + d;
    B1 = b1 / a0 + d;
    B2 = b2 / a0 + d;
    NegA1 = d - a1 / a0;
    NegA2 = d - a2 / a0;
}

// Emits Filter<double>, which the header declares extern; any other element type would need its
// own instantiation here.
template struct Filter<double>;

void IIRState::SetFilter(const Filter<double>& section)
{
    // Only the version number is compared, so every design must increment it, as Set and
    // ComputeCoefficients both do.
    if (Loaded && Version == section.Version)
        return;
    // The taps take back the un-negated feedback values; the memory is left as it was, so a
    // retuned section continues from its current state.
    Biquad.Taps = {section.B0, section.B1, section.B2, -section.NegA1, -section.NegA2};
    Loaded = true;
    Version = section.Version;
}

void IIRState::Free()
{
    Loaded = false;
    // With Loaded false, the next SetFilter reloads the taps even at an unchanged version.
    Biquad.Memory = {};
}

void IIRState::DestroyArray(IIRState* states, int n)
{
    for (int i = n - 1; i >= 0; --i)
        states[i].Free();
}

void FilterBlock(const Filter<double>& section, IIRState& state, const float* src, float* dst, int n)
{
    FilterBlock(&section, 1, &state, src, dst, n);
}

void FilterBlock(const Filter<double>* sections, int count, IIRState* states, const float* src, float* dst, int n)
{
    constexpr int MaxSections = 16;
    // The table holds 16 pointers, so longer cascades run in groups of 16.
    YBiquadSection* table[MaxSections];
    for (int done = 0; done < count; done += MaxSections)
    {
        const int now = count - done < MaxSections ? count - done : MaxSections;
        for (int k = 0; k < now; ++k)
        {
            states[done + k].SetFilter(sections[done + k]);
            table[k] = &states[done + k].GetBiquad();
        }
        // Only the first group reads src; later groups continue on the output that earlier groups
        // wrote to dst.
        YBiquad::FilterCascade(table, now, AntiDenormalFloat, done == 0 ? src : dst, dst, n);
    }
    // With no sections the block is copied unchanged.
    if (count <= 0 && src != dst)
        for (int i = 0; i < n; ++i)
            dst[i] = src[i];
    // A sample that is not a finite number leaves every later memory value non-finite, and an
    // overflow of the single-precision output leaves a memory that keeps producing it: such memory
    // starts again from silence, and the block's non-finite samples become 0, so that the filter is
    // clean from the next block on and nothing non-finite goes further.
    float probe = 0; // stays 0 unless a sample is infinite or not a number
    // A finite sample times 0 is 0, while an infinite or NaN one gives NaN, and NaN keeps the sum
    // NaN; one bad sample anywhere makes probe differ from 0.
    for (int i = 0; i < n; ++i)
        probe += dst[i] * 0.0f;
    bool finite = probe == 0;
    for (int k = 0; k < count; ++k)
    {
        const YBiquadMemory& memory = states[k].GetBiquad().Memory;
        finite = finite && std::isfinite(memory.S1) && std::isfinite(memory.S2);
    }
    if (finite)
        return;
    // Every memory of the cascade is cleared, not only the non-finite ones.
    for (int k = 0; k < count; ++k)
        states[k].GetBiquad().Memory = {};
    // Finite samples of the block are kept; only the non-finite ones become 0.
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(dst[i]))
            dst[i] = 0;
}
}
