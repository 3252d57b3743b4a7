#include "dsp/analysis/YLoudnessPrefilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace
{
// The magnitude in dB of one designed section at a frequency.
double SectionDb(const YAudioFilters::Filter<double>& f, double frequency, double rate)
{
    const std::complex<double> z1 = std::polar(1.0, -2 * std::numbers::pi * frequency / rate);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> h = (f.B0 + f.B1 * z1 + f.B2 * z2) / (1.0 - f.NegA1 * z1 - f.NegA2 * z2);
    return 20 * std::log10(std::abs(h));
}
} // namespace

TEST(YLoudnessPrefilter, SectionResponses)
{
    struct Case
    {
        double rate;
        int section;
        double frequency;
        double expectedDb;
        double tolerance;
    };
    const Case cases[] = {
        // The high pass: -6.02 dB (its Q of 0.5) at the corner, a flat 0 dB pass band.
        {48000, 1, 38.05, -6.0206, 0.001},
        {48000, 1, 1000, -0.0125, 0.001},
        {48000, 1, 10000, 0, 0.001},
        {44100, 1, 5000, 0, 0.001},
        {96000, 1, 38.05, -6.0206, 0.001},
        // The shelf: half its gain at its corner, its full +4 dB well above it, flat at the bottom.
        {48000, 0, 1501.5, 2, 0.01},
        {48000, 0, 20, 0, 0.001},
        {96000, 0, 30000, 4, 0.05},
    };
    for (const Case& c : cases)
    {
        YLoudnessPrefilter filters;
        SetLoudnessPrefilter(filters, c.rate);
        ASSERT_EQ(filters.Count, 2);
        EXPECT_NEAR(SectionDb(filters.Sections[c.section], c.frequency, c.rate), c.expectedDb, c.tolerance)
            << "section " << c.section << " at " << c.frequency << " Hz, rate " << c.rate;
    }
}

TEST(YLoudnessPrefilter, MatchesTheStandardsTabledFilterAt48kHz)
{
    // The K-weighting of ITU-R BS.1770 as tabled for 48 kHz; its high pass carries a pass-band
    // lift of 0.043 dB that the designed section leaves out.
    const double b1[] = {1.53512485958697, -2.69169618940638, 1.19839281085285};
    const double a1[] = {-1.69065929318241, 0.73248077421585};
    const double b2[] = {1, -2, 1};
    const double a2[] = {-1.99004745483398, 0.99007225036621};
    const double lift = 20 * std::log10(4 / (1 - a2[0] + a2[1]));
    const auto tabled = [&](double frequency)
    {
        const std::complex<double> z1 = std::polar(1.0, -2 * std::numbers::pi * frequency / 48000);
        const std::complex<double> z2 = z1 * z1;
        const auto h1 = (b1[0] + b1[1] * z1 + b1[2] * z2) / (1.0 + a1[0] * z1 + a1[1] * z2);
        const auto h2 = (b2[0] + b2[1] * z1 + b2[2] * z2) / (1.0 + a2[0] * z1 + a2[1] * z2);
        return 20 * std::log10(std::abs(h1 * h2));
    };
    YLoudnessPrefilter filters;
    SetLoudnessPrefilter(filters, 48000);
    for (double f : {20.0, 38.05, 100.0, 500.0, 997.0, 1501.5, 4000.0, 10000.0, 20000.0})
    {
        const double designed = SectionDb(filters.Sections[0], f, 48000) + SectionDb(filters.Sections[1], f, 48000);
        EXPECT_NEAR(designed, tabled(f) - lift, 0.03) << f << " Hz";
    }
}
