/*
 * Checks YRealFFT and YComplexFFT in float and double against a long-double naive DFT, with an
 * error bound that grows with log2(n) and √n. Real transforms are read in the Perm layout (DC,
 * then Nyquist, then real and imaginary pairs), which PermValue builds from the naive spectrum;
 * complex transforms use interleaved real and imaginary values. Other tests cover in-place use,
 * the unscaled inverse, the Perm product as circular convolution, rejected orders, planning ahead
 * (counted through the live-plan counter), aligned and unaligned buffers, and objects of one size
 * sharing their plans.
 */
#include "dsp/kernels/YFFT.h"
#include "dsp/kernels/YFFTPlans.h"
#include "dsp/kernels/YVectorOps.h"
#include "foundation/core/YException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace
{
using Spectrum = std::vector<std::complex<long double>>;

// The textbook DFT, X[k] = sum x[j] e^(sign 2 pi i j k / n), in long double.
Spectrum NaiveDFT(const Spectrum& x, int sign)
{
    // The twiddle table is built once. Index (j·k) mod n reuses it because e^(2πi·jk/n) repeats
    // with period n in jk. A sign of -1 gives the forward transform and +1 the inverse, without
    // dividing by n.
    const size_t n = x.size();
    Spectrum twiddles(n);
    for (size_t m = 0; m < n; ++m)
    {
        const long double angle = sign * 2.0L * std::numbers::pi_v<long double> * m / n;
        twiddles[m] = {std::cos(angle), std::sin(angle)};
    }
    Spectrum result(n);
    for (size_t k = 0; k < n; ++k)
    {
        std::complex<long double> sum = 0;
        for (size_t j = 0; j < n; ++j)
            sum += x[j] * twiddles[(j * k) % n];
        result[k] = sum;
    }
    return result;
}

template <typename T>
std::vector<T> RandomSignal(int n, unsigned seed)
{
    // A fixed seed gives each order its own signal, the same on every run. The values are drawn
    // uniformly from [-1, 1) as double and then converted to T.
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> distribution(-1.0, 1.0);
    std::vector<T> values(static_cast<size_t>(n));
    for (T& v : values)
        v = T(distribution(generator));
    return values;
}

template <typename T>
double Tolerance(int n)
{
    // The two constants are close to float and double machine epsilon. For float with n = 1024 the
    // bound is 4 × 1.2e-7 × 11 × 32, about 1.7e-4.
    const double epsilon = sizeof(T) == 4 ? 1.2e-7 : 2.3e-16;
    return 4.0 * epsilon * (std::log2(double(n)) + 1.0) * std::sqrt(double(n));
}

// The Perm value at index i of the spectrum X of a real signal of size n.
template <typename T>
long double PermValue(const Spectrum& X, int n, int i)
{
    // For n = 4 the indices map to X0 real, X2 real (Nyquist), X1 real and X1 imaginary. For n = 1
    // only the DC value exists.
    if (n == 1)
        return X[0].real();
    if (i == 0)
        return X[0].real();
    if (i == 1)
        return X[size_t(n / 2)].real();
    const size_t bin = size_t(i / 2);
    return i % 2 == 0 ? X[bin].real() : X[bin].imag();
}

template <typename T>
class RealFFTTest : public ::testing::Test
{
};

using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(RealFFTTest, Precisions);

TYPED_TEST(RealFFTTest, ForwardMatchesNaiveDFTInPermLayout)
{
    using T = TypeParam;
    for (int order = 0; order <= 10; ++order)
    {
        const int n = 1 << order;
        const std::vector<T> signal = RandomSignal<T>(n, 100 + order);
        // The real samples become complex values with zero imaginary parts.
        Spectrum x(signal.begin(), signal.end());
        const Spectrum X = NaiveDFT(x, -1);

        YRealFFT<T> fft(order);
        std::vector<T> perm(static_cast<size_t>(n));
        fft.Forward(signal.data(), perm.data());
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(double(perm[size_t(i)]), double(PermValue<T>(X, n, i)), Tolerance<T>(n))
                << "order " << order << " index " << i;
    }
}

TYPED_TEST(RealFFTTest, InverseMatchesNaiveDFTAndDividesWhenAsked)
{
    using T = TypeParam;
    for (int order = 0; order <= 10; ++order)
    {
        const int n = 1 << order;
        const std::vector<T> signal = RandomSignal<T>(n, 200 + order);
        Spectrum x(signal.begin(), signal.end());
        const Spectrum X = NaiveDFT(x, -1);
        std::vector<T> perm(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            perm[size_t(i)] = T(PermValue<T>(X, n, i));

        // A dividing inverse returns the signal itself. A plain inverse returns n times the
        // signal, so its tolerance is scaled by n as well.
        YRealFFT<T> dividing(order, true);
        YRealFFT<T> plain(order, false);
        std::vector<T> back(static_cast<size_t>(n)), scaled(static_cast<size_t>(n));
        dividing.Inverse(perm.data(), back.data());
        plain.Inverse(perm.data(), scaled.data());
        for (int i = 0; i < n; ++i)
        {
            EXPECT_NEAR(double(back[size_t(i)]), double(signal[size_t(i)]), Tolerance<T>(n)) << "order " << order;
            EXPECT_NEAR(double(scaled[size_t(i)]), double(n) * double(signal[size_t(i)]), n * Tolerance<T>(n));
        }
    }
}

TEST(RealFFT, PermLayoutOfASmallSignal)
{
    // x = 1, 2, 3, 4: X0 = 10, X1 = -2 + 2i, X2 = -2.
    YRealFFT<float> fft(2);
    // The Perm output is 10 (DC), -2 (Nyquist, X2), then -2 and 2 (real and imaginary parts of
    // X1).
    const float x[4] = {1, 2, 3, 4};
    float perm[4];
    fft.Forward(x, perm);
    EXPECT_FLOAT_EQ(perm[0], 10.0f);
    EXPECT_FLOAT_EQ(perm[1], -2.0f);
    EXPECT_FLOAT_EQ(perm[2], -2.0f);
    EXPECT_FLOAT_EQ(perm[3], 2.0f);
    EXPECT_EQ(fft.GetSize(), 4);
    EXPECT_EQ(fft.GetOrder(), 2);
    // A transform made from the order alone divides its inverse.
    EXPECT_TRUE(fft.DividesInverse());
}

TEST(RealFFT, TransformsInPlace)
{
    const std::vector<float> signal = RandomSignal<float>(256, 7);
    std::vector<float> data = signal;
    YRealFFT<float> fft(8);
    // The same pointer serves as input and output. Because the inverse divides, the round trip
    // returns the signal.
    fft.Forward(data.data(), data.data());
    fft.Inverse(data.data(), data.data());
    for (size_t i = 0; i < data.size(); ++i)
        EXPECT_NEAR(data[i], signal[i], 1e-5);
}

TEST(RealFFT, PermProductIsCircularConvolution)
{
    const int n = 64;
    const std::vector<double> a = RandomSignal<double>(n, 11);
    const std::vector<double> b = RandomSignal<double>(n, 12);
    YRealFFT<double> fft(6);
    std::vector<double> A(n), B(n), C(n), c(n);
    fft.Forward(a.data(), A.data());
    fft.Forward(b.data(), B.data());
    // Multiplying two spectra in Perm layout and running the dividing inverse gives the circular
    // convolution. In the direct sum below, (i - j + n) % n wraps the index; for example i = 0 and
    // j = 1 read b[63].
    YVectorOps::MulPerm(A.data(), B.data(), C.data(), n);
    fft.Inverse(C.data(), c.data());
    for (int i = 0; i < n; ++i)
    {
        double expected = 0;
        for (int j = 0; j < n; ++j)
            expected += a[size_t(j)] * b[size_t((i - j + n) % n)];
        EXPECT_NEAR(c[size_t(i)], expected, 1e-12);
    }
}

TEST(RealFFT, RejectsAnOrderOutOfRange)
{
    // Orders -1 and 25 throw YException, for both transform kinds.
    EXPECT_THROW(YRealFFT<float>(-1), YException);
    EXPECT_THROW(YRealFFT<float>(25), YException);
    EXPECT_THROW(YComplexFFT<double>(-1), YException);
    try
    {
        // For order 30 the thrown exception carries the message checked below.
        YRealFFT<double> fft(30);
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.GetMessage(), "The FFT order is out of range.");
    }
}

// Planning ahead keeps no plan (the planner can still be freed at unload), takes any order
// without throwing, and a transform made afterwards plans and transforms as any other.
TEST(RealFFT, PlanningAheadKeepsNoPlanAndTakesAnyOrder)
{
    // Reads the live-plan counter while holding PlannerLock.
    const auto livePlans = []
    {
        std::lock_guard<std::mutex> guard(YFFTPlanning::PlannerLock);
        return YFFTPlanning::LivePlans;
    };
    const int before = livePlans();
    for (int order : {7, 0, -1, 25})
    {
        YPlanFFTAhead(order);
        EXPECT_EQ(livePlans(), before) << "order " << order;
    }
    const std::vector<float> signal = RandomSignal<float>(128, 9);
    std::vector<float> data = signal;
    YRealFFT<float> fft(7);
    // Making one order-7 transform is expected to add exactly two live plans.
    EXPECT_EQ(livePlans(), before + 2);
    fft.Forward(data.data(), data.data());
    fft.Inverse(data.data(), data.data());
    for (size_t i = 0; i < data.size(); ++i)
        EXPECT_NEAR(data[i], signal[i], 1e-5);
}

template <typename T>
class ComplexFFTTest : public ::testing::Test
{
};

TYPED_TEST_SUITE(ComplexFFTTest, Precisions);

TYPED_TEST(ComplexFFTTest, MatchesNaiveDFTBothWays)
{
    using T = TypeParam;
    for (int order = 0; order <= 9; ++order)
    {
        const int n = 1 << order;
        const std::vector<T> interleaved = RandomSignal<T>(2 * n, 300 + order);
        Spectrum x(static_cast<size_t>(n));
        for (int j = 0; j < n; ++j)
            x[size_t(j)] = {interleaved[size_t(2 * j)], interleaved[size_t(2 * j + 1)]};
        const Spectrum forward = NaiveDFT(x, -1);
        const Spectrum backward = NaiveDFT(x, +1);

        // The inverse is made without division, so it matches the naive DFT with sign +1 directly.
        // Both directions are applied to the original signal.
        YComplexFFT<T> fft(order, false);
        std::vector<T> out(size_t(2 * n));
        fft.Forward(interleaved.data(), out.data());
        for (int k = 0; k < n; ++k)
        {
            EXPECT_NEAR(double(out[size_t(2 * k)]), double(forward[size_t(k)].real()), Tolerance<T>(n));
            EXPECT_NEAR(double(out[size_t(2 * k + 1)]), double(forward[size_t(k)].imag()), Tolerance<T>(n));
        }
        fft.Inverse(interleaved.data(), out.data());
        for (int k = 0; k < n; ++k)
        {
            EXPECT_NEAR(double(out[size_t(2 * k)]), double(backward[size_t(k)].real()), Tolerance<T>(n));
            EXPECT_NEAR(double(out[size_t(2 * k + 1)]), double(backward[size_t(k)].imag()), Tolerance<T>(n));
        }
    }
}

TEST(ComplexFFT, DividingInverseRestoresTheSignalInPlace)
{
    const std::vector<float> signal = RandomSignal<float>(2 * 128, 5);
    std::vector<float> data = signal;
    // Here the object is made from the order alone, and the round trip in place returns the
    // signal, so this inverse divides by n.
    YComplexFFT<float> fft(7);
    fft.Forward(data.data(), data.data());
    fft.Inverse(data.data(), data.data());
    for (size_t i = 0; i < data.size(); ++i)
        EXPECT_NEAR(data[i], signal[i], 1e-5);
}

// Arrays on 64-byte boundaries (transformed where they are) and arrays off them (through the
// object's own), both ways: the same spectra, and the input left as it was.
TYPED_TEST(ComplexFFTTest, AlignedAndUnalignedArraysTransformAlike)
{
    using T = TypeParam;
    for (int order : {0, 3, 6})
    {
        const int n = 1 << order;
        const std::vector<T> signal = RandomSignal<T>(2 * n, 700 + order);
        Spectrum x(static_cast<size_t>(n));
        for (int j = 0; j < n; ++j)
            x[size_t(j)] = {signal[size_t(2 * j)], signal[size_t(2 * j + 1)]};
        YComplexFFT<T> fft(order, false);
        for (int sign : {-1, +1})
        {
            const Spectrum expected = NaiveDFT(x, sign);
            for (int offset : {0, 1, 2})
            {
                // The buffers are 64-byte aligned. Offsets 1 and 2 move the arrays off that
                // boundary by one or two values. 2·64 + 16 values is enough for order 6 (128
                // values) plus the largest offset.
                struct alignas(64) Buffer
                {
                    T Values[2 * 64 + 16];
                };
                auto source = std::make_unique<Buffer>();
                auto target = std::make_unique<Buffer>();
                T* in = source->Values + offset;
                T* out = target->Values + offset;
                std::copy(signal.begin(), signal.end(), in);
                if (sign < 0)
                    fft.Forward(in, out);
                else
                    fft.Inverse(in, out);
                for (int k = 0; k < n; ++k)
                {
                    EXPECT_NEAR(double(out[2 * k]), double(expected[size_t(k)].real()), Tolerance<T>(n))
                        << "order " << order << ", offset " << offset << ", sign " << sign;
                    EXPECT_NEAR(double(out[2 * k + 1]), double(expected[size_t(k)].imag()), Tolerance<T>(n))
                        << "order " << order << ", offset " << offset << ", sign " << sign;
                }
                EXPECT_TRUE(std::equal(signal.begin(), signal.end(), in)) << "order " << order;
            }
        }
    }
}
}

namespace
{
// What a transform object gives for a signal, forward then inverse, one after the other.
template <typename FFT, typename T>
std::vector<T> TransformBothWays(FFT& fft, const std::vector<T>& signal)
{
    // Puts the spectrum and its inverse into one vector, so a single EXPECT_EQ compares both
    // directions bit for bit.
    std::vector<T> spectrum(signal.size()), back(signal.size()), both;
    fft.Forward(signal.data(), spectrum.data());
    fft.Inverse(spectrum.data(), back.data());
    both = spectrum;
    both.insert(both.end(), back.begin(), back.end());
    return both;
}

template <typename T>
class SharedPlansFFTTest : public ::testing::Test
{
};

// Real and complex transforms in both precisions, each with the number of values a signal holds.
template <typename T, template <typename> class Transform, int ValuesPerPoint>
struct SharedPlansCase
{
    using Value = T;
    using FFT = Transform<T>;
    // A real signal has 1 value per point and a complex signal has 2 interleaved values, so a
    // complex order 12 needs 8192 values.
    static constexpr int Values = ValuesPerPoint;
};
using SharedPlansCases =
    ::testing::Types<SharedPlansCase<float, YRealFFT, 1>, SharedPlansCase<double, YRealFFT, 1>,
                     SharedPlansCase<float, YComplexFFT, 2>, SharedPlansCase<double, YComplexFFT, 2>>;
TYPED_TEST_SUITE(SharedPlansFFTTest, SharedPlansCases);

// Transforms of one size share their plans: each still transforms its own signals, used in turns,
// and the later ones go on to the bit after the one that made the plans is gone.
TYPED_TEST(SharedPlansFFTTest, TransformsOfOneSizeStayApartAndOutliveTheFirst)
{
    using T = typename TypeParam::Value;
    using FFT = typename TypeParam::FFT;
    // The baseline comes from a transform that is destroyed before any other of its size exists.
    // Later objects are used in turns, live side by side, outlive the first and are created after
    // it is gone. All must match the baseline exactly.
    for (int order : {0, 5, 12})
    {
        const size_t values = size_t(TypeParam::Values) << order;
        const std::vector<T> a = RandomSignal<T>(int(values), 900 + order);
        const std::vector<T> b = RandomSignal<T>(int(values), 950 + order);
        std::vector<T> aloneA, aloneB;
        {
            FFT alone(order);
            aloneA = TransformBothWays(alone, a);
            aloneB = TransformBothWays(alone, b);
        }
        auto first = std::make_unique<FFT>(order);
        FFT second(order);
        EXPECT_EQ(TransformBothWays(*first, a), aloneA) << "order " << order;
        EXPECT_EQ(TransformBothWays(second, b), aloneB) << "order " << order;
        first.reset();
        EXPECT_EQ(TransformBothWays(second, a), aloneA) << "order " << order;
        FFT third(order);
        EXPECT_EQ(TransformBothWays(third, b), aloneB) << "order " << order;
        EXPECT_EQ(TransformBothWays(second, b), aloneB) << "order " << order;
    }
}
}
