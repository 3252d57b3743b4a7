#include "effect/rotor/YKestraneSetsCache.h"

#include "foundation/core/YException.h"
#include "foundation/native/YPageBlock.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <cmath>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
constexpr char Magic[8] = {'Y', 'K', 'S', 'E', 'T', 'S', '0', '3'};
constexpr std::size_t MaxKeyBytes = 1 << 16;
// Larger files are neither written nor read.
constexpr std::int64_t MaxFileBytes = std::int64_t(1) << 30;
const char* const FilePrefix = "Sets-";
const char* const FileSuffix = ".yks";
// The model names of a data file, in files of their own.
constexpr char NamesMagic[8] = {'Y', 'K', 'N', 'A', 'M', 'E', 'S', '1'};
const char* const NamesPrefix = "Names-";
const char* const NamesSuffix = ".ykn";
// A file being written: a temporary of this prefix, locked (flock) by its writer until renamed.
const char* const TemporaryPrefix = ".Sets-";
// A temporary that no one locks and that is this old (in seconds) is left over from a writer
// that ended before it was done.
constexpr std::int64_t StaleTemporarySeconds = 60;
// A temporary dated this far (in seconds) ahead of the clock is no writer's now (the clock was
// set back, or the file was made so): it counts as old.
constexpr std::int64_t FutureTemporarySeconds = 60;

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
    // Adding a multiple of this many bytes, then more, sums as adding both at once.
    static constexpr std::size_t Word = 32;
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
        if (count > std::size_t(MaxFileBytes) - Position)
            Good = false;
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

// Reads the file into memory of the process's own: its values stay what was checked whatever
// happens to the file afterwards (a file cut short or written in place would otherwise take the
// sets with it).
class Reader
{
public:
    Reader(int descriptor, std::size_t size) : Descriptor(descriptor), Size(size) {}
    std::size_t Left() const { return Size - Position; }
    bool Get(void* bytes, std::size_t count)
    {
        if (count > Left())
            return false;
        // In pieces that the processor's cache holds: each is summed as it arrives, not read
        // from memory a second time (in whole words of the sum, which then adds up as one Add).
        constexpr std::size_t Piece = 256 << 10;
        char* p = static_cast<char*>(bytes);
        std::size_t summed = 0;
        for (std::size_t done = 0; done < count;)
        {
            const ssize_t got = read(Descriptor, p + done, std::min(count - done, Piece));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false; // cut short meanwhile
            done += std::size_t(got);
            const std::size_t whole = done == count ? done : done / Checksum::Word * Checksum::Word;
            Sum.Add(p + summed, whole - summed);
            summed = whole;
        }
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
        char pad[ArrayAlignment];
        if (!Get(pad, (ArrayAlignment - Position % ArrayAlignment) % ArrayAlignment) || sizeof(float) * count > Left())
            return false;
        if (count == 0)
        {
            values.Clear(true);
            return true;
        }
        if (!TakeRoom(values, count))
            YKestraneIRSet::SizeLargeArray(values, int(count), false);
        return Get(values.GetItems(), sizeof(float) * count);
    }
    const int Descriptor;
    const std::size_t Size;
    std::size_t Position = 0;
    Checksum Sum;

    // Where the aligned arrays go, one after the other, while it has room: what the file holds
    // in one mapping instead of one allocation each.
    std::shared_ptr<YPageBlock> Block;
    std::size_t Used = 0;

private:
    bool TakeRoom(YKestraneAlignedValues& values, std::uint64_t count)
    {
        if (!Block || Block->GetBytes() == nullptr)
            return false;
        const std::size_t bytes = (sizeof(float) * count + ArrayAlignment - 1) / ArrayAlignment * ArrayAlignment;
        if (bytes > Block->GetSize() - Used)
            return false;
        values.UseRoom(Block, reinterpret_cast<float*>(Block->GetBytes() + Used), int(count), int(count));
        Used += bytes;
        return true;
    }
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
        counts.Rank > YKestraneIRSet::MaxRank || counts.FarPartitions < 0 || (counts.HasSpline != 0 && !spline) ||
        counts.Mode < YKestraneIRSet::Nearest || counts.Mode > YKestraneIRSet::Spline ||
        !std::isfinite(set.SampleRate) || set.SampleRate <= 0 || !(set.Dynamics >= 0 && set.Dynamics <= 2))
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
    // A set the rotor can play, as a laid-out set is, of values that responses the data file
    // may hold give: the checksum tells a damaged file, not a made one.
    if (!set.HasSpectra() || !set.IsLayoutWithinLimits(!spline))
        return false;
    set.LayoutId = YKestraneIRSet::MakeLayoutId();
    set.SplineFrames.reset();
    if (counts.HasSpline != 0)
    {
        auto frames = std::make_shared<YKestraneIRSet>();
        if (!ReadSet(in, *frames, false) || frames->FrameCount != set.FrameCount || frames->Taps != set.Taps ||
            std::memcmp(&frames->SampleRate, &set.SampleRate, sizeof set.SampleRate) != 0)
            return false;
        set.SplineFrames = std::move(frames);
    }
    return true;
}

// Whether a temporary of the time may be left over: old, or dated ahead of the clock.
bool IsOldTemporary(const struct stat& info, const timespec& now)
{
    const std::int64_t age = std::int64_t(now.tv_sec) - std::int64_t(info.st_mtim.tv_sec);
    return age >= StaleTemporarySeconds || age < -FutureTemporarySeconds;
}

// Whether the temporary at path was left by a writer that is gone: old, and locked by no one.
bool IsStaleTemporary(const std::string& path, const struct stat& info, const timespec& now)
{
    if (!S_ISREG(info.st_mode) || !IsOldTemporary(info, now))
        return false;
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (descriptor < 0)
        return false;
    const bool unlocked = flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    close(descriptor);
    return unlocked;
}

bool EndsWith(const std::string& text, const char* end)
{
    const std::size_t length = std::strlen(end);
    return text.size() >= length && text.compare(text.size() - length, std::string::npos, end) == 0;
}

// Removes the oldest cache files of the prefix and suffix while more than keep are left.
void Prune(const std::string& folder, const char* prefix, const char* suffix, int keep)
{
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
        return;
    std::vector<std::pair<std::int64_t, std::string>> files;
    while (const dirent* entry = readdir(directory))
    {
        const std::string name = entry->d_name;
        if (name.rfind(prefix, 0) != 0 || !EndsWith(name, suffix))
            continue;
        struct stat info;
        const std::string path = folder + "/" + name;
        if (lstat(path.c_str(), &info) == 0)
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

// Opens file for reading when it is a regular file (not a link) of a size from least to
// MaxFileBytes; -1 otherwise. A pipe, a device or a link at the name is no cache (and a pipe
// without a writer would block the opening).
int OpenCacheFile(const std::string& file, std::size_t least, std::size_t& size)
{
    const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (descriptor < 0)
        return -1;
    struct stat info;
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < std::int64_t(least) ||
        info.st_size > MaxFileBytes)
    {
        close(descriptor);
        return -1;
    }
    size = std::size_t(info.st_size);
    return descriptor;
}

// Whether the file read on starts with magic and key.
bool ReadHead(Reader& in, const char (&magic)[8], const std::string& key)
{
    char read[sizeof magic];
    std::uint64_t keyBytes = 0;
    if (!in.Get(read, sizeof read) || std::memcmp(read, magic, sizeof magic) != 0 || !in.Value(keyBytes) ||
        keyBytes != key.size() || keyBytes > MaxKeyBytes)
        return false;
    std::string stored(keyBytes, '\0');
    return in.Get(stored.data(), stored.size()) && stored == key;
}

// Whether what is left of the file read on is the checksum of everything before it.
bool ReadChecksum(Reader& in)
{
    const std::uint64_t expected = in.Sum.Get();
    std::uint64_t sum = 0;
    return in.Left() == sizeof sum && in.Get(&sum, sizeof sum) && sum == expected;
}

// Writes magic, key, what body puts and the checksum to a new file renamed over file when
// complete, in a folder made when missing, then prunes the folder's files of prefix and suffix
// to keep. Failing leaves no file behind.
template <typename Body>
bool WriteCacheFile(const std::string& file, const char (&magic)[8], const std::string& key, const char* prefix,
                    const char* suffix, int keep, const Body& body)
{
    const std::string folder = file.substr(0, file.rfind('/'));
    if (folder.empty() || !MakeFolders(folder))
        return false;
    std::string temporary = folder + "/" + TemporaryPrefix + "XXXXXX";
    const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // Locked while written: pruning leaves it alone (the lock goes with the process).
    flock(descriptor, LOCK_EX | LOCK_NB);
    // Read only: the file is replaced whole, never written in place.
    fchmod(descriptor, 0444);
    Writer out(descriptor);
    out.Put(magic, sizeof magic);
    out.Value(std::uint64_t(key.size()));
    out.Put(key.data(), key.size());
    body(out);
    const std::uint64_t sum = out.Sum.Get();
    out.Raw(&sum, sizeof sum);
    const bool closed = close(descriptor) == 0;
    if (!out.Good || !closed || rename(temporary.c_str(), file.c_str()) != 0)
    {
        unlink(temporary.c_str());
        return false;
    }
    Prune(folder, prefix, suffix, keep);
    YKestraneSetsCache::RemoveStaleTemporaries(folder, YKestraneSetsCache::MaxStaleRemoved);
    return true;
}

std::string GetCacheFileName(const std::string& folder, const std::string& key, const char* prefix, const char* suffix)
{
    // FNV-1a of the key: the file's name; the key itself is in the file.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : key)
        hash = (hash ^ c) * 0x100000001b3ull;
    char name[64];
    std::snprintf(name, sizeof name, "%s%016llx%s", prefix, (unsigned long long)hash, suffix);
    return folder + "/" + name;
}
} // namespace

int YKestraneSetsCache::RemoveStaleTemporaries(const std::string& folder, int limit)
{
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
        return 0;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Old ones that writers hold still are opened too: those count, so that a folder full of
    // them costs no more than one of leftovers.
    int removed = 0;
    int opened = 0;
    while (removed < limit && opened < 4 * limit)
    {
        const dirent* entry = readdir(directory);
        if (entry == nullptr)
            break;
        const std::string name = entry->d_name;
        if (name.rfind(TemporaryPrefix, 0) != 0)
            continue;
        struct stat info;
        const std::string path = folder + "/" + name;
        if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !IsOldTemporary(info, now))
            continue;
        ++opened;
        if (IsStaleTemporary(path, info, now) && unlink(path.c_str()) == 0)
            ++removed;
    }
    closedir(directory);
    return removed;
}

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
    return GetCacheFileName(folder, key, FilePrefix, FileSuffix);
}

bool YKestraneSetsCache::Read(const std::string& file, const std::string& key, YKestraneSharedSets::Sets& sets)
{
    std::size_t size = 0;
    const int descriptor = OpenCacheFile(file, sizeof Magic, size);
    if (descriptor < 0)
        return false;
    Reader in(descriptor, size);
    bool good = ReadHead(in, Magic, key);
    try
    {
        // The values of the aligned arrays take most of what is left of the file.
        if (good)
            in.Block = std::make_shared<YPageBlock>(in.Left());
        for (int s = 0; good && s < YKestraneSharedSets::SetCount; ++s)
            good = ReadSet(in, sets.Items[s], true);
    }
    catch (const YException&)
    {
        good = false; // no memory for what the file says
    }
    catch (const std::bad_alloc&)
    {
        good = false;
    }
    good = good && ReadChecksum(in);
    close(descriptor);
    return good;
}

bool YKestraneSetsCache::Write(const std::string& file, const std::string& key, const YKestraneSharedSets::Sets& sets)
{
    return WriteCacheFile(file, Magic, key, FilePrefix, FileSuffix, MaxFiles,
                          [&](Writer& out)
                          {
                              for (const YKestraneIRSet& set : sets.Items)
                                  WriteSet(out, set, true);
                          });
}

std::string YKestraneSetsCache::MakeNamesKey(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return std::string();
    return "names\n" + MakeKey(path, -1, 0);
}

std::string YKestraneSetsCache::GetNamesFileName(const std::string& folder, const std::string& key)
{
    return GetCacheFileName(folder, key, NamesPrefix, NamesSuffix);
}

bool YKestraneSetsCache::ReadNames(const std::string& file, const std::string& key, std::vector<std::string>& names)
{
    std::size_t size = 0;
    const int descriptor = OpenCacheFile(file, sizeof NamesMagic, size);
    if (descriptor < 0)
        return false;
    Reader in(descriptor, size);
    std::vector<std::string> read;
    std::uint64_t count = 0;
    bool good = ReadHead(in, NamesMagic, key) && in.Value(count) && count <= std::uint64_t(MaxNames);
    for (std::uint64_t i = 0; good && i < count; ++i)
    {
        std::uint64_t bytes = 0;
        good = in.Value(bytes) && bytes <= MaxNameBytes && bytes <= in.Left();
        if (good)
        {
            std::string& name = read.emplace_back(std::size_t(bytes), '\0');
            good = in.Get(name.data(), name.size()) && name.find('\0') == std::string::npos;
        }
    }
    good = good && ReadChecksum(in);
    close(descriptor);
    if (good)
        names = std::move(read);
    return good;
}

bool YKestraneSetsCache::WriteNames(const std::string& file, const std::string& key,
                                    const std::vector<std::string>& names)
{
    if (names.size() > std::size_t(MaxNames))
        return false;
    for (const std::string& name : names)
        if (name.size() > MaxNameBytes || name.find('\0') != std::string::npos)
            return false;
    return WriteCacheFile(file, NamesMagic, key, NamesPrefix, NamesSuffix, MaxNamesFiles,
                          [&](Writer& out)
                          {
                              out.Value(std::uint64_t(names.size()));
                              for (const std::string& name : names)
                              {
                                  out.Value(std::uint64_t(name.size()));
                                  out.Put(name.data(), name.size());
                              }
                          });
}
