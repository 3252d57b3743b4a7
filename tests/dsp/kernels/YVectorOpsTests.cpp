/*
 * Checks YVectorOps routines in float and double against plain scalar expressions: element-wise
 * arithmetic in separate-output and accumulate-in-place forms, single and multichannel gain ramps,
 * copy, move, set and zero, reductions, sine, cosine and integer conversion, window tapers, and
 * the Perm product. Most checks use exact equality, so each element must be rounded exactly as the
 * single scalar operation written beside it. Lengths are chosen so that the extremes and changed
 * elements land in every lane and in the tail after the full chunks.
 */
#include "dsp/kernels/YVectorOps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
TEST(YVectorOps, ElementWiseArithmetic)
{
    // Seven elements, so a loop working in groups of four or eight is left with a remainder.
    const std::vector<float> a = {1, -2, 3, -4, 5, 6, 7};
    const std::vector<float> b = {0.5f, 2, -1, 4, 0, -3, 2};
    const int n = int(a.size());
    std::vector<float> d(a.size());

    YVectorOps::Add(a.data(), b.data(), d.data(), n);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(d[i], a[i] + b[i]);
    YVectorOps::Sub(a.data(), b.data(), d.data(), n);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(d[i], a[i] - b[i]);
    YVectorOps::Mul(a.data(), b.data(), d.data(), n);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(d[i], a[i] * b[i]);

    // In the two-pointer forms the second array is both input and output. Adding b and then
    // subtracting b brings back a exactly, because these values are exactly representable.
    d = a;
    YVectorOps::Add(b.data(), d.data(), n);
    YVectorOps::Sub(b.data(), d.data(), n);
    EXPECT_EQ(d, a);
    YVectorOps::Mul(b.data(), d.data(), n);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(d[i], a[i] * b[i]);

    d = a;
    YVectorOps::AddConst(1.5f, d.data(), n);
    YVectorOps::MulConst(2.0f, d.data(), n);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(d[i], (a[i] + 1.5f) * 2.0f);
    // The three-pointer MulConst writes a × -3 to d and does not read what d held before.
    YVectorOps::MulConst(a.data(), -3.0f, d.data(), n);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(d[i], a[i] * -3.0f);

    d = a;
    // AddProduct adds a·b to d, and AddProductConst adds a·0.25 to d; both keep what d held.
    YVectorOps::AddProduct(a.data(), b.data(), d.data(), n);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(d[i], a[i] + a[i] * b[i]);
    d = b;
    YVectorOps::AddProductConst(a.data(), 0.25f, d.data(), n);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(d[i], b[i] + a[i] * 0.25f);

    YVectorOps::Sqr(a.data(), d.data(), n);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(d[i], a[i] * a[i]);
    YVectorOps::Abs(a.data(), d.data(), n);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(d[i], std::fabs(a[i]));
    std::vector<float> roots(a.size());
    // The square roots are taken of the absolute values, because a has negative entries.
    // EXPECT_FLOAT_EQ allows a few ulps instead of exact equality.
    YVectorOps::Sqrt(d.data(), roots.data(), n);
    for (int i = 0; i < n; ++i)
        EXPECT_FLOAT_EQ(roots[i], std::sqrt(std::fabs(a[i])));
}

// A gain ramp gives each element exactly the gain a scalar loop gives it, from its own index, in
// the vector chunks and in the tail after them, from any first index.
TEST(YVectorOps, GainRampMatchesTheScalarFormula)
{
    // n runs from 0 up to values around 8 and 32, and the first index goes up to 4093. The gain is
    // start + step·(first + i) in float; for example first = 5 and i = 0 give 0.7071 - 0.00615 =
    // 0.70095. Element n is a guard that must stay as it was.
    for (const int n : {0, 1, 7, 8, 9, 32, 37})
        for (const int first : {0, 5, 4093})
        {
            std::vector<float> d(size_t(n) + 1);
            for (int i = 0; i <= n; ++i)
                d[size_t(i)] = float(std::sin(0.3 * i)) * 0.8f;
            const std::vector<float> before = d;
            const float start = 0.7071f, step = -0.00123f;
            YVectorOps::MulRamp(start, step, first, d.data(), n);
            for (int i = 0; i < n; ++i)
            {
                const float gain = start + step * float(first + i);
                ASSERT_EQ(d[size_t(i)], before[size_t(i)] * gain) << n << ", " << first << ", " << i;
            }
            EXPECT_EQ(d[size_t(n)], before[size_t(n)]) << "the element after the ramp stays";
        }
}

// A ramp into several channels gives each channel exactly what the ramp into it alone gives, from
// the offset on; a null channel is skipped and the frames around the ramp stay. The pair form
// gives two channels the same.
TEST(YVectorOps, GainRampIntoChannelsMatchesTheRampIntoEach)
{
    for (const int count : {1, 2, 3})
        for (const int n : {0, 1, 7, 8, 9, 12, 13, 32, 37})
            for (const int offset : {0, 3})
            {
                // One guard frame after the ramp, plus offset frames before it, so the whole
                // vector comparison also covers the frames around the ramp.
                const int length = offset + n + 1;
                std::vector<std::vector<float>> data(static_cast<size_t>(count)), expected(static_cast<size_t>(count));
                float* channels[3] = {};
                for (int c = 0; c < count; ++c)
                {
                    data[size_t(c)].resize(size_t(length));
                    for (int i = 0; i < length; ++i)
                        data[size_t(c)][size_t(i)] = float(std::sin(0.3 * i + c)) * 0.8f;
                    expected[size_t(c)] = data[size_t(c)];
                    // The expected result ramps from index 0 at the offset. The channel form uses
                    // offset only as a frame position, not as the start of the gain.
                    YVectorOps::MulRamp(0.7071f, -0.00123f, 0, expected[size_t(c)].data() + offset, n);
                    channels[c] = data[size_t(c)].data();
                }
                // A missing second channel: the others are ramped, it is not touched.
                if (count == 3)
                    channels[1] = nullptr;
                if (count == 2)
                {
                    // The pair form runs on a copy before the channel form changes data, so both
                    // are compared with the same expected vectors.
                    std::vector<std::vector<float>> paired = data;
                    YVectorOps::MulRampPair(0.7071f, -0.00123f, paired[0].data() + offset, paired[1].data() + offset,
                                            n);
                    EXPECT_EQ(paired, expected) << "pair, " << n << ", " << offset;
                }
                YVectorOps::MulRamp(0.7071f, -0.00123f, channels, count, offset, n);
                for (int c = 0; c < count; ++c)
                    if (channels[c] != nullptr)
                    {
                        EXPECT_EQ(data[size_t(c)], expected[size_t(c)]) << count << ", " << n << ", " << offset;
                    }
            }
}

TEST(YVectorOps, DoublePrecisionForms)
{
    std::vector<double> a = {1, 2, 3}, b = {4, 5, 6};
    // Add(a, b) adds a into b: {5, 7, 9}. After Mul, b is {5, 14, 27}. Adding 1 and halving gives
    // {3, 7.5, 14}, whose sum is 24.5 and whose dot product with a is 60.
    YVectorOps::Add(a.data(), b.data(), 3);
    EXPECT_EQ(b, (std::vector<double>{5, 7, 9}));
    YVectorOps::Mul(a.data(), b.data(), 3);
    EXPECT_EQ(b, (std::vector<double>{5, 14, 27}));
    YVectorOps::AddConst(1.0, b.data(), 3);
    YVectorOps::MulConst(0.5, b.data(), 3);
    EXPECT_EQ(b, (std::vector<double>{3, 7.5, 14}));
    EXPECT_EQ(YVectorOps::Sum(b.data(), 3), 24.5);
    EXPECT_EQ(YVectorOps::Dot(a.data(), b.data(), 3), 3 + 15 + 42);
    YVectorOps::Set(2.5, b.data(), 3);
    EXPECT_EQ(b, (std::vector<double>{2.5, 2.5, 2.5}));
    // Only the first two elements are cleared.
    YVectorOps::Zero(b.data(), 2);
    EXPECT_EQ(b, (std::vector<double>{0, 0, 2.5}));
}

TEST(YVectorOps, CopyMoveSetAndZero)
{
    std::vector<float> v = {1, 2, 3, 4, 5, 6};
    std::vector<float> d(6, -1);
    YVectorOps::Copy(v.data(), d.data(), 6);
    EXPECT_EQ(d, v);
    // Move behaves like memmove. Forward, {1, 2, 3, 4} goes to index 2; backward, {1, 2, 3, 4}
    // from index 2 goes back to index 0.
    YVectorOps::Move(v.data(), v.data() + 2, 4); // overlapping, forward
    EXPECT_EQ(v, (std::vector<float>{1, 2, 1, 2, 3, 4}));
    YVectorOps::Move(v.data() + 2, v.data(), 4); // overlapping, backward
    EXPECT_EQ(v, (std::vector<float>{1, 2, 3, 4, 3, 4}));
    YVectorOps::Set(7.0f, d.data() + 1, 3);
    EXPECT_EQ(d, (std::vector<float>{1, 7, 7, 7, 5, 6}));
    YVectorOps::Zero(d.data(), 6);
    EXPECT_EQ(d, std::vector<float>(6, 0.0f));
    YVectorOps::Copy(v.data(), d.data(), 0); // empty copies touch nothing
    EXPECT_EQ(d, std::vector<float>(6, 0.0f));
}

TEST(YVectorOps, Reductions)
{
    const std::vector<float> v = {3, -7, 2, 9, 9, -1};
    const int n = int(v.size());
    // The sum is 15 and the dot product is 225.
    EXPECT_EQ(YVectorOps::Sum(v.data(), n), 15.0f);
    EXPECT_EQ(YVectorOps::Dot(v.data(), v.data(), n), 9 + 49 + 4 + 81 + 81 + 1);
    EXPECT_EQ(YVectorOps::DotWide(v.data(), v.data(), n), 9 + 49 + 4 + 81 + 81 + 1);
    // A long sum keeps double precision.
    const std::vector<float> tenths(100000, 0.1f);
    const double square = double(0.1f) * double(0.1f);
    // 100000 products accumulated in double stay within 1e-6 of the exact total.
    EXPECT_NEAR(YVectorOps::DotWide(tenths.data(), tenths.data(), 100000), 100000 * square, 1e-6);
    EXPECT_EQ(YVectorOps::Max(v.data(), n), 9.0f);
    EXPECT_EQ(YVectorOps::Min(v.data(), n), -7.0f);
    float minimum = 0, maximum = 0;
    YVectorOps::MinMax(v.data(), n, minimum, maximum);
    EXPECT_EQ(minimum, -7.0f);
    EXPECT_EQ(maximum, 9.0f);
    float top = 0;
    EXPECT_EQ(YVectorOps::MaxIndex(v.data(), n, top), 3); // the first of two equal maxima
    EXPECT_EQ(top, 9.0f);
    // An empty range gives index -1. The empty Sum and MaxAbs give 0.
    EXPECT_EQ(YVectorOps::MaxIndex(v.data(), 0, top), -1);
    EXPECT_EQ(YVectorOps::Sum(v.data(), 0), 0.0f);
    EXPECT_EQ(YVectorOps::MaxAbs(v.data(), n), 9.0f);
    EXPECT_EQ(YVectorOps::MaxAbs(v.data(), 0), 0.0f);

    // Long arrays run in lanes: the extreme may sit in any lane or in the tail.
    for (int length : {15, 16, 17, 33, 100})
        for (int at = 0; at < length; ++at)
        {
            std::vector<float> w(size_t(length), 0.5f);
            // A negative extreme also checks that MaxAbs takes absolute values. It is then
            // replaced by 4 to check Max.
            w[size_t(at)] = -3;
            EXPECT_EQ(YVectorOps::Min(w.data(), length), -3.0f) << length << " " << at;
            EXPECT_EQ(YVectorOps::MaxAbs(w.data(), length), 3.0f) << length << " " << at;
            w[size_t(at)] = 4;
            EXPECT_EQ(YVectorOps::Max(w.data(), length), 4.0f) << length << " " << at;
        }
}

TEST(YVectorOps, SineCosineAndIntegerConversion)
{
    const std::vector<float> x = {0.0f, 0.5f, 1.0f, -2.0f, 3.14159265f};
    std::vector<float> s(x.size()), c(x.size());
    YVectorOps::Sin(x.data(), s.data(), int(x.size()));
    YVectorOps::Cos(x.data(), c.data(), int(x.size()));
    for (size_t i = 0; i < x.size(); ++i)
    {
        EXPECT_NEAR(s[i], std::sin(double(x[i])), 1e-7);
        EXPECT_NEAR(c[i], std::cos(double(x[i])), 1e-7);
    }
    const short words[3] = {-32768, 0, 16384};
    // -2147483648 is written as -2147483647 - 1 because 2147483648 does not fit in an int. A scale
    // of 2⁻³¹ maps it to -1 and 2³⁰ to 0.5.
    const int longs[2] = {-2147483647 - 1, 1073741824};
    float out[3];
    // A scale of 1/32768 maps -32768 to -1 and 16384 to 0.5.
    YVectorOps::ConvertInt16(words, 1.0f / 32768, out, 3);
    EXPECT_EQ(out[0], -1.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(out[2], 0.5f);
    YVectorOps::ConvertInt32(longs, 1.0f / 2147483648.0f, out, 2);
    EXPECT_EQ(out[0], -1.0f);
    EXPECT_EQ(out[1], 0.5f);
}

// The name for the failure message, the taper that is applied in place, and the scalar formula it
// is compared with.
struct WindowCase
{
    const char* name;
    void (*apply)(float*, int);
    double (*formula)(int i, int n);
};

double Hann(int i, int n)
{
    // n - 1 in the denominator makes the first and last values 0. The formulas are only called
    // with n of at least 2.
    return 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (n - 1));
}
double Blackman(int i, int n)
{
    const double x = 2 * std::numbers::pi * i / (n - 1);
    return 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x);
}
double Bartlett(int i, int n)
{
    const double half = (n - 1) / 2.0;
    // A triangle with its peak at (n - 1)/2. For example n = 4 and i = 1 give 1 - 0.5/1.5, about
    // 0.667.
    return 1.0 - std::fabs(i - half) / half;
}

TEST(YVectorOps, WindowTapersFollowTheirFormulas)
{
    const WindowCase cases[] = {
        {"Hann", YVectorOps::WinHann, Hann},
        {"Blackman", YVectorOps::WinBlackman, Blackman},
        {"Bartlett", YVectorOps::WinBartlett, Bartlett},
    };
    for (const WindowCase& c : cases)
        for (int n : {2, 3, 4, 5, 16, 17, 1000})
        {
            // Lengths include both even and odd values, up to 1000.
            std::vector<float> w(size_t(n), 2.0f); // tapers multiply what is there
            c.apply(w.data(), n);
            for (int i = 0; i < n; ++i)
                EXPECT_NEAR(w[size_t(i)], 2.0 * c.formula(i, n), 1e-6) << c.name << " n " << n << " i " << i;
            EXPECT_NEAR(w[size_t(n - 1)], w[0], 1e-6) << c.name; // symmetric
        }
    float single = 3.0f;
    // A single element is left unchanged.
    YVectorOps::WinHann(&single, 1);
    EXPECT_EQ(single, 3.0f);
}

TEST(YVectorOps, KnownWindowValues)
{
    std::vector<float> hann(5, 1.0f), blackman(5, 1.0f), bartlett(5, 1.0f);
    YVectorOps::WinHann(hann.data(), 5);
    YVectorOps::WinBlackman(blackman.data(), 5);
    YVectorOps::WinBartlett(bartlett.data(), 5);
    const float expectedHann[5] = {0, 0.5f, 1, 0.5f, 0};
    // At n = 5 and i = 1, x is π/2, so Blackman gives 0.42 - 0 + 0.08·cos π = 0.34.
    const float expectedBlackman[5] = {0, 0.34f, 1, 0.34f, 0};
    const float expectedBartlett[5] = {0, 0.5f, 1, 0.5f, 0};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(hann[i], expectedHann[i], 1e-7);
        EXPECT_NEAR(blackman[i], expectedBlackman[i], 1e-7);
        EXPECT_NEAR(bartlett[i], expectedBartlett[i], 1e-7);
    }
}

TEST(YVectorOps, PermProductTreatsDCAndNyquistAsReals)
{
    const float a[6] = {2, 3, 1, 2, -1, 4}; // DC 2, Nyquist 3, bins (1+2i), (-1+4i)
    const float b[6] = {5, -1, 3, -1, 2, 0.5f};
    float d[6];
    YVectorOps::MulPerm(a, b, d, 6);
    // DC (2 × 5) and Nyquist (3 × -1) are multiplied as real numbers. The remaining pairs are
    // multiplied as complex bins.
    EXPECT_EQ(d[0], 10);
    EXPECT_EQ(d[1], -3);
    EXPECT_EQ(d[2], 1 * 3 - 2 * -1); // (1+2i)(3-i) = 5 + 5i
    EXPECT_EQ(d[3], 1 * -1 + 2 * 3);
    EXPECT_EQ(d[4], -1 * 2 - 4 * 0.5f); // (-1+4i)(2+0.5i) = -4 + 7.5i
    EXPECT_EQ(d[5], -1 * 0.5f + 4 * 2);
}
}
