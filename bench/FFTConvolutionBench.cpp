// FFT convolution: the real FFT alone and the two windowed-sinc FIR sizes filtering a stream in
// host-sized blocks.
#include "dsp/filters/YFFTFIRFilter.h"
#include "dsp/kernels/YFFT.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace
{
// A seed of 2 gives a different fixed noise from the other benchmark files.
std::vector<float> Noise(int n)
{
    std::mt19937 generator(2);
    std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
    std::vector<float> values(static_cast<size_t>(n));
    for (float& v : values)
        v = distribution(generator);
    return values;
}

void RealFFTForwardInverse(benchmark::State& state)
{
    const int order = int(state.range(0));
    YRealFFT<float> fft(order);
    // One frame of 2^order samples: 1024 for order 10 and 4096 for order 12.
    std::vector<float> data = Noise(1 << order);
    for (auto _ : state)
    {
        // A forward and an inverse transform in place, so each iteration transforms the previous
        // iteration's result.
        fft.Forward(data.data(), data.data());
        fft.Inverse(data.data(), data.data());
        benchmark::DoNotOptimize(data.data());
    }
    // Items are samples per round trip.
    state.SetItemsProcessed(state.iterations() * (int64_t(1) << order));
}
BENCHMARK(RealFFTForwardInverse)->Arg(10)->Arg(12);

template <int Taps>
void FIRFilter(benchmark::State& state)
{
    const int block = int(state.range(0));
    auto filter = std::make_unique<YFFTFIRFilter<Taps>>();
    // The low-pass cutoff is 0.49 * 48000 = 23520 Hz at 192000 Hz. The kernel is prepared once,
    // before the timing.
    filter->DesignLowPass(Taps, true, 0.49 * 48000, 192000);
    filter->PrepareKernel();
    // The channel's state is kept apart from the shared kernel and persists across blocks.
    auto channel = std::make_unique<typename YFFTFIRFilter<Taps>::Channel>();
    std::vector<float> data = Noise(block);
    for (auto _ : state)
    {
        // Filters in place, so the same buffer is filtered again on every iteration.
        filter->Process(*channel, data.data(), data.data(), block);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetItemsProcessed(state.iterations() * block);
}
// The 513-tap filter runs on blocks of 256 and 2048 samples, and the 2049-tap filter on 2048 and
// 8192.
BENCHMARK(FIRFilter<513>)->Arg(256)->Arg(2048);
BENCHMARK(FIRFilter<2049>)->Arg(2048)->Arg(8192);
}
