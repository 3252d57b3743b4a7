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

#include <algorithm>
#include <chrono>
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

// A block of noise on the main bus, silence on the side-chain, one stereo bus out, as the host
// adapters hand them over.
struct YBenchBlock
{
    explicit YBenchBlock(int block) : View(block)
    {
        std::mt19937 generator(7);
        std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
        for (auto& channel : In)
            channel.assign(size_t(block), 0.0f);
        for (int c = 0; c < 2; ++c)
            for (float& v : In[c])
                v = noise(generator);
        for (auto& channel : Out)
            channel.assign(size_t(block), 0.0f);
        MainInputs[0] = In[0].data();
        MainInputs[1] = In[1].data();
        SideInputs[0] = In[2].data();
        SideInputs[1] = In[3].data();
        Outputs[0] = Out[0].data();
        Outputs[1] = Out[1].data();
        View.SetInputBus(0, MainInputs, 2);
        View.SetInputBus(1, SideInputs, 2);
        View.SetOutputBus(0, Outputs, 2);
    }
    YBenchBlock(const YBenchBlock&) = delete;
    YBenchBlock& operator=(const YBenchBlock&) = delete;

    void Render(YQuorvaneAudioEffectPlugin& plugin)
    {
        plugin.ProcessAudio(View, true);
        benchmark::DoNotOptimize(Out[0].data());
    }

    std::vector<float> In[4], Out[2];
    const float* MainInputs[2] = {};
    const float* SideInputs[2] = {};
    float* Outputs[2] = {};
    YAudioBlockView View;
};

void RenderBlocks(benchmark::State& state, YQuorvaneAudioEffectPlugin* plugin, int block)
{
    YBenchBlock buffers(block);
    for (auto _ : state)
        buffers.Render(*plugin);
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

// The modulators of BM_PluginModulation's mode on a plug-in.
void SetModulation(YQuorvaneAudioEffectPlugin& plugin, int64_t mode)
{
    plugin.ModulationBlockSize = 32;
    if (mode != 0)
    {
        YModulatorSet& set = *plugin.GetModulators();
        const char* targets[2] = {mode == 5 ? "Balance" : "Width", "Gain"};
        for (int m = 0; m < 2; ++m)
        {
            YLFO& lfo = set[m];
            YString target = targets[m];
            lfo[0].SetParameter(YLFOParameter::FindTarget(plugin, target), plugin);
            lfo[0].ParameterEnabled = mode != 2;
            lfo[0].Value.AsFloat.Value = 0.4;
            lfo[0].MaxValue.AsFloat.Value = 0.6;
            lfo.Frequency.AsFloat.Value = 1.0;
            lfo.Enabled.AsSwitch.Value = true;
            lfo.EnabledApplied = true;
        }
        if (mode < 4)
            set[1].Mode = LFOModeEnvelope;
        plugin.EffectInSegments = mode != 3;
    }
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
    SetModulation(*plugin, state.range(0));
    RenderBlocks(state, plugin.get(), block);
}

// What a modulation mode of BM_PluginModulation costs on top of the modulators off, measured on two
// plug-ins in turns of 16 blocks each (the order swapped every turn), so that a load on the machine
// falls on both alike. The counter "cost_percent" is the median over turns of the modulated turn's
// time over the unmodulated one's, less 1, in percent; mode 0 against itself shows the measure's
// own spread.
void BM_PluginModulationCost(benchmark::State& state)
{
    constexpr int block = 512;
    constexpr int turn = 16;
    auto plain = MakePlugin(block);
    auto modulated = MakePlugin(block);
    if (!plain || !modulated)
    {
        state.SkipWithError("The plug-in could not be made.");
        return;
    }
    SetModulation(*plain, 0);
    SetModulation(*modulated, state.range(0));
    YBenchBlock plainBlock(block), modulatedBlock(block);
    using Clock = std::chrono::steady_clock;
    const auto time = [&](YQuorvaneAudioEffectPlugin& plugin, YBenchBlock& buffers)
    {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < turn; ++i)
            buffers.Render(plugin);
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    std::vector<double> ratios;
    ratios.reserve(1 << 16);
    bool plainFirst = true;
    for (auto _ : state)
    {
        double plainTime = 0, modulatedTime = 0;
        if (plainFirst)
        {
            plainTime = time(*plain, plainBlock);
            modulatedTime = time(*modulated, modulatedBlock);
        }
        else
        {
            modulatedTime = time(*modulated, modulatedBlock);
            plainTime = time(*plain, plainBlock);
        }
        plainFirst = !plainFirst;
        if (plainTime > 0)
            ratios.push_back(modulatedTime / plainTime);
    }
    if (!ratios.empty())
    {
        std::nth_element(ratios.begin(), ratios.begin() + std::ptrdiff_t(ratios.size() / 2), ratios.end());
        state.counters["cost_percent"] = (ratios[ratios.size() / 2] - 1) * 100;
    }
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
BENCHMARK(BM_PluginModulationCost)
    ->ArgName("modulators")
    ->Arg(0)
    ->Arg(1)
    ->Arg(4)
    ->Arg(5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PluginMeters)->ArgName("measuring")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PluginSettings)
    ->ArgNames({"quality", "fast", "level"})
    ->ArgsProduct({{0, 1}, {0, 1}, {YRotorKernels::Automatic, YRotorKernels::AVX2}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PluginBlocks)->Arg(32)->Arg(128)->Arg(512)->Arg(2048)->Unit(benchmark::kMicrosecond);
