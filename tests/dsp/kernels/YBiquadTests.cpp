#include "dsp/kernels/YBiquad.h"
#include "dsp/kernels/YVectorOps.h"
#include "tests/dsp/SignalTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Direct form I in long double: the difference equation as written.
std::vector<double> Reference(const YBiquadTaps& t, const std::vector<float>& x)
{
    // Computes y = B0·x + B1·x1 + B2·x2 - A1·y1 - A2·y2 in long double, so A1 and A2 are stored
    // with the sign that is subtracted. The history starts at zero, so y[0] is simply B0·x[0].
    std::vector<double> y(x.size());
    long double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const long double v = t.B0 * (long double)x[i] + t.B1 * x1 + t.B2 * x2 - t.A1 * y1 - t.A2 * y2;
        x2 = x1;
        x1 = x[i];
        y2 = y1;
        y1 = v;
        y[i] = double(v);
    }
    return y;
}

// Taps are listed in the order B0, B1, B2, A1, A2. For the two near-unit-circle sections A1² <
// 4·A2, so the poles are complex with radius √A2: 0.9 for the high-pass and about 0.985 for the
// resonant peak.
const YBiquadTaps SomeSections[] = {
    {0.2, 0.4, 0.2, -0.6, 0.3},     // a low-pass
    {0.9, -1.8, 0.9, -1.79, 0.81},  // a high-pass close to the unit circle
    {0.5, 0.1, 0, -0.3, 0},         // first order
    {1.02, -1.9, 0.95, -1.9, 0.97}, // a resonant peak
};

TEST(YBiquad, SectionFollowsTheDifferenceEquation)
{
    const std::vector<float> x = Noise(2000, 1);
    for (const YBiquadTaps& taps : SomeSections)
    {
        YBiquadSection section{taps, {}};
        std::vector<float> y(x.size());
        YBiquad::Filter(section, x.data(), y.data(), int(x.size()));
        const std::vector<double> expected = Reference(taps, x);
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_NEAR(y[i], expected[i], 1e-5 * (1 + std::abs(expected[i]))) << i;
    }
}

// The split section keeps its memory across calls, so every block length must reproduce the single
// call exactly. Blocks of 4096 leave a tail of 904 samples out of 5000.
TEST(YBiquad, BlocksEqualOneGoAndInPlaceEqualsSeparate)
{
    const std::vector<float> x = Noise(5000, 2);
    for (int chunk : {1, 7, 64, 4096})
    {
        YBiquadSection whole{SomeSections[3], {}}, split{SomeSections[3], {}};
        std::vector<float> once(x.size()), blocks = x;
        YBiquad::Filter(whole, x.data(), once.data(), int(x.size()));
        for (size_t start = 0; start < x.size(); start += size_t(chunk))
        {
            // The last block is shorter than the others; for example, with chunk 7 the block
            // starting at 4998 has n = 2.
            const int n = int(std::min<size_t>(size_t(chunk), x.size() - start));
            YBiquad::Filter(split, blocks.data() + start, blocks.data() + start, n);
        }
        EXPECT_EQ(once, blocks) << "blocks of " << chunk;
    }
}

// The reference runs each section over the whole signal and then adds 1e-15 to every sample,
// including after the last section. FilterCascade must give the same output bit for bit for each
// block length, and the same S1 and S2 in every section.
TEST(YBiquad, CascadeEqualsSectionsInTurnWithTheOffset)
{
    const std::vector<float> x = Noise(3000, 3);
    const int count = 4;
    const float offset = 1e-15f;

    YBiquadSection oneByOne[count];
    std::vector<float> expected = x;
    for (int k = 0; k < count; ++k)
    {
        oneByOne[k].Taps = SomeSections[k];
        YBiquad::Filter(oneByOne[k], expected.data(), expected.data(), int(x.size()));
        YVectorOps::AddConst(offset, expected.data(), int(x.size()));
    }

    for (int chunk : {1, 7, 64, 4096})
    {
        // Fresh sections are built for each block length, so no state carries over from the
        // previous length.
        YBiquadSection fused[count];
        YBiquadSection* table[count];
        for (int k = 0; k < count; ++k)
        {
            fused[k].Taps = SomeSections[k];
            table[k] = &fused[k];
        }
        std::vector<float> y(x.size());
        for (size_t start = 0; start < x.size(); start += size_t(chunk))
        {
            const int n = int(std::min<size_t>(size_t(chunk), x.size() - start));
            YBiquad::FilterCascade(table, count, offset, x.data() + start, y.data() + start, n);
        }
        EXPECT_EQ(y, expected) << "blocks of " << chunk;
        for (int k = 0; k < count; ++k)
        {
            EXPECT_EQ(fused[k].Memory.S1, oneByOne[k].Memory.S1);
            EXPECT_EQ(fused[k].Memory.S2, oneByOne[k].Memory.S2);
        }
    }
}

// The output is filled with 1 first, so every sample has to be written to reach exact zero.
TEST(YBiquad, SilenceStaysSilentWithoutOffset)
{
    std::vector<float> zeros(100, 0.0f), y(100, 1.0f);
    YBiquadSection section{SomeSections[0], {}};
    YBiquadSection* table[1] = {&section};
    YBiquad::FilterCascade(table, 1, 0.0f, zeros.data(), y.data(), 100);
    EXPECT_EQ(y, zeros);
}
}
