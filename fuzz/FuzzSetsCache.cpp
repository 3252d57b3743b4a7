// libFuzzer target: arbitrary bytes as a file of the sets' cache, read for a fixed key, and as a
// file of model names. The file is refused, or it gives sets that are complete layouts within the
// limits of the data file's, or names within the names' limits; nothing may crash or hang, and a
// refusal throws nothing.
// With YK_FUZZ_SEED_FOLDER set, the target writes one whole file of sets and one of names for the
// key there (the seeds that scripts/fuzz.sh starts from) and ends.
#include "effect/rotor/YKestraneSetsCache.h"
#include "effect/rotor/YKestraneSharedSets.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
const std::string Key = "fuzz";

// Sets of a few frames: the first with far components and spline frames, the second with spline
// frames, the others short.
void MakeSets(YKestraneSharedSets::Sets& sets)
{
    const int frames[YKestraneSharedSets::SetCount] = {8, 4, 3, 3};
    const int taps[YKestraneSharedSets::SetCount] = {520, 130, 100, 70};
    for (int s = 0; s < YKestraneSharedSets::SetCount; ++s)
    {
        YKestraneIRSet& set = sets.Items[s];
        set.FrameCount = frames[s];
        set.Taps = taps[s];
        set.SampleRate = 48000;
        set.Data.SetCount(frames[s] * taps[s]);
        for (int f = 0; f < frames[s]; ++f)
            for (int t = 0; t < taps[s]; ++t)
                set.Data[f * taps[s] + t] =
                    float(std::exp(-t / 150.0) *
                          (std::sin(0.05 * t * (s + 1)) + 0.5 * std::cos(0.8 * f + s) * std::sin(0.011 * t)));
        set.Gains.SetCount(frames[s]);
        for (int f = 0; f < frames[s]; ++f)
            set.Gains[f] = 1.0f;
        set.PrepareSpectra();
        if (s < 2)
            set.PrepareSplineFrames();
        set.ReleaseResponses();
    }
}

std::string& FileName()
{
    static std::string name = "/tmp/yk_fuzz_sets_cache_" + std::to_string(getpid()) + ".yks";
    return name;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* folder = std::getenv("YK_FUZZ_SEED_FOLDER"))
    {
        YKestraneSharedSets::Sets sets, read;
        MakeSets(sets);
        const std::string seed = std::string(folder) + "/sets.yks";
        const std::string namesSeed = std::string(folder) + "/names.ykn";
        const std::vector<std::string> names = {"Walnut Tower", "Oak Console", ""};
        std::vector<std::string> readNames;
        // The seeds must be files the readers take.
        std::exit(YKestraneSetsCache::Write(seed, Key, sets) && YKestraneSetsCache::Read(seed, Key, read) &&
                          YKestraneSetsCache::WriteNames(namesSeed, Key, names) &&
                          YKestraneSetsCache::ReadNames(namesSeed, Key, readNames) && readNames == names
                      ? 0
                      : 1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (16u << 20))
        return 0;
    const std::string& name = FileName();
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    const bool written = std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written)
        std::abort();
    YKestraneSharedSets::Sets sets;
    const bool read = YKestraneSetsCache::Read(name, Key, sets);
    std::vector<std::string> names;
    const bool namesRead = YKestraneSetsCache::ReadNames(name, Key, names);
    unlink(name.c_str());
    if (namesRead)
    {
        if (names.size() > std::size_t(YKestraneSetsCache::MaxNames))
            std::abort();
        for (const std::string& text : names)
            if (text.size() > YKestraneSetsCache::MaxNameBytes || text.find('\0') != std::string::npos)
                std::abort();
    }
    if (read)
        for (const YKestraneIRSet& set : sets.Items)
            if (!set.HasSpectra() || !set.IsLayoutWithinLimits(false) ||
                (set.SplineFrames && !set.SplineFrames->IsLayoutWithinLimits(true)))
                std::abort();
    return 0;
}
