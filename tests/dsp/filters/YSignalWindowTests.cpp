/*
 * Tests YSignalWindow: Generate(length, type) fills the values and records the length, type, sum
 * and energy. SetAttenuation beforehand sets the Kaiser shape through KaiserBeta and BesselI0. The
 * tests compare every type with its closed form and Kaiser with the standard library's Bessel
 * function. They also cover lengths 0 and 1, unknown types, a Hann window made again after other
 * lengths and after another type, and the defaults of a new object.
 */
#include "dsp/filters/YSignalWindow.h"

#include "foundation/core/YException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
// Attenuation is set before Generate because only then can the Kaiser window use it. The helper
// also checks that length and type were recorded, then copies the values out.
std::vector<float> Window(int length, int type, double attenuation = 170)
{
    YSignalWindow w;
    w.SetAttenuation(attenuation);
    w.Generate(length, type);
    EXPECT_EQ(w.GetLength(), length);
    EXPECT_EQ(w.GetType(), type);
    return std::vector<float>(w.GetValues(), w.GetValues() + length);
}

void ExpectValues(const std::vector<float>& actual, const std::vector<double>& expected, double tolerance)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "index " << i;
}

TEST(YSignalWindow, RectangularWithSumAndEnergy)
{
    YSignalWindow w;
    w.Generate(9, YSignalWindowRectangular);
    // Tolerance 0: a rectangular window must be exactly 1, and its sum and energy exactly the
    // length.
    ExpectValues(std::vector<float>(w.GetValues(), w.GetValues() + 9), std::vector<double>(9, 1.0), 0);
    EXPECT_EQ(w.GetSum(), 9.0f);
    EXPECT_EQ(w.GetEnergy(), 9.0f);
}

TEST(YSignalWindow, KnownValues)
{
    // Hamming is 0.53836 − 0.46164 cos(2πi/(L−1)). For L = 5, i = 0 gives 0.07672 and i = 1
    // (cos(π/2) = 0) gives 0.53836.
    ExpectValues(Window(5, YSignalWindowHamming), {0.07672, 0.53836, 1, 0.53836, 0.07672}, 1e-6);
    ExpectValues(Window(3, YSignalWindowSine), {0, 1, 0}, 1e-7);
    const double end = std::exp(-0.5 / 0.16);
    // The Gaussian has a deviation of 0.4 of the half length. For L = 5 the centre is 2, so i = 0
    // gives r = −2/0.8 = −2.5 and exp(−0.5·6.25) = exp(−0.5/0.16). i = 1 gives r = −1.25, hence
    // exp(−0.5/0.64).
    ExpectValues(Window(5, YSignalWindowGaussian), {end, std::exp(-0.5 / 0.64), 1, std::exp(-0.5 / 0.64), end}, 1e-7);
    EXPECT_NEAR(end, 0.0439, 1e-4);
    ExpectValues(Window(5, YSignalWindowHann), {0, 0.5, 1, 0.5, 0}, 1e-7);
    // 0.34 at a quarter of the span is 0.42 − 0.5·cos(π/2) + 0.08·cos(π). These are the classic
    // Blackman coefficients.
    ExpectValues(Window(5, YSignalWindowBlackman), {0, 0.34, 1, 0.34, 0}, 1e-7);
    ExpectValues(Window(5, YSignalWindowBartlett), {0, 0.5, 1, 0.5, 0}, 1e-7);
    const double s = std::sin(1.0), h = std::sin(0.5) / 0.5;
    // Sinc runs x from −1 to 1, so the ends are sin(1)/1. For L = 5, i = 1 is x = −0.5, giving
    // sin(0.5)/0.5.
    ExpectValues(Window(5, YSignalWindowSinc), {s, h, 1, h, s}, 1e-7);
}

TEST(YSignalWindow, ShapesFollowTheirFormulas)
{
    const double pi = std::numbers::pi;
    for (int length : {2, 16, 101, 1024})
    {
        const double last = length - 1;
        const std::vector<float> hamming = Window(length, YSignalWindowHamming);
        const std::vector<float> sine = Window(length, YSignalWindowSine);
        const std::vector<float> sinc = Window(length, YSignalWindowSinc);
        const std::vector<float> gauss = Window(length, YSignalWindowGaussian);
        for (int i = 0; i < length; ++i)
        {
            // These symmetric shapes divide by L − 1. For L = 2 the two samples are the two ends,
            // e.g. Hamming 0.07672 twice.
            EXPECT_NEAR(hamming[i], 0.53836 - 0.46164 * std::cos(2 * pi * i / last), 1e-6);
            EXPECT_NEAR(sine[i], std::sin(pi * i / last), 1e-6);
            const double x = 2 * i / last - 1;
            // For odd lengths the middle sample has x = 0, where sin(x)/x is replaced by 1.
            EXPECT_NEAR(sinc[i], std::fabs(x) < 1e-20 ? 1 : std::sin(x) / x, 1e-6);
            const double c = last / 2, r = (i - c) / (0.4 * c);
            EXPECT_NEAR(gauss[i], std::exp(-0.5 * r * r), 1e-6);
        }
    }
}

TEST(YSignalWindow, KaiserAgainstTheLibraryBesselFunction)
{
    // 17.77526 equals 0.1102·(170 − 8.7), the same form as the 60 dB check (0.1102·51.3). Below 20
    // dB beta is 0.
    EXPECT_NEAR(YSignalWindow::KaiserBeta(170), 17.77526, 1e-5);
    EXPECT_EQ(YSignalWindow::KaiserBeta(19.9), 0);
    EXPECT_NEAR(YSignalWindow::KaiserBeta(60), 0.1102 * 51.3, 1e-12);
    for (double x : {0.0, 0.5, 3.0, 10.0, 17.77526})
        EXPECT_NEAR(YSignalWindow::BesselI0(x) / std::cyl_bessel_i(0.0, x), 1, 1e-8) << x;

    for (double attenuation : {170.0, 60.0})
        for (int length : {8, 513, 2049})
        {
            const std::vector<float> w = Window(length, YSignalWindowKaiser, attenuation);
            const double beta = YSignalWindow::KaiserBeta(attenuation);
            for (int i = 0; i < length; ++i)
            {
                // Kaiser is checked in its periodic form. r divides by L, not L − 1, so i = 0 is r
                // = −1 and the last sample stops one step short of +1.
                const double r = 2 * (i - length / 2.0) / length;
                const double expected =
                    std::cyl_bessel_i(0.0, beta * std::sqrt(1 - r * r)) / std::cyl_bessel_i(0.0, beta);
                // The Kaiser ends are very small at high beta, so the tolerance is mostly
                // relative, with a tiny absolute floor.
                ASSERT_NEAR(w[i], expected, 1e-6 * expected + 1e-12) << "length " << length << " index " << i;
            }
        }
    // Below 20 dB the Kaiser window is flat.
    ExpectValues(Window(4, YSignalWindowKaiser, 10), {1, 1, 1, 1}, 1e-7);
}

TEST(YSignalWindow, SumAndEnergyOfAHannWindow)
{
    YSignalWindow w;
    w.Generate(1000, YSignalWindowHann);
    // The cos terms cancel over the 999 steps of 2π/999, and the 1000th sample is 0. That leaves
    // 999·0.5 for the sum and 999·0.375 for the energy, since the mean of (0.5 − 0.5 cos)² is 0.25
    // + 0.125.
    EXPECT_NEAR(w.GetSum(), 999 * 0.5, 1e-2); // sum of 0.5 - 0.5 cos over the periodic part
    EXPECT_NEAR(w.GetEnergy(), 999 * 0.375, 1e-2);
}

// Hann windows made again at a length the process made before (and at more lengths than it
// keeps) hold the formula's values to the bit, with their sum and energy.
TEST(YSignalWindow, HannWindowsMadeAgainHoldTheFormulasValues)
{
    // Lengths repeat (1000 three times, 4096 and 64 twice) with other lengths between them, so
    // later windows follow earlier ones in the same process.
    for (int length : {1000, 4096, 2, 1000, 3, 64, 65, 4096, 7, 9, 11, 1000, 64})
    {
        YSignalWindow w;
        w.Generate(length, YSignalWindowHann);
        const double step = 2.0 * std::numbers::pi / double(length - 1);
        for (int i = 0; i < length; ++i)
            ASSERT_EQ(w.GetValues()[i], 1.0f * float(0.5 - 0.5 * std::cos(step * i)))
                << "length " << length << ", value " << i;
        YSignalWindow fresh;
        // Making a Hamming window first must leave nothing behind: the Hann sum and energy equal
        // those of a window made only as Hann.
        fresh.Generate(length, YSignalWindowHamming);
        fresh.Generate(length, YSignalWindowHann);
        EXPECT_EQ(fresh.GetSum(), w.GetSum()) << "length " << length;
        EXPECT_EQ(fresh.GetEnergy(), w.GetEnergy()) << "length " << length;
    }
}

TEST(YSignalWindow, ShortWindows)
{
    // Types 0 to 8 are the accepted ones. At length 1 each gives exactly 1, although L − 1 = 0 in
    // the symmetric formulas.
    for (int type = 0; type <= 8; ++type)
    {
        YSignalWindow w;
        w.Generate(1, type);
        EXPECT_EQ(w.GetValues()[0], 1.0f) << "type " << type;
        EXPECT_EQ(w.GetSum(), 1.0f);
        // Length 0 leaves sum and energy at 0.
        w.Generate(0, type);
        EXPECT_EQ(w.GetLength(), 0);
        EXPECT_EQ(w.GetSum(), 0.0f);
        EXPECT_EQ(w.GetEnergy(), 0.0f);
    }
}

TEST(YSignalWindow, UnknownTypeThrowsAfterResizing)
{
    // 9 is the first value past the accepted range; −1 and 100 are also rejected.
    for (int type : {9, -1, 100})
    {
        YSignalWindow w;
        try
        {
            w.Generate(7, type);
            ADD_FAILURE() << "type " << type << " was accepted";
        }
        catch (const YException& e)
        {
            EXPECT_EQ(e.GetMessage(), "Unknown signal window type.");
        }
        // The length is already 7 when the exception is thrown.
        EXPECT_EQ(w.GetLength(), 7);
    }
}

TEST(YSignalWindow, DefaultsOfANewWindow)
{
    YSignalWindow w;
    // A new window is Hann, empty, and has 170 dB attenuation.
    EXPECT_EQ(w.GetType(), YSignalWindowHann);
    EXPECT_EQ(w.GetLength(), 0);
    EXPECT_EQ(w.GetAttenuation(), 170);
}
}
