// One host block through the oversampler: up-sample, hand on, down-sample, for the linear-phase
// filters (small and large FIR) and the recursive cascade.
#include "dsp/oversampling/YOversampler.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Takes one channel through up-sampling and down-sampling for the arguments factor, linear phase
// (nonzero) and block length, with a sine as input.
void Oversample(benchmark::State& state)
{
    const int factor = int(state.range(0));
    const bool linearPhase = state.range(1) != 0;
    const int block = int(state.range(2));
    auto oversampler = std::make_unique<YOversampler>();
    oversampler->Set(factor, linearPhase, 48000);
    // The channel is reset and given room for blocks of this length after Set has chosen the
    // factor and the filters.
    auto channel = std::make_unique<YOversampler::Channel>();
    oversampler->ResetChannel(*channel);
    oversampler->Reserve(*channel, block);
    std::vector<float> input(static_cast<size_t>(block)), output(input.size());
    for (int i = 0; i < block; ++i)
        input[size_t(i)] = float(std::sin(0.05 * i));
    for (auto _ : state)
    {
        oversampler->Upsample(*channel, input.data(), block);
        // Hands the up-sampled samples on unchanged, block × factor of them (512 × 4 = 2048),
        // where an effect would run at the high rate.
        for (int i = 0; i < block * factor; ++i)
            channel->Output[i] = channel->Input[i];
        oversampler->Downsample(*channel, output.data(), block, false);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(state.iterations() * block);
    // For linear phase, the oversampler itself reports which FIR length it chose, so the label
    // follows its choice.
    state.SetLabel(linearPhase ? (oversampler->UsesLargeFIR() ? "FIR 2049" : "FIR 513") : "IIR 20th order");
}
BENCHMARK(Oversample)
    ->ArgNames({"factor", "linear", "block"})
    ->Args({2, 1, 512})
    ->Args({4, 1, 512})
    ->Args({8, 1, 512})
    ->Args({2, 0, 512})
    ->Args({4, 0, 512});
}
