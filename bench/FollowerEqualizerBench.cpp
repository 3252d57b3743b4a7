// The side-chain objects of the modulators per sample at 48 kHz: the dynamics follower's
// attack/release processor (default settings and with averaging, hold and an adaptive release)
// and the six-band equalizer over a stereo signal.
#include "dsp/dynamics/YDynamicsProcessorFollower.h"
#include "dsp/equalizer/YEqualizerProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double Rate = 48000;
constexpr int Block = 512;

// A power signal whose level rises and falls, so attack and release both run.
std::vector<float> Power(int n)
{
    std::vector<float> values(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        const double s = std::sin(0.05 * i) * (0.5 + 0.5 * std::sin(0.002 * i));
        values[size_t(i)] = float(s * s);
    }
    return values;
}

void Follower(benchmark::State& state)
{
    using F = YDynamicsProcessorFollower;
    F::Settings settings;
    settings.SampleRate = Rate;
    settings.ReleaseMode = int(state.range(1));
    if (state.range(0) == 1)
    {
        settings.RMSLength = 0.005;
        settings.PeakHold = 0.01;
        settings.ReleaseTimeMode = F::Automatic;
    }
    F::YAttackReleaseProcessor processor;
    processor.Configure(settings);
    auto channel = std::make_unique<F::YAttackReleaseProcessor::Channel>();
    processor.ResetChannel(*channel);
    processor.PrepareChannel(*channel);
    // Signal 1 is digital silence, in which the envelope decays towards nothing.
    const std::vector<float> source = state.range(2) ? std::vector<float>(Block * 64, 0.0f) : Power(Block * 64);
    std::vector<float> block(Block);
    size_t offset = 0;
    for (auto _ : state)
    {
        std::copy(source.begin() + long(offset), source.begin() + long(offset) + Block, block.begin());
        processor.Process(*channel, block.data(), Block);
        benchmark::DoNotOptimize(block.data());
        offset = (offset + Block) % source.size();
    }
    state.SetItemsProcessed(state.iterations() * Block);
}
// Release mode 3 ("Fast", the default) blends logarithmically; 1 ("Slow") is linear.
BENCHMARK(Follower)
    ->ArgNames({"averaging", "release", "silence"})
    ->Args({0, 3, 0})
    ->Args({1, 3, 0})
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->Args({0, 3, 1});

// Six bands of the given type and order over both channels of a stereo block (a pass type with
// order 4 designs five sections per band, a peak band one).
void Equalizer(benchmark::State& state)
{
    auto eq = std::make_unique<YEqualizerProcessor>();
    for (int b = 0; b < YEqualizerBase::BandCount; ++b)
    {
        YEqualizerBase::BandPoint band;
        band.type = int(state.range(0));
        band.Order = int(state.range(1));
        band.X = 2 + 0.4 * b;
        band.Y = 6;
        eq->SetBand(b, band);
    }
    eq->Prepare(Rate);
    auto left = std::make_unique<YAudioFilters::IIRState[]>(YEqualizerBase::StateCount);
    auto right = std::make_unique<YAudioFilters::IIRState[]>(YEqualizerBase::StateCount);
    std::vector<float> inL(Block), inR(Block), outL(Block), outR(Block);
    for (int i = 0; i < Block; ++i)
    {
        inL[size_t(i)] = float(0.3 * std::sin(0.031 * i));
        inR[size_t(i)] = float(0.3 * std::sin(0.017 * i));
    }
    const bool stereo = state.range(2) != 0;
    for (auto _ : state)
    {
        if (stereo)
            eq->ProcessStereo(left.get(), right.get(), inL.data(), inR.data(), outL.data(), outR.data(), Block);
        else
        {
            eq->Process(left.get(), inL.data(), outL.data(), Block);
            eq->Process(right.get(), inR.data(), outR.data(), Block);
        }
        benchmark::DoNotOptimize(outL.data());
        benchmark::DoNotOptimize(outR.data());
    }
    state.SetItemsProcessed(state.iterations() * Block);
    YEqualizerBase::Coefficients set;
    eq->GetDesignedCoefficients(set);
    state.counters["sections"] = set.BandCount;
}
// Stereo 1: both channels in one ProcessStereo call; 0: one Process call per channel.
BENCHMARK(Equalizer)
    ->ArgNames({"type", "order", "stereo"})
    ->Args({YAudioFilters::LowPass, 4, 1})
    ->Args({YAudioFilters::LowPass, 4, 0})
    ->Args({YAudioFilters::Peak, 4, 1})
    ->Args({YAudioFilters::Peak, 4, 0});
}
