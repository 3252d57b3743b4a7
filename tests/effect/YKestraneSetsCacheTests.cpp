// Laid-out response sets kept on disk: read back bit for bit, refused when the file is not
// exactly what was written for the key, and read by Acquire in place of the data file.
#include "effect/rotor/YKestraneSetsCache.h"
#include "effect/rotor/YKestraneSharedSets.h"
#include "streams/resources/YLargeResourceLibrary.h"
#include "tests/effect/YKestraneTestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
const char* const Names[YKestraneSharedSets::SetCount] = {"HL", "HR", "LL", "LR"};
constexpr unsigned SplineSets = 1u << 0 | 1u << 1;

// One model whose responses are long enough for far components, at 48000 Hz.
YString WriteModel(YKestraneTestData& data)
{
    data.SetAttribute("ModelCount", "1");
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
    return data.Write();
}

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
    return a.GetCount() == b.GetCount() &&
           (a.GetCount() == 0 || std::memcmp(a.GetItems(), b.GetItems(), sizeof(float) * size_t(a.GetCount())) == 0);
}

bool SameSet(const YKestraneIRSet& a, const YKestraneIRSet& b)
{
    if (a.FrameCount != b.FrameCount || a.Taps != b.Taps || a.Mode != b.Mode || a.Dynamics != b.Dynamics ||
        a.SampleRate != b.SampleRate || a.Partitions != b.Partitions || a.Rank != b.Rank ||
        a.FarPartitions != b.FarPartitions || !Same(a.Data, b.Data) || !Same(a.Gains, b.Gains) ||
        !Same(a.HeadRows, b.HeadRows) || !Same(a.Spectra, b.Spectra) || !Same(a.FarWeights, b.FarWeights) ||
        !Same(a.FarTaps, b.FarTaps) || !Same(a.FarSpectra, b.FarSpectra))
        return false;
    if (!a.SplineFrames || !b.SplineFrames)
        return !a.SplineFrames && !b.SplineFrames;
    return SameSet(*a.SplineFrames, *b.SplineFrames);
}

std::vector<char> Bytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the (read-only) file with one of these bytes.
void Put(const std::string& file, const std::vector<char>& bytes)
{
    std::ofstream(file + ".new", std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    std::filesystem::rename(file + ".new", file);
}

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

} // namespace

TEST(KestraneSetsCache, SetsWrittenAreReadBackBitForBitWithLayoutsOfTheirOwn)
{
    YKestraneTestData data;
    const YString path = WriteModel(data);
    YKestraneSharedSets::Sets made;
    ReadModel(path, made);
    ASSERT_GT(made.Items[0].Rank, 0);
    ASSERT_TRUE(made.Items[0].SplineFrames);
    CacheFolder folder;
    const std::string key = YKestraneSetsCache::MakeKey(path.ToStdString(), 0, 48000);
    const std::string file = YKestraneSetsCache::GetFileName(folder.Path, key);
    ASSERT_TRUE(YKestraneSetsCache::Write(file, key, made));
    // Processes map the file: it is replaced whole, never written in place.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                  std::filesystem::perms::others_read);
    YKestraneSharedSets::Sets read;
    ASSERT_TRUE(YKestraneSetsCache::Read(file, key, read));
    for (int s = 0; s < YKestraneSharedSets::SetCount; ++s)
    {
        SCOPED_TRACE(s);
        EXPECT_TRUE(SameSet(made.Items[s], read.Items[s]));
        EXPECT_TRUE(read.Items[s].HasSpectra());
        // A rotor that played the made set lays the read one out anew.
        EXPECT_NE(read.Items[s].LayoutId, 0u);
        EXPECT_NE(read.Items[s].LayoutId, made.Items[s].LayoutId);
        // The spectra are the file's own pages, aligned as the arrays' own storage is.
        EXPECT_TRUE(read.Items[s].Spectra.IsView());
        EXPECT_EQ(
            reinterpret_cast<std::uintptr_t>(read.Items[s].Spectra.GetItems()) % YKestraneAlignedValues::Alignment, 0u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(read.Items[s].FarSpectra.GetItems()) %
                      YKestraneAlignedValues::Alignment,
                  0u);
    }
    // Values written into a viewed array are the array's: the file stays as it was.
    const std::vector<char> before = Bytes(file);
    read.Items[0].Spectra[5] += 1.0f;
    read.Items[0].Spectra.SetCount(read.Items[0].Spectra.GetCount() + 100);
    EXPECT_FALSE(read.Items[0].Spectra.IsView());
    EXPECT_EQ(read.Items[0].Spectra[5], made.Items[0].Spectra[5] + 1.0f);
    EXPECT_EQ(Bytes(file), before);
    // Another rate or model, or another data file, is another key and another file.
    for (const std::string& other : {YKestraneSetsCache::MakeKey(path.ToStdString(), 0, 44100),
                                     YKestraneSetsCache::MakeKey(path.ToStdString(), 1, 48000),
                                     YKestraneSetsCache::MakeKey(path.ToStdString() + "x", 0, 48000)})
    {
        EXPECT_NE(other, key);
        EXPECT_NE(YKestraneSetsCache::GetFileName(folder.Path, other), file);
        YKestraneSharedSets::Sets wrong;
        EXPECT_FALSE(YKestraneSetsCache::Read(file, other, wrong));
    }
}

TEST(KestraneSetsCache, AFileNotExactlyAsWrittenIsNoCache)
{
    YKestraneTestData data;
    const YString path = WriteModel(data);
    YKestraneSharedSets::Sets made;
    ReadModel(path, made);
    CacheFolder folder;
    const std::string key = YKestraneSetsCache::MakeKey(path.ToStdString(), 0, 48000);
    const std::string file = YKestraneSetsCache::GetFileName(folder.Path, key);
    ASSERT_TRUE(YKestraneSetsCache::Write(file, key, made));
    const std::vector<char> written = Bytes(file);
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
    for (const Damage& damage : damages)
    {
        SCOPED_TRACE(damage.What);
        std::vector<char> bytes = written;
        damage.Do(bytes);
        Put(file, bytes);
        YKestraneSharedSets::Sets read;
        EXPECT_FALSE(YKestraneSetsCache::Read(file, key, read));
    }
    std::filesystem::remove(file);
    YKestraneSharedSets::Sets read;
    EXPECT_FALSE(YKestraneSetsCache::Read(file, key, read));
}

TEST(KestraneSetsCache, AcquireReadsTheSetsAnEarlierProcessLaidOut)
{
    YKestraneTestData data;
    const YString path = WriteModel(data);
    static CacheFolder* folder = nullptr;
    CacheFolder cache;
    folder = &cache;
    YKestraneSharedSets::SetCacheFolder([] { return folder->Path; });
    int reads = 0;
    const YKestraneSharedSets::Reader reader = [&](YKestraneSharedSets::Sets& sets)
    {
        ++reads;
        ReadModel(path, sets);
    };
    const auto acquire = [&] { return YKestraneSharedSets::Acquire(path, 0, 48000, reader); };
    YKestraneSharedSets::Sets made;
    ReadModel(path, made);
    const auto sameAsMade = [&](const YKestraneSharedSets::Handle& sets)
    {
        for (int s = 0; s < YKestraneSharedSets::SetCount; ++s)
            if (!SameSet(made.Items[s], sets->Items[s]))
                return false;
        return true;
    };

    // Each handle let go ends the sets in the process, as a process that ends does.
    EXPECT_TRUE(sameAsMade(acquire()));
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(cache.FileCount(), 1);
    EXPECT_TRUE(sameAsMade(acquire()));
    EXPECT_EQ(reads, 1);
    // A damaged file is read past, and written anew.
    const std::string file =
        YKestraneSetsCache::GetFileName(cache.Path, YKestraneSetsCache::MakeKey(path.ToStdString(), 0, 48000));
    std::vector<char> bytes = Bytes(file);
    bytes[bytes.size() / 2] ^= 2;
    Put(file, bytes);
    EXPECT_TRUE(sameAsMade(acquire()));
    EXPECT_EQ(reads, 2);
    EXPECT_TRUE(sameAsMade(acquire()));
    EXPECT_EQ(reads, 2);
    // Without the cache the sets come from the data file each time.
    YKestraneSharedSets::SetCacheFolder(nullptr);
    EXPECT_TRUE(sameAsMade(acquire()));
    EXPECT_EQ(reads, 3);
}

TEST(KestraneSetsCache, TheFolderKeepsTheNewestFiles)
{
    YKestraneTestData data;
    const YString path = WriteModel(data);
    YKestraneSharedSets::Sets made;
    ReadModel(path, made);
    CacheFolder folder;
    std::vector<std::string> files;
    for (int model = 0; model < YKestraneSetsCache::MaxFiles + 3; ++model)
    {
        const std::string key = YKestraneSetsCache::MakeKey(path.ToStdString(), model, 48000);
        files.push_back(YKestraneSetsCache::GetFileName(folder.Path, key));
        ASSERT_TRUE(YKestraneSetsCache::Write(files.back(), key, made));
        // Written one after the other, whatever the clock's resolution.
        const timespec times[2] = {{1000 + model, 0}, {1000 + model, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, files.back().c_str(), times, 0), 0);
        EXPECT_LE(folder.FileCount(), YKestraneSetsCache::MaxFiles);
    }
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(std::filesystem::exists(files[i]), i + YKestraneSetsCache::MaxFiles >= files.size()) << i;
}
