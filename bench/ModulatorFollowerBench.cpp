// The envelope follower of a modulator over a stereo noise input at 48 kHz: 512 frames a host
// block, read in sub-blocks of 32 frames as the plug-in core runs it with "MaxLFOBlockSize" 32,
// with its default settings (RMS length 10 ms, no hold), with a hold of 10 ms, without the RMS
// window, with the band-pass on, and with its default settings over noise of a steady level (the
// plug-in benchmark's input, where attack and release take turns every few samples).
#include "modulation/lfo/YLFOFollower.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr double Rate = 48000;
constexpr int Block = 512;
constexpr int SubBlock = 32;

void BM_FollowerBlock(benchmark::State& state)
{
    YLFOFollower follower;
    switch (state.range(0))
    {
        case 1: follower.Hold.AsFloat.Value = 0.01; break;
        case 2: follower.RMSLength.AsFloat.Value = 0; break;
        case 3:
            follower.BandPassMin.AsFloat.Value = 2.5;
            follower.BandPassMax.AsFloat.Value = 3.5;
            break;
        default: break;
    }
    follower.Prepare(Rate, Block);
    follower.MakeChannelStates();
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    std::vector<float> left(Block * 16), right(Block * 16);
    for (size_t i = 0; i < left.size(); ++i)
    {
        // A level that swells and fades, so that attack and release both run.
        const float swell = state.range(0) == 4 ? 1.0f : float(i % 6000) / 6000.0f;
        left[i] = noise(generator) * swell;
        right[i] = noise(generator) * swell;
    }
    size_t offset = 0;
    double level = 0;
    for (auto _ : state)
    {
        for (int done = 0; done < Block; done += SubBlock)
        {
            const float* channels[2] = {left.data() + offset + done, right.data() + offset + done};
            level += follower.Process(channels, 2, SubBlock);
        }
        offset = (offset + Block) % left.size();
    }
    benchmark::DoNotOptimize(level);
    state.SetItemsProcessed(state.iterations() * Block);
}
}

BENCHMARK(BM_FollowerBlock)->ArgName("settings")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);
