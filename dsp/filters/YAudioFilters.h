// The recursive filters of the system: the filter-type vocabulary, one designed section (biquad
// or one-pole), a Butterworth cascade of sections and the per-channel state that runs a section
// over blocks of samples. Sections are designed by their owner (main thread or processing
// set-up); the audio code hands a section to its state, which reloads its taps only when the
// section's coefficient version changed. Nothing here locks: design and processing of a section
// happen under its owner's lock.
#pragma once

#include "dsp/kernels/YBiquad.h"
#include "foundation/text/YString.h"

#include <cstdint>

namespace YAudioFilters
{
enum FilterType : std::int32_t
{
    Peak = 0,
    LowShelf = 1,
    HighShelf = 2,
    LowPass = 3,
    HighPass = 4,
    LowPass6 = 5,
    HighPass6 = 6,
    BandPass = 7,
    Notch = 8,
    AllPass = 9,
    AllPass6 = 10,
};

constexpr int FilterTypeCount = 11;

// The texts of a type ("LowShelf", "Low-shelf", "lowshelf") and its slope in dB per octave of one
// order (0: no slope is shown). A type outside the table gives empty texts and slope 0.
const char* GetFilterTypeIdentifier(FilterType type);
const char* GetFilterTypeDisplayName(FilterType type);
const char* GetFilterTypeKey(FilterType type);
int GetFilterTypeSlope(FilterType type);

// The display name, followed for a sloped type by separator and "(<order x slope> dB/oct)".
YString GetFilterTypeName(FilterType type, int order, const YString& separator);

// The single-precision 1e-15 widened to double: added to every designed coefficient and, in
// single precision, to every filtered sample so that silence never decays into denormals.
constexpr double AntiDenormal = double(1e-15f);
constexpr float AntiDenormalFloat = 1e-15f;

// One section. Biquads keep cosine, alpha and gain; the coefficients are normalised by a0 and
// the two feedback coefficients are stored negated. A new section passes samples unchanged.
template <typename T>
struct Filter
{
    T Cosine = 1;             // cos(2 pi frequency / sample rate)
    T Alpha = 0;              // sin(2 pi frequency / sample rate) / (2 Q)
    std::int32_t Version = 0; // incremented by every design
    FilterType Type = Peak;
    T Gain = 0;       // dB
    T Frequency = 0;  // Hz
    T SampleRate = 0; // Hz
    T Q = 0;
    T B0 = 1, B2 = 0, NegA2 = 0, B1 = 0, NegA1 = 0;

    // Designs the section; biquads go through ComputeCoefficients with A = 10^(gain / 40).
    void Set(FilterType type, T gain, T frequency, T sampleRate, T q);
    // The biquad coefficients from the stored type, cosine and alpha and the linear amplitude;
    // throws "Invalid filter type." (code 2) for a one-pole or unknown type after incrementing the
    // version.
    void ComputeCoefficients(T amplitude);
};

extern template struct Filter<double>;

// Q of section i (0-based) of the Butterworth response of order 2 x sections, for 1 .. 10
// sections; 0 outside the table.
double GetButterworthQ(int sections, int i);

// Up to N sections designed together; Count sections are in use.
template <int N>
struct FilterCascade
{
    Filter<double> Sections[N];
    std::int32_t Count = 0;

    // Row k of the Butterworth table: k sections of the type at one frequency, gain 0, giving a
    // response of order 2k; throws "Invalid filter order." (code 2) for k outside 1 .. min(10, N).
    void SetButterworth(FilterType type, int k, double frequency, double sampleRate);
};

// Throws "Invalid filter order." (code 2); shared by the cascade sizes.
[[noreturn]] void ThrowInvalidOrder();

template <int N>
void FilterCascade<N>::SetButterworth(FilterType type, int k, double frequency, double sampleRate)
{
    if (k < 1 || k > N || k > 10)
        ThrowInvalidOrder();
    for (int i = 0; i < k; ++i)
        Sections[i].Set(type, 0.0, frequency, sampleRate, GetButterworthQ(k, i));
    Count = k;
}

// The processing state of one section: the taps last loaded and the filter's memory, carried
// from block to block. Owned by the channel it filters; not shared between threads.
class IIRState
{
public:
    IIRState() = default;
    ~IIRState() { Free(); }

    // Loads the section's taps unless they are loaded already at the section's version. Reloading
    // keeps the memory; the first load after construction or Free starts from silence.
    void SetFilter(const Filter<double>& section);
    // Unloads the taps and silences the memory; the version is kept.
    void Free();
    // Frees states[n-1] down to states[0].
    static void DestroyArray(IIRState* states, int n);

    // Filters n samples from src to dst (in place allowed) with the loaded taps.
    void Process(const float* src, float* dst, int n) { YBiquad::Filter(Biquad, src, dst, n); }

    bool IsLoaded() const { return Loaded; }
    std::int32_t GetVersion() const { return Version; }
    YBiquadSection& GetBiquad() { return Biquad; }

private:
    std::int32_t Version = -1; // the section version last loaded; -1 = none
    bool Loaded = false;
    YBiquadSection Biquad;
};

// One section over a block, the convention of every caller: load the section, filter from src to
// dst (in place allowed), add the anti-denormal offset to every sample.
void FilterBlock(const Filter<double>& section, IIRState& state, const float* src, float* dst, int n);

// Count sections over a block with states[0 .. Count-1]: the first from src to dst, the others in
// place on dst, each followed by the anti-denormal offset. A block that turns a memory
// non-finite (an input that is not a finite number, an overflow) silences every memory of the
// cascade and outputs 0 for its non-finite samples.
void FilterBlock(const Filter<double>* sections, int count, IIRState* states, const float* src, float* dst, int n);

template <int N>
void FilterBlock(const FilterCascade<N>& cascade, IIRState* states, const float* src, float* dst, int n)
{
    FilterBlock(cascade.Sections, cascade.Count, states, src, dst, n);
}
}
