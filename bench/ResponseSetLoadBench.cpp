// Reading and laying out the product's response sets, the bulk of an instance's start-up: one set
// read from the data file ("read", at 48000 Hz, stored at that rate, and at 96000 Hz, resampled
// from 44100 Hz), the far components found in a read set ("far"), the layout made from a read
// set ("layout", far components included), the spline frames made from a laid-out horn set
// ("spline"), and a model's four sets read and laid out one after another as an instance does,
// the horns' with their spline frames ("model"), and those sets read back from the sets' cache
// ("cached_model"), with what the read sets add to the resident memory, anonymous and file pages.
#include "effect/rotor/YKestraneIRSet.h"
#include "effect/rotor/YKestraneSetsCache.h"
#include "effect/rotor/YKestraneSharedSets.h"
#include "streams/resources/YLargeResourceLibrary.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
#ifdef YK_KESTRANE_DATA_FILE
YLargeResourceLibrary& OpenProductData()
{
    static std::unique_ptr<YLargeResourceLibrary> library;
    if (!library)
    {
        library = std::make_unique<YLargeResourceLibrary>();
        YString path;
        path.SetUTF8(YK_KESTRANE_DATA_FILE);
        library->Open(path);
        library->BuildIndex();
    }
    return *library;
}

const char* const LoadSetNames[4] = {"HL", "HR", "LL", "LR"};

void ReadSet(benchmark::State& state)
{
    YLargeResourceLibrary& library = OpenProductData();
    const double rate = double(state.range(0));
    for (auto _ : state)
    {
        YKestraneIRSet set;
        set.Read(library, "1LL", rate);
        benchmark::DoNotOptimize(set.Data.GetItems());
    }
}

void FindFar(benchmark::State& state)
{
    YKestraneIRSet read;
    read.Read(OpenProductData(), "1LL", 48000);
    for (auto _ : state)
    {
        YKestraneIRSet set = read;
        benchmark::DoNotOptimize(set.FindFarComponents());
    }
}

void Layout(benchmark::State& state)
{
    YKestraneIRSet read;
    read.Read(OpenProductData(), "1LL", 48000);
    for (auto _ : state)
    {
        state.PauseTiming();
        YKestraneIRSet set = read;
        state.ResumeTiming();
        set.PrepareSpectra();
        benchmark::DoNotOptimize(set.Spectra.GetItems());
    }
}

void Spline(benchmark::State& state)
{
    YKestraneIRSet read;
    read.Read(OpenProductData(), "1HL", 48000);
    read.PrepareSpectra();
    for (auto _ : state)
    {
        read.PrepareSplineFrames();
        benchmark::DoNotOptimize(read.SplineFrames.get());
    }
    // What the spline frames keep once their responses are freed, against the set's layout.
    auto layoutBytes = [](const YKestraneIRSet& set)
    {
        return 4.0 * double(set.HeadRows.GetCount() + set.Spectra.GetCount() + set.Gains.GetCount() +
                            set.FarWeights.GetCount() + set.FarTaps.GetCount() + set.FarSpectra.GetCount());
    };
    state.counters["set_KB"] = layoutBytes(read) / 1024;
    state.counters["spline_KB"] = layoutBytes(*read.SplineFrames) / 1024;
}

void Model(benchmark::State& state)
{
    YLargeResourceLibrary& library = OpenProductData();
    for (auto _ : state)
    {
        YKestraneSharedSets::Sets sets;
        YKestraneSharedSets::ReadSets(library, "1", LoadSetNames, 48000, sets, 1u << 0 | 1u << 1); // "HL", "HR"
        benchmark::DoNotOptimize(sets.Items[3].Spectra.GetItems());
    }
}

// A line "name: N kB" of /proc/self/status, in MB.
double StatusMB(const char* name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(name, 0) == 0 && line.size() > std::strlen(name) && line[std::strlen(name)] == ':')
            return std::stod(line.substr(std::strlen(name) + 1)) / 1024.0;
    return 0;
}

void CachedModel(benchmark::State& state)
{
    const std::string folder = "/tmp/yk-sets-cache-bench-" + std::to_string(getpid());
    YString path;
    path.SetUTF8(YK_KESTRANE_DATA_FILE);
    const std::string key = YKestraneSetsCache::MakeKey(path.ToStdString(), 0, 48000);
    const std::string file = YKestraneSetsCache::GetFileName(folder, key);
    {
        YKestraneSharedSets::Sets sets;
        YKestraneSharedSets::ReadSets(OpenProductData(), "1", LoadSetNames, 48000, sets, 1u << 0 | 1u << 1);
        if (!YKestraneSetsCache::Write(file, key, sets))
        {
            state.SkipWithError("The sets could not be written.");
            return;
        }
    }
    {
        const double anonymous = StatusMB("RssAnon"), filePages = StatusMB("RssFile");
        auto sets = std::make_unique<YKestraneSharedSets::Sets>();
        if (!YKestraneSetsCache::Read(file, key, *sets))
        {
            state.SkipWithError("The sets could not be read.");
            return;
        }
        state.counters["anon_MB"] = StatusMB("RssAnon") - anonymous;
        state.counters["file_MB"] = StatusMB("RssFile") - filePages;
    }
    for (auto _ : state)
    {
        auto sets = std::make_unique<YKestraneSharedSets::Sets>();
        benchmark::DoNotOptimize(YKestraneSetsCache::Read(file, key, *sets));
        benchmark::DoNotOptimize(sets->Items[3].Spectra.GetItems());
    }
    state.counters["cache_file_MB"] = double(std::filesystem::file_size(file)) / (1024.0 * 1024.0);
    std::filesystem::remove_all(folder);
}
#endif
}

#ifdef YK_KESTRANE_DATA_FILE
BENCHMARK(ReadSet)->ArgName("rate")->Arg(48000)->Arg(96000)->Unit(benchmark::kMillisecond);
BENCHMARK(FindFar)->Unit(benchmark::kMillisecond);
BENCHMARK(Layout)->Unit(benchmark::kMillisecond);
BENCHMARK(Spline)->Unit(benchmark::kMillisecond);
BENCHMARK(Model)->Unit(benchmark::kMillisecond);
BENCHMARK(CachedModel)->Unit(benchmark::kMillisecond);
#endif
