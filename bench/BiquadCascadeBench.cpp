// The recursive filters per block: the oversampler's ten-section Butterworth cascade and the
// two-section loudness pre-filter, fused sample by sample, against running the sections one after
// the other over the block.
#include "dsp/analysis/YLoudnessPrefilter.h"
#include "dsp/filters/YAudioFilters.h"
#include "dsp/kernels/YVectorOps.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
// A fixed seed of 1 gives every run and every benchmark in this file the same n samples of uniform
// noise in [-1, 1).
std::vector<float> Noise(int n)
{
    std::mt19937 generator(1);
    std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
    std::vector<float> values(static_cast<size_t>(n));
    for (float& v : values)
        v = distribution(generator);
    return values;
}

void ButterworthCascade(benchmark::State& state)
{
    const int block = int(state.range(0));
    // The cascade holds at most 10 sections, and the second argument ("sections") is passed to
    // SetButterworth as its order, with a 20000 Hz cutoff at a 176400 Hz rate.
    YAudioFilters::FilterCascade<10> cascade;
    cascade.SetButterworth(YAudioFilters::LowPass, int(state.range(1)), 20000, 176400);
    // One state per possible section. The states live outside the timed loop, so filter memory
    // carries over from block to block as in a stream.
    YAudioFilters::IIRState states[10];
    const std::vector<float> input = Noise(block);
    std::vector<float> output(input.size());
    for (auto _ : state)
    {
        YAudioFilters::FilterBlock(cascade, states, input.data(), output.data(), block);
        benchmark::DoNotOptimize(output.data());
    }
    // Items are samples, so the report gives throughput per sample of the block.
    state.SetItemsProcessed(state.iterations() * block);
}
BENCHMARK(ButterworthCascade)->ArgNames({"block", "sections"})->Args({512, 10})->Args({4096, 10})->Args({512, 2});

void ButterworthSectionBySection(benchmark::State& state)
{
    const int block = int(state.range(0));
    YAudioFilters::FilterCascade<10> cascade;
    cascade.SetButterworth(YAudioFilters::LowPass, int(state.range(1)), 20000, 176400);
    YAudioFilters::IIRState states[10];
    const std::vector<float> input = Noise(block);
    std::vector<float> output(input.size());
    for (auto _ : state)
    {
        // Only cascade.Count sections run, as SetButterworth set them. Section 0 reads the input,
        // and each later section filters the output in place, so the block passes through all the
        // sections one after the other.
        for (int k = 0; k < cascade.Count; ++k)
        {
            // The coefficients are set again on every pass, so that cost is inside the timing.
            states[k].SetFilter(cascade.Sections[k]);
            states[k].Process(k == 0 ? input.data() : output.data(), output.data(), block);
            // AntiDenormalFloat is added over the whole block after each section, so this path
            // does that pass once per section.
            YVectorOps::AddConst(YAudioFilters::AntiDenormalFloat, output.data(), block);
        }
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(state.iterations() * block);
}
BENCHMARK(ButterworthSectionBySection)
    ->ArgNames({"block", "sections"})
    ->Args({512, 10})
    ->Args({4096, 10})
    ->Args({512, 2});

void LoudnessPrefilter(benchmark::State& state)
{
    const int block = int(state.range(0));
    YLoudnessPrefilter prefilter;
    // The pre-filter is designed for 48000 Hz and runs with two section states.
    SetLoudnessPrefilter(prefilter, 48000);
    YAudioFilters::IIRState states[2];
    std::vector<float> data = Noise(block);
    for (auto _ : state)
    {
        // It filters in place, so each iteration filters the previous iteration's output rather
        // than the original noise.
        YAudioFilters::FilterBlock(prefilter, states, data.data(), data.data(), block);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetItemsProcessed(state.iterations() * block);
}
BENCHMARK(LoudnessPrefilter)->Arg(512);
}
