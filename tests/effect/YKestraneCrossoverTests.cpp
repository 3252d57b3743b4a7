// The bass/horn crossover: the two bands of the fourth-order Linkwitz–Riley split sum to a flat
// magnitude, the second-order form inverts its upper band, bad designs are refused.
#include "effect/filters/YKestraneCrossover.h"

#include "foundation/core/YException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace
{
constexpr double Rate = 48000;
constexpr int Length = 16384;

// Feeds a unit impulse through one band, using a fresh Channel so no state carries over between
// calls; 16384 is exactly 64 blocks of 256, so no partial block is left.
std::vector<float> BandImpulseResponse(YKestraneCrossover& crossover, int band)
{
    YKestraneCrossover::Channel channel;
    std::vector<float> impulse(Length, 0.0f), output(Length);
    impulse[0] = 1.0f;
    // In pieces, as the effect renders.
    for (int done = 0; done < Length; done += 256)
        crossover.ProcessBand(channel, band, impulse.data() + done, output.data() + done, 256);
    return output;
}

// Evaluates the Fourier transform of the truncated impulse response at one frequency, summing
// h[i]·e^(−j2πfi/Rate); a magnitude of 1 means unity gain there.
std::complex<double> Response(const std::vector<float>& h, double frequency)
{
    std::complex<double> sum = 0;
    for (size_t i = 0; i < h.size(); ++i)
        sum += double(h[i]) * std::polar(1.0, -2 * std::numbers::pi * frequency * double(i) / Rate);
    return sum;
}

TEST(Crossover, LinkwitzRileyBandsSumToAFlatMagnitude)
{
    YKestraneCrossover crossover;
    const double split = 800;
    // Two bands around one split; the form argument 1 is the one checked here as Linkwitz–Riley,
    // while 0 in the next test gives the second-order form.
    crossover.Design(2, &split, 1, Rate);
    const std::vector<float> low = BandImpulseResponse(crossover, 0);
    const std::vector<float> high = BandImpulseResponse(crossover, 1);
    for (double f : {50.0, 200.0, 800.0, 2000.0, 8000.0})
    {
        std::vector<float> sum(Length);
        for (int i = 0; i < Length; ++i)
            sum[size_t(i)] = low[size_t(i)] + high[size_t(i)];
        EXPECT_NEAR(std::abs(Response(sum, f)), 1.0, 1e-3) << f << " Hz";
    }
    // Each band is 6 dB down at the split and falls off outside its range.
    EXPECT_NEAR(std::abs(Response(low, split)), 0.5, 1e-3);
    EXPECT_NEAR(std::abs(Response(high, split)), 0.5, 1e-3);
    // 8000 Hz and 80 Hz are a decade either side of the split; 0.01 is −40 dB.
    EXPECT_LT(std::abs(Response(low, 8000)), 0.01);
    EXPECT_LT(std::abs(Response(high, 80)), 0.01);
}

TEST(Crossover, SecondOrderFormInvertsTheUpperBand)
{
    YKestraneCrossover crossover;
    const double split = 800;
    crossover.Design(2, &split, 0, Rate);
    const std::vector<float> high = BandImpulseResponse(crossover, 1);

    // Reference: a single high-pass section at the split with Q 0.5, run in place over its own
    // impulse.
    YAudioFilters::Filter<double> section;
    section.Set(YAudioFilters::HighPass, 0, split, Rate, 0.5);
    YAudioFilters::IIRState state;
    std::vector<float> expected(Length, 0.0f);
    expected[0] = 1.0f;
    YAudioFilters::FilterBlock(section, state, expected.data(), expected.data(), Length);
    // Only the first 64 samples are compared, each within gtest's four-ULP float tolerance,
    // against the negated reference.
    for (int i = 0; i < 64; ++i)
        EXPECT_FLOAT_EQ(high[size_t(i)], -expected[size_t(i)]) << i;
}

TEST(Crossover, OneBandCopiesTheInput)
{
    YKestraneCrossover crossover;
    // With one band no split frequencies are read, so null is passed.
    crossover.Design(1, nullptr, 1, Rate);
    YKestraneCrossover::Channel channel;
    std::vector<float> input = {1, -2, 3}, output(3);
    crossover.ProcessBand(channel, 0, input.data(), output.data(), 3);
    EXPECT_EQ(output, input);
}

TEST(Crossover, DesignsOutsideItsRoomAreRefused)
{
    YKestraneCrossover crossover;
    const double splits[2] = {400, 4000};
    // Three bands are refused even though two splits are supplied; forms 6 and −1 are outside the
    // accepted range.
    EXPECT_THROW(crossover.Design(3, splits, 1, Rate), YException);
    EXPECT_THROW(crossover.Design(0, splits, 1, Rate), YException);
    EXPECT_THROW(crossover.Design(2, splits, 6, Rate), YException);
    EXPECT_THROW(crossover.Design(2, splits, -1, Rate), YException);
}
}
