#include "effect/rotor/YKestraneSetsCache.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <memory>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
constexpr char Magic[8] = {'Y', 'K', 'S', 'E', 'T', 'S', '0', '2'};
constexpr std::size_t MaxKeyBytes = 1 << 16;
const char* const FilePrefix = "Sets-";
const char* const FileSuffix = ".yks";

std::string Identity(const char* path)
{
    struct stat info;
    if (path == nullptr || stat(path, &info) != 0)
        return "?";
    char text[160];
    std::snprintf(text, sizeof text, " %llx %llx %llx %lld.%09ld", (unsigned long long)info.st_dev,
                  (unsigned long long)info.st_ino, (unsigned long long)info.st_size, (long long)info.st_mtim.tv_sec,
                  long(info.st_mtim.tv_nsec));
    return text;
}

// Sums of the 64-bit words of everything written or read, in four lanes, and sums of those sums:
// a changed, missing or moved word changes them.
class Checksum
{
public:
    void Add(const void* bytes, std::size_t count)
    {
        const auto* p = static_cast<const unsigned char*>(bytes);
        // In locals: the bytes may alias anything, the sums then stay in registers.
        std::uint64_t a0 = A[0], a1 = A[1], a2 = A[2], a3 = A[3];
        std::uint64_t b0 = B[0], b1 = B[1], b2 = B[2], b3 = B[3];
        std::size_t i = 0;
        for (; i + 32 <= count; i += 32)
        {
            std::uint64_t w[4];
            std::memcpy(w, p + i, sizeof w);
            a0 += w[0];
            a1 += w[1];
            a2 += w[2];
            a3 += w[3];
            b0 += a0;
            b1 += a1;
            b2 += a2;
            b3 += a3;
        }
        for (; i < count; ++i)
        {
            a0 += p[i];
            b0 += a0;
        }
        A[0] = a0, A[1] = a1, A[2] = a2, A[3] = a3;
        B[0] = b0, B[1] = b1, B[2] = b2, B[3] = b3;
    }
    std::uint64_t Get() const
    {
        std::uint64_t sum = 0;
        for (int lane = 0; lane < 4; ++lane)
            sum = sum * 0x9e3779b97f4a7c15ull + (A[lane] ^ (B[lane] << 1));
        return sum;
    }

private:
    std::uint64_t A[4] = {}, B[4] = {};
};

// The aligned arrays start on multiples of this in the file, so that a mapped file's values are
// aligned as the arrays' own are.
constexpr std::size_t ArrayAlignment = YKestraneAlignedValues::Alignment;

class Writer
{
public:
    explicit Writer(int descriptor) : Descriptor(descriptor) {}
    void Put(const void* bytes, std::size_t count)
    {
        Sum.Add(bytes, count);
        Raw(bytes, count);
    }
    // Zeros up to the next multiple of ArrayAlignment.
    void Pad()
    {
        static const char zeros[ArrayAlignment] = {};
        Put(zeros, (ArrayAlignment - Position % ArrayAlignment) % ArrayAlignment);
    }
    template <typename T>
    void Value(T value)
    {
        Put(&value, sizeof value);
    }
    void Array(const YArray<float>& values)
    {
        Value(std::uint64_t(values.GetCount()));
        Put(values.GetItems(), sizeof(float) * std::size_t(values.GetCount()));
    }
    void Array(const YKestraneAlignedValues& values)
    {
        Value(std::uint64_t(values.GetCount()));
        Pad();
        Put(values.GetItems(), sizeof(float) * std::size_t(values.GetCount()));
    }
    void Raw(const void* bytes, std::size_t count)
    {
        const char* p = static_cast<const char*>(bytes);
        while (Good && count > 0)
        {
            const ssize_t written = write(Descriptor, p, count);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
            {
                Good = false;
                break;
            }
            p += written;
            count -= std::size_t(written);
            Position += std::size_t(written);
        }
    }
    int Descriptor;
    std::size_t Position = 0;
    Checksum Sum;
    bool Good = true;
};

// Reads a mapped file, which Keeper keeps mapped: the aligned arrays view its values, the others
// copy them.
class Reader
{
public:
    Reader(const char* base, std::size_t size, std::shared_ptr<const void> keeper)
        : Base(base), Size(size), Keeper(std::move(keeper))
    {
    }
    std::size_t Left() const { return Size - Position; }
    bool Get(void* bytes, std::size_t count)
    {
        if (count > Left())
            return false;
        std::memcpy(bytes, Base + Position, count);
        Sum.Add(Base + Position, count);
        Position += count;
        return true;
    }
    template <typename T>
    bool Value(T& value)
    {
        return Get(&value, sizeof value);
    }
    // An array of at most limit values.
    bool Array(YArray<float>& values, std::int64_t limit)
    {
        std::uint64_t count = 0;
        if (!Count(count, limit))
            return false;
        if (count == 0)
        {
            values.Clear(true);
            return true;
        }
        YKestraneIRSet::SizeLargeArray(values, int(count), false);
        return Get(values.GetItems(), sizeof(float) * count);
    }
    bool Array(YKestraneAlignedValues& values, std::int64_t limit)
    {
        std::uint64_t count = 0;
        if (!Count(count, limit))
            return false;
        const std::size_t pad = (ArrayAlignment - Position % ArrayAlignment) % ArrayAlignment;
        if (pad > Left() || sizeof(float) * count > Left() - pad)
            return false;
        Sum.Add(Base + Position, pad);
        Position += pad;
        const std::size_t bytes = sizeof(float) * count;
        Sum.Add(Base + Position, bytes);
        if (count == 0)
            values.Clear(true);
        else
            values.View(reinterpret_cast<float*>(const_cast<char*>(Base + Position)), int(count), Keeper);
        Position += bytes;
        return true;
    }
    const char* const Base;
    const std::size_t Size;
    std::size_t Position = 0;
    const std::shared_ptr<const void> Keeper;
    Checksum Sum;

private:
    bool Count(std::uint64_t& count, std::int64_t limit)
    {
        return Value(count) && count <= std::uint64_t(std::min<std::int64_t>(limit, YKestraneIRSet::MaxValues)) &&
               sizeof(float) * count <= Left();
    }
};

struct Counts
{
    std::int32_t FrameCount, Taps, Mode, Partitions, Rank, FarPartitions, HasSpline, Reserved;
};

void WriteSet(Writer& out, const YKestraneIRSet& set, bool spline)
{
    const bool hasSpline = spline && set.SplineFrames != nullptr;
    out.Value(
        Counts{set.FrameCount, set.Taps, set.Mode, set.Partitions, set.Rank, set.FarPartitions, hasSpline ? 1 : 0, 0});
    out.Value(set.SampleRate);
    out.Value(set.Dynamics);
    out.Array(set.Data);
    out.Array(set.Gains);
    out.Array(set.HeadRows);
    out.Array(set.Spectra);
    out.Array(set.FarWeights);
    out.Array(set.FarTaps);
    out.Array(set.FarSpectra);
    if (hasSpline)
        WriteSet(out, *set.SplineFrames, false);
}

bool ReadSet(Reader& in, YKestraneIRSet& set, bool spline)
{
    Counts counts;
    if (!in.Value(counts) || !in.Value(set.SampleRate) || !in.Value(set.Dynamics))
        return false;
    if (counts.FrameCount <= 0 || counts.FrameCount > YKestraneIRSet::MaxFrames || counts.Taps < 0 ||
        counts.Taps > YKestraneIRSet::MaxTaps || counts.Partitions < 0 || counts.Rank < 0 ||
        counts.Rank > YKestraneIRSet::MaxRank || counts.FarPartitions < 0 || (counts.HasSpline != 0 && !spline))
        return false;
    set.FrameCount = counts.FrameCount;
    set.Taps = counts.Taps;
    set.Mode = counts.Mode;
    set.Partitions = counts.Partitions;
    set.Rank = counts.Rank;
    set.FarPartitions = counts.FarPartitions;
    const std::int64_t limit = YKestraneIRSet::MaxValues;
    if (!in.Array(set.Data, limit) || !in.Array(set.Gains, limit) || !in.Array(set.HeadRows, limit) ||
        !in.Array(set.Spectra, limit) || !in.Array(set.FarWeights, limit) || !in.Array(set.FarTaps, limit) ||
        !in.Array(set.FarSpectra, limit))
        return false;
    // A set the rotor can play, as a laid-out set is.
    if (!set.HasSpectra())
        return false;
    set.LayoutId = YKestraneIRSet::MakeLayoutId();
    set.SplineFrames.reset();
    if (counts.HasSpline != 0)
    {
        auto frames = std::make_shared<YKestraneIRSet>();
        if (!ReadSet(in, *frames, false))
            return false;
        set.SplineFrames = std::move(frames);
    }
    return true;
}

// Removes the oldest cache files while more than keep are left.
void Prune(const std::string& folder, int keep)
{
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
        return;
    std::vector<std::pair<std::int64_t, std::string>> files;
    while (const dirent* entry = readdir(directory))
    {
        const std::string name = entry->d_name;
        if (name.rfind(FilePrefix, 0) != 0 || name.size() < std::strlen(FileSuffix) ||
            name.compare(name.size() - std::strlen(FileSuffix), std::string::npos, FileSuffix) != 0)
            continue;
        struct stat info;
        const std::string path = folder + "/" + name;
        if (stat(path.c_str(), &info) == 0)
            files.emplace_back(std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec, path);
    }
    closedir(directory);
    std::sort(files.begin(), files.end());
    for (std::size_t i = 0; i + keep < files.size(); ++i)
        unlink(files[i].second.c_str());
}

bool MakeFolders(const std::string& folder)
{
    for (std::size_t at = 1; at <= folder.size(); ++at)
        if (at == folder.size() || folder[at] == '/')
        {
            const std::string part = folder.substr(0, at);
            if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
    struct stat info;
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
} // namespace

std::string YKestraneSetsCache::MakeKey(const std::string& path, int model, double rate)
{
    std::uint64_t rateBits;
    std::memcpy(&rateBits, &rate, sizeof rateBits);
    Dl_info binary{};
    dladdr(reinterpret_cast<void*>(&YKestraneSetsCache::MakeKey), &binary);
    char text[96];
    std::snprintf(text, sizeof text, "\nmodel %d\nrate %llx\ncpu %d%d%d%d\nbinary ", model,
                  (unsigned long long)rateBits, __builtin_cpu_supports("avx512f") ? 1 : 0,
                  __builtin_cpu_supports("avx2") ? 1 : 0, __builtin_cpu_supports("fma") ? 1 : 0,
                  __builtin_cpu_supports("avx") ? 1 : 0);
    const char* binaryPath = binary.dli_fname;
    return "data " + path + Identity(path.c_str()) + text + (binaryPath ? binaryPath : "?") + Identity(binaryPath);
}

std::string YKestraneSetsCache::GetFileName(const std::string& folder, const std::string& key)
{
    // FNV-1a of the key: the file's name; the key itself is in the file.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : key)
        hash = (hash ^ c) * 0x100000001b3ull;
    char name[64];
    std::snprintf(name, sizeof name, "%s%016llx%s", FilePrefix, (unsigned long long)hash, FileSuffix);
    return folder + "/" + name;
}

bool YKestraneSetsCache::Read(const std::string& file, const std::string& key, YKestraneSharedSets::Sets& sets)
{
    const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat info;
    if (fstat(descriptor, &info) != 0 || info.st_size < std::int64_t(sizeof Magic) || !S_ISREG(info.st_mode))
    {
        close(descriptor);
        return false;
    }
    // The file's pages are those the system keeps of it: mapped, nothing is copied for the
    // spectra. Read only while the pages are mapped (a writable private mapping would be copied
    // page by page), writable afterwards: a write copies just its page.
    const std::size_t size = std::size_t(info.st_size);
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, descriptor, 0);
    close(descriptor);
    if (mapped == MAP_FAILED)
        return false;
    mprotect(mapped, size, PROT_READ | PROT_WRITE);
    const std::shared_ptr<const void> keeper(mapped, [size](const void* p) { munmap(const_cast<void*>(p), size); });
    Reader in(static_cast<const char*>(mapped), size, keeper);
    char magic[sizeof Magic];
    std::uint64_t keyBytes = 0;
    bool good = in.Get(magic, sizeof magic) && std::memcmp(magic, Magic, sizeof Magic) == 0 && in.Value(keyBytes) &&
                keyBytes == key.size() && keyBytes <= MaxKeyBytes;
    if (good)
    {
        std::string stored(keyBytes, '\0');
        good = in.Get(stored.data(), stored.size()) && stored == key;
    }
    for (int s = 0; good && s < YKestraneSharedSets::SetCount; ++s)
        good = ReadSet(in, sets.Items[s], true);
    std::uint64_t sum = 0;
    const std::uint64_t expected = in.Sum.Get();
    good = good && in.Left() == sizeof sum;
    if (good)
        std::memcpy(&sum, in.Base + in.Position, sizeof sum);
    return good && sum == expected;
}

bool YKestraneSetsCache::Write(const std::string& file, const std::string& key, const YKestraneSharedSets::Sets& sets)
{
    const std::string folder = file.substr(0, file.rfind('/'));
    if (folder.empty() || !MakeFolders(folder))
        return false;
    std::string temporary = folder + "/.Sets-XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
        return false;
    // Read only: the file is replaced whole, never written in place, while processes map it.
    fchmod(descriptor, 0444);
    Writer out(descriptor);
    out.Put(Magic, sizeof Magic);
    out.Value(std::uint64_t(key.size()));
    out.Put(key.data(), key.size());
    for (const YKestraneIRSet& set : sets.Items)
        WriteSet(out, set, true);
    const std::uint64_t sum = out.Sum.Get();
    out.Raw(&sum, sizeof sum);
    const bool closed = close(descriptor) == 0;
    if (!out.Good || !closed || rename(temporary.c_str(), file.c_str()) != 0)
    {
        unlink(temporary.c_str());
        return false;
    }
    Prune(folder, MaxFiles);
    return true;
}
