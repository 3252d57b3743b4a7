/*
 * Checks the biquad and one-pole designs of YAudioFilters against coefficients and responses
 * derived independently, then checks the filtering built on them. Helpers rebuild each cookbook
 * section from its analog prototype through the bilinear transform. Another helper evaluates a
 * designed section's frequency response after removing the anti-denormal offset that design adds
 * to the coefficients. Later tests drive Filter, FilterCascade and IIRState through FilterBlock
 * and compare the output with a long double difference equation, across block sizes, section by
 * section, and after non-finite input. The remaining tests pin the version counter, the type texts
 * and the Butterworth Q table.
 */
#include "dsp/filters/YAudioFilters.h"
#include "tests/dsp/SignalTestSupport.h"

#include "foundation/core/YException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

using namespace YAudioFilters;

namespace
{
using Complex = std::complex<long double>;
constexpr long double Pi = std::numbers::pi_v<long double>;

// The cookbook filters re-derived from their analog prototypes,
// H(s) = (n2 s^2 + n1 s + n0) / (d2 s^2 + d1 s + d0) with the corner at s = j, taken to the
// z plane by the bilinear transform s = (1 - 1/z) / (K (1 + 1/z)), K = tan(w0 / 2).
struct Analog
{
    // Coefficients of s^2, s and 1 in the numerator (n) and denominator (d) of the analog
    // prototype.
    long double n2, n1, n0, d2, d1, d0;
};

Analog PrototypeOf(FilterType type, long double gainDb, long double q)
{
    // A is the cookbook amplitude 10^(gainDb/40), so A*A is the linear gain: for 6 dB, A is about
    // 1.41 and A*A about 2.
    const long double A = std::pow(10.0L, gainDb / 40);
    // r is the shelf damping term sqrt(A)/q; for A = 1 and q = 0.7071 it is about 1.414.
    const long double r = std::sqrt(A) / q;
    switch (type)
    {
        // Numerator damping A/q over denominator damping 1/(A q) makes |H(j)| = A^2, the full gain
        // at the corner.
        case Peak: return {1, A / q, 1, 1, 1 / (A * q), 1};
        case LowShelf: return {A, A * r, A * A, A, r, 1};
        case HighShelf: return {A * A, A * r, A, 1, r, A};
        case LowPass: return {0, 0, 1, 1, 1 / q, 1};
        case HighPass: return {1, 0, 0, 1, 1 / q, 1};
        case BandPass: return {0, 1 / q, 0, 1, 1 / q, 1};
        case Notch: return {1, 0, 1, 1, 1 / q, 1};
        case AllPass: return {1, -1 / q, 1, 1, 1 / q, 1};
        // Types with no biquad prototype fail the running test and return a value-initialised
        // prototype.
        default: ADD_FAILURE() << "no prototype for type " << type; return {};
    }
}

struct Digital
{
    long double b0, b1, b2, a1, a2; // normalised by a0
};

// Substitutes s and multiplies through by K^2 (1 + 1/z)^2, so s^2 becomes (1 - 1/z)^2, s becomes K
// (1 - 1/z^2) and 1 becomes K^2 (1 + 1/z)^2. Their z^0, z^-1 and z^-2 terms give the three lines
// per polynomial, and dividing by a0 matches the normalisation Filter stores.
Digital Bilinear(const Analog& h, long double w0)
{
    const long double K = std::tan(w0 / 2), K2 = K * K;
    const long double b0 = h.n2 + h.n1 * K + h.n0 * K2;
    const long double b1 = 2 * (h.n0 * K2 - h.n2);
    const long double b2 = h.n2 - h.n1 * K + h.n0 * K2;
    const long double a0 = h.d2 + h.d1 * K + h.d0 * K2;
    const long double a1 = 2 * (h.d0 * K2 - h.d2);
    const long double a2 = h.d2 - h.d1 * K + h.d0 * K2;
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

// The response of a designed section at w (radians per sample), without the anti-denormal
// offsets.
Complex ResponseOf(const Filter<double>& f, long double w)
{
    // Set adds this offset to B0, B1 and B2 and stores NegA1 = d - a1 and NegA2 = d - a2, so
    // subtracting it recovers the designed values before evaluating at z = e^{jw}.
    const long double d = AntiDenormal;
    const Complex z1 = std::polar(1.0L, -w), z2 = z1 * z1;
    const Complex num = (f.B0 - d) + (f.B1 - d) * z1 + (f.B2 - d) * z2;
    // NegA1 - d is -a1, so this is 1 + a1 z^-1 + a2 z^-2.
    const Complex den = 1.0L - (f.NegA1 - d) * z1 - (f.NegA2 - d) * z2;
    return num / den;
}

long double Db(const Complex& h)
{
    return 20 * std::log10(std::abs(h));
}

// Every type that Set designs as a biquad; the one-pole types are tested separately.
const FilterType BiquadTypes[] = {Peak, LowShelf, HighShelf, LowPass, HighPass, BandPass, Notch, AllPass};

// Sweeps all eight biquad types over 3 rates, 5 frequencies, 5 Q values and 5 gains, 3000 designs,
// and compares each stored coefficient with the bilinear prototype.
TEST(YAudioFilters, BiquadsMatchTheBilinearTransformOfTheirPrototypes)
{
    const double rates[] = {44100, 48000, 96000};
    const double frequencies[] = {20, 100, 1000, 5000, 15000};
    const double qs[] = {0.3, 0.7071, 1, 4, 12};
    const double gains[] = {-18, -3, 0, 6, 24};
    for (FilterType type : BiquadTypes)
        for (double fs : rates)
            for (double f : frequencies)
                for (double q : qs)
                    for (double g : gains)
                    {
                        Filter<double> section;
                        section.Set(type, g, f, fs, q);
                        const long double w0 = 2 * Pi * f / fs;
                        const Digital e = Bilinear(PrototypeOf(type, g, q), w0);
                        const long double d = AntiDenormal;
                        // Used as 1e-11 times (1 + |coefficient|), so large coefficients are
                        // compared relatively and small ones absolutely.
                        const double tolerance = 1e-11;
                        SCOPED_TRACE(testing::Message() << GetFilterTypeIdentifier(type) << " fs " << fs << " f " << f
                                                        << " q " << q << " gain " << g);
                        EXPECT_NEAR(section.B0 - d, e.b0, tolerance * (1 + std::abs(e.b0)));
                        EXPECT_NEAR(section.B1 - d, e.b1, tolerance * (1 + std::abs(e.b1)));
                        EXPECT_NEAR(section.B2 - d, e.b2, tolerance * (1 + std::abs(e.b2)));
                        // The feedback coefficients are stored negated with the offset added, so d
                        // - NegA1 is the a1 of the transfer function.
                        EXPECT_NEAR(d - section.NegA1, e.a1, tolerance * (1 + std::abs(e.a1)));
                        EXPECT_NEAR(d - section.NegA2, e.a2, tolerance * (1 + std::abs(e.a2)));
                        EXPECT_EQ(section.Type, type);
                        EXPECT_EQ(section.Frequency, f);
                        EXPECT_EQ(section.SampleRate, fs);
                        EXPECT_EQ(section.Q, q);
                        EXPECT_EQ(section.Gain, g);
                        // Cosine and Alpha are the cookbook cos(w0) and sin(w0)/(2Q) in double
                        // precision.
                        EXPECT_DOUBLE_EQ(section.Cosine, std::cos(2 * std::numbers::pi * f / fs));
                        EXPECT_DOUBLE_EQ(section.Alpha, std::sin(2 * std::numbers::pi * f / fs) / (2 * q));
                    }
}

// Points of each response that the cookbook promises, in dB.
TEST(YAudioFilters, BiquadResponsesAtTheirCharacteristicFrequencies)
{
    // At 2 kHz and 48 kHz, w0 is pi/12.
    const double fs = 48000, f = 2000, q = 2.5, g = 9;
    const long double w0 = 2 * Pi * f / fs;
    auto at = [&](FilterType type, long double w)
    {
        Filter<double> s;
        s.Set(type, g, f, fs, q);
        return ResponseOf(s, w);
    };
    EXPECT_NEAR(Db(at(Peak, w0)), g, 1e-9);
    EXPECT_NEAR(Db(at(Peak, 0)), 0, 1e-9);
    EXPECT_NEAR(Db(at(LowShelf, 0)), g, 1e-9);
    EXPECT_NEAR(Db(at(LowShelf, Pi)), 0, 1e-9);
    // A shelf gives half its gain in dB at the corner, 4.5 dB here.
    EXPECT_NEAR(Db(at(LowShelf, w0)), g / 2, 1e-9);
    EXPECT_NEAR(Db(at(HighShelf, Pi)), g, 1e-9);
    EXPECT_NEAR(Db(at(HighShelf, 0)), 0, 1e-9);
    EXPECT_NEAR(Db(at(HighShelf, w0)), g / 2, 1e-9);
    // The analog low-pass at s = j is 1/(j/q), so the corner magnitude is exactly q, 2.5; the
    // bilinear transform keeps it at w0 because K = tan(w0/2) maps the corner there.
    EXPECT_NEAR(std::abs(at(LowPass, w0)), q, 1e-9);
    EXPECT_NEAR(Db(at(LowPass, 0)), 0, 1e-9);
    EXPECT_NEAR(std::abs(at(HighPass, w0)), q, 1e-9);
    EXPECT_NEAR(Db(at(HighPass, Pi)), 0, 1e-9);
    EXPECT_NEAR(Db(at(BandPass, w0)), 0, 1e-9);
    // The notch zeros lie on the unit circle at w0, so the magnitude there is zero up to rounding.
    EXPECT_LT(std::abs(at(Notch, w0)), 1e-9);
    for (long double w : {0.01L, w0, 1.0L, 3.0L})
        EXPECT_NEAR(std::abs(at(AllPass, w)), 1, 1e-9);
    // At its corner the all-pass prototype is (-j/q)/(j/q) = -1, a phase of pi.
    EXPECT_NEAR(std::abs(std::arg(at(AllPass, w0))), Pi, 1e-9);
}

TEST(YAudioFilters, OnePoleSections)
{
    for (double f : {10.0, 200.0, 3000.0, 15000.0})
    {
        const double fs = 44100;
        // p is the one-pole coefficient exp(-2 pi f / fs); for 3000 Hz at 44.1 kHz it is about
        // 0.652, giving a low-pass B0 of about 0.348.
        const double p = std::exp(-2 * std::numbers::pi * f / fs);
        const double d = AntiDenormal;
        Filter<double> lp, hp, ap;
        lp.Set(LowPass6, 5, f, fs, 3); // gain and Q mean nothing to one-pole sections
        hp.Set(HighPass6, 0, f, fs, 0.7);
        ap.Set(AllPass6, 0, f, fs, 0.7);
        EXPECT_DOUBLE_EQ(lp.B0, 1 - p + d);
        EXPECT_DOUBLE_EQ(lp.NegA1, p + d);
        EXPECT_EQ(lp.B1, 0);
        EXPECT_EQ(lp.B2, 0);
        EXPECT_EQ(lp.NegA2, 0);
        EXPECT_EQ(lp.Gain, 0); // not stored for one-pole sections
        // The high-pass puts (1+p)/2 on both taps with opposite signs, a zero at DC; at Nyquist
        // (1+p)/(1+p) gives 0 dB.
        EXPECT_DOUBLE_EQ(hp.B0, (1 + p) / 2 + d);
        EXPECT_DOUBLE_EQ(hp.B1, d - (1 + p) / 2);
        EXPECT_DOUBLE_EQ(ap.B0, p + d);
        EXPECT_DOUBLE_EQ(ap.B1, -0.999999999999999);
        // The low-pass at DC is (1-p)/(1-p), exactly 0 dB.
        EXPECT_NEAR(Db(ResponseOf(lp, 0)), 0, 1e-9);
        EXPECT_LT(std::abs(ResponseOf(hp, 0)), 1e-12);
        EXPECT_NEAR(Db(ResponseOf(hp, Pi)), 0, 1e-9);
        for (long double w : {0.0L, 0.3L, 2.0L, Pi})
            EXPECT_NEAR(std::abs(ResponseOf(ap, w)), 1, 1e-12);
    }
}

TEST(YAudioFilters, AntiDenormalOffsetIsTheSinglePrecisionValue)
{
    // Compared exactly, since every coefficient check in this file subtracts this constant.
    EXPECT_EQ(AntiDenormal, 1.0000000036274937e-15);
    Filter<double> s;
    s.Set(Notch, 0, 1000, 48000, 1);
    // The notch b0 is 1 before division by a0 = 1 + alpha, and the offset is added after that
    // division.
    EXPECT_DOUBLE_EQ(s.B0, 1 / (1 + s.Alpha) + AntiDenormal);
}

TEST(YAudioFilters, PeakAtZeroDecibelsIsFlat)
{
    Filter<double> s;
    s.Set(Peak, 0, 1234, 44100, 0.9);
    // At 0 dB A is 1 and numerator and denominator prototypes coincide, so b0 is 1 and b1, b2
    // equal a1, a2, giving magnitude one everywhere.
    EXPECT_DOUBLE_EQ(s.B0 - AntiDenormal, 1.0);
    EXPECT_DOUBLE_EQ(s.B1 - AntiDenormal, AntiDenormal - s.NegA1);
    EXPECT_DOUBLE_EQ(s.B2 - AntiDenormal, AntiDenormal - s.NegA2);
    for (long double w : {0.0L, 0.1L, 0.5L, 2.0L})
        EXPECT_NEAR(std::abs(ResponseOf(s, w)), 1, 1e-12);
}

TEST(YAudioFilters, ComputeCoefficientsWithAnOwnQ)
{
    // The equalizer sets cosine, alpha and type itself and supplies the amplitude.
    Filter<double> direct, byHand;
    direct.Set(LowShelf, 6, 300, 48000, 0.5);
    byHand.Type = LowShelf;
    byHand.Cosine = std::cos(2 * std::numbers::pi * 300 / 48000);
    byHand.Alpha = std::sin(2 * std::numbers::pi * 300 / 48000) / (2 * 0.5);
    // The argument is A = 10^(gain/40); bit equality with Set shows Set reaches the same cosine,
    // alpha and A in double and designs through this call.
    byHand.ComputeCoefficients(std::pow(10.0, 6.0 / 40));
    EXPECT_EQ(byHand.B0, direct.B0);
    EXPECT_EQ(byHand.B1, direct.B1);
    EXPECT_EQ(byHand.B2, direct.B2);
    EXPECT_EQ(byHand.NegA1, direct.NegA1);
    EXPECT_EQ(byHand.NegA2, direct.NegA2);
    // A single ComputeCoefficients call counts as one design.
    EXPECT_EQ(byHand.Version, 1);
}

TEST(YAudioFilters, ComputeCoefficientsRejectsOnePoleAndUnknownTypes)
{
    // 11 and -1 lie outside the enumeration; the one-pole types have no biquad formula in
    // ComputeCoefficients.
    for (int type : {int(LowPass6), int(HighPass6), int(AllPass6), 11, -1})
    {
        Filter<double> s;
        s.Type = FilterType(type);
        try
        {
            s.ComputeCoefficients(1);
            ADD_FAILURE() << "type " << type << " was accepted";
        }
        catch (const YException& e)
        {
            EXPECT_EQ(e.GetMessage(), "Invalid filter type.");
            EXPECT_EQ(e.GetCode(), 2);
        }
        EXPECT_EQ(s.Version, 1); // incremented before the check
    }
    Filter<double> unknown;
    // Set rejects a value outside the enumeration as well.
    EXPECT_THROW(unknown.Set(FilterType(42), 0, 100, 44100, 1), YException);
}

// Version rises on every design, even one that repeats the parameters and for one-pole types too;
// IIRState compares it to decide when to reload taps.
TEST(YAudioFilters, VersionCountsDesigns)
{
    Filter<double> s;
    EXPECT_EQ(s.Version, 0);
    s.Set(LowPass, 0, 500, 44100, 0.7);
    s.Set(LowPass, 0, 500, 44100, 0.7);
    EXPECT_EQ(s.Version, 2);
    s.Set(HighPass6, 0, 500, 44100, 0.7);
    EXPECT_EQ(s.Version, 3);
}

TEST(YAudioFilters, FilterTypeTexts)
{
    struct Row
    {
        FilterType type;
        const char* identifier;
        const char* display;
        const char* key;
        int slope;
    };
    // Slope is 12 for two-pole responses, 6 for one-pole ones and 0 for types without a roll-off;
    // one-pole types share the display name and key of their two-pole counterparts.
    const Row rows[] = {
        {Peak, "Peak", "Peak", "peak", 0},
        {LowShelf, "LowShelf", "Low-shelf", "lowshelf", 0},
        {HighShelf, "HighShelf", "High-shelf", "highshelf", 0},
        {LowPass, "LowPass", "Low-pass", "lowpass", 12},
        {HighPass, "HighPass", "High-pass", "highpass", 12},
        {LowPass6, "LowPass6", "Low-pass", "lowpass", 6},
        {HighPass6, "HighPass6", "High-pass", "highpass", 6},
        {BandPass, "BandPass", "Band-pass", "bandpass", 0},
        {Notch, "Notch", "Notch", "notch", 0},
        {AllPass, "AllPass", "All-pass", "allpass", 12},
        {AllPass6, "AllPass", "All-pass", "allpass", 6},
    };
    for (const Row& r : rows)
    {
        EXPECT_STREQ(GetFilterTypeIdentifier(r.type), r.identifier);
        EXPECT_STREQ(GetFilterTypeDisplayName(r.type), r.display);
        EXPECT_STREQ(GetFilterTypeKey(r.type), r.key);
        EXPECT_EQ(GetFilterTypeSlope(r.type), r.slope);
    }
    // Out-of-range types give an empty identifier and a slope of zero rather than failing.
    EXPECT_STREQ(GetFilterTypeIdentifier(FilterType(11)), "");
    EXPECT_EQ(GetFilterTypeSlope(FilterType(-3)), 0);
}

TEST(YAudioFilters, FilterTypeNames)
{
    // The name is the display name, the separator, then slope times count in dB/oct, omitted when
    // the slope is zero: HighPass6 with 2 gives 6 x 2 = 12, LowPass with 4 gives 12 x 4 = 48, Peak
    // stays bare.
    EXPECT_EQ(GetFilterTypeName(Peak, 3, " ").ToStdString(), "Peak");
    EXPECT_EQ(GetFilterTypeName(HighPass6, 2, " ").ToStdString(), "High-pass (12 dB/oct)");
    EXPECT_EQ(GetFilterTypeName(LowPass, 1, " ").ToStdString(), "Low-pass (12 dB/oct)");
    EXPECT_EQ(GetFilterTypeName(LowPass, 4, "<p><i>").ToStdString(), "Low-pass<p><i>(48 dB/oct)");
    EXPECT_EQ(GetFilterTypeName(AllPass6, 1, " ").ToStdString(), "All-pass (6 dB/oct)");
}

TEST(YAudioFilters, ButterworthTable)
{
    // Row k holds the k section Qs of a Butterworth of order 2k, 1/(2 sin((2i-1) pi/(4k))); for k
    // = 2 these are 1.306563 and 0.541196, the values the cascade below must take.
    for (int k = 1; k <= 10; ++k)
        for (int i = 1; i <= k; ++i)
            EXPECT_NEAR(GetButterworthQ(k, i - 1), 1 / (2 * std::sin((2 * i - 1) * std::numbers::pi / (4 * k))), 6e-10)
                << "row " << k << " entry " << i;
    // Row 0, an entry past the row's length, and row 11 all read as zero.
    EXPECT_EQ(GetButterworthQ(0, 0), 0);
    EXPECT_EQ(GetButterworthQ(3, 3), 0);
    EXPECT_EQ(GetButterworthQ(11, 0), 0);

    FilterCascade<5> cascade;
    // Order 4 here: two sections in a capacity of five, each with gain zero.
    cascade.SetButterworth(HighPass, 2, 1000, 44100);
    EXPECT_EQ(cascade.Count, 2);
    EXPECT_NEAR(cascade.Sections[0].Q, 1.306563, 1e-6);
    EXPECT_NEAR(cascade.Sections[1].Q, 0.541196, 1e-6);
    EXPECT_EQ(cascade.Sections[0].Type, HighPass);
    EXPECT_EQ(cascade.Sections[0].Gain, 0);
}

TEST(YAudioFilters, ButterworthCascadeResponse)
{
    // The bilinear Butterworth of order 2k: |H|^2 = 1 / (1 + (tan(w/2) / tan(wc/2))^(4k)).
    const double fs = 88200, fc = 20000;
    // Each k gives order 2k, up to 20 in ten sections; at fc the formula gives about -3.01 dB for
    // every k, and 44 kHz lies just below the 44.1 kHz Nyquist.
    for (int k = 1; k <= 10; ++k)
    {
        FilterCascade<10> cascade;
        cascade.SetButterworth(LowPass, k, fc, fs);
        for (double f : {100.0, 10000.0, 19000.0, 20000.0, 21000.0, 30000.0, 44000.0})
        {
            const long double w = 2 * Pi * f / fs;
            Complex h = 1;
            for (int i = 0; i < cascade.Count; ++i)
                h *= ResponseOf(cascade.Sections[i], w);
            const long double ratio = std::tan(w / 2) / std::tan(Pi * fc / fs);
            // Negated 10 log10 of 1 + ratio^(4k); the tolerance allows 1e-6 dB plus one part per
            // million of deep stop-band values.
            const long double expected = -10 * std::log10(1 + std::pow(ratio, 4.0L * k));
            EXPECT_NEAR(Db(h), expected, 1e-6 + 1e-6 * std::abs(expected)) << "k " << k << " f " << f;
        }
    }
}

TEST(YAudioFilters, ButterworthRejectsRowsOutsideTheCascade)
{
    FilterCascade<2> small;
    // A row larger than the capacity, row zero, and a row beyond the ten-row table all throw, and
    // the failed calls leave small with no sections.
    EXPECT_THROW(small.SetButterworth(LowPass, 3, 100, 44100), YException);
    EXPECT_THROW(small.SetButterworth(LowPass, 0, 100, 44100), YException);
    FilterCascade<12> large;
    EXPECT_THROW(large.SetButterworth(LowPass, 11, 100, 44100), YException);
    EXPECT_EQ(small.Count, 0);
}

// Direct form I in long double with the designed coefficients and the offset after the section.
std::vector<float> ReferenceFilter(const Filter<double>& f, const std::vector<float>& x)
{
    // Feedback adds NegA terms, matching how the taps are stored, with the coefficient offsets
    // left in; AntiDenormalFloat is added only to the float output, never to the fed-back v.
    std::vector<float> y(x.size());
    long double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const long double v = f.B0 * (long double)x[i] + f.B1 * x1 + f.B2 * x2 + f.NegA1 * y1 + f.NegA2 * y2;
        x2 = x1;
        x1 = x[i];
        y2 = y1;
        y1 = v;
        y[i] = float(v) + AntiDenormalFloat;
    }
    return y;
}

TEST(YAudioFilters, StateFiltersLikeTheDifferenceEquation)
{
    const std::vector<float> x = Noise(4000, 9);
    for (FilterType type :
         {Peak, LowShelf, HighShelf, LowPass, HighPass, LowPass6, HighPass6, BandPass, Notch, AllPass, AllPass6})
    {
        Filter<double> section;
        section.Set(type, 6, 3000, 48000, 1.5);
        IIRState state;
        std::vector<float> y(x.size());
        FilterBlock(section, state, x.data(), y.data(), int(x.size()));
        const std::vector<float> expected = ReferenceFilter(section, x);
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_NEAR(y[i], expected[i], 2e-6) << GetFilterTypeIdentifier(type) << " sample " << i;
    }
}

TEST(YAudioFilters, BlocksOfAnySizeEqualOneGo)
{
    const std::vector<float> x = Noise(9000, 4);
    FilterCascade<10> cascade;
    cascade.SetButterworth(LowPass, 10, 20000, 88200);
    Filter<double> peak;
    peak.Set(Peak, -12, 700, 44100, 8);

    // The reference runs the whole signal once through the ten-section Butterworth and then, in
    // place, through the peak.
    IIRState wholeStates[10], wholePeak;
    std::vector<float> once(x.size());
    FilterBlock(cascade, wholeStates, x.data(), once.data(), int(x.size()));
    FilterBlock(peak, wholePeak, once.data(), once.data(), int(x.size()));

    for (int chunk : {1, 7, 64, 4096})
    {
        IIRState states[10], peakState;
        std::vector<float> blocks = x;
        for (size_t start = 0; start < x.size(); start += size_t(chunk))
        {
            const int n = int(std::min<size_t>(size_t(chunk), x.size() - start));
            float* block = blocks.data() + start;
            FilterBlock(cascade, states, block, block, n);
            FilterBlock(peak, peakState, block, block, n);
        }
        // Bit equality: blocks of 1, 7, 64 or 4096 samples, each ending in a short final block for
        // 9000 samples, must not change any output.
        EXPECT_EQ(blocks, once) << "blocks of " << chunk;
    }
}

TEST(YAudioFilters, CascadeFiltersSectionAfterSection)
{
    const std::vector<float> x = Noise(3000, 5);
    FilterCascade<5> cascade;
    // Order 6 gives three sections, so Count is 3 of a capacity of five.
    cascade.SetButterworth(HighPass, 3, 150, 44100);
    IIRState fused[5], single[5];
    std::vector<float> a(x.size()), b = x;
    FilterBlock(cascade, fused, x.data(), a.data(), int(x.size()));
    for (int i = 0; i < cascade.Count; ++i)
        FilterBlock(cascade.Sections[i], single[i], b.data(), b.data(), int(x.size()));
    // The cascade form of FilterBlock is bit-identical to running each section alone over the
    // whole signal in turn.
    EXPECT_EQ(a, b);
}

TEST(YAudioFilters, StateReloadsTapsOnlyForANewVersion)
{
    Filter<double> section;
    section.Set(LowPass, 0, 1000, 44100, 0.7);
    IIRState state;
    // A fresh state is unloaded with version -1, below the version of any designed section.
    EXPECT_FALSE(state.IsLoaded());
    EXPECT_EQ(state.GetVersion(), -1);
    state.SetFilter(section);
    EXPECT_TRUE(state.IsLoaded());
    EXPECT_EQ(state.GetVersion(), 1);

    // Memory survives a reload of the taps.
    const std::vector<float> x = Noise(100, 6);
    std::vector<float> y(x.size());
    state.Process(x.data(), y.data(), int(x.size()));
    const YBiquadMemory before = state.GetBiquad().Memory;
    // Two redesigns take the version to 3; SetFilter sees only the final taps.
    section.Set(LowPass, 0, 2000, 44100, 0.7);
    section.Set(LowPass, 0, 3000, 44100, 0.7);
    state.SetFilter(section);
    EXPECT_EQ(state.GetVersion(), 3);
    EXPECT_EQ(state.GetBiquad().Memory.S1, before.S1);
    // The state keeps A1 with the transfer-function sign, the negation of NegA1.
    EXPECT_DOUBLE_EQ(state.GetBiquad().Taps.A1, -section.NegA1);

    // Taps changed behind the state's back are not reloaded while the version stands.
    state.GetBiquad().Taps.B0 = 42;
    state.SetFilter(section);
    EXPECT_EQ(state.GetBiquad().Taps.B0, 42);

    // After Free the same version loads again, from silence.
    state.Free();
    EXPECT_FALSE(state.IsLoaded());
    // Free keeps the version but clears memory and the loaded flag, and being unloaded is what
    // makes the next SetFilter copy taps again.
    EXPECT_EQ(state.GetVersion(), 3);
    EXPECT_EQ(state.GetBiquad().Memory.S1, 0);
    EXPECT_EQ(state.GetBiquad().Memory.S2, 0);
    state.SetFilter(section);
    EXPECT_DOUBLE_EQ(state.GetBiquad().Taps.B0, section.B0);
}

TEST(YAudioFilters, FreeOnAnUnusedStateAndDestroyArray)
{
    IIRState fresh;
    // Free is allowed on a state that never held a section.
    fresh.Free();
    EXPECT_FALSE(fresh.IsLoaded());

    Filter<double> section;
    section.Set(HighPass, 0, 50, 44100, 0.5);
    IIRState states[3];
    float sample = 1;
    for (IIRState& s : states)
        FilterBlock(section, s, &sample, &sample, 1);
    // Frees each of the given number of states in the array.
    IIRState::DestroyArray(states, 3);
    for (IIRState& s : states)
    {
        EXPECT_FALSE(s.IsLoaded());
        EXPECT_EQ(s.GetBiquad().Memory.S1, 0);
    }
}

TEST(YAudioFilters, SilenceCarriesTheOffsetInsteadOfDenormals)
{
    Filter<double> section;
    section.Set(LowPass, 0, 100, 44100, 0.7);
    IIRState state;
    std::vector<float> block(4096, 0.0f);
    // A single tiny impulse decays through a 100 Hz low-pass over 50 blocks; the check allows
    // exact zeros and normal values only, so the tail must never pass through the subnormal range.
    block[0] = 1e-30f;
    for (int i = 0; i < 50; ++i)
        FilterBlock(section, state, block.data(), block.data(), int(block.size()));
    for (float v : block)
        EXPECT_TRUE(v == 0 || std::fpclassify(v) == FP_NORMAL);
}

TEST(YAudioFilters, NonFiniteInputSilencesTheCascadeForTheNextBlock)
{
    // NaN, infinities, and finite samples whose output overflows single precision: the block
    // outputs finite values, and the next block is what a cascade started from silence outputs.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> overflow(60);
    for (size_t i = 0; i < overflow.size(); ++i)
        overflow[i] = float(3e38 * std::sin(2 * std::numbers::pi * 1000 * double(i) / 48000));
    // Three kinds of bad input: a NaN, a pair of infinities, and a 3e38 sine at 1 kHz that the 24
    // dB peak at the same frequency pushes past the float range.
    for (const std::vector<float>& bad : {std::vector<float>{nan}, std::vector<float>{inf, -inf}, overflow})
    {
        FilterCascade<4> cascade;
        cascade.SetButterworth(LowPass, 3, 8000, 48000);
        // SetButterworth with row 3 fills three sections; the fourth, a peak, is designed by hand
        // and counted by setting Count.
        cascade.Sections[3].Set(Peak, 24, 1000, 48000, 1);
        cascade.Count = 4;
        IIRState states[4], fresh[4];
        std::vector<float> block = Noise(256, 8);
        // The bad samples land at index 100 of the 256-sample noise block.
        std::copy(bad.begin(), bad.end(), block.begin() + 100);
        FilterBlock(cascade, states, block.data(), block.data(), 256);
        for (float v : block)
            ASSERT_TRUE(std::isfinite(v));
        const std::vector<float> next = Noise(256, 9);
        std::vector<float> after(256), expected(256);
        FilterBlock(cascade, states, next.data(), after.data(), 256);
        FilterBlock(cascade, fresh, next.data(), expected.data(), 256);
        // Bit equality with a fresh cascade shows the states were reset to silence after the bad
        // block, not merely kept finite.
        EXPECT_EQ(after, expected);
    }
}
}
