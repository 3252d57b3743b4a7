// The frame-group rotor's spectral loops at every instruction-set level: the real transform
// through a complex transform of half the size against the real transform itself, and the
// series of spectra sums against one sum per target.
#include "dsp/kernels/YFFT.h"
#include "tests/effect/YRotorTestSupport.h"
#include "effect/rotor/YRotorKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace
{
struct Twiddles
{
    std::vector<float> Cosines, Sines;
    explicit Twiddles(int n)
    {
        for (int k = 0; k < n; ++k)
        {
            Cosines.push_back(float(std::cos(std::numbers::pi * k / n)));
            Sines.push_back(float(std::sin(std::numbers::pi * k / n)));
        }
    }
};

// Signals of 2n values, full and with zeros in their second half (as the rotor's blocks are).
TEST(RotorKernels, HalfSizeTransformsMatchTheRealTransform)
{
    AtEveryLevel(
        []
        {
            for (int order : {3, 5, 7})
            {
                const int n = 1 << (order - 1);
                const Twiddles twiddles(n);
                YRealFFT<float> real(order, false);
                YComplexFFT<float> half(order - 1, false);
                for (bool padded : {false, true})
                {
                    std::vector<float> signal = RandomSignal(2 * n, unsigned(order), 1.0f);
                    if (padded)
                        std::fill(signal.begin() + n, signal.end(), 0.0f);
                    std::vector<float> perm(2 * n), z(2 * n), spectrum(2 * n);
                    real.Forward(signal.data(), perm.data());
                    half.Forward(signal.data(), z.data());
                    YRotorKernels::SplitFromHalf(z.data(), twiddles.Cosines.data(), twiddles.Sines.data(),
                                                 spectrum.data(), n);
                    for (int k = 0; k < n; ++k)
                    {
                        EXPECT_NEAR(spectrum[size_t(k)], perm[size_t(2 * k)], 1e-5 * n) << "n " << n << ", bin " << k;
                        EXPECT_NEAR(spectrum[size_t(n + k)], perm[size_t(2 * k + 1)], 1e-5 * n)
                            << "n " << n << ", bin " << k;
                    }

                    // Back: the unscaled inverse of both gives 2n times the signal.
                    std::vector<float> expected(2 * n), back(2 * n);
                    real.Inverse(perm.data(), expected.data());
                    YRotorKernels::HalfFromSplit(spectrum.data(), twiddles.Cosines.data(), twiddles.Sines.data(),
                                                 z.data(), n);
                    half.Inverse(z.data(), back.data());
                    for (int i = 0; i < 2 * n; ++i)
                    {
                        EXPECT_NEAR(back[size_t(i)], expected[size_t(i)], 1e-4 * n) << "n " << n << ", value " << i;
                        EXPECT_NEAR(back[size_t(i)], 2 * n * signal[size_t(i)], 1e-4 * n)
                            << "n " << n << ", value " << i;
                    }
                }
            }
        });
}

// Every number of terms, series shorter and longer than the loop's inner run, strides that
// step inside one array and across several.
TEST(RotorKernels, SpectraSeriesEqualOneSumPerTarget)
{
    AtEveryLevel(
        []
        {
            constexpr int n = 64;
            for (int terms = 1; terms <= YRotorKernels::MaxTerms; ++terms)
                for (int count : {1, 6, 40})
                    for (long stride : {long(2 * n), long(3 * 2 * n)})
                    {
                        const std::vector<float> a = RandomSignal(terms * 2 * n, unsigned(terms), 1.0f);
                        const std::vector<float> b =
                            RandomSignal(int(terms * 2 * n + stride * count), unsigned(count), 1.0f);
                        std::vector<float> series = RandomSignal(count * 2 * n, 99, 1.0f), single = series;
                        std::vector<const float*> as, bs;
                        std::vector<float*> targets;
                        for (int t = 0; t < terms; ++t)
                        {
                            as.push_back(a.data() + t * 2 * n);
                            bs.push_back(b.data() + t * 2 * n);
                        }
                        for (int p = 0; p < count; ++p)
                            targets.push_back(series.data() + p * 2 * n);
                        YRotorKernels::AddSpectraSeries(targets.data(), count, as.data(), bs.data(), stride, terms, n);
                        for (int p = 0; p < count; ++p)
                        {
                            std::vector<const float*> shifted;
                            for (int t = 0; t < terms; ++t)
                                shifted.push_back(bs[size_t(t)] + p * stride);
                            YRotorKernels::AddSpectra(single.data() + p * 2 * n, as.data(), shifted.data(), terms, n);
                        }
                        for (size_t i = 0; i < series.size(); ++i)
                            ASSERT_NEAR(series[i], single[i], 1e-5f)
                                << "terms " << terms << ", count " << count << ", stride " << stride << ", value " << i;
                    }
        });
}
}
