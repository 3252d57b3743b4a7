// Transforms of one size made, used and deleted on several threads at once: they share their
// plans, which the first one makes and the last one destroys, and each gives what a transform
// gives alone, to the bit.
#include "dsp/kernels/YFFT.h"

#include <gtest/gtest.h>

#include <barrier>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace
{
constexpr int FFTThreadOrder = 10;
constexpr int FFTThreadCount = 4;
constexpr int FFTThreadRounds = 20;

std::vector<float> FFTThreadSignal(unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
    std::vector<float> values(size_t(1) << FFTThreadOrder);
    for (float& v : values)
        v = distribution(generator);
    return values;
}

std::vector<float> FFTThreadSpectrum(YRealFFT<float>& fft, const std::vector<float>& signal)
{
    std::vector<float> spectrum(signal.size());
    fft.Forward(signal.data(), spectrum.data());
    return spectrum;
}
}

TEST(YFFTThreads, TransformsOfOneSizeOnSeveralThreadsGiveWhatOneGivesAlone)
{
    std::vector<std::vector<float>> signals, expected;
    for (int t = 0; t < FFTThreadCount; ++t)
    {
        signals.push_back(FFTThreadSignal(unsigned(40 + t)));
        YRealFFT<float> alone(FFTThreadOrder);
        expected.push_back(FFTThreadSpectrum(alone, signals.back()));
    }
    std::vector<int> mismatches(FFTThreadCount, 0);
    std::barrier start(FFTThreadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < FFTThreadCount; ++t)
        threads.emplace_back(
            [&, t]
            {
                start.arrive_and_wait();
                std::unique_ptr<YRealFFT<float>> kept;
                for (int round = 0; round < FFTThreadRounds; ++round)
                {
                    // Made and deleted while the other threads make, use and delete theirs.
                    YRealFFT<float> fft(FFTThreadOrder);
                    if (FFTThreadSpectrum(fft, signals[size_t(t)]) != expected[size_t(t)])
                        ++mismatches[size_t(t)];
                    if (round % 3 == t % 3)
                        kept = std::make_unique<YRealFFT<float>>(FFTThreadOrder);
                    if (kept && FFTThreadSpectrum(*kept, signals[size_t(t)]) != expected[size_t(t)])
                        ++mismatches[size_t(t)];
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < FFTThreadCount; ++t)
        EXPECT_EQ(mismatches[size_t(t)], 0) << "thread " << t;
}
