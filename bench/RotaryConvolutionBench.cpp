// The rotor convolution alone: four rotors (horn and bass rotor at two microphones) over sets
// shaped like the data file's 48000 Hz responses, in pieces of 256 samples as the effect renders
// them, for each interpolation mode and instruction-set level: the direct rotor state, and the
// frame-group rotor over the product's own responses at slow and fast speed (the cost of each
// path).
#include "effect/rotor/YKestraneFrameGroupRotor.h"
#include "effect/rotor/YKestraneRotorState.h"
#include "streams/resources/YLargeResourceLibrary.h"
#include "effect/rotor/YRotorKernels.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr int Frames = 360;
constexpr int Taps = 1115;
constexpr double Rate = 48000;

constexpr int Piece = 256;

// A piece of noise, the same in every benchmark.
std::vector<float> NoisePiece()
{
    std::vector<float> input(Piece);
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> distribution(-0.5f, 0.5f);
    for (float& v : input)
        v = distribution(generator);
    return input;
}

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
    const std::vector<float> input = NoisePiece();
    std::vector<float> output(Piece);
    for (auto _ : state)
    {
        for (int r = 0; r < 4; ++r)
            rotors[r].Process(sets[r], input.data(), output.data(), Piece);
        benchmark::DoNotOptimize(output.data());
    }
    // Items are stereo frames: one piece through all four rotors.
    state.SetItemsProcessed(state.iterations() * Piece);
    state.counters["realtime"] =
        benchmark::Counter(double(state.iterations()) * Piece / Rate, benchmark::Counter::kIsRate);
    YRotorKernels::SelectLevel(YRotorKernels::Automatic);
}
BENCHMARK(RotorConvolution)
    ->ArgNames({"mode", "level"})
    ->ArgsProduct({{1, 2}, {YRotorKernels::Generic, YRotorKernels::AVX2, YRotorKernels::AVX512}});

#ifdef YK_KESTRANE_DATA_FILE
// Model 1's four sets at 48000 Hz in a mode, with their frame-group rotors prepared: the horns at
// 0.7 or 6.6 turns per second, the bass rotors at 0.58 or 5.7, the right microphones half a turn on.
void LoadProductRotors(YKestraneIRSet (&sets)[4], YKestraneFrameGroupRotor (&rotors)[4], int mode, bool fast)
{
    YLargeResourceLibrary library;
    YString path;
    path.SetUTF8(YK_KESTRANE_DATA_FILE);
    library.Open(path);
    library.BuildIndex();
    const char* names[4] = {"1HL", "1HR", "1LL", "1LR"};
    for (int r = 0; r < 4; ++r)
    {
        sets[r].Load(library, names[r], Rate);
        sets[r].Mode = mode;
        rotors[r].Prepare(sets[r].Taps, sets[r].FrameCount);
        rotors[r].Speed = (r < 2 ? (fast ? 6.6 : 0.7) : (fast ? 5.7 : 0.58)) / Rate;
        rotors[r].Angle = r % 2 ? 0.5 : 0.0;
    }
}

// Both paths over model 1's sets at 48000 Hz (path 0 the direct rotor state, 1 the frame-group
// rotor): the horn at 0.7 or 6.6 turns per second, the bass rotor at 0.58 or 5.7.
void ProductRotors(benchmark::State& state)
{
    const int mode = int(state.range(0));
    const bool fast = state.range(1) != 0;
    const bool direct = state.range(3) == 0;
    if (!YRotorKernels::SelectLevel(YRotorKernels::Level(state.range(2))))
    {
        state.SkipWithError("instruction set not supported");
        return;
    }
    YKestraneIRSet sets[4];
    YKestraneFrameGroupRotor rotors[4];
    YKestraneRotorState directRotors[4];
    LoadProductRotors(sets, rotors, mode, fast);
    for (int r = 0; r < 4; ++r)
    {
        directRotors[r].Prepare(sets[r].Taps);
        directRotors[r].Speed = rotors[r].Speed;
        directRotors[r].Angle = rotors[r].Angle;
    }
    const std::vector<float> input = NoisePiece();
    std::vector<float> output(Piece);
    for (auto _ : state)
    {
        for (int r = 0; r < 4; ++r)
            if (direct)
                directRotors[r].Process(sets[r], input.data(), output.data(), Piece);
            else
                rotors[r].Process(sets[r], input.data(), output.data(), Piece);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(state.iterations() * Piece);
    state.counters["realtime"] =
        benchmark::Counter(double(state.iterations()) * Piece / Rate, benchmark::Counter::kIsRate);
    YRotorKernels::SelectLevel(YRotorKernels::Automatic);
}
BENCHMARK(ProductRotors)
    ->ArgNames({"mode", "fast", "level", "path"})
    ->ArgsProduct({{1, 2}, {0, 1}, {YRotorKernels::Generic, YRotorKernels::AVX2, YRotorKernels::AVX512}, {0, 1}});

// The frame-group rotor over model 1's sets in calls shorter than its blocks, 256 samples a round
// as above: calls of 256, 64, 32 (the plug-in's sub-blocks while modulators run) or 1 sample, or
// (calls 0) the repeated calls 20, 44, 5, 27, 100, 60; with the widest loops the processor runs
// (level 0) and with AVX2 (2).
void ProductRotorCalls(benchmark::State& state)
{
    const int mode = int(state.range(0));
    const bool fast = state.range(1) != 0;
    const int calls = int(state.range(2));
    if (!YRotorKernels::SelectLevel(YRotorKernels::Level(state.range(3))))
    {
        state.SkipWithError("instruction set not supported");
        return;
    }
    YKestraneIRSet sets[4];
    YKestraneFrameGroupRotor rotors[4];
    LoadProductRotors(sets, rotors, mode, fast);
    const std::vector<int> pattern = calls > 0 ? std::vector<int>{calls} : std::vector<int>{20, 44, 5, 27, 100, 60};
    const std::vector<float> input = NoisePiece();
    std::vector<float> output(Piece);
    size_t next = 0;
    for (auto _ : state)
    {
        for (int done = 0; done < Piece;)
        {
            const int n = std::min(pattern[next], Piece - done);
            next = next + 1 == pattern.size() ? 0 : next + 1;
            for (int r = 0; r < 4; ++r)
                rotors[r].Process(sets[r], input.data() + done, output.data() + done, n);
            done += n;
        }
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(state.iterations() * Piece);
    state.counters["realtime"] =
        benchmark::Counter(double(state.iterations()) * Piece / Rate, benchmark::Counter::kIsRate);
    YRotorKernels::SelectLevel(YRotorKernels::Automatic);
}
BENCHMARK(ProductRotorCalls)
    ->ArgNames({"mode", "fast", "calls", "level"})
    ->ArgsProduct({{1, 2}, {0, 1}, {256, 64, 32, 1, 0}, {YRotorKernels::Automatic, YRotorKernels::AVX2}});
#endif
}
