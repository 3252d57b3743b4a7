// Start-up of the product's plug-in object at 48000 Hz stereo with the product data file: from
// creation (Initialize, the sample rate, InitProcessing) to its first processed block of 512
// frames. "FirstInstance" makes each instance with no other alive (the process has made
// instances before, so what a process does once, such as loading libraries, is not in it); its
// "added_MB" counter is what one instance adds to the resident memory, measured once before the
// timed ones. "NextInstances" makes one instance, then in each of its iterations one more of the
// same model, rate and quality, keeping them all as a host loading a project does; its
// "added_MB" counter is what each of them added to the resident memory on average.
// "Instances" makes that many instances, renders a block through each and keeps them all; its
// "peak_MB" counter is the process's peak resident memory, meaningful when the benchmark runs
// alone in its process: --benchmark_filter=Instances/16.
// "NextInstancePhases" makes further instances as "NextInstances" does and splits what each adds
// to the resident memory, and the time it takes, by the step of the start-up: the constructor,
// Initialize, the rate and InitProcessing, the first block.
// Every timed one also reports "cpu_ms": the processor time of the benchmark's thread, which
// other work on the machine leaves alone, per instance (for each step in "NextInstancePhases");
// "FirstInstance" and "NextInstances" also "process_cpu_ms", that of every thread of the process,
// which counts the response sets read on threads of their own where the process has the cores.
// "FirstInstanceCached" is "FirstInstance" with the sets' cache on, as the product's adapters
// have it: the sets come from the cache file an instance made before the timed ones.
// "Creation" is what a host's call that makes an instance waits for: the constructor and
// Initialize, with no other instance alive and the cache on; the destruction is not timed.
#include "core/YQuorvaneAudioEffectPlugin.h"
#include "effect/YKestraneAudioEffectPlugin.h"
#include "effect/rotor/YKestraneSharedSets.h"
#include "plugin/base/road/YAudioBlockView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr double Rate = 48000;
constexpr int Block = 512;

using Plugin = std::unique_ptr<YQuorvaneAudioEffectPlugin>;

// Creation to the first processed block; step, when given, is called after each of the steps
// (constructor, Initialize, InitProcessing, first block) with its number.
template <typename Step>
Plugin MakeReadyPlugin(const Step& step)
{
    auto plugin = std::make_unique<YQuorvaneAudioEffectPlugin>();
    step(0);
    if (!plugin->Initialize("YKestrane", "YKestrane", "YKestrane", "Quorvane", &YKestraneAudioEffectPluginInterface,
                            YVector2DT<int>(100, 100)))
        return nullptr;
    step(1);
    plugin->SetMaxBlockLength(Block);
    plugin->SetSampleRate(Rate);
    plugin->InitProcessing();
    step(2);
    std::vector<float> channels[4];
    for (auto& channel : channels)
        channel.assign(Block, 0.1f);
    const float* inputs[2] = {channels[0].data(), channels[1].data()};
    float* outputs[2] = {channels[2].data(), channels[3].data()};
    YAudioBlockView view(Block);
    view.SetInputBus(0, inputs, 2);
    view.SetOutputBus(0, outputs, 2);
    plugin->ProcessAudio(view, true);
    benchmark::DoNotOptimize(channels[2].data());
    step(3);
    return plugin;
}

Plugin MakeReadyPlugin()
{
    return MakeReadyPlugin([](int) {});
}

void SetUpEnvironment()
{
    setenv("XDG_DATA_DIRS", YK_DATA_DIRS, 1);
    const std::string home = "/tmp/yk-startup-bench-" + std::to_string(getpid());
    setenv("XDG_DATA_HOME", home.c_str(), 1);
}

// Resident memory in MB: now from /proc/self/statm, the peak from VmHWM in /proc/self/status.
double ResidentMB()
{
    long total = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> total >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakResidentMB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// The processor time of the calling thread, or of the whole process, in seconds.
double CPUSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}
double ThreadSeconds()
{
    return CPUSeconds(CLOCK_THREAD_CPUTIME_ID);
}
double ProcessSeconds()
{
    return CPUSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

// Times creation to first block; the destruction is not timed.
void TimeInstances(benchmark::State& state)
{
    double cpu = 0, processCPU = 0;
    for (auto _ : state)
    {
        const double cpuStart = ThreadSeconds(), processStart = ProcessSeconds();
        const auto start = std::chrono::steady_clock::now();
        Plugin plugin = MakeReadyPlugin();
        const auto end = std::chrono::steady_clock::now();
        cpu += ThreadSeconds() - cpuStart;
        processCPU += ProcessSeconds() - processStart;
        if (!plugin)
        {
            state.SkipWithError("The plug-in could not be made.");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        plugin.reset();
    }
    state.counters["cpu_ms"] = 1000 * cpu / double(state.iterations());
    state.counters["process_cpu_ms"] = 1000 * processCPU / double(state.iterations());
}

// What one more instance adds to the resident memory, with the given instances alive.
double AddedMB()
{
    malloc_trim(0);
    const double before = ResidentMB();
    Plugin plugin = MakeReadyPlugin();
    const double after = ResidentMB();
    return after - before;
}

void FirstInstance(benchmark::State& state)
{
    SetUpEnvironment();
    state.counters["added_MB"] = AddedMB();
    TimeInstances(state);
}

std::string CacheFolder()
{
    return "/tmp/yk-startup-bench-" + std::to_string(getpid()) + "/Cache";
}

void FirstInstanceCached(benchmark::State& state)
{
    SetUpEnvironment();
    YKestraneSharedSets::SetCacheFolder(&CacheFolder);
    MakeReadyPlugin(); // writes the cache file
    state.counters["added_MB"] = AddedMB();
    TimeInstances(state);
    YKestraneSharedSets::SetCacheFolder(nullptr);
}

void Creation(benchmark::State& state)
{
    SetUpEnvironment();
    YKestraneSharedSets::SetCacheFolder(&CacheFolder);
    MakeReadyPlugin(); // writes the cache files
    double cpu = 0;
    for (auto _ : state)
    {
        const double cpuStart = ThreadSeconds();
        const auto start = std::chrono::steady_clock::now();
        auto plugin = std::make_unique<YQuorvaneAudioEffectPlugin>();
        const bool made = plugin->Initialize("YKestrane", "YKestrane", "YKestrane", "Quorvane",
                                             &YKestraneAudioEffectPluginInterface, YVector2DT<int>(100, 100));
        const auto end = std::chrono::steady_clock::now();
        cpu += ThreadSeconds() - cpuStart;
        if (!made)
        {
            state.SkipWithError("The plug-in could not be made.");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        plugin.reset();
    }
    state.counters["cpu_ms"] = 1000 * cpu / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    YKestraneSharedSets::SetCacheFolder(nullptr);
}

void NextInstances(benchmark::State& state)
{
    SetUpEnvironment();
    std::vector<Plugin> plugins;
    plugins.push_back(MakeReadyPlugin());
    malloc_trim(0);
    const double before = ResidentMB();
    double cpu = 0, processCPU = 0;
    for (auto _ : state)
    {
        const double cpuStart = ThreadSeconds(), processStart = ProcessSeconds();
        const auto start = std::chrono::steady_clock::now();
        Plugin plugin = MakeReadyPlugin();
        const auto end = std::chrono::steady_clock::now();
        cpu += ThreadSeconds() - cpuStart;
        processCPU += ProcessSeconds() - processStart;
        if (!plugin)
        {
            state.SkipWithError("The plug-in could not be made.");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        plugins.push_back(std::move(plugin));
    }
    state.counters["added_MB"] = (ResidentMB() - before) / double(state.iterations());
    state.counters["cpu_ms"] = 1000 * cpu / double(state.iterations());
    state.counters["process_cpu_ms"] = 1000 * processCPU / double(state.iterations());
}

void NextInstancePhases(benchmark::State& state)
{
    SetUpEnvironment();
    constexpr int Steps = 4;
    static const char* const names[Steps] = {"constructor", "Initialize", "InitProcessing", "first_block"};
    double addedMB[Steps] = {}, seconds[Steps] = {}, cpuSeconds[Steps] = {};
    std::vector<Plugin> plugins;
    plugins.push_back(MakeReadyPlugin());
    for (auto _ : state)
    {
        malloc_trim(0);
        double resident = ResidentMB();
        auto time = std::chrono::steady_clock::now();
        double cpu = ThreadSeconds();
        Plugin plugin = MakeReadyPlugin(
            [&](int step)
            {
                const auto now = std::chrono::steady_clock::now();
                const double cpuNow = ThreadSeconds();
                const double nowMB = ResidentMB();
                seconds[step] += std::chrono::duration<double>(now - time).count();
                cpuSeconds[step] += cpuNow - cpu;
                addedMB[step] += nowMB - resident;
                resident = nowMB;
                cpu = ThreadSeconds();
                time = std::chrono::steady_clock::now();
            });
        if (!plugin)
        {
            state.SkipWithError("The plug-in could not be made.");
            return;
        }
        plugins.push_back(std::move(plugin));
    }
    for (int step = 0; step < Steps; ++step)
    {
        state.counters[std::string(names[step]) + "_MB"] = addedMB[step] / double(state.iterations());
        state.counters[std::string(names[step]) + "_ms"] = 1000 * seconds[step] / double(state.iterations());
        state.counters[std::string(names[step]) + "_cpu_ms"] = 1000 * cpuSeconds[step] / double(state.iterations());
    }
}

void Instances(benchmark::State& state)
{
    SetUpEnvironment();
    for (auto _ : state)
    {
        std::vector<Plugin> plugins;
        for (int i = 0; i < state.range(0); ++i)
            plugins.push_back(MakeReadyPlugin());
        state.PauseTiming();
        state.counters["resident_MB"] = ResidentMB();
        state.counters["peak_MB"] = PeakResidentMB();
        plugins.clear();
        state.ResumeTiming();
    }
}
}

BENCHMARK(FirstInstance)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FirstInstanceCached)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Creation)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(NextInstances)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(NextInstancePhases)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(Instances)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);
