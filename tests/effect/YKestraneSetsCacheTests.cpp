// Laid-out response sets kept on disk: read back bit for bit into memory of the process's own,
// refused when the file is not exactly what was written for the key, holds values no data file
// gives or is no regular file, and read by Acquire in place of the data file; temporaries of
// writers that ended are pruned. A data file's model names kept the same way: read back as
// written, refused when damaged, and taken by GetModelNames in place of the data file's.
#include "effect/rotor/YKestraneSetsCache.h"
#include "effect/rotor/YKestraneSharedSets.h"
#include "foundation/core/YException.h"
#include "streams/resources/YLargeResourceLibrary.h"
#include "tests/effect/YKestraneTestData.h"
#include "tests/support/YRunUntil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Set names in the order of Items; resource names join the model number, the name and the rate,
// such as "1HL48000".
const char* const Names[YKestraneSharedSets::SetCount] = {"HL", "HR", "LL", "LR"};
// Bit mask over set indices, passed to ReadSetsInTurn: sets 0 and 1; set 0 is expected to come
// with spline frames.
constexpr unsigned SplineSets = 1u << 0 | 1u << 1;

// One model whose responses are long enough for far components, at 48000 Hz.
YString WriteModel(YKestraneTestData& data)
{
    // One model, numbered 1 in the resource names.
    data.SetAttribute("ModelCount", "1");
    // Each of the four sets gets its own response: a decay over about 300 taps, a sine whose rate
    // grows with the set index, and a part that changes with the frame's angle, frame / 24 of a
    // turn, so frames differ.
    for (int s = 0; s < YKestraneSharedSets::SetCount; ++s)
        data.AddResource(std::string("1") + Names[s] + "48000",
                         YKestraneTestData::IRResource(48000, 900, 24,
                                                       [s](int frame, int tap)
                                                       {
                                                           const double angle = 2 * M_PI * frame / 24;
                                                           return float(
                                                               std::exp(-tap / 300.0) *
                                                               (std::sin(0.05 * tap * (s + 1)) +
                                                                0.5 * std::cos(angle + s) * std::sin(0.011 * tap)));
                                                       }));
    // Returns the data file's path, which enters the cache key.
    return data.Write();
}

// Lays the first model's four sets out from the data file at 48000 Hz; used both for the fixture's
// sets and by the readers given to Acquire.
void ReadModel(const YString& path, YKestraneSharedSets::Sets& sets)
{
    YLargeResourceLibrary library;
    library.Open(path);
    library.BuildIndex();
    YKestraneSharedSets::ReadSetsInTurn(library, "1", Names, 48000, sets, SplineSets);
}

template <typename Values>
bool Same(const Values& a, const Values& b)
{
    // Counts first, then raw bytes read as floats: NaN matches NaN of the same bits and -0 differs
    // from 0, so the comparison is bit for bit.
    return a.GetCount() == b.GetCount() &&
           (a.GetCount() == 0 || std::memcmp(a.GetItems(), b.GetItems(), sizeof(float) * size_t(a.GetCount())) == 0);
}

bool SameSet(const YKestraneIRSet& a, const YKestraneIRSet& b)
{
    // Compares every value but LayoutId, which a read set gets anew.
    if (a.FrameCount != b.FrameCount || a.Taps != b.Taps || a.Mode != b.Mode || a.Dynamics != b.Dynamics ||
        a.SampleRate != b.SampleRate || a.Partitions != b.Partitions || a.Rank != b.Rank ||
        a.FarPartitions != b.FarPartitions || !Same(a.Data, b.Data) || !Same(a.Gains, b.Gains) ||
        !Same(a.HeadRows, b.HeadRows) || !Same(a.Spectra, b.Spectra) || !Same(a.FarWeights, b.FarWeights) ||
        !Same(a.FarTaps, b.FarTaps) || !Same(a.FarSpectra, b.FarSpectra))
        return false;
    // Both without spline frames count as the same; only one without them does not.
    if (!a.SplineFrames || !b.SplineFrames)
        return !a.SplineFrames && !b.SplineFrames;
    // Spline frames are compared by the same rules, recursively.
    return SameSet(*a.SplineFrames, *b.SplineFrames);
}

std::vector<char> Bytes(const std::string& file)
{
    // A missing file gives no bytes.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the (read-only) file with one of these bytes.
void Put(const std::string& file, const std::vector<char>& bytes)
{
    // Renaming over the old file needs write access to the folder only, so a file made read-only
    // is still replaced.
    std::ofstream(file + ".new", std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    std::filesystem::rename(file + ".new", file);
}

// A folder named for the process id under the system's temporary folder; leftovers of an earlier
// process with the same id are removed first, and the destructor removes the parent with
// everything in it. The folder itself is not created here.
struct CacheFolder
{
    CacheFolder()
        : Path((std::filesystem::temp_directory_path() / ("yk_sets_cache_" + std::to_string(getpid())) / "Cache")
                   .string())
    {
        std::filesystem::remove_all(Path);
    }
    ~CacheFolder() { std::filesystem::remove_all(std::filesystem::path(Path).parent_path()); }
    int FileCount() const
    {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(Path))
            count += entry.path().filename().string().rfind("Sets-", 0) == 0 ? 1 : 0;
        return count;
    }
    std::string Path;
};

// One model written and laid out, and a cache folder with the file name for its first model at 48000 Hz.
class KestraneSetsCache : public testing::Test
{
protected:
    // Runs after the members are initialised in their order of declaration: data before path, path
    // and folder before key and file; reordering them breaks that chain.
    KestraneSetsCache() { ReadModel(path, made); }

    YKestraneTestData data;
    const YString path = WriteModel(data);
    // The sets as the data file gives them, against which every read is compared.
    YKestraneSharedSets::Sets made;
    CacheFolder folder;
    // Model 0 at 48000 Hz of this data file.
    const std::string key = YKestraneSetsCache::MakeKey(path.ToStdString(), 0, 48000);
    const std::string file = YKestraneSetsCache::GetFileName(folder.Path, key);
};

} // namespace

TEST_F(KestraneSetsCache, SetsWrittenAreReadBackBitForBitWithLayoutsOfTheirOwn)
{
    // Far components and spline frames must be present, or the round trip below would not cover
    // their arrays.
    ASSERT_GT(made.Items[0].Rank, 0);
    ASSERT_TRUE(made.Items[0].SplineFrames);
    ASSERT_TRUE(YKestraneSetsCache::Write(file, key, made));
    YKestraneSharedSets::Sets read;
    // Read fills a separate Sets, so nothing is shared with made.
    ASSERT_TRUE(YKestraneSetsCache::Read(file, key, read));
    for (int s = 0; s < YKestraneSharedSets::SetCount; ++s)
    {
        SCOPED_TRACE(s);
        EXPECT_TRUE(SameSet(made.Items[s], read.Items[s]));
        EXPECT_TRUE(read.Items[s].HasSpectra());
        // A rotor that played the made set lays the read one out anew.
        EXPECT_NE(read.Items[s].LayoutId, 0u);
        EXPECT_NE(read.Items[s].LayoutId, made.Items[s].LayoutId);
        // Spectra start on a multiple of YKestraneAlignedValues::Alignment.
        EXPECT_EQ(
            reinterpret_cast<std::uintptr_t>(read.Items[s].Spectra.GetItems()) % YKestraneAlignedValues::Alignment, 0u);
        // The large arrays lie in the one block the file's values were read into.
        for (const YKestraneIRSet* set : {&read.Items[s], read.Items[s].SplineFrames.get()})
            if (set)
            {
                for (const YKestraneAlignedValues* values : {&set->Spectra, &set->HeadRows, &set->FarSpectra})
                    EXPECT_TRUE(values->GetCount() == 0 || values->UsesRoom());
            }
    }
    // Read only: the file is replaced whole, never written in place.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                  std::filesystem::perms::others_read);
    // Another rate or model, or another data file, is another key and another file.
    for (const std::string& other : {YKestraneSetsCache::MakeKey(path.ToStdString(), 0, 44100),
                                     YKestraneSetsCache::MakeKey(path.ToStdString(), 1, 48000),
                                     YKestraneSetsCache::MakeKey(path.ToStdString() + "x", 0, 48000)})
    {
        EXPECT_NE(other, key);
        EXPECT_NE(YKestraneSetsCache::GetFileName(folder.Path, other), file);
        YKestraneSharedSets::Sets wrong;
        // The intact file holds one key; asked under another, Read refuses it.
        EXPECT_FALSE(YKestraneSetsCache::Read(file, other, wrong));
    }
}

TEST_F(KestraneSetsCache, AFileNotExactlyAsWrittenIsNoCache)
{
    ASSERT_TRUE(YKestraneSetsCache::Write(file, key, made));
    const std::vector<char> written = Bytes(file);
    // Big enough that the fixed offsets used below lie inside and the damage at a third and at
    // half lands among the values.
    ASSERT_GT(written.size(), 100000u);
    struct Damage
    {
        const char* What;
        std::function<void(std::vector<char>&)> Do;
    };
    const Damage damages[] = {
        {"empty", [](std::vector<char>& b) { b.clear(); }},
        {"cut in the header", [](std::vector<char>& b) { b.resize(12); }},
        {"cut in the middle", [](std::vector<char>& b) { b.resize(b.size() / 2); }},
        {"last byte missing", [](std::vector<char>& b) { b.pop_back(); }},
        {"a byte more", [](std::vector<char>& b) { b.push_back(0); }},
        {"another magic", [](std::vector<char>& b) { b[3] ^= 1; }},
        {"a bit of a spectrum", [](std::vector<char>& b) { b[b.size() / 3] ^= 4; }},
        {"a bit of the key", [](std::vector<char>& b) { b[30] ^= 1; }},
        {"a bit of the checksum", [](std::vector<char>& b) { b.back() ^= 1; }},
        {"eight bytes in the middle", [](std::vector<char>& b) { std::memset(b.data() + b.size() / 2, 0x7f, 8); }},
    };
    // Each damage starts from the bytes as written, so one does not add to another.
    for (const Damage& damage : damages)
    {
        SCOPED_TRACE(damage.What);
        std::vector<char> bytes = written;
        damage.Do(bytes);
        Put(file, bytes);
        YKestraneSharedSets::Sets read;
        EXPECT_FALSE(YKestraneSetsCache::Read(file, key, read));
    }
    // No file at all is also no cache.
    std::filesystem::remove(file);
    YKestraneSharedSets::Sets read;
    EXPECT_FALSE(YKestraneSetsCache::Read(file, key, read));
}

TEST_F(KestraneSetsCache, AcquireReadsTheSetsAnEarlierProcessLaidOut)
{
    // The folder callback captures nothing, so it reaches this fixture's folder through a static
    // pointer.
    static CacheFolder* cache = nullptr;
    cache = &folder;
    YKestraneSharedSets::SetCacheFolder([] { return cache->Path; });
    // Counts the times the sets come from the data file rather than from the cache.
    int reads = 0;
    const YKestraneSharedSets::Reader reader = [&](YKestraneSharedSets::Sets& sets)
    {
        ++reads;
        ReadModel(path, sets);
    };
    // Each call returns a handle that is dropped at the end of the full expression, so the next
    // call finds no sets held in the process.
    const auto acquire = [&] { return YKestraneSharedSets::Acquire(path, 0, 48000, reader); };
    const auto sameAsMade = [&](const YKestraneSharedSets::Handle& sets)
    {
        for (int s = 0; s < YKestraneSharedSets::SetCount; ++s)
            if (!SameSet(made.Items[s], sets->Items[s]))
                return false;
        return true;
    };

    // Each handle let go ends the sets in the process, as a process that ends does.
    EXPECT_TRUE(sameAsMade(acquire()));
    // The first acquire read the data file and left one cache file.
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(folder.FileCount(), 1);
    EXPECT_TRUE(sameAsMade(acquire()));
    // Still one read: the second acquire took its sets from the file.
    EXPECT_EQ(reads, 1);
    // A damaged file is read past, and written anew.
    std::vector<char> bytes = Bytes(file);
    // One bit flipped in the middle, among the values.
    bytes[bytes.size() / 2] ^= 2;
    Put(file, bytes);
    EXPECT_TRUE(sameAsMade(acquire()));
    // The damaged file cost one more read of the data file; the next acquire then finds the
    // rewritten file.
    EXPECT_EQ(reads, 2);
    EXPECT_TRUE(sameAsMade(acquire()));
    EXPECT_EQ(reads, 2);
    // Without the cache the sets come from the data file each time.
    YKestraneSharedSets::SetCacheFolder(nullptr);
    EXPECT_TRUE(sameAsMade(acquire()));
    EXPECT_EQ(reads, 3);
}

TEST_F(KestraneSetsCache, TheFolderKeepsTheNewestFiles)
{
    std::vector<std::string> files;
    // Writes MaxFiles + 3 files for as many models, dating each one second after the last so their
    // age order is clear even on a coarse clock.
    for (int model = 0; model < YKestraneSetsCache::MaxFiles + 3; ++model)
    {
        const std::string modelKey = YKestraneSetsCache::MakeKey(path.ToStdString(), model, 48000);
        files.push_back(YKestraneSetsCache::GetFileName(folder.Path, modelKey));
        ASSERT_TRUE(YKestraneSetsCache::Write(files.back(), modelKey, made));
        // Written one after the other, whatever the clock's resolution.
        const timespec times[2] = {{1000 + model, 0}, {1000 + model, 0}};
        // Sets access and modification time alike.
        ASSERT_EQ(utimensat(AT_FDCWD, files.back().c_str(), times, 0), 0);
        // The folder never holds more than MaxFiles sets files after a write.
        EXPECT_LE(folder.FileCount(), YKestraneSetsCache::MaxFiles);
    }
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(std::filesystem::exists(files[i]), i + YKestraneSetsCache::MaxFiles >= files.size()) << i;
}

namespace
{
// A copy of the sets that shares nothing with them (spline frames included).
void CopySets(const YKestraneSharedSets::Sets& from, YKestraneSharedSets::Sets& to)
{
    for (int s = 0; s < YKestraneSharedSets::SetCount; ++s)
    {
        // A plain copy would share the spline frames through their shared pointer; a fresh copy
        // lets a case damage them without touching the originals.
        to.Items[s] = from.Items[s];
        if (from.Items[s].SplineFrames)
            to.Items[s].SplineFrames = std::make_shared<YKestraneIRSet>(*from.Items[s].SplineFrames);
    }
}
} // namespace

TEST_F(KestraneSetsCache, SetsReadStayAsReadWhateverBecomesOfTheFile)
{
    ASSERT_TRUE(YKestraneSetsCache::Write(file, key, made));
    YKestraneSharedSets::Sets read;
    ASSERT_TRUE(YKestraneSetsCache::Read(file, key, read));
    const auto sameAsMade = [&]
    {
        for (int s = 0; s < YKestraneSharedSets::SetCount; ++s)
            if (!SameSet(made.Items[s], read.Items[s]))
                return false;
        return true;
    };
    // Written in place, as the owner or root can: the sets read stay.
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    {
        // Everything after the first 64 bytes becomes 0x7f.
        const std::vector<char> garbage(Bytes(file).size() - 64, 0x7f);
        std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(64);
        out.write(garbage.data(), std::streamsize(garbage.size()));
    }
    // Read sets keep their values, so they do not depend on the file's bytes after Read returns.
    EXPECT_TRUE(sameAsMade());
    // Cut to nothing: the same, and no fault touching them.
    ASSERT_EQ(truncate(file.c_str(), 0), 0);
    EXPECT_TRUE(sameAsMade());
}

// Each case writes a file whose checksum matches its damaged values, so only Read's checks of the
// values themselves can refuse it.
TEST_F(KestraneSetsCache, MadeFilesWithAMatchingChecksumAreNoCache)
{
    ASSERT_GT(made.Items[0].Rank, 0);
    using Set = YKestraneIRSet;
    struct Made
    {
        const char* What;
        std::function<void(YKestraneSharedSets::Sets&)> Do;
    };
    // YKestraneIRSet's magnitude bound, used for values at and beyond it.
    const float bound = YKestraneIRSet::MaxMagnitude;
    const Made cases[] = {
        {"a spectrum value that is no number", [](auto& s) { s.Items[0].Spectra[100] = NAN; }},
        {"an infinite spectrum value", [](auto& s) { s.Items[1].Spectra[3] = -INFINITY; }},
        {"a spectrum value of 3e38", [](auto& s) { s.Items[2].Spectra[7] = 3e38f; }},
        {"a spectrum value no response within range gives", [=](auto& s) { s.Items[3].Spectra[9] = bound; }},
        {"a head row value beyond range", [=](auto& s) { s.Items[0].HeadRows[Set::HeadPad + 3] = 2 * bound; }},
        {"a head row's pad not zero", [](auto& s) { s.Items[1].HeadRows[Set::HeadPad - 1] = 1e-3f; }},
        {"gains centred on 2", [](auto& s) { s.Items[2].Gains[0] = s.Items[2].Gains[1] = 2.0f; }},
        {"a gain that is no number", [](auto& s) { s.Items[2].Gains[1] = NAN; }},
        {"gains beyond range", [=](auto& s) { s.Items[3].Gains[0] = -4 * bound, s.Items[3].Gains[1] = 4 * bound + 2; }},
        {"a far weight above 1", [](auto& s) { s.Items[0].FarWeights[0] = 1.5f; }},
        {"a far tap of 3e38", [](auto& s) { s.Items[0].FarTaps[5] = 3e38f; }},
        {"a far spectrum value that is no number", [](auto& s) { s.Items[0].FarSpectra[5] = NAN; }},
        {"spline frames' spectrum value of 3e38", [](auto& s) { s.Items[0].SplineFrames->Spectra[11] = 3e38f; }},
        {"spline frames' head row that is no number",
         [](auto& s) { s.Items[1].SplineFrames->HeadRows[Set::HeadPad] = NAN; }},
        {"a partition fewer than the taps need", [](auto& s) { --s.Items[0].Partitions; }},
        {"far partitions that the taps do not have", [](auto& s) { ++s.Items[1].FarPartitions; }},
        {"a rate that is no number", [](auto& s) { s.Items[2].SampleRate = NAN; }},
        {"dynamics beyond inverted", [](auto& s) { s.Items[3].Dynamics = 5; }},
        {"an interpolation that is none", [](auto& s) { s.Items[3].Mode = 9; }},
    };
    // Each case starts from a separate copy of made, so its damage stays in that case.
    for (const Made& made2 : cases)
    {
        SCOPED_TRACE(made2.What);
        YKestraneSharedSets::Sets sets;
        CopySets(made, sets);
        made2.Do(sets);
        // Write takes the values as they are; refusing them is left to Read.
        ASSERT_TRUE(YKestraneSetsCache::Write(file, key, sets));
        YKestraneSharedSets::Sets read;
        EXPECT_FALSE(YKestraneSetsCache::Read(file, key, read));
    }
    // The sets as made pass.
    ASSERT_TRUE(YKestraneSetsCache::Write(file, key, made));
    YKestraneSharedSets::Sets read;
    EXPECT_TRUE(YKestraneSetsCache::Read(file, key, read));

    // Acquire reads such a file past: the sets come from the data file, and the file is written anew.
    static CacheFolder* cache = nullptr;
    cache = &folder;
    YKestraneSharedSets::SetCacheFolder([] { return cache->Path; });
    // Every spectrum value NaN, written with a valid checksum.
    YKestraneSharedSets::Sets silent;
    CopySets(made, silent);
    for (YKestraneIRSet& set : silent.Items)
        for (int i = 0; i < set.Spectra.GetCount(); ++i)
            set.Spectra[i] = NAN;
    ASSERT_TRUE(YKestraneSetsCache::Write(file, key, silent));
    int reads = 0;
    const auto sets = YKestraneSharedSets::Acquire(path, 0, 48000,
                                                   [&](YKestraneSharedSets::Sets& into)
                                                   {
                                                       ++reads;
                                                       ReadModel(path, into);
                                                   });
    YKestraneSharedSets::SetCacheFolder(nullptr);
    // One read: Acquire refused the file, took the sets from the data file and wrote the file
    // anew, which Read then accepts.
    EXPECT_EQ(reads, 1);
    for (int s = 0; s < YKestraneSharedSets::SetCount; ++s)
        EXPECT_TRUE(SameSet(made.Items[s], sets->Items[s])) << s;
    YKestraneSharedSets::Sets again;
    EXPECT_TRUE(YKestraneSetsCache::Read(file, key, again));
}

TEST_F(KestraneSetsCache, OnlyARegularFileAtTheNameIsRead)
{
    // An intact sets file under another name, the target of the link case.
    const std::string real = folder.Path + "/real.yks";
    ASSERT_TRUE(YKestraneSetsCache::Write(real, key, made));
    struct Kind
    {
        const char* What;
        std::function<void()> Make;
    };
    // Three kinds of entry at the cache name that are no regular file: a named pipe no one writes,
    // a symbolic link to the intact file, and a folder.
    const Kind kinds[] = {
        {"a pipe without a writer", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
        {"a link to the sets", [&] { std::filesystem::create_symlink(real, file); }},
        {"a folder", [&] { std::filesystem::create_directory(file); }},
    };
    for (const Kind& kind : kinds)
    {
        SCOPED_TRACE(kind.What);
        // Clears what the previous kind left at the name.
        std::filesystem::remove(file);
        kind.Make();
        // No writer ever comes to the pipe: a read that waited for one would never return.
        const YBlockingWait wait(std::string("the read of ") + kind.What + " returns");
        YKestraneSharedSets::Sets read;
        // Even the link to intact sets is refused.
        EXPECT_FALSE(YKestraneSetsCache::Read(file, key, read));
    }
    // Written, the sets replace a pipe or a link at the name.
    for (int kind = 0; kind < 2; ++kind)
    {
        std::filesystem::remove(file);
        kinds[kind].Make();
        ASSERT_TRUE(YKestraneSetsCache::Write(file, key, made));
        // symlink_status does not follow links, so this holds only if Write replaced the link
        // rather than writing through it.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
        YKestraneSharedSets::Sets read;
        EXPECT_TRUE(YKestraneSetsCache::Read(file, key, read));
    }
}

TEST_F(KestraneSetsCache, TemporariesOfWritersThatEndedArePruned)
{
    ASSERT_TRUE(YKestraneSetsCache::Write(file, key, made));
    // Makes a temporary whose times lie the given number of seconds in the past.
    const auto temporary = [&](const char* name, std::int64_t age)
    {
        const std::string at = folder.Path + "/" + name;
        std::ofstream(at) << "left over";
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        const timespec times[2] = {{now.tv_sec - age, 0}, {now.tv_sec - age, 0}};
        EXPECT_EQ(utimensat(AT_FDCWD, at.c_str(), times, 0), 0);
        return at;
    };
    // A writer that ended an hour ago; one that writes still, as slow as it may be (it holds
    // the lock); one that has just begun.
    const std::string ended = temporary(".Sets-Ended1", 3600);
    const std::string writing = temporary(".Sets-Write1", 3600);
    const std::string begun = temporary(".Sets-Begun1", 0);
    // flock locks belong to the open file description, so the cache's own attempt to lock this
    // file fails even in this process, as it would for another writer.
    const int lock = open(writing.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    ASSERT_TRUE(YKestraneSetsCache::Write(file, key, made));
    // The hour-old unlocked temporary goes; the locked one and the new one stay.
    EXPECT_FALSE(std::filesystem::exists(ended));
    EXPECT_TRUE(std::filesystem::exists(writing));
    EXPECT_TRUE(std::filesystem::exists(begun));
    // Released, the old temporary goes at the next write.
    close(lock);
    ASSERT_TRUE(YKestraneSetsCache::Write(file, key, made));
    EXPECT_FALSE(std::filesystem::exists(writing));
    EXPECT_TRUE(std::filesystem::exists(begun));
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(KestraneSetsCache, ManyStaleTemporariesAreRemovedAFewPerWrite)
{
    // Thousands of them would hold up the render that writes: a bounded number goes each time.
    constexpr int count = 5 * YKestraneSetsCache::MaxStaleRemoved + 3;
    ASSERT_TRUE(YKestraneSetsCache::Write(file, key, made));
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Two hours old.
    const timespec old[2] = {{now.tv_sec - 7200, 0}, {now.tv_sec - 7200, 0}};
    for (int i = 0; i < count; ++i)
    {
        const std::string at = folder.Path + "/.Sets-Stale" + std::to_string(i);
        std::ofstream(at) << "left over";
        ASSERT_EQ(utimensat(AT_FDCWD, at.c_str(), old, 0), 0);
    }
    const auto left = [&]
    {
        int stale = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path))
            stale += entry.path().filename().string().rfind(".Sets-Stale", 0) == 0 ? 1 : 0;
        return stale;
    };
    ASSERT_TRUE(YKestraneSetsCache::Write(file, key, made));
    // One write removes exactly MaxStaleRemoved of them.
    EXPECT_EQ(left(), count - YKestraneSetsCache::MaxStaleRemoved);
    for (int write = 0; write < 5; ++write)
        ASSERT_TRUE(YKestraneSetsCache::Write(file, key, made));
    EXPECT_EQ(left(), 0);
}

// A temporary dated ahead of the clock (the clock was set back, or the file was made so) is no
// writer's: it goes as an old one does, unless a writer locks it; one just begun stays.
TEST_F(KestraneSetsCache, TemporariesDatedAheadOfTheClockGoLikeOldOnes)
{
    ASSERT_TRUE(YKestraneSetsCache::Write(file, key, made));
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const auto temporary = [&](const std::string& name, std::int64_t age)
    {
        const std::string at = folder.Path + "/" + name;
        std::ofstream(at) << "left over";
        const timespec times[2] = {{now.tv_sec - age, 0}, {now.tv_sec - age, 0}};
        EXPECT_EQ(utimensat(AT_FDCWD, at.c_str(), times, 0), 0);
        return at;
    };
    // Negative ages date files ahead: by a year, an hour and a day.
    const std::string future = temporary(".Sets-Future", -86400 * 365);
    const std::string ahead = temporary(".Sets-Ahead", -3600);
    const std::string held = temporary(".Sets-Held", -86400);
    const std::string begun = temporary(".Sets-Begun", 0);
    const int lock = open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    // Returns the number removed: the two unlocked files dated ahead; the limit of 10 is not what
    // stops it.
    EXPECT_EQ(YKestraneSetsCache::RemoveStaleTemporaries(folder.Path, 10), 2);
    EXPECT_FALSE(std::filesystem::exists(future));
    EXPECT_FALSE(std::filesystem::exists(ahead));
    EXPECT_TRUE(std::filesystem::exists(held));
    EXPECT_TRUE(std::filesystem::exists(begun));
    close(lock);
}

TEST_F(KestraneSetsCache, StaleTemporariesGoAtEachStartAlsoWhenNothingIsWritten)
{
    // A folder whose sets are cached sees no write: each start (the cache switched on, then used)
    // takes a bounded number, so thousands of them go over some starts, none slowed by them all.
    ASSERT_TRUE(YKestraneSetsCache::Write(file, key, made));
    // Three starts of MaxStaleRemovedAtStart each clear them all when that bound is at least 5.
    constexpr int count = 2 * YKestraneSetsCache::MaxStaleRemovedAtStart + 5;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const auto temporary = [&](const std::string& name, std::int64_t age)
    {
        const std::string at = folder.Path + "/" + name;
        std::ofstream(at) << "left over";
        const timespec times[2] = {{now.tv_sec - age, 0}, {now.tv_sec - age, 0}};
        EXPECT_EQ(utimensat(AT_FDCWD, at.c_str(), times, 0), 0);
        return at;
    };
    for (int i = 0; i < count; ++i)
        temporary(".Sets-Stale" + std::to_string(i), 7200);
    // One a writer holds still, one just begun: both stay.
    const std::string writing = temporary(".Sets-Write1", 7200);
    const std::string begun = temporary(".Sets-Begun1", 0);
    const int lock = open(writing.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    const auto left = [&]
    {
        int stale = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path))
            stale += entry.path().filename().string().rfind(".Sets-Stale", 0) == 0 ? 1 : 0;
        return stale;
    };
    static CacheFolder* cache = nullptr;
    cache = &folder;
    int reads = 0;
    const YKestraneSharedSets::Reader reader = [&](YKestraneSharedSets::Sets& sets)
    {
        ++reads;
        ReadModel(path, sets);
    };
    for (int start = 1; start <= 3; ++start)
    {
        // Setting the folder again counts as a new start.
        YKestraneSharedSets::SetCacheFolder([] { return cache->Path; });
        // The cache file written above serves the sets, so the data file is not read.
        EXPECT_TRUE(YKestraneSharedSets::Acquire(path, 0, 48000, reader));
        // Each start removes MaxStaleRemovedAtStart more, down to none.
        EXPECT_EQ(left(), std::max(0, count - start * YKestraneSetsCache::MaxStaleRemovedAtStart));
        // Only the first use of a start tidies.
        EXPECT_TRUE(YKestraneSharedSets::Acquire(path, 0, 48000, reader));
        EXPECT_EQ(left(), std::max(0, count - start * YKestraneSetsCache::MaxStaleRemovedAtStart));
    }
    // All six acquires were served by the cache file.
    EXPECT_EQ(reads, 0);
    EXPECT_TRUE(std::filesystem::exists(writing));
    EXPECT_TRUE(std::filesystem::exists(begun));
    close(lock);
    YKestraneSharedSets::SetCacheFolder(nullptr);
}

namespace
{
using NameList = std::vector<std::string>;

// A data file that lists names and holds no responses.
YString WriteNamedModels(YKestraneTestData& data, const NameList& names)
{
    // ModelCount and the one-based ModelName attributes carry the names.
    data.SetAttribute("ModelCount", std::to_string(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        data.SetAttribute("ModelName" + std::to_string(i + 1), names[i]);
    return data.Write();
}
} // namespace

TEST(KestraneNamesCache, NamesWrittenAreReadBackAndNothingElseIs)
{
    YKestraneTestData data;
    const std::string path = WriteNamedModels(data, {"One"}).ToStdString();
    CacheFolder folder;
    const std::string key = YKestraneSetsCache::MakeNamesKey(path);
    ASSERT_FALSE(key.empty());
    // A missing data file gives an empty key.
    EXPECT_TRUE(YKestraneSetsCache::MakeNamesKey(data.GetFolder() + "/missing.dat").empty());
    const std::string file = YKestraneSetsCache::GetNamesFileName(folder.Path, key);
    // Names and sets of one data file live in different files.
    EXPECT_NE(file, YKestraneSetsCache::GetFileName(folder.Path, key));

    // Plain text, non-ASCII bytes, an empty name and a 4096-byte one must all come back unchanged.
    const NameList written = {"Walnut Tower", "\xC3\x96lhaus \xE2\x80\x93 2", "", std::string(4096, 'x')};
    ASSERT_TRUE(YKestraneSetsCache::WriteNames(file, key, written));
    NameList read;
    ASSERT_TRUE(YKestraneSetsCache::ReadNames(file, key, read));
    EXPECT_EQ(read, written);
    // An empty list is valid, and reading it replaces what read held.
    ASSERT_TRUE(YKestraneSetsCache::WriteNames(file, key, {}));
    read = {"kept"};
    ASSERT_TRUE(YKestraneSetsCache::ReadNames(file, key, read));
    EXPECT_TRUE(read.empty());

    // Neither another key nor a file not exactly as written gives names; the names stay.
    ASSERT_TRUE(YKestraneSetsCache::WriteNames(file, key, written));
    const std::vector<char> bytes = Bytes(file);
    const NameList kept = {"kept"};
    // Failed reads below must leave the list as it was.
    read = kept;
    // A key one space longer does not match.
    EXPECT_FALSE(YKestraneSetsCache::ReadNames(file, key + " ", read));
    EXPECT_FALSE(YKestraneSetsCache::ReadNames(folder.Path + "/none.ykn", key, read));
    struct Damage
    {
        const char* What;
        std::function<void(std::vector<char>&)> Do;
    };
    const Damage damages[] = {
        {"a bit flipped in a name", [](auto& b) { b[b.size() - 100] ^= 4; }},
        {"a bit flipped in the count", [&](auto& b) { b[8 + 8 + key.size()] ^= 1; }},
        {"the checksum cut short", [](auto& b) { b.pop_back(); }},
        {"a byte after the checksum", [](auto& b) { b.push_back(0); }},
        {"nothing", [](auto& b) { b.clear(); }},
        {"the magic of the sets", [](auto& b) { std::memcpy(b.data(), "YKSETS03", 8); }},
    };
    for (const Damage& damage : damages)
    {
        SCOPED_TRACE(damage.What);
        std::vector<char> damaged = bytes;
        damage.Do(damaged);
        Put(file, damaged);
        EXPECT_FALSE(YKestraneSetsCache::ReadNames(file, key, read));
        EXPECT_EQ(read, kept);
    }
    // Names the effect would not list are not written.
    const NameList refused[] = {NameList(YKestraneSetsCache::MaxNames + 1, "m"),
                                {"fine", std::string(YKestraneSetsCache::MaxNameBytes + 1, 'x')},
                                {std::string("a\0b", 3)}};
    std::filesystem::remove(file);
    for (const NameList& names : refused)
    {
        EXPECT_FALSE(YKestraneSetsCache::WriteNames(file, key, names));
        // A refused write leaves no file behind.
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    // Only a regular file is read.
    const std::string real = folder.Path + "/real.ykn";
    ASSERT_TRUE(YKestraneSetsCache::WriteNames(real, key, written));
    // A link at the name, even to a valid names file, is refused.
    std::filesystem::create_symlink(real, file);
    EXPECT_FALSE(YKestraneSetsCache::ReadNames(file, key, read));
    std::filesystem::remove(file);
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    const YBlockingWait wait("the read of a pipe without a writer returns");
    EXPECT_FALSE(YKestraneSetsCache::ReadNames(file, key, read));
    // The pipe read returns without names, leaving read unchanged.
    EXPECT_EQ(read, kept);
}

TEST(KestraneNamesCache, GetModelNamesTakesTheNamesAnEarlierProcessRead)
{
    CacheFolder folder;
    static CacheFolder* cache = nullptr;
    cache = &folder;
    YKestraneSharedSets::SetCacheFolder([] { return cache->Path; });
    int reads = 0;
    // Wraps a names list into a reader that counts its calls in reads.
    const auto reader = [&](const NameList& names)
    {
        return [&reads, names]
        {
            ++reads;
            return names;
        };
    };
    const auto namesFile = [&](const YString& path)
    { return YKestraneSetsCache::GetNamesFileName(folder.Path, YKestraneSetsCache::MakeNamesKey(path.ToStdString())); };

    // Names another process wrote for the file: the data file is not read.
    YKestraneTestData earlier;
    const YString earlierPath = WriteNamedModels(earlier, {"From file"});
    // Names another process wrote: they win over what the data file holds.
    ASSERT_TRUE(YKestraneSetsCache::WriteNames(
        namesFile(earlierPath), YKestraneSetsCache::MakeNamesKey(earlierPath.ToStdString()), {"Cached", "Two"}));
    EXPECT_EQ(YKestraneSharedSets::GetModelNames(earlierPath, reader({"From file"})), (NameList{"Cached", "Two"}));
    EXPECT_EQ(reads, 0);

    // None yet: read, and written for the next process.
    YKestraneTestData first;
    const YString firstPath = WriteNamedModels(first, {"A", "B"});
    // The first call reads the data file and writes the names for the next process.
    EXPECT_EQ(YKestraneSharedSets::GetModelNames(firstPath, reader({"A", "B"})), (NameList{"A", "B"}));
    EXPECT_EQ(reads, 1);
    NameList cached;
    ASSERT_TRUE(YKestraneSetsCache::ReadNames(namesFile(firstPath),
                                              YKestraneSetsCache::MakeNamesKey(firstPath.ToStdString()), cached));
    EXPECT_EQ(cached, (NameList{"A", "B"}));

    // A damaged file is read past and written anew.
    YKestraneTestData damaged;
    const YString damagedPath = WriteNamedModels(damaged, {"C"});
    const std::string damagedFile = namesFile(damagedPath);
    const std::string damagedKey = YKestraneSetsCache::MakeNamesKey(damagedPath.ToStdString());
    ASSERT_TRUE(YKestraneSetsCache::WriteNames(damagedFile, damagedKey, {"Wrong"}));
    std::vector<char> bytes = Bytes(damagedFile);
    // Flips a bit among the names.
    bytes[bytes.size() - 10] ^= 1;
    Put(damagedFile, bytes);
    EXPECT_EQ(YKestraneSharedSets::GetModelNames(damagedPath, reader({"C"})), (NameList{"C"}));
    EXPECT_EQ(reads, 2);
    ASSERT_TRUE(YKestraneSetsCache::ReadNames(damagedFile, damagedKey, cached));
    EXPECT_EQ(cached, (NameList{"C"}));

    // The file written anew is another file: its own names are read.
    const YString rewritten = first.WriteRaw("YKestraneData.dat", "not the same file any more");
    ASSERT_EQ(rewritten, firstPath);
    EXPECT_EQ(YKestraneSharedSets::GetModelNames(firstPath, reader({"New"})), (NameList{"New"}));
    EXPECT_EQ(reads, 3);

    // A reader that fails leaves no names behind.
    YKestraneTestData failing;
    const YString failingPath = WriteNamedModels(failing, {"D"});
    // The reader's exception reaches the caller, and no names file is written.
    EXPECT_THROW(YKestraneSharedSets::GetModelNames(failingPath, []() -> NameList { throw YException("damaged"); }),
                 YException);
    EXPECT_FALSE(std::filesystem::exists(namesFile(failingPath)));

    // Without the cache the names come from the file, and none are written.
    YKestraneSharedSets::SetCacheFolder(nullptr);
    YKestraneTestData uncached;
    const YString uncachedPath = WriteNamedModels(uncached, {"E"});
    // Without the folder every call reads the data file and nothing is written.
    EXPECT_EQ(YKestraneSharedSets::GetModelNames(uncachedPath, reader({"E"})), (NameList{"E"}));
    EXPECT_EQ(reads, 4);
    EXPECT_FALSE(std::filesystem::exists(namesFile(uncachedPath)));
}
