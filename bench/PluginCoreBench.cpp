// The product's plug-in object through the host block entry (ProcessAudio with the block view the
// host adapters hand over), at 48000 Hz stereo with the product data file, for host blocks of 32
// to 2048 frames: what the plug-in core and the base's block road add to the effect at small
// blocks. The counter "realtime" is seconds of audio
// rendered per second of one core.
#include "effect/YKestraneAudioEffectPlugin.h"
#include "plugin/base/road/YAudioBlockView.h"
#include "plugin/core/YQuorvaneAudioEffectPlugin.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr double Rate = 48000;

std::unique_ptr<YQuorvaneAudioEffectPlugin> MakePlugin(int block)
{
  setenv("XDG_DATA_DIRS", YK_DATA_DIRS, 1);
  auto plugin = std::make_unique<YQuorvaneAudioEffectPlugin>();
  if (!plugin->Initialize("YKestrane", "YKestrane", "YKestrane", "Quorvane", &YKestraneAudioEffectPluginInterface,
                          YVector2DT<int>(100, 100)))
    return nullptr;
  plugin->SetMaxBlockLength(block);
  plugin->SetSampleRate(Rate);
  plugin->InitProcessing();
  return plugin;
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
}

BENCHMARK(BM_PluginBlocks)->Arg(32)->Arg(128)->Arg(512)->Arg(2048)->Unit(benchmark::kMicrosecond);
