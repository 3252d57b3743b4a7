// The product's plug-in object through the host block entry (ProcessAudio with the block view the
// host adapters hand over), at 48000 Hz stereo with the product data file, for host blocks of 32
// to 2048 frames: what the plug-in core and the base's block road add to the effect at small
// blocks, and what its measuring meters add. The counter "realtime" is seconds of audio rendered
// per second of one core.
#include "effect/YKestraneAudioEffectPlugin.h"
#include "effect/rotor/YRotorKernels.h"
#include "modulation/lfo/YModulatorSet.h"
#include "plugin/base/road/YAudioBlockView.h"
#include "core/YQuorvaneAudioEffectPlugin.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr double Rate = 48000;

// quality: the "Quality" value (0 "Normal", 1 "High"); fast: the rotors start at fast speed.
std::unique_ptr<YQuorvaneAudioEffectPlugin> MakePlugin(int block, int quality = 0, bool fast = false)
{
    setenv("XDG_DATA_DIRS", YK_DATA_DIRS, 1);
    auto plugin = std::make_unique<YQuorvaneAudioEffectPlugin>();
    if (!plugin->Initialize("YKestrane", "YKestrane", "YKestrane", "Quorvane", &YKestraneAudioEffectPluginInterface,
                            YVector2DT<int>(100, 100)))
        return nullptr;
    auto* effect = static_cast<YKestraneAudioEffectPlugin*>(plugin->GetEffect());
    effect->GetParameters()[YKestraneAudioEffectPlugin::Quality].AsEnum.Value = quality;
    effect->GetParameters()[YKestraneAudioEffectPlugin::Fast].AsSwitch.Value = fast;
    plugin->SetMaxBlockLength(block);
    plugin->SetSampleRate(Rate);
    plugin->InitProcessing();
    return plugin;
}

void RenderBlocks(benchmark::State& state, YQuorvaneAudioEffectPlugin* plugin, int block)
{
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    std::vector<float> in[4], out[2];
    for (auto& channel : in)
        channel.assign(size_t(block), 0.0f);
    for (int c = 0; c < 2; ++c)
        for (float& v : in[c])
            v = noise(generator);
    for (auto& channel : out)
        channel.assign(size_t(block), 0.0f);
    // The main bus and the side-chain in, one stereo bus out, as the host adapters hand them over.
    const float* mainInputs[2] = {in[0].data(), in[1].data()};
    const float* sideInputs[2] = {in[2].data(), in[3].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    YAudioBlockView view(block);
    view.SetInputBus(0, mainInputs, 2);
    view.SetInputBus(1, sideInputs, 2);
    view.SetOutputBus(0, outputs, 2);
    for (auto _ : state)
    {
        plugin->ProcessAudio(view, true);
        benchmark::DoNotOptimize(out[0].data());
    }
    state.counters["realtime"] =
        benchmark::Counter(double(block) / Rate * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PluginBlocks(benchmark::State& state)
{
    const int block = int(state.range(0));
    auto plugin = MakePlugin(block);
    if (!plugin)
    {
        state.SkipWithError("The plug-in could not be made.");
        return;
    }
    RenderBlocks(state, plugin.get(), block);
}

// Blocks of 512 frames at "Quality" "Normal" (0) and "High" (1), the rotors at slow (0) and fast
// (1) speed, with the widest loops the processor runs (level 0) and each instruction-set level.
void BM_PluginSettings(benchmark::State& state)
{
    constexpr int block = 512;
    if (!YRotorKernels::SelectLevel(YRotorKernels::Level(state.range(2))))
    {
        state.SkipWithError("instruction set not supported");
        return;
    }
    auto plugin = MakePlugin(block, int(state.range(0)), state.range(1) != 0);
    if (!plugin)
    {
        state.SkipWithError("The plug-in could not be made.");
        return;
    }
    RenderBlocks(state, plugin.get(), block);
    YRotorKernels::SelectLevel(YRotorKernels::Automatic);
}

// Blocks of 512 frames without (0) and with (1) a reader of the meters: what measuring the
// product's meter set adds to the plug-in.
void BM_PluginMeters(benchmark::State& state)
{
    constexpr int block = 512;
    auto plugin = MakePlugin(block);
    if (!plugin)
    {
        state.SkipWithError("The plug-in could not be made.");
        return;
    }
    if (state.range(0) != 0)
        plugin->AddMeterReader();
    RenderBlocks(state, plugin.get(), block);
}

// Blocks of 512 frames with the modulators off (0) and both on (1): the first a 1 Hz wave on
// "Width", the second an envelope follower of the input on "Gain", sub-blocks of 32 frames
// ("MaxLFOBlockSize") while they run; the effect takes each block's sub-blocks in one pass. With 2
// both run without targets: the modulators' own cost and that of the sub-blocks, without the
// moves of the targets. 3 is 1 with the effect rendering every sub-block on its own. 4 is 1 with
// both modulators in their default mode, the wave (the second a 1 Hz wave on "Gain"); 5 is 4 with
// the first on "Balance", which leaves the rotors' angles as they are.
void BM_PluginModulation(benchmark::State& state)
{
    constexpr int block = 512;
    auto plugin = MakePlugin(block);
    if (!plugin)
    {
        state.SkipWithError("The plug-in could not be made.");
        return;
    }
    plugin->ModulationBlockSize = 32;
    if (state.range(0) != 0)
    {
        YModulatorSet& set = *plugin->GetModulators();
        const char* targets[2] = {state.range(0) == 5 ? "Balance" : "Width", "Gain"};
        for (int m = 0; m < 2; ++m)
        {
            YLFO& lfo = set[m];
            YString target = targets[m];
            lfo[0].SetParameter(YLFOParameter::FindTarget(*plugin, target), *plugin);
            lfo[0].ParameterEnabled = state.range(0) != 2;
            lfo[0].Value.AsFloat.Value = 0.4;
            lfo[0].MaxValue.AsFloat.Value = 0.6;
            lfo.Frequency.AsFloat.Value = 1.0;
            lfo.Enabled.AsSwitch.Value = true;
            lfo.EnabledApplied = true;
        }
        if (state.range(0) < 4)
            set[1].Mode = LFOModeEnvelope;
        plugin->EffectInSegments = state.range(0) != 3;
    }
    RenderBlocks(state, plugin.get(), block);
}
}

BENCHMARK(BM_PluginModulation)
    ->ArgName("modulators")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Arg(5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PluginMeters)->ArgName("measuring")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PluginSettings)
    ->ArgNames({"quality", "fast", "level"})
    ->ArgsProduct({{0, 1}, {0, 1}, {YRotorKernels::Automatic, YRotorKernels::AVX2}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PluginBlocks)->Arg(32)->Arg(128)->Arg(512)->Arg(2048)->Unit(benchmark::kMicrosecond);
