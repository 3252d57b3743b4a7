// The frame-group rotor's spectral loops at every instruction-set level: the real transform
// through a complex transform of half the size against the real transform itself, and the
// series of spectra sums against one sum per target; the interpolation terms' positions against
// the step-by-step sum; runs of frames, dot-product tiles, sums of rows over short spans; the
// level that the environment names.
#include "dsp/kernels/YFFT.h"
#include "tests/effect/YRotorTestSupport.h"
#include "effect/rotor/YRotorKernels.h"
#include "tests/foundation/files/YTestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace
{
// Holds the cosine and sine of pi*k/n for k from 0 to n-1, which is half a turn in n steps. For n
// = 4 the angles are 0, pi/4, pi/2 and 3pi/4. The split and block transforms below read these
// tables.
struct Twiddles
{
    std::vector<float> Cosines, Sines;
    // Each angle is computed in double and then rounded to float, so every level reads the same
    // table values.
    explicit Twiddles(int n)
    {
        for (int k = 0; k < n; ++k)
        {
            Cosines.push_back(float(std::cos(std::numbers::pi * k / n)));
            Sines.push_back(float(std::sin(std::numbers::pi * k / n)));
        }
    }
};

// Signals of 2n values, full and with zeros in their second half (as the rotor's blocks are); the
// split pass also in place.
TEST(RotorKernels, HalfSizeTransformsMatchTheRealTransform)
{
    // The test hands its body to AtEveryLevel as a lambda, and every check below runs inside it.
    AtEveryLevel(
        []
        {
            // The orders give real transforms of 8, 32 and 128 values. The half-size complex
            // transform then has 4, 16 and 64 points.
            for (int order : {3, 5, 7})
            {
                // The half transform has n complex points and the real transform has 2n values.
                // For order 5, n is 16 and the signal holds 32 floats.
                const int n = 1 << (order - 1);
                const Twiddles twiddles(n);
                YRealFFT<float> real(order, false);
                YComplexFFT<float> half(order - 1, false);
                for (bool padded : {false, true})
                {
                    // The seed depends only on the order, so the padded pass starts from the same
                    // random values as the full pass before its second half is zeroed.
                    std::vector<float> signal = RandomSignal(2 * n, unsigned(order), 1.0f);
                    if (padded)
                        std::fill(signal.begin() + n, signal.end(), 0.0f);
                    // perm holds the real transform's output, with bin k at 2k and 2k+1 as the
                    // checks below read it. z holds the half transform's output. spectrum uses the
                    // split layout, with real parts in its first n floats and imaginary parts in
                    // its last n.
                    std::vector<float> perm(2 * n), z(2 * n), spectrum(2 * n);
                    real.Forward(signal.data(), perm.data());
                    // The half transform reads the same 2n floats as n complex values.
                    // SplitFromHalf then has to undo that interleaving with the twiddles.
                    half.Forward(signal.data(), z.data());
                    YRotorKernels::SplitFromHalf(z.data(), twiddles.Cosines.data(), twiddles.Sines.data(),
                                                 spectrum.data(), n);
                    for (int k = 0; k < n; ++k)
                    {
                        // The tolerance grows with the size. For n = 64 it is 6.4e-4, because the
                        // rounding error of a transform grows with its length.
                        EXPECT_NEAR(spectrum[size_t(k)], perm[size_t(2 * k)], 1e-5 * n) << "n " << n << ", bin " << k;
                        EXPECT_NEAR(spectrum[size_t(n + k)], perm[size_t(2 * k + 1)], 1e-5 * n)
                            << "n " << n << ", bin " << k;
                    }
                    // In place: the same spectrum.
                    std::vector<float> inPlace = z;
                    // Output pointer and input pointer are the same buffer here. EXPECT_EQ on the
                    // vectors demands bit-equal results, so the in-place path must not read a
                    // value after overwriting it.
                    YRotorKernels::SplitFromHalf(inPlace.data(), twiddles.Cosines.data(), twiddles.Sines.data(),
                                                 inPlace.data(), n);
                    EXPECT_EQ(inPlace, spectrum) << "n " << n;

                    // Back: the unscaled inverse of both gives 2n times the signal.
                    std::vector<float> expected(2 * n), back(2 * n);
                    // Neither inverse is scaled, so a forward transform followed by an inverse
                    // gives the signal times 2n. For n = 16 that factor is 32.
                    real.Inverse(perm.data(), expected.data());
                    // HalfFromSplit overwrites z, which is no longer needed once the in-place
                    // check has copied it.
                    YRotorKernels::HalfFromSplit(spectrum.data(), twiddles.Cosines.data(), twiddles.Sines.data(),
                                                 z.data(), n);
                    half.Inverse(z.data(), back.data());
                    for (int i = 0; i < 2 * n; ++i)
                    {
                        // The round trip is checked two ways: against the real transform's own
                        // inverse, and against the scaled input.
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
            // Each spectrum of 64 bins occupies 2n = 128 floats in the split layout.
            constexpr int n = 64;
            // The test covers every term count the kernels accept, from 1 up to MaxTerms.
            for (int terms = 1; terms <= YRotorKernels::MaxTerms; ++terms)
                for (int count : {1, 6, 40})
                    for (long stride : {long(2 * n), long(3 * 2 * n)})
                    {
                        // The terms of a lie back to back, one spectrum each.
                        const std::vector<float> a = RandomSignal(terms * 2 * n, unsigned(terms), 1.0f);
                        // b is sized so that the last shifted read still fits. Term t at target p
                        // ends at (terms-1)*2n + (count-1)*stride + 2n, which is at most terms*2n
                        // + count*stride.
                        const std::vector<float> b =
                            RandomSignal(int(terms * 2 * n + stride * count), unsigned(count), 1.0f);
                        // The series and single buffers start with identical random contents, so
                        // the check also covers adding onto values already present, not just
                        // writing into zeros.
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
                        // Target p receives the sum over terms of as[t] combined with bs[t] +
                        // p*stride. The reference loop below rebuilds exactly those pointers.
                        YRotorKernels::AddSpectraSeries(targets.data(), count, as.data(), bs.data(), stride, terms, n);
                        for (int p = 0; p < count; ++p)
                        {
                            std::vector<const float*> shifted;
                            for (int t = 0; t < terms; ++t)
                                shifted.push_back(bs[size_t(t)] + p * stride);
                            // The reference makes one AddSpectra call per target, with b's terms
                            // moved on by p strides.
                            YRotorKernels::AddSpectra(single.data() + p * 2 * n, as.data(), shifted.data(), terms, n);
                        }
                        // The two paths are only required to agree to 1e-5 here. The exact
                        // agreement is checked by the 64-bin test below.
                        for (size_t i = 0; i < series.size(); ++i)
                            ASSERT_NEAR(series[i], single[i], 1e-5f)
                                << "terms " << terms << ", count " << count << ", stride " << stride << ", value " << i;
                    }
        });
}

// The loops for spectra of 64 bins sum every value as those for any length do, to the bit, so
// that renders stay the same: each bin of a 64-bin series equals that bin of the same spectra
// within longer ones (of 128 bins, their later bins other values). Spectra on and off 64-byte
// boundaries.
TEST(RotorKernels, SpectraSeriesOf64BinsSumAsLongerOnes)
{
    AtEveryLevel(
        []
        {
            // The same spectra are stored twice: cut to their first 64 bins, and at 128 bins whose
            // upper bins hold other values.
            constexpr int n = 64, wide = 128;
            for (int terms = 1; terms <= YRotorKernels::MaxTerms; ++terms)
                for (int count : {1, 5})
                    for (int offset : {0, 4})
                    {
                        // a's terms, then b's (count of them for each term), then the targets,
                        // short and long.
                        const int spectra = terms + terms * count + count;
                        const std::vector<float> values =
                            RandomSignal(spectra * 2 * wide, unsigned(terms * 10 + count), 1.0f);
                        // Each buffer gets 32 spare floats. Reaching a 64-byte boundary takes at
                        // most 15 floats, and the offset adds 4 more.
                        std::vector<float> shortRoom(size_t(spectra * 2 * n + 32)),
                            longRoom(size_t(spectra * 2 * wide + 32));
                        // This moves to the next 64-byte boundary and then offset floats further.
                        // If address % 64 is 40, it skips 24 bytes (6 floats) and then 4 more
                        // floats, ending 16 bytes past the boundary.
                        const auto aligned = [offset](std::vector<float>& room)
                        {
                            const auto address = reinterpret_cast<std::uintptr_t>(room.data());
                            return room.data() + (64 - address % 64) % 64 / sizeof(float) + offset;
                        };
                        float* const shortStart = aligned(shortRoom);
                        float* const longStart = aligned(longRoom);
                        // The short copy keeps the first 64 real and the first 64 imaginary values
                        // of each wide spectrum. Only the long copy carries bins 64 to 127.
                        for (int k = 0; k < spectra; ++k)
                            for (int j = 0; j < wide; ++j)
                            {
                                const float re = values[size_t(k * 2 * wide + j)];
                                const float im = values[size_t(k * 2 * wide + wide + j)];
                                longStart[k * 2 * wide + j] = re;
                                longStart[k * 2 * wide + wide + j] = im;
                                if (j < n)
                                {
                                    shortStart[k * 2 * n + j] = re;
                                    shortStart[k * 2 * n + n + j] = im;
                                }
                            }
                        // Both widths are laid out the same way. a's terms come first, then b's
                        // spectra, with each term's count spectra adjacent so a stride of 2*bins
                        // reaches the next one, and the targets come last.
                        const auto run = [&](float* start, int bins)
                        {
                            std::vector<const float*> as, bs;
                            std::vector<float*> targets;
                            for (int t = 0; t < terms; ++t)
                            {
                                as.push_back(start + t * 2 * bins);
                                // b's run for term t begins at spectrum terms + t*count.
                                bs.push_back(start + (terms + t * count) * 2 * bins);
                            }
                            for (int p = 0; p < count; ++p)
                                targets.push_back(start + (terms + terms * count + p) * 2 * bins);
                            YRotorKernels::AddSpectraSeries(targets.data(), count, as.data(), bs.data(), 2 * bins,
                                                            terms, bins);
                            return targets;
                        };
                        const std::vector<float*> shortTargets = run(shortStart, n);
                        const std::vector<float*> longTargets = run(longStart, wide);
                        for (int p = 0; p < count; ++p)
                            for (int j = 0; j < n; ++j)
                            {
                                // The comparison is exact (ASSERT_EQ), first for the real parts
                                // and then for the imaginary parts at n+j against wide+j. It fails
                                // if the 64-bin loops sum in any other order than the general
                                // ones.
                                ASSERT_EQ(shortTargets[size_t(p)][j], longTargets[size_t(p)][j])
                                    << "terms " << terms << ", count " << count << ", offset " << offset << ", bin "
                                    << j;
                                ASSERT_EQ(shortTargets[size_t(p)][n + j], longTargets[size_t(p)][wide + j])
                                    << "terms " << terms << ", count " << count << ", offset " << offset << ", bin "
                                    << j;
                            }
                    }
        });
}

// The position after a run of samples is the step-by-step sum, also where the sums leave a
// binade, where the step lies halfway between two units of the position and for steps below
// one unit; weights left out give the terms of weights of 1.
TEST(RotorKernels, TermPositionsFollowTheStepByStepSum)
{
    AtEveryLevel(
        []
        {
            // This is 2^-40, the gap between adjacent doubles from 4096 up to 8192.
            const double unitAt4096 = std::ldexp(1.0, 12 - 52);
            struct Case
            {
                double Position, Step;
            };
            // Each case pairs a start with a step. The positions near 5000 sit in the binade where
            // unitAt4096 is the gap, so the steps there are set in units of that gap.
            const Case cases[] = {
                {0.0, 0.0123},                                    // from 0
                {3.7, 0.0257},                                    // inside one binade
                {4095.99, 0.0311},                                // over 4096
                {4096.5, -0.0313},                                // below 4096, backwards
                {5000.25 + unitAt4096, 1.5 * unitAt4096},         // halfway between two units, from an odd unit
                {5000.25, 0.25 * unitAt4096},                     // below half a unit: no move
                {7.0, 1e-300},                                    // a step far below the unit
                {1073741000.0, 17.3},                             // near the end of the range
                {std::nextafter(2.0, 0.0), std::ldexp(1.0, -53)}, // from just below 2
            };
            // The input values are random in a range of 0.5, and the same input is used for every
            // case.
            std::vector<float> input = RandomSignal(200, 5, 0.5f);
            std::vector<float> ones(300, 1.0f);
            for (const Case& c : cases)
                for (int mode = 0; mode < 3; ++mode)
                    for (int count : {1, 7, 64, 200})
                    {
                        // The expected end is built by adding the step count times in double, one
                        // after another. The kernel's result must equal it bit for bit, which
                        // EXPECT_EQ on doubles enforces.
                        double expected = c.Position;
                        for (int i = 0; i < count; ++i)
                            expected += c.Step;
                        // first receives one int32 per sample.
                        std::vector<std::int32_t> first(static_cast<size_t>(count)),
                            firstOnes(static_cast<size_t>(count));
                        // coefs has room for four values per sample, the most any mode writes.
                        std::vector<float> coefs(size_t(4 * count)), coefsOnes(size_t(4 * count));
                        // The same call is made twice: once with null weights and once with 300
                        // weights of 1. Both must give identical frames and terms.
                        const double end = YRotorKernels::MakeTerms(mode, c.Position, c.Step, input.data(), 1.0f,
                                                                    nullptr, 300, count, first.data(), coefs.data());
                        YRotorKernels::MakeTerms(mode, c.Position, c.Step, input.data(), 1.0f, ones.data(), 300, count,
                                                 firstOnes.data(), coefsOnes.data());
                        EXPECT_EQ(end, expected)
                            << "position " << c.Position << ", step " << c.Step << ", count " << count;
                        EXPECT_EQ(first, firstOnes);
                        // Modes 0, 1 and 2 write 1, 2 and 4 terms per sample. Only that many
                        // coefficients are compared.
                        const int terms = mode == 0 ? 1 : mode == 1 ? 2 : 4;
                        for (int i = 0; i < terms * count; ++i)
                            ASSERT_EQ(coefs[size_t(i)], coefsOnes[size_t(i)]) << "mode " << mode << ", value " << i;
                    }
        });
}

TEST(RotorKernels, RunsStartWhereTheFrameChanges)
{
    AtEveryLevel(
        []
        {
            // A fixed seed makes every level see the same frame sequences.
            std::mt19937 generator(3);
            // The counts include zero and sizes on either side of 16, 32 and 64.
            for (int count : {0, 1, 2, 15, 16, 17, 33, 64})
                for (int trial = 0; trial < 20; ++trial)
                {
                    std::vector<std::int32_t> first(static_cast<size_t>(count));
                    int frame = 0;
                    for (auto& f : first)
                    {
                        // The frame goes up by one on about a third of the samples and never goes
                        // down, so runs vary in length.
                        frame += generator() % 3 == 0 ? 1 : 0;
                        f = frame;
                    }
                    // starts gets count + 1 slots, which is more than any number of runs. It is
                    // then cut down to the number that FindRuns reports.
                    std::vector<int> expected, starts(size_t(count) + 1);
                    // A run starts at index 0 and wherever the frame differs from the previous
                    // one. For frames 0,0,1,1,1,2 the starts are 0, 2 and 5. A count of 0 gives no
                    // runs at all.
                    for (int i = 0; i < count; ++i)
                        if (i == 0 || first[size_t(i)] != first[size_t(i) - 1])
                            expected.push_back(i);
                    const int runs = YRotorKernels::FindRuns(first.data(), count, starts.data());
                    starts.resize(size_t(runs));
                    EXPECT_EQ(starts, expected) << "count " << count;
                }
        });
}

// The far components of a set come from these sums, so every level sums in one order: the
// products of eight lanes (exact in double), then the values past the last whole eight, then
// the lanes in turn.
TEST(RotorKernels, FloatDotTilesSumInOneOrderAtEveryLevel)
{
    // This is the reference order. Products of two floats fit exactly in a double, the eight lanes
    // each add every eighth product, the tail after the last full group of eight is summed first,
    // and then lanes 0 to 7 are added in turn. For n = 13, lanes hold indices 0 to 7, the tail is
    // 8 to 12, then the lanes are added.
    auto inOrder = [](const float* a, const float* b, int n)
    {
        const int whole = n / 8 * 8;
        double lanes[8] = {};
        for (int i = 0; i < whole; i += 8)
            for (int l = 0; l < 8; ++l)
                lanes[l] += double(a[i + l]) * double(b[i + l]);
        double sum = 0;
        for (int k = whole; k < n; ++k)
            sum += double(a[k]) * double(b[k]);
        for (double lane : lanes)
            sum += lane;
        return sum;
    };
    AtEveryLevel(
        [&]
        {
            // The sizes fall below, at and just past eight, plus larger sizes that leave a tail.
            for (int n : {1, 7, 8, 9, 16, 61, 667, 731})
            {
                // The 8n values hold the four a rows and then the four b rows, n values each.
                const std::vector<float> values = RandomSignal(8 * n, unsigned(3 * n + 1), 1.0f);
                const float* a[4];
                const float* b[4];
                for (int r = 0; r < 4; ++r)
                {
                    a[r] = values.data() + r * n;
                    b[r] = values.data() + (4 + r) * n;
                }
                // tile is row-major: tile[r*4 + c] is the dot product of a[r] and b[c].
                double tile[16];
                YRotorKernels::DotTile(a, b, n, tile);
                for (int r = 0; r < 4; ++r)
                    for (int c = 0; c < 4; ++c)
                        EXPECT_EQ(tile[r * 4 + c], inOrder(a[r], b[c], n))
                            << "n " << n << ", row " << r << ", column " << c;
            }
        });
}

TEST(RotorKernels, DotTilesEqualSingleDotProductsAndScaledRowsAdd)
{
    AtEveryLevel(
        []
        {
            for (int n : {1, 8, 13, 731})
            {
                std::vector<float> values = RandomSignal(8 * n, unsigned(n), 1.0f);
                const float* a[4];
                const float* b[4];
                for (int r = 0; r < 4; ++r)
                {
                    a[r] = values.data() + r * n;
                    b[r] = values.data() + (4 + r) * n;
                }
                double tile[16];
                YRotorKernels::DotTile(a, b, n, tile);
                // The same rows in double.
                std::vector<double> wide(values.begin(), values.end());
                const double* wideA[4];
                const double* wideB[4];
                for (int r = 0; r < 4; ++r)
                {
                    wideA[r] = wide.data() + r * n;
                    wideB[r] = wide.data() + (4 + r) * n;
                }
                double wideTile[16];
                YRotorKernels::DotTile(wideA, wideB, n, wideTile);
                for (int r = 0; r < 4; ++r)
                    for (int c = 0; c < 4; ++c)
                    {
                        const double single = YRotorKernels::DotWide(a[r], b[c], n);
                        // The tolerance is relative, 1e-12 times the larger of 1 and the value's
                        // magnitude. This lets the float tile, the double tile and DotWide differ
                        // only by rounding in the sum.
                        EXPECT_NEAR(tile[r * 4 + c], single, 1e-12 * std::max(1.0, std::fabs(single)))
                            << "n " << n << ", row " << r << ", column " << c;
                        EXPECT_NEAR(wideTile[r * 4 + c], single, 1e-12 * std::max(1.0, std::fabs(single)))
                            << "n " << n << ", row " << r << ", column " << c;
                    }
                // Scaled rows added in double.
                std::vector<double> sum(static_cast<size_t>(n), 0.5);
                YRotorKernels::AddScaled(sum.data(), a[0], 0.25, n);
                for (int i = 0; i < n; ++i)
                    EXPECT_DOUBLE_EQ(sum[size_t(i)], 0.5 + 0.25 * double(a[0][i])) << "n " << n << ", value " << i;
            }
        });
}
}

namespace
{
// Every number of terms, one to twelve outputs, written and added.
// Sums of rows over one to four vectors, each vector with its own number of terms (none, fewer
// than a chain, many), the rows overlapping each other at every offset (as shifted views of one
// response are) and the sums added to what acc holds; no value past the vectors changes.
TEST(RotorKernels, RowSumsEqualTheirTerms)
{
    AtEveryLevel(
        []
        {
            const std::vector<float> values = RandomSignal(400, 3, 1.0f);
            // Each set gives one count per vector, so there are one to four vectors. Counts 0, 255
            // and 256 cover vectors with no terms and long chains.
            const std::vector<std::vector<int>> countSets = {
                {0}, {1}, {5}, {2, 3}, {64, 0}, {8, 9, 10}, {255, 1, 4, 7}, {3, 64, 128, 256}};
            for (const std::vector<int>& counts : countSets)
            {
                const int vectors = int(counts.size());
                // Rows are made for the largest count. A vector with a smaller count uses only its
                // first rows and coefficients.
                const int terms = *std::max_element(counts.begin(), counts.end());
                // At least one coefficient is made, so the set {0} still has a valid array to
                // point at.
                const std::vector<float> coefs = RandomSignal(std::max(1, terms), unsigned(terms + 1), 1.0f);
                std::vector<const float*> rows;
                for (int t = 0; t < terms; ++t)
                    rows.push_back(values.data() + (t * 37 + vectors) % 300);
                // acc has 80 values, more than the 64 that four vectors cover. The values past the
                // vectors must stay as they were.
                std::vector<float> acc = RandomSignal(80, unsigned(vectors), 1.0f);
                const std::vector<float> before = acc;
                YRotorKernels::AddRowSums(acc.data(), rows.data(), coefs.data(), counts.data(), vectors);
                for (int j = 0; j < 80; ++j)
                {
                    double expected = before[size_t(j)];
                    // Each vector covers 16 values, and value j takes the count of vector j/16.
                    // With counts {2, 3}, j = 20 sums 3 terms, and j = 40 lies past both vectors
                    // and must be unchanged.
                    const int used = j < 16 * vectors ? counts[size_t(j / 16)] : 0;
                    for (int t = 0; t < used; ++t)
                        expected += double(coefs[size_t(t)]) * rows[size_t(t)][j];
                    ASSERT_NEAR(acc[size_t(j)], expected, 1e-4)
                        << "vectors " << vectors << ", terms " << terms << ", " << j;
                }
            }
        });
}

TEST(RotorKernels, MixedRowsEqualTheirSums)
{
    AtEveryLevel(
        []
        {
            constexpr int n = 128;
            for (int terms = 1; terms <= YRotorKernels::MaxTerms; ++terms)
                for (int outputs : {1, 5, 12})
                    for (bool add : {false, true})
                    {
                        const std::vector<float> in = RandomSignal(terms * n, unsigned(terms), 1.0f);
                        // The weights are term-major. Output r takes weight t*outputs + r for term
                        // t.
                        const std::vector<float> weights = RandomSignal(terms * outputs, unsigned(outputs), 1.0f);
                        std::vector<float> out = RandomSignal(outputs * n, 7, 1.0f);
                        const std::vector<float> before = out;
                        std::vector<const float*> rows;
                        std::vector<float*> targets;
                        for (int t = 0; t < terms; ++t)
                            rows.push_back(in.data() + t * n);
                        for (int r = 0; r < outputs; ++r)
                            targets.push_back(out.data() + r * n);
                        // With add set, the mix is added onto out. Without it, out is overwritten,
                        // which is why the expected value then starts at 0.
                        YRotorKernels::MixRows(targets.data(), outputs, rows.data(), terms, weights.data(), add, n);
                        for (int r = 0; r < outputs; ++r)
                            for (int j = 0; j < n; ++j)
                            {
                                // The expected value starts from the earlier contents or from
                                // zero, depending on add.
                                double expected = add ? before[size_t(r * n + j)] : 0.0;
                                for (int t = 0; t < terms; ++t)
                                    expected += double(weights[size_t(t * outputs + r)]) * in[size_t(t * n + j)];
                                ASSERT_NEAR(out[size_t(r * n + j)], expected, 1e-5)
                                    << "terms " << terms << ", outputs " << outputs << ", add " << add;
                            }
                    }
        });
}

// A series of mixes, each spectrum's terms a stride further (as the far components of one
// partition lie after those of the last), gives each spectrum the values of its own MixRows call,
// to the bit: renders depend on it.
TEST(RotorKernels, MixSeriesEqualsOneMixPerSpectrum)
{
    AtEveryLevel(
        []
        {
            constexpr int n = 128;
            for (int terms = 1; terms <= YRotorKernels::MaxTerms; ++terms)
                for (int count : {1, 11})
                    for (bool add : {false, true})
                    {
                        // Each spectrum's terms one after the other, as rank components.
                        const long stride = long(terms) * n;
                        const std::vector<float> in = RandomSignal(int(count * stride), unsigned(terms + count), 1.0f);
                        // All spectra share the one weight per term.
                        const std::vector<float> weights = RandomSignal(terms, unsigned(count), 1.0f);
                        std::vector<float> series = RandomSignal(count * n, 11, 1.0f), single = series;
                        std::vector<const float*> rows;
                        for (int t = 0; t < terms; ++t)
                            rows.push_back(in.data() + t * n);
                        YRotorKernels::MixSeries(series.data(), count, rows.data(), stride, terms, weights.data(), add,
                                                 n);
                        for (int k = 0; k < count; ++k)
                        {
                            std::vector<const float*> shifted;
                            for (int t = 0; t < terms; ++t)
                                shifted.push_back(rows[size_t(t)] + k * stride);
                            float* target = single.data() + k * n;
                            // This is the reference: one MixRows call with a single output. Its
                            // weight indexing t*outputs + r then reads weight t, the same weights
                            // the series uses.
                            YRotorKernels::MixRows(&target, 1, shifted.data(), terms, weights.data(), add, n);
                        }
                        // The comparison is exact.
                        for (size_t i = 0; i < series.size(); ++i)
                            ASSERT_EQ(series[i], single[i])
                                << "terms " << terms << ", count " << count << ", add " << add << ", value " << i;
                    }
        });
}
}

namespace
{
// The one-pass block transforms (where the level has them) against the real transform: the
// spectrum of 64 values and 64 zeros, and the unscaled inverse of a full spectrum.
TEST(RotorKernels, BlockTransformsMatchTheRealTransform)
{
    AtEveryLevel(
        []
        {
            // Levels without one-pass transforms skip this test. The last test below ties that to
            // every level other than Generic.
            if (!YRotorKernels::HasBlockTransforms())
                return;
            constexpr int n = 64;
            const Twiddles twiddles(n);
            // The block twiddle table is sized by BlockTwiddleCount and filled once, before any
            // transform.
            std::vector<float> blockTwiddles(YRotorKernels::BlockTwiddleCount);
            YRotorKernels::MakeBlockTwiddles(blockTwiddles.data());
            // Order 7 gives 128 values, two blocks of n.
            YRealFFT<float> real(7, false);
            for (unsigned seed : {1u, 2u, 3u})
            {
                std::vector<float> signal = RandomSignal(2 * n, seed, 1.0f);
                // Only the first 64 values are random, matching the zero-padded blocks that the
                // forward block expects.
                std::fill(signal.begin() + n, signal.end(), 0.0f);
                std::vector<float> perm(2 * n), spectrum(2 * n);
                real.Forward(signal.data(), perm.data());
                // The output is in the split layout and is compared bin by bin with the real
                // transform, as in the first test.
                YRotorKernels::ForwardBlock(signal.data(), blockTwiddles.data(), twiddles.Cosines.data(),
                                            twiddles.Sines.data(), spectrum.data());
                for (int k = 0; k < n; ++k)
                {
                    EXPECT_NEAR(spectrum[size_t(k)], perm[size_t(2 * k)], 1e-5 * n) << "bin " << k;
                    EXPECT_NEAR(spectrum[size_t(n + k)], perm[size_t(2 * k + 1)], 1e-5 * n) << "bin " << k;
                }

                // Back from a spectrum of a full signal.
                const std::vector<float> full = RandomSignal(2 * n, seed + 10, 1.0f);
                real.Forward(full.data(), perm.data());
                // The real transform's output is rearranged into the split layout that
                // InverseBlock reads.
                for (int k = 0; k < n; ++k)
                {
                    spectrum[size_t(k)] = perm[size_t(2 * k)];
                    spectrum[size_t(n + k)] = perm[size_t(2 * k + 1)];
                }
                std::vector<float> back(2 * n);
                // The inverse is unscaled, so the result is the full signal times 128.
                YRotorKernels::InverseBlock(spectrum.data(), blockTwiddles.data(), twiddles.Cosines.data(),
                                            twiddles.Sines.data(), back.data());
                for (int i = 0; i < 2 * n; ++i)
                    EXPECT_NEAR(back[size_t(i)], 2 * n * full[size_t(i)], 1e-4 * n) << "value " << i;
            }
        });
}
}

namespace
{
// A frame's input gathered from the terms equals the sum of the terms that name it, also where
// the frames wrap and where one sample names the frame twice (fewer frames than terms).
TEST(RotorKernels, GatheredFrameInputsEqualTheirTerms)
{
    AtEveryLevel(
        []
        {
            constexpr int n = 64;
            std::mt19937 generator(11);
            for (int mode = 0; mode < 3; ++mode)
                for (int frames : {1, 3, 50})
                {
                    // Modes 0, 1 and 2 give each sample 1, 2 and 4 terms.
                    const int terms = mode == 0 ? 1 : mode == 1 ? 2 : 4;
                    std::vector<std::int32_t> first(n);
                    // The starting frame is random, and each later sample moves on one frame on
                    // about a fifth of the draws. Frames wrap at frames, so with one frame every
                    // sample names frame 0.
                    int frame = int(generator() % unsigned(frames));
                    for (auto& f : first)
                    {
                        if (generator() % 5 == 0)
                            frame = (frame + 1) % frames;
                        f = frame;
                    }
                    // Term j's values for all n samples lie at j*n.
                    const std::vector<float> planes = RandomSignal(terms * n, unsigned(mode + frames), 1.0f);
                    for (int target = 0; target < frames; ++target)
                    {
                        // Term j of a sample starting at frame f lands on frame (f + j) mod
                        // frames. The key for term j is therefore target - j, brought into
                        // 0..frames-1. For frames 3, target 0 and j 2, the key is 1.
                        std::int32_t keys[4];
                        for (int j = 0; j < terms; ++j)
                            keys[j] = ((target - j) % frames + frames) % frames;
                        // out is prefilled with 99. A sample the kernel fails to write then cannot
                        // pass, because even a sample with no matching terms must become 0.
                        std::vector<float> out(n, 99.0f);
                        YRotorKernels::GatherFrame(mode, out.data(), first.data(), planes.data(), n, keys, n);
                        for (int i = 0; i < n; ++i)
                        {
                            float expected = 0.0f;
                            for (int j = 0; j < terms; ++j)
                                if ((first[size_t(i)] + j) % frames == target)
                                    expected += planes[size_t(j * n + i)];
                            ASSERT_FLOAT_EQ(out[size_t(i)], expected)
                                << "mode " << mode << ", frames " << frames << ", frame " << target << ", sample " << i;
                        }
                    }
                }
        });
}
}

namespace
{
// The automatic choice takes the level that YK_KERNEL_LEVEL names where the processor has it, and
// the widest level otherwise.
TEST(RotorKernels, AutomaticLevelFollowsTheNamedLevel)
{
    using YRotorKernels::Level;
    // The fallback is the widest level the processor supports: AVX512, then AVX2, then Generic.
    const Level widest = YRotorKernels::IsSupported(YRotorKernels::AVX512) ? YRotorKernels::AVX512
                         : YRotorKernels::IsSupported(YRotorKernels::AVX2) ? YRotorKernels::AVX2
                                                                           : YRotorKernels::Generic;
    // "sse9" and the empty name name no level, so both expect the widest level.
    const struct
    {
        const char* Name;
        Level Named;
    } cases[] = {{"generic", YRotorKernels::Generic},
                 {"avx2", YRotorKernels::AVX2},
                 {"avx512", YRotorKernels::AVX512},
                 {"sse9", YRotorKernels::Automatic},
                 {"", YRotorKernels::Automatic}};
    for (const auto& c : cases)
    {
        {
            // The inner braces limit named's lifetime to this block, so the variable is only set
            // while the level is chosen and checked.
            YScopedEnvironment named("YK_KERNEL_LEVEL", c.Name);
            ASSERT_TRUE(YRotorKernels::SelectLevel(YRotorKernels::Automatic));
            // A named level counts only if the processor supports it. Otherwise the choice falls
            // back to the widest level.
            const Level expected =
                c.Named != YRotorKernels::Automatic && YRotorKernels::IsSupported(c.Named) ? c.Named : widest;
            EXPECT_EQ(YRotorKernels::GetLevel(), expected) << "\"" << c.Name << "\"";
            // Block transforms are expected at every level except Generic.
            EXPECT_EQ(YRotorKernels::HasBlockTransforms(), expected != YRotorKernels::Generic)
                << "\"" << c.Name << "\"";
        }
        // The level is chosen again once named's scope has ended, so the level picked in this case
        // does not carry into the next case or later tests.
        YRotorKernels::SelectLevel(YRotorKernels::Automatic);
    }
}
}
