// The plug-in's meters fed like the core feeds them, stereo 48000 Hz in host blocks of 512
// frames: input before the effect, output after it, stereo width at the end of the block. Set 0
// is the product's meter set with a side-chain connected (input, side-chain and output peak and
// waveform, width); set 1 turns every meter on (true peak, loudness, loudness range, crest,
// mid/side, gain reduction, gain, level detector, saturation), with gain and level reports. Each
// runs with bar meters only and with every time graph 500 pixels wide.
// The counter "realtime" is seconds of audio metered per second of one core; compare the time
// per block with RotaryEffect's at default settings.
#include "dsp/meters/YPluginMeters.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr double Rate = 48000;
constexpr int Block = 512;

void Meters(benchmark::State& state)
{
    const bool all = state.range(0) != 0;
    const int graphWidth = int(state.range(1));
    YPluginMeters meters;
    YPluginMeters::Options product;
    product.SideChain = true;
    meters.Build(all ? YPluginMeters::Options::All() : product);
    meters.SetupProcessing(2, Rate, Block, 0);
    for (int r = 0; r < YPluginMeters::RoleCount; ++r)
        if (auto* source = meters.GetSource(YPluginMeters::Role(r)))
            source->SetHistoryLength(graphWidth);

    std::mt19937 generator(3);
    std::uniform_real_distribution<float> distribution(-0.5f, 0.5f);
    const int frames = Block * 64;
    std::vector<float> left(frames), right(frames), gain(frames);
    for (int i = 0; i < frames; ++i)
    {
        left[size_t(i)] = distribution(generator);
        right[size_t(i)] = distribution(generator);
        gain[size_t(i)] = 0.5f + distribution(generator);
    }
    int offset = 0;
    for (auto _ : state)
    {
        const float* in[2] = {left.data() + offset, right.data() + offset};
        const float* out[2] = {right.data() + offset, left.data() + offset};
        const float* gains[2] = {gain.data() + offset, gain.data() + offset};
        meters.FeedInput(in, in, Block);
        if (all)
        {
            meters.ReportGainChannels(gains, Block, 2);
            meters.ReportLevel(0, gains[0], Block);
            meters.ReportLevel(1, gains[1], Block);
        }
        meters.FeedOutput(out, Block);
        meters.FeedEndOfBlock(out, Block, 2);
        offset = (offset + Block) % frames;
    }
    benchmark::DoNotOptimize(meters.GetSource(YPluginMeters::OutputPeak)->GetValue());
    state.SetItemsProcessed(state.iterations() * Block);
    state.counters["realtime"] =
        benchmark::Counter(double(state.iterations()) * Block / Rate, benchmark::Counter::kIsRate);
}
BENCHMARK(Meters)->ArgNames({"set", "graph"})->ArgsProduct({{0, 1}, {0, 500}})->Unit(benchmark::kMicrosecond);
}
