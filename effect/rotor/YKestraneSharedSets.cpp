#include "effect/rotor/YKestraneSharedSets.h"
#include "effect/rotor/YKestraneSetsCache.h"

#include "foundation/native/YUsableCores.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <malloc.h>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <sys/stat.h>
#include <tuple>

namespace
{
// What tells one model's sets apart: the file (path and what stat says of it), the model and
// the rate's bits.
struct SharedSetsKey
{
    std::string Path;
    std::uint64_t Device = 0, Inode = 0, Size = 0, Modified = 0;
    int Model = 0;
    std::uint64_t Rate = 0;

    bool operator<(const SharedSetsKey& other) const
    {
        return std::tie(Path, Device, Inode, Size, Modified, Model, Rate) <
               std::tie(other.Path, other.Device, other.Inode, other.Size, other.Modified, other.Model, other.Rate);
    }
};

SharedSetsKey MakeSharedSetsKey(const YString& path, int model, double rate)
{
    SharedSetsKey key;
    key.Path = path.ToStdString();
    struct stat info;
    if (stat(key.Path.c_str(), &info) == 0)
    {
        key.Device = std::uint64_t(info.st_dev);
        key.Inode = std::uint64_t(info.st_ino);
        key.Size = std::uint64_t(info.st_size);
        key.Modified = std::uint64_t(info.st_mtim.tv_sec) * 1000000000u + std::uint64_t(info.st_mtim.tv_nsec);
    }
    key.Model = model;
    std::memcpy(&key.Rate, &rate, sizeof(rate));
    return key;
}

// One model's place in the table: the sets while someone holds them. Reading holds Reading, so
// a second caller waits for the first one's sets.
struct SharedSetsSlot
{
    std::mutex Reading;
    std::weak_ptr<const YKestraneSharedSets::Sets> Sets; // guarded by Reading
};

// The table of the process; its maps are guarded by Lock. A slot stays while a caller reads into
// it or its sets live; the model names of a file stay with the process.
struct SharedSetsTable
{
    std::mutex Lock;
    std::map<SharedSetsKey, std::shared_ptr<SharedSetsSlot>> Slots;
    std::map<SharedSetsKey, std::vector<std::string>> ModelNames;

    std::shared_ptr<SharedSetsSlot> Find(const SharedSetsKey& key, bool make)
    {
        std::lock_guard<std::mutex> hold(Lock);
        // Slots nobody reads into and whose sets are gone leave first.
        for (auto i = Slots.begin(); i != Slots.end();)
        {
            if (i->second.use_count() == 1 && i->second->Reading.try_lock())
            {
                const bool gone = i->second->Sets.expired();
                i->second->Reading.unlock();
                if (gone)
                {
                    i = Slots.erase(i);
                    continue;
                }
            }
            ++i;
        }
        auto found = Slots.find(key);
        if (found != Slots.end())
            return found->second;
        if (!make)
            return nullptr;
        auto slot = std::make_shared<SharedSetsSlot>();
        Slots.emplace(key, slot);
        return slot;
    }
};

// Where laid-out sets are kept; null or an empty path: nowhere.
std::atomic<std::string (*)()> CacheFolder{nullptr};
// Whether the cache folder was tidied since the cache was switched on.
std::atomic<bool> CacheTidied{false};

// The cache folder (empty while the cache is off); the first time it is asked for after the cache
// was switched on, temporaries that earlier processes left there go, a bounded number of them.
std::string GetCacheFolder()
{
    std::string (*folder)() = CacheFolder.load();
    std::string where = folder ? folder() : std::string();
    if (!where.empty() && !CacheTidied.exchange(true))
        YKestraneSetsCache::RemoveStaleTemporaries(where, YKestraneSetsCache::MaxStaleRemovedAtStart);
    return where;
}

// Whether every set was laid out for the rate, exactly.
bool IsAtRate(const YKestraneSharedSets::Sets& sets, double rate)
{
    for (const YKestraneIRSet& set : sets.Items)
        if (std::memcmp(&set.SampleRate, &rate, sizeof rate) != 0)
            return false;
    return true;
}

SharedSetsTable& GetSharedSetsTable()
{
    // Goes with the library (or the program): no instance, so no caller, is left by then. The
    // slots hold their sets weakly, so sets still held elsewhere stay valid.
    static SharedSetsTable table;
    return table;
}

// Whether the set's large arrays lie on the heap (sets laid out in this process), not in a block
// of their own (sets read from the cache).
bool HoldsHeapLayout(const YKestraneIRSet& set)
{
    return set.Data.GetCapacity() > 0 || (set.Spectra.GetCapacity() > 0 && !set.Spectra.UsesRoom()) ||
           (set.HeadRows.GetCapacity() > 0 && !set.HeadRows.UsesRoom()) ||
           (set.SplineFrames && HoldsHeapLayout(*set.SplineFrames));
}
}

YKestraneSharedSets::Sets::~Sets()
{
    // The pages go back to the system, once for all four: a block's with its mapping, the heap's
    // through a trim (each range it gives back costs a flush of every core's page tables).
    bool heap = false;
    for (const YKestraneIRSet& set : Items)
        heap = heap || HoldsHeapLayout(set);
    for (YKestraneIRSet& set : Items)
        set.Release(false);
    if (heap)
        malloc_trim(0);
}

YKestraneSharedSets::Handle YKestraneSharedSets::Acquire(const YString& path, int model, double rate,
                                                         const Reader& read)
{
    const std::shared_ptr<SharedSetsSlot> slot = GetSharedSetsTable().Find(MakeSharedSetsKey(path, model, rate), true);
    std::lock_guard<std::mutex> reading(slot->Reading);
    if (Handle sets = slot->Sets.lock())
        return sets;
    std::string cacheFile, cacheKey;
    {
        const std::string where = GetCacheFolder();
        if (!where.empty())
        {
            cacheKey = YKestraneSetsCache::MakeKey(path.ToStdString(), model, rate);
            cacheFile = YKestraneSetsCache::GetFileName(where, cacheKey);
        }
    }
    auto sets = std::make_shared<Sets>();
    if (cacheFile.empty() || !YKestraneSetsCache::Read(cacheFile, cacheKey, *sets) || !IsAtRate(*sets, rate))
    {
        if (!cacheFile.empty())
            sets = std::make_shared<Sets>();
        read(*sets);
        if (!cacheFile.empty())
            YKestraneSetsCache::Write(cacheFile, cacheKey, *sets);
        // What the laying out took besides the sets goes back to the system (the cache's
        // reading takes nothing of that size).
        malloc_trim(0);
    }
    slot->Sets = sets;
    return sets;
}

void YKestraneSharedSets::ReadSets(YLargeResourceLibrary& dataFile, const YString& prefix,
                                   const char* const (&names)[SetCount], double rate, Sets& sets, unsigned splineSets)
{
    // The sets depend on nothing but their own resources: where the machine has the cores, each
    // is read (through file streams of its own) and laid out on a thread of its own, this one
    // taking its share. Each set comes out the same either way.
    const int helpers = std::min(SetCount - 1, YGetUsableCoreCount() - 1);
    if (helpers == 0 || !dataFile.CanOpenSeparately())
    {
        ReadSetsInTurn(dataFile, prefix, names, rate, sets, splineSets);
        return;
    }
    std::exception_ptr failures[SetCount];
    // The sets s with s modulo (helpers + 1) equal to share, in turn.
    auto readShare = [&](int share) noexcept
    {
        for (int s = share; s < SetCount; s += helpers + 1)
            try
            {
                YKestraneIRSet& set = sets.Items[s];
                set.Read(dataFile, prefix + names[s], rate, nullptr, true);
                YKestraneIRSet::Scratch scratch;
                set.PrepareSpectra(&scratch);
                if (splineSets >> s & 1)
                    set.PrepareSplineFrames();
                YArray<float> spare; // freed here, not given back to the system set by set
                set.ReleaseResponses(&spare);
            }
            catch (...)
            {
                failures[s] = std::current_exception();
            }
    };
    {
        // Joined on the way out.
        std::jthread threads[SetCount];
        for (int share = 1; share <= helpers; ++share)
            try
            {
                threads[share] = std::jthread(readShare, share);
            }
            catch (const std::system_error&)
            {
                readShare(share); // no thread to be had: read here
            }
        readShare(0);
    }
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

void YKestraneSharedSets::ReadSetsInTurn(YLargeResourceLibrary& dataFile, const YString& prefix,
                                         const char* const (&names)[SetCount], double rate, Sets& sets,
                                         unsigned splineSets)
{
    // Room for the largest set the data file stores at the rate, so that the storage never grows.
    YArray<float> storage;
    std::int64_t largest = 0;
    for (int s = 0; s < SetCount; ++s)
        largest = std::max(largest, YKestraneIRSet::GetStoredValueCount(dataFile, prefix + names[s], rate));
    storage.Reserve(int(std::min<std::int64_t>(largest, YKestraneIRSet::MaxValues)));
    YKestraneIRSet::Scratch scratch;
    for (int s = 0; s < SetCount; ++s)
    {
        YKestraneIRSet& set = sets.Items[s];
        set.Read(dataFile, prefix + names[s], rate, &storage);
        set.PrepareSpectra(&scratch);
        if (splineSets >> s & 1)
            set.PrepareSplineFrames();
        set.ReleaseResponses(&storage);
    }
}

std::vector<std::string> YKestraneSharedSets::GetModelNames(const YString& path, const NameReader& read)
{
    const SharedSetsKey key = MakeSharedSetsKey(path, -1, 0);
    SharedSetsTable& table = GetSharedSetsTable();
    std::lock_guard<std::mutex> hold(table.Lock);
    const auto found = table.ModelNames.find(key);
    if (found != table.ModelNames.end())
        return found->second;
    // With the cache on, the names an earlier process read; the key is made before the reading,
    // so that names are never kept under the identity of a file written meanwhile.
    std::string cacheFile, cacheKey;
    const std::string where = GetCacheFolder();
    if (!where.empty())
    {
        cacheKey = YKestraneSetsCache::MakeNamesKey(key.Path);
        if (!cacheKey.empty())
            cacheFile = YKestraneSetsCache::GetNamesFileName(where, cacheKey);
    }
    std::vector<std::string> names;
    if (cacheFile.empty() || !YKestraneSetsCache::ReadNames(cacheFile, cacheKey, names))
    {
        names = read();
        if (!cacheFile.empty())
            YKestraneSetsCache::WriteNames(cacheFile, cacheKey, names);
    }
    table.ModelNames.emplace(key, names);
    return names;
}

bool YKestraneSharedSets::IsShared(const YString& path, int model, double rate)
{
    const std::shared_ptr<SharedSetsSlot> slot = GetSharedSetsTable().Find(MakeSharedSetsKey(path, model, rate), false);
    if (!slot)
        return false;
    std::lock_guard<std::mutex> reading(slot->Reading);
    return !slot->Sets.expired();
}

void YKestraneSharedSets::SetCacheFolder(std::string (*folder)())
{
    CacheTidied.store(false);
    CacheFolder.store(folder);
}
