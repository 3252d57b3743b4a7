// The whole rotary effect at 48000 Hz stereo in host blocks of 512 frames: default settings and
// "Quality" "High", at the slow rates and at the fast ones, over a synthetic data file shaped
// like the product's (per model the sets "HL", "HR", "LL", "LR" at 44100 Hz with 1024 taps and
// at 48000 Hz with 1115 taps, 360 frames per turn whose direct-path delays differ by less than a
// sample between neighbours). The counter "realtime" is seconds of audio rendered per second of
// one core.
#include "dsp/midi/YMIDIState.h"
#include "effect/YKestraneAudioEffectPlugin.h"
#include "effect/rotor/YRotorKernels.h"
#include "plugin/interface/YPluginMessage.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/resources/YLargeResourceLibrary.h"
#include "streams/resources/YLargeResourceLibraryWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int Frames = 360;
constexpr double Rate = 48000;
constexpr int Block = 512;

void AppendInt32(std::string& bytes, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(char((std::uint32_t(value) >> (8 * i)) & 0xff));
}

// One set: a direct path whose delay swings 20 samples over the turn, then a decaying diffuse
// tail; the microphone and rotor shift the swing's phase.
std::string MakeSet(int rate, int taps, double phase, unsigned seed)
{
    std::mt19937 generator(seed);
    std::normal_distribution<float> noise(0.0f, 0.05f);
    std::string bytes;
    AppendInt32(bytes, rate);
    AppendInt32(bytes, taps);
    AppendInt32(bytes, Frames);
    AppendInt32(bytes, 0);
    AppendInt32(bytes, Frames * taps);
    std::vector<float> frame(static_cast<size_t>(taps));
    const double scale = rate / 44100.0;
    for (int f = 0; f < Frames; ++f)
    {
        const double delay = scale * (40 + 20 * std::cos(2 * std::numbers::pi * f / Frames + phase));
        for (int m = 0; m < taps; ++m)
        {
            const double x = m - delay;
            const double direct = std::fabs(x) < 1e-9 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
            frame[size_t(m)] =
                float(direct * std::exp(-std::fabs(x) / 8)) + noise(generator) * float(std::exp(-m / (200.0 * scale)));
        }
        bytes.append(reinterpret_cast<const char*>(frame.data()), frame.size() * sizeof(float));
    }
    return bytes;
}

// The data file, written once per process into a temporary folder.
const YString& DataFilePath()
{
    static const YString path = []
    {
        const std::string folder = (std::filesystem::temp_directory_path() / "yk-rotary-bench").string();
        std::filesystem::create_directories(folder);
        const std::string file = folder + "/YKestraneData.dat";
        YMemoryStream memory;
        YLargeResourceLibraryWriter writer(memory, YLargeResourceLibrary::FlagCompressedIndex);
        writer.GetIndex().SetAttribute("ModelCount", "1");
        writer.GetIndex().SetAttribute("ModelName1", "Synthetic");
        const char* names[] = {"HL", "HR", "LL", "LR"};
        for (int s = 0; s < 4; ++s)
            for (int rate : {44100, 48000})
            {
                const int taps = rate == 44100 ? 1024 : 1115;
                const std::string set = MakeSet(rate, taps, 0.4 * s, unsigned(s * 7 + rate));
                writer.AddResource(YString("1") + names[s] + YString::FromInteger(rate), set.data(),
                                   std::int64_t(set.size()));
            }
        writer.Finish();
        std::string bytes(size_t(memory.GetSize()), '\0');
        memory.Seek(0, 0);
        memory.Read(bytes.data(), int(bytes.size()));
        std::ofstream(file, std::ios::binary) << bytes;
        YString result;
        result.SetUTF8(file.c_str());
        return result;
    }();
    return path;
}

// The rotors at the default slow rates, or with fast at the default fast rates.
void RunRotaryEffect(benchmark::State& state, bool fast)
{
    if (!YRotorKernels::SelectLevel(YRotorKernels::Level(state.range(1))))
    {
        state.SkipWithError("instruction set not supported");
        return;
    }
    auto effect = std::make_unique<YKestraneAudioEffectPlugin>(DataFilePath());
    effect->GetParameters()[YKestraneAudioEffectPlugin::Quality].AsEnum.Value = int(state.range(0));
    if (fast)
    {
        // The default fast rates as the slow ones: the rotors turn at them from the start.
        effect->GetParameters()[YKestraneAudioEffectPlugin::RateSlow].AsFloat.Value = 2.584962500721156;
        effect->GetParameters()[YKestraneAudioEffectPlugin::RateSlowBass].AsFloat.Value = -0.2;
    }
    double rate = Rate;
    YPluginMessage setup;
    setup.SetPlain(0, 2);
    setup.SetPointer(1, &rate);
    effect->Dispatch(YPluginCode::SetupProcessing, &setup);
    if (effect->GetLoadedModel() != 0)
    {
        state.SkipWithError("the synthetic data file did not load");
        return;
    }
    std::mt19937 generator(3);
    std::uniform_real_distribution<float> distribution(-0.5f, 0.5f);
    std::vector<float> left(Block), right(Block);
    YHostTimeInfo time;
    for (auto _ : state)
    {
        for (int i = 0; i < Block; ++i)
        {
            left[size_t(i)] = distribution(generator);
            right[size_t(i)] = distribution(generator);
        }
        float* channels[2] = {left.data(), right.data()};
        effect->Process(&time, channels, channels, Block);
        benchmark::DoNotOptimize(left.data());
    }
    state.SetItemsProcessed(state.iterations() * Block);
    state.counters["realtime"] =
        benchmark::Counter(double(state.iterations()) * Block / Rate, benchmark::Counter::kIsRate);
    YRotorKernels::SelectLevel(YRotorKernels::Automatic);
}
void RotaryEffect(benchmark::State& state)
{
    RunRotaryEffect(state, false);
}
void RotaryEffectFast(benchmark::State& state)
{
    RunRotaryEffect(state, true);
}
// Quality "Normal" and "High", with the widest loops the processor runs (level 0) and with
// each instruction-set level.
BENCHMARK(RotaryEffect)
    ->ArgNames({"quality", "level"})
    ->ArgsProduct({{0, 1},
                   {YRotorKernels::Automatic, YRotorKernels::Generic, YRotorKernels::AVX2, YRotorKernels::AVX512}})
    ->Unit(benchmark::kMicrosecond);
// The same with the rotors at their fast rates, with the widest loops.
BENCHMARK(RotaryEffectFast)
    ->ArgNames({"quality", "level"})
    ->ArgsProduct({{0, 1}, {YRotorKernels::Automatic}})
    ->Unit(benchmark::kMicrosecond);
}
