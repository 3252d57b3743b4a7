// The signal generator: base and step shapes, the "Normal" pipeline, the "Harmonics" synthesis
// and generator, the step sequence, the custom sample and reading the table.
#include "dsp/generators/YSignalGenerator.h"

#include "dsp/generators/YSignalGeneratorShapes.h"
#include "dsp/kernels/YVectorOps.h"
#include "foundation/core/YException.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

namespace
{
using Shapes = YSignalGeneratorShapes;
// Table size: the checks below treat it as 8192, e.g. the halving check's 6143 + 2049 samples.
constexpr int N = YSignalGenerator::TableSize;
const double TwoPi = 2 * std::numbers::pi;

std::unique_ptr<YSignalGenerator> Make()
{
    return std::make_unique<YSignalGenerator>();
}

// Only the N table samples are compared; the guard samples after them are checked separately.
double MaxDifference(const float* table, const std::vector<double>& expected)
{
    double largest = 0;
    for (int k = 0; k < N; k++)
        largest = std::max(largest, std::fabs(table[k] - expected[size_t(k)]));
    return largest;
}

// One sine cycle per table; phase is in radians.
std::vector<double> Sine(double phase = 0)
{
    std::vector<double> sine(N);
    for (int k = 0; k < N; k++)
        sine[size_t(k)] = std::sin(TwoPi * k / N + phase);
    return sine;
}
} // namespace

// Each shape is built on its first use: threads that ask for the same shapes at once all read
// them whole, and building one allocates nothing (it may happen wherever a shape is first read).
TEST(YSignalGeneratorShapes, ShapesBuiltOnFirstUseByThreadsAtOnceAreWholeAndAllocateNothing)
{
    constexpr int Threads = 4;
    // Each thread has one slot per shape plus a last slot for the step-shape check.
    std::vector<std::vector<double>> sums(Threads, std::vector<double>(Shapes::ShapeCount + 1));
    std::vector<long> allocations(Threads, -1);
    // A barrier: each thread decrements the count, then spins until all have arrived, so the first
    // reads of each shape overlap.
    std::atomic<int> waiting{Threads};
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back(
            [&, t]
            {
                // Every thread starts at once, each at another shape.
                waiting.fetch_sub(1);
                while (waiting.load() > 0)
                    std::this_thread::yield();
                // The counter starts after the barrier, so it counts only the allocations during
                // shape reads.
                YAllocationCounter counter;
                for (int i = 0; i < Shapes::ShapeCount; ++i)
                {
                    // Thread t starts 5 shapes further on, so different threads build different
                    // shapes first.
                    const int shape = (i + t * 5) % Shapes::ShapeCount;
                    double sum = 0;
                    for (int k = 0; k < N; ++k)
                        sum += Shapes::GetShape(shape)[k] * (k + 1);
                    sums[size_t(t)][size_t(i)] = sum;
                }
                const float* steps = Shapes::GetStepShape(36);
                sums[size_t(t)].back() = double(steps[0]) + steps[Shapes::StepShapeSize - 1];
                allocations[size_t(t)] = counter.GetCount();
            });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < Threads; ++t)
    {
        EXPECT_EQ(allocations[size_t(t)], 0) << t;
        for (int i = 0; i < Shapes::ShapeCount; ++i)
            EXPECT_EQ(sums[size_t(t)][size_t(i)], sums[0][size_t((i + t * 5) % Shapes::ShapeCount)]) << t << " " << i;
        EXPECT_EQ(sums[size_t(t)].back(), sums[0].back()) << t;
    }
}

TEST(YSignalGeneratorShapes, TablesHoldTheirFormulas)
{
    // Shape 13 falls as 1 − k/4096, from 1 at k = 0 to 1 − 8191/4096 at the last sample.
    const float* saw = Shapes::GetShape(13);
    EXPECT_FLOAT_EQ(saw[0], 1);
    EXPECT_FLOAT_EQ(saw[N - 1], float(1 - 8191 / 4096.0));
    const float* rectangle = Shapes::GetShape(Shapes::RectangleIndex);
    // The rectangle is 0 at the start, at 4095 and at 4096. It is +1 inside the first half (15,
    // 2000) and −1 inside the second (4111).
    EXPECT_EQ(rectangle[0], 0);
    EXPECT_EQ(rectangle[15], 1);
    EXPECT_EQ(rectangle[4095], 0);
    EXPECT_EQ(rectangle[4096], 0);
    EXPECT_EQ(rectangle[4111], -1);
    EXPECT_EQ(rectangle[2000], 1);
    // The first sample of shape 14 is the 15-bit field taken from 2531011, scaled so that 0 maps
    // to −1 and 32767 to 1.
    EXPECT_FLOAT_EQ(Shapes::GetShape(14)[0], float(((2531011u >> 16) & 0x7fff) * 2.0 / 32767 - 1));
    const float* triangle = Shapes::GetShape(Shapes::TriangleIndex);
    // The triangle peaks at a quarter (2048) and reaches −1 at three quarters (6144); 1024 is
    // halfway up.
    EXPECT_FLOAT_EQ(triangle[2048], 1);
    EXPECT_FLOAT_EQ(triangle[1024], 0.5f);
    EXPECT_FLOAT_EQ(triangle[6144], -1);
    EXPECT_STREQ(Shapes::GetShapeName(Shapes::SineIndex), "Sine");
    EXPECT_STREQ(Shapes::GetShapeName(15), "Mess");

    // Step shapes hold 1024 samples; "Linear down" goes from 1 to 0.
    const float* linearDown = Shapes::GetStepShape(2);
    EXPECT_FLOAT_EQ(linearDown[0], 1);
    EXPECT_FLOAT_EQ(linearDown[1023], 0);
    // Step shape 15 jumps from 0 to 1 at its midpoint, 512.
    EXPECT_EQ(Shapes::GetStepShape(15)[511], 0);
    EXPECT_EQ(Shapes::GetStepShape(15)[512], 1);
    EXPECT_EQ(Shapes::GetStepShape(22)[1023], 0); // "Wobble 2" at t = 1: w(2) is the fraction of 2
    EXPECT_FLOAT_EQ(Shapes::GetStepShape(21)[1023], 1);
    EXPECT_STREQ(Shapes::GetStepShapeName(33), "Wobble 1 mirror");
    // Step shape 29 is step shape 21 read backwards.
    for (int l = 0; l < 1024; l++)
        ASSERT_EQ(Shapes::GetStepShape(29)[1023 - l], Shapes::GetStepShape(21)[l]);
}

TEST(YSignalGeneratorShapes, ShapeText)
{
    struct Case
    {
        double position;
        const char* text;
    };
    // The text gives the two shapes around the position with rounded percentages. The second is
    // rounded and the first takes the rest: at 0.005, 0.5% rounds up to 1% and the first gets 99%.
    // At 0.004 the second rounds to 0% and only the first is named. At 14.999 the first rounds to
    // 0% and only the second is named. −3 is named as shape 0, and 15 as the last shape.
    const Case cases[] = {{5.3, "70% Sine, 30% Harmonics"},
                          {0.005, "99% Exponential, 1% Triangle"},
                          {0.004, "Exponential"},
                          {15, "Mess"},
                          {14.999, "Mess"},
                          {-3, "Exponential"},
                          {5, "Sine"}};
    for (const Case& c : cases)
        EXPECT_EQ(YSignalGenerator::FormatShape(c.position).ToStdString(), c.text) << c.position;
}

TEST(YSignalGenerator, DefaultTableIsASineOfPeakOne)
{
    auto generator = Make();
    EXPECT_EQ(generator->Mode, YSignalGenerator::ModeNormal);
    EXPECT_LT(MaxDifference(generator->GetTable(), Sine()), 1e-6);
    // The two samples after N repeat the first two, so reads near the end of the table need no
    // wrap.
    EXPECT_EQ(generator->GetTable()[N], generator->GetTable()[0]);
    EXPECT_EQ(generator->GetTable()[N + 1], generator->GetTable()[1]);
    EXPECT_NEAR(generator->GetValue(0.25), 1, 1e-6);
    // A phase half a sample past 0.125 lies between two samples and must still match the sine
    // within 1e-6.
    EXPECT_NEAR(generator->GetValue(0.125 + 0.5 / N), std::sin(TwoPi * (0.125 + 0.5 / N)), 1e-6);
}

// New generators read one shared table of the default settings: exactly what a computation
// makes from them; a generator that computes (or is assigned a computed table) gets its own and
// leaves the others' alone.
TEST(YSignalGenerator, NewGeneratorsShareTheDefaultTableUntilOneComputesItsOwn)
{
    YSignalGenerator a, b;
    // Both new generators point at the same table.
    ASSERT_EQ(a.GetTable(), b.GetTable());
    const std::vector<float> shared(a.GetTable(), a.GetTable() + N + 2);

    a.Compute();
    EXPECT_NE(a.GetTable(), b.GetTable());
    // Computing with the default settings gives a table of its own, with the shared values bit for
    // bit.
    EXPECT_TRUE(std::equal(shared.begin(), shared.end(), a.GetTable()));

    a.ShapePosition = 0;
    a.Compute();
    EXPECT_FALSE(std::equal(shared.begin(), shared.end(), a.GetTable()));
    EXPECT_TRUE(std::equal(shared.begin(), shared.end(), b.GetTable()));

    YSignalGenerator copy, sharing;
    // Assigning from a generator with its own table copies into separate storage. Assigning from
    // one that shares keeps sharing the pointer.
    copy.Assign(a);
    EXPECT_NE(copy.GetTable(), a.GetTable());
    EXPECT_TRUE(std::equal(copy.GetTable(), copy.GetTable() + N + 2, a.GetTable()));
    sharing.Assign(b);
    EXPECT_EQ(sharing.GetTable(), b.GetTable());
    // A generator with a table of its own takes the shared values into it.
    a.Assign(b);
    EXPECT_NE(a.GetTable(), b.GetTable());
    EXPECT_TRUE(std::equal(shared.begin(), shared.end(), a.GetTable()));
    EXPECT_TRUE(std::equal(shared.begin(), shared.end(), b.GetTable()));
}

TEST(YSignalGenerator, HarmonicsModeWithOneHarmonicIsTheSine)
{
    auto generator = Make();
    generator->Mode = YSignalGenerator::ModeHarmonics;
    generator->Compute(); // the default list: 32 harmonics, only the first at 1
    EXPECT_LT(MaxDifference(generator->GetTable(), Sine()), 1e-5);
    generator->Count = 1;
    generator->Compute();
    EXPECT_LT(MaxDifference(generator->GetTable(), Sine()), 1e-5);
    // Phase a quarter turn: a cosine; a second harmonic of magnitude √0.5 adds half its amplitude.
    generator->Phases[0] = 0.25f;
    generator->Count = 2;
    generator->Magnitudes[1] = float(std::sqrt(0.5));
    // Without normalising, a harmonic's amplitude is its magnitude squared times 2/N. √0.5 squared
    // gives 0.5 of the fundamental's 2/N, as the expected formula shows.
    generator->Normalize = 0;
    generator->Compute();
    std::vector<double> expected(N);
    for (int k = 0; k < N; k++)
        expected[size_t(k)] = 2.0 / N * (std::cos(TwoPi * k / N) + 0.5 * std::sin(2 * TwoPi * k / N));
    EXPECT_LT(MaxDifference(generator->GetTable(), expected), 1e-8);
}

TEST(YSignalGenerator, MorphPositions)
{
    auto generator = Make();
    generator->Normalize = 0;
    // 15 is the last shape: the table equals it exactly.
    generator->ShapePosition = 15;
    generator->Compute();
    for (int k : {0, 100, 5000})
        EXPECT_EQ(generator->GetTable()[k], Shapes::GetShape(15)[k]);
    generator->ShapePosition = 14.5;
    generator->Compute();
    for (int k : {0, 100, 5000})
        EXPECT_NEAR(generator->GetTable()[k], 0.5 * Shapes::GetShape(14)[k] + 0.5 * Shapes::GetShape(15)[k], 1e-6);
    // A position past the last shape is clamped back to 15 in the field itself.
    generator->ShapePosition = 40;
    generator->Compute();
    EXPECT_EQ(generator->ShapePosition, 15);
}

// At a whole position the table is the mix with the next shape at weight zero, bit for bit
// (zeros keep their signs), though that shape is not read.
TEST(YSignalGenerator, WholePositionsAreTheMixBitForBit)
{
    auto generator = Make();
    generator->Normalize = 0;
    // b stops one short of the last shape, so shape b + 1 always exists. The expected value is
    // built with the same two vector operations, because 1·x + 0·y can differ from a copy of x in
    // the sign of zero samples.
    for (int b = 0; b < Shapes::ShapeCount - 1; b++)
    {
        generator->ShapePosition = b;
        generator->Compute();
        std::vector<float> mix(N);
        YVectorOps::MulConst(Shapes::GetShape(b), 1.0f, mix.data(), N);
        YVectorOps::AddProductConst(Shapes::GetShape(b + 1), 0.0f, mix.data(), N);
        EXPECT_EQ(std::memcmp(generator->GetTable(), mix.data(), sizeof(float) * N), 0) << b;
    }
}

TEST(YSignalGenerator, PhaseHalveAndNormalize)
{
    for (double phase : {0.25, -0.25})
    {
        auto generator = Make();
        generator->Ops.Phase = phase;
        generator->Compute();
        const int t = phase > 0 ? 2048 : 6144;
        // Phase 0.25 delays the sine by 2048 samples. −0.25 delays it by 6144, which is 2048 the
        // other way round the table.
        EXPECT_LT(MaxDifference(generator->GetTable(), Sine(-TwoPi * t / N)), 1e-6) << phase;
    }
    auto halved = Make();
    // With Halve at 0.5, the sine's first half spans 6143 samples: it peaks near 3071 and crosses
    // zero near 6142. The second half fills the last 2049, with its trough 1024 samples in.
    halved->Ops.Halve = 0.5;
    halved->Compute();
    // The first half stretched over 6143 samples, the second squeezed into the last 2049.
    EXPECT_NEAR(halved->GetTable()[6142], 0, 1e-3);
    EXPECT_NEAR(halved->GetTable()[3071], 1, 1e-6);
    EXPECT_NEAR(halved->GetTable()[6143 + 1024], -1, 1e-6);

    auto quiet = Make();
    // The envelope points bring the sine's peak down to 0.05. Normalising divides by 0.1 instead,
    // leaving a peak of 0.5.
    quiet->EnvelopeDepth = 1;
    quiet->Envelope[1].y = 0.05;
    quiet->Envelope[2].y = -0.05;
    quiet->Compute();
    const float low = *std::min_element(quiet->GetTable(), quiet->GetTable() + N);
    const float high = *std::max_element(quiet->GetTable(), quiet->GetTable() + N);
    EXPECT_NEAR(high, 0.5, 1e-6); // divided by 0.1, not by 0.05
    EXPECT_NEAR(low, -0.5, 1e-6);
}

TEST(YSignalGenerator, OperationsKeepTheTableBounded)
{
    auto generator = Make();
    // Many operations are combined; only the bound of 1 (plus 1e-6) is checked, not the shape.
    generator->Ops.Skew = 0.7;
    generator->Ops.FullSkew = -0.4;
    generator->Ops.HarmonicLevels[1] = 0.5;
    generator->Ops.HarmonicPhases[1] = 0.3;
    generator->Ops.Fundamental = 0.8;
    generator->Ops.TransformEnable = 1;
    generator->Ops.AmplitudeTransformEnable = 1;
    generator->Smoothness = 0.2;
    generator->StepDepth = 0.3;
    generator->Compute();
    for (int k = 0; k < N; k++)
        ASSERT_TRUE(std::fabs(generator->GetTable()[k]) <= 1.0f + 1e-6f) << k;
    // Identity transfer curves change nothing.
    auto plain = Make();
    plain->Ops.TransformEnable = 1;
    plain->Ops.AmplitudeTransformEnable = 1;
    plain->Compute();
    // With identity curves the table stays within 2e-3 of the sine, not bit for bit.
    EXPECT_LT(MaxDifference(plain->GetTable(), Sine()), 2e-3);
}

TEST(YSignalGenerator, StepSequence)
{
    auto generator = Make();
    std::vector<float> out(N);
    generator->StepItemCount = 3;
    // With three items the value flips from 1 to −1 between 2729 and 2730, and back between 5460
    // and 5461. These are near N/3 ≈ 2730.7 and 2N/3 ≈ 5461.3.
    generator->BuildStepSequence(out.data(), 1);
    EXPECT_EQ(out[2729], 1);
    EXPECT_EQ(out[2730], -1);
    EXPECT_EQ(out[5460], -1);
    EXPECT_EQ(out[5461], 1);

    generator->StepValues[0] = 0.5f;
    // The item value and the depth multiply: 0.5·0.5 = 0.25.
    generator->BuildStepSequence(out.data(), 0.5);
    EXPECT_FLOAT_EQ(out[0], 0.25f);

    generator->StepItemCount = 1;
    generator->StepValues[0] = 1;
    generator->StepTypes[0] = 1; // "Linear up"
    // "Linear up" runs from −1 to 1; once StepBaseLowest is 0 it runs from 0 to 1.
    generator->BuildStepSequence(out.data(), 1);
    EXPECT_FLOAT_EQ(out[0], -1);
    EXPECT_NEAR(out[N - 1], 1, 1e-6);
    generator->StepBaseLowest = 0;
    generator->BuildStepSequence(out.data(), 1);
    EXPECT_FLOAT_EQ(out[0], 0);
    EXPECT_NEAR(out[N - 1], 1, 1e-6);

    // Out-of-range counts and types stay inside the tables.
    generator->StepItemCount = 0;
    generator->StepTypes[0] = 200;
    generator->BuildStepSequence(out.data(), 1);
    generator->StepItemCount = 1000;
    generator->BuildStepSequence(out.data(), 1);
}

TEST(YSignalGenerator, CustomSample)
{
    auto generator = Make();
    YAudioBuffer empty;
    // An empty buffer throws and leaves the loaded flag at 0.
    EXPECT_THROW(generator->LoadCustomSample(empty), YException);
    EXPECT_EQ(generator->CustomSampleLoaded, 0);

    YAudioBuffer sample;
    sample.Allocate(1, 4);
    float* channel = sample.GetChannel(0);
    const float values[4] = {0.1f, -0.2f, 0.4f, 0.2f};
    std::copy(values, values + 4, channel);
    generator->LoadCustomSample(sample);
    EXPECT_EQ(generator->CustomSampleLoaded, 1);
    generator->CustomSampleDepth = 1;
    generator->Compute();
    // The four samples land at quarters of the table and are divided by their peak of 0.4. So 0.1
    // becomes 0.25, −0.2 becomes −0.5 and 0.4 becomes 1.
    EXPECT_FLOAT_EQ(generator->GetTable()[0], 0.25f);
    EXPECT_FLOAT_EQ(generator->GetTable()[2048], -0.5f);
    EXPECT_FLOAT_EQ(generator->GetTable()[4096], 1.0f);
}

TEST(YSignalGenerator, HarmonicsGenerator)
{
    auto a = Make(), b = Make();
    // The same seed gives the same list. Magnitudes stay in 0..1 and the largest is exactly 1.
    a->Generator.Seed = b->Generator.Seed = 12345;
    a->GenerateHarmonics();
    b->GenerateHarmonics();
    for (int i = 0; i < YSignalGenerator::MaxHarmonics; i++)
    {
        ASSERT_EQ(a->Magnitudes[i], b->Magnitudes[i]);
        ASSERT_EQ(a->Phases[i], b->Phases[i]);
        ASSERT_GE(a->Magnitudes[i], 0);
        ASSERT_LE(a->Magnitudes[i], 1);
    }
    EXPECT_FLOAT_EQ(*std::max_element(a->Magnitudes, a->Magnitudes + 256), 1);

    // Harmonize 0.5 echoes a lone fundamental into its octaves.
    auto h = Make();
    h->SampleAvailable = 1;
    h->Generator.SampleRatio = 1;
    std::fill(std::begin(h->SampleMagnitudes), std::end(h->SampleMagnitudes), 0.0f);
    h->SampleMagnitudes[0] = 1;
    h->Generator.Harmonize = 0.5;
    h->GenerateHarmonics();
    // With Harmonize 0.5 and only the fundamental, harmonic 2^k gets 0.5^k. Harmonic 3 stays 0.
    for (int n = 2, k = 1; n <= 256; n *= 2, k++)
        EXPECT_FLOAT_EQ(h->Magnitudes[n - 1], float(std::pow(0.5, k))) << n;
    EXPECT_EQ(h->Magnitudes[2], 0);

    // Clean 0.5: 0.4 is gated, 0.475 maps to 0.25, 0.6 stays.
    auto c = Make();
    c->SampleAvailable = 1;
    c->Generator.SampleRatio = 1;
    std::fill(std::begin(c->SampleMagnitudes), std::end(c->SampleMagnitudes), 0.0f);
    c->SampleMagnitudes[0] = 1;
    c->SampleMagnitudes[1] = 0.4f;
    c->SampleMagnitudes[2] = 0.475f;
    c->SampleMagnitudes[3] = 0.6f;
    c->Generator.Clean = 0.5;
    c->GenerateHarmonics();
    // With Clean 0.5, 0.4 goes to 0, 0.475 to 0.25, and 0.6 is left as it is.
    EXPECT_EQ(c->Magnitudes[1], 0);
    EXPECT_NEAR(c->Magnitudes[2], 0.25, 1e-6);
    EXPECT_NEAR(c->Magnitudes[3], 0.6, 1e-6);

    // Randomising jitters within the ranges and keeps the seed below an amount of 1.
    auto r = Make();
    const uint64_t seed = r->Generator.Seed;
    // Amounts below 1 leave the seed alone and keep Fullness in 0..1; an amount of 1 draws a new
    // seed.
    for (int i = 0; i < 50; i++)
        r->RandomizeHarmonicsGenerator(0.9);
    EXPECT_EQ(r->Generator.Seed, seed);
    EXPECT_GE(r->Generator.Fullness, 0);
    EXPECT_LE(r->Generator.Fullness, 1);
    r->RandomizeHarmonicsGenerator(1);
    EXPECT_NE(r->Generator.Seed, seed);
}

TEST(YSignalGenerator, AnalyseWaveFindsTheHarmonicsOfATable)
{
    auto generator = Make();
    std::vector<float> wave(N);
    for (int k = 0; k < N; k++)
        wave[size_t(k)] = float(std::sin(TwoPi * k / N) + 0.25 * std::sin(3 * TwoPi * k / N + 1));
    float magnitudes[256], phases[256];
    generator->AnalyseWave(wave.data(), magnitudes, phases);
    EXPECT_EQ(generator->Mode, YSignalGenerator::ModeHarmonics);
    EXPECT_NEAR(magnitudes[0], 1, 1e-4);
    // Magnitudes are square roots of amplitudes relative to the fundamental: √0.25 = 0.5. The
    // phase of 1 radian reads as 1/2π of a turn, and an absent harmonic has phase 0.
    EXPECT_NEAR(magnitudes[2], 0.5, 1e-3); // square roots of amplitudes
    EXPECT_NEAR(phases[0], 0, 1e-4);
    EXPECT_NEAR(phases[2], 1 / TwoPi, 1e-4);
    EXPECT_EQ(phases[1], 0);
    // Synthesised again they give the wave back.
    std::copy(magnitudes, magnitudes + 256, generator->Magnitudes);
    std::copy(phases, phases + 256, generator->Phases);
    generator->Count = 256;
    generator->Compute();
    // The synthesised table is normalised to peak 1, so the wave is compared after dividing by its
    // own peak.
    const float peak =
        std::max(*std::max_element(wave.begin(), wave.end()), -*std::min_element(wave.begin(), wave.end()));
    for (int k = 0; k < N; k += 97)
        ASSERT_NEAR(generator->GetTable()[k], wave[size_t(k)] / peak, 2e-3) << k;
}

TEST(YSignalGenerator, ReadingAllocatesNothingAndListenersAreCleared)
{
    auto generator = Make();
    uint8_t derived = 1;
    generator->AddListener(&derived);
    generator->ShapePosition = 1;
    generator->Compute();
    // Compute clears each listener's byte to 0.
    EXPECT_EQ(derived, 0);
    std::vector<float> out(480);
    double phase = 0;
    YAllocationCounter counter;
    for (int block = 0; block < 100; block++)
        phase = generator->Render(out.data(), 480, phase, 1.0 / 48000);
    EXPECT_EQ(counter.GetCount(), 0);
    EXPECT_NEAR(std::fmod(phase + 0.5, 1.0), 0.5, 1e-9); // one whole cycle
    // Backwards, and from phases outside the period.
    EXPECT_NEAR(generator->Render(out.data(), 480, 0.25, -1.0 / 480), 0.25, 1e-9);
    EXPECT_NEAR(out[0], generator->GetValue(0.25), 1e-7);
    EXPECT_NEAR(out[479], generator->GetValue(0.25 + 1.0 / 480), 1e-6);
    // With a zero step, −3.75 wraps to 0.25 and 7.0 to 0.
    generator->Render(out.data(), 4, -3.75, 0);
    EXPECT_EQ(out[3], generator->GetValue(0.25));
    generator->Render(out.data(), 4, 7.0, 0);
    EXPECT_EQ(out[3], generator->GetValue(0));
    generator->RemoveListener(&derived);
}

namespace
{
// Stands in for the FFT pitch detector: the pitch the test sample was made with.
double KnownPitch(const float*, int, double, double minimumFrequency)
{
    // Gives 441 only when the minimum frequency is at most 20, otherwise 0.
    return minimumFrequency <= 20 ? 441 : 0;
}

double NoPitch(const float*, int, double, double)
{
    // Returns 7 Hz, which AnalyseSample reports as no pitch.
    return 7;
}
} // namespace

TEST(YSignalGenerator, AnalyseSampleAveragesPeriodsIntoHarmonics)
{
    auto generator = Make();
    // 44100/441 = 100 samples per period.
    const double rate = 44100, pitch = 441; // periods of 100 samples
    // 8191 samples is reported as not loaded or too short.
    generator->Sample.SetFormat(1, 8191, true, rate);
    generator->AnalyseSample();
    EXPECT_EQ(generator->Status.ToStdString(), "Sample not loaded or too short.");

    generator->Sample.SetFormat(1, 44100, false, rate);
    float* samples = generator->Sample.GetChannel(0);
    for (int k = 0; k < 44100; k++)
    {
        const double x = TwoPi * pitch * k / rate;
        samples[k] = float(0.8 * std::sin(x) + 0.2 * std::sin(3 * x + 1));
    }
    // PitchDetector is shared by every generator, so it is reset to nullptr at the end.
    YSignalGenerator::PitchDetector = NoPitch;
    generator->AnalyseSample();
    EXPECT_EQ(generator->Status.ToStdString(), "Unable to detect sample pitch.");
    EXPECT_EQ(generator->SampleAvailable, 0);

    YSignalGenerator::PitchDetector = KnownPitch;
    for (int mode : {YSignalGenerator::DetectionAccurateByPitch, YSignalGenerator::DetectionQuick})
    {
        generator->Generator.DetectionMode = mode;
        generator->Generator.SampleAveraging = 2.5;
        generator->AnalyseSample();
        EXPECT_EQ(generator->SampleAvailable, 1) << generator->Status.ToStdString();
        EXPECT_EQ(generator->Status.ToStdString().rfind("Sample analyzed successfully.\nDetected pitch 441", 0), 0u)
            << generator->Status.ToStdString();
        EXPECT_EQ(generator->Mode, YSignalGenerator::ModeHarmonics);
        EXPECT_EQ(generator->AnalysedPeriod.GetLength(), N);
        // The quick mode stretches a period one sample short: its harmonics come out less clean.
        const double tolerance = mode == YSignalGenerator::DetectionQuick ? 0.15 : 0.02;
        // The source is 0.8 sin x + 0.2 sin 3x. Relative to the fundamental, the third harmonic's
        // magnitude is √(0.2/0.8) = 0.5, and the missing second harmonic is 0.
        EXPECT_NEAR(generator->SampleMagnitudes[0], 1, 1e-3) << mode;
        EXPECT_NEAR(generator->SampleMagnitudes[2], 0.5, tolerance) << mode;
        EXPECT_NEAR(generator->SampleMagnitudes[1], 0, tolerance) << mode;
    }
    YSignalGenerator::PitchDetector = nullptr;
}
