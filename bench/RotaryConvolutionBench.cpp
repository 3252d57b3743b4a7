// The rotor convolution alone: four rotor states (horn and bass rotor at two microphones) over
// sets shaped like the data file's 48000 Hz responses, in pieces of 256 samples as the effect
// renders them, for each interpolation mode and instruction-set level.
#include "effect/rotor/YKestraneRotorState.h"
#include "effect/rotor/YRotorKernels.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr int Frames = 360;
constexpr int Taps = 1115;
constexpr double Rate = 48000;

void FillSet(YKestraneIRSet& set, unsigned seed)
{
  std::mt19937 generator(seed);
  std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
  set.FrameCount = Frames;
  set.Taps = Taps;
  set.SampleRate = Rate;
  set.Data.SetCount(Frames * Taps);
  for (int f = 0; f < Frames; ++f)
    for (int m = 0; m < Taps; ++m)
      set.Data[f * Taps + m] = distribution(generator) * std::exp(-m / 200.0f);
  set.Gains.SetCount(Frames);
  for (int f = 0; f < Frames; ++f)
    set.Gains[f] = 0.8f + 0.4f * float(f) / Frames;
}

void RotorConvolution(benchmark::State& state)
{
  const int mode = int(state.range(0));
  const auto level = YRotorKernels::Level(state.range(1));
  if (!YRotorKernels::SelectLevel(level))
  {
    state.SkipWithError("instruction set not supported");
    return;
  }
  YKestraneIRSet sets[4];
  YKestraneRotorState rotors[4];
  for (int r = 0; r < 4; ++r)
  {
    FillSet(sets[r], unsigned(r + 1));
    sets[r].Mode = mode;
    rotors[r].Prepare(Taps);
    rotors[r].Speed = (r < 2 ? 0.7 : 0.58) / Rate;
    rotors[r].Angle = r % 2 ? 0.5 : 0.0;
  }
  constexpr int Piece = 256;
  std::vector<float> input(Piece), output(Piece);
  std::mt19937 generator(7);
  std::uniform_real_distribution<float> distribution(-0.5f, 0.5f);
  for (float& v : input)
    v = distribution(generator);
  for (auto _ : state)
  {
    for (int r = 0; r < 4; ++r)
      rotors[r].Process(sets[r], input.data(), output.data(), Piece);
    benchmark::DoNotOptimize(output.data());
  }
  // Items are stereo frames: one piece through all four rotors.
  state.SetItemsProcessed(state.iterations() * Piece);
  state.counters["realtime"] = benchmark::Counter(double(state.iterations()) * Piece / Rate,
                                                  benchmark::Counter::kIsRate);
  YRotorKernels::SelectLevel(YRotorKernels::Automatic);
}
BENCHMARK(RotorConvolution)
    ->ArgNames({"mode", "level"})
    ->ArgsProduct({{1, 2}, {YRotorKernels::Generic, YRotorKernels::AVX2, YRotorKernels::AVX512}});
}
