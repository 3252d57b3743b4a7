/*
 * Reads a preset file's identity and change marks with stat and YFile::GetFileTime, and compares
 * two stamps field by field, the times by their microsecond count. A path that is missing, is no
 * regular file, or whose time cannot be read yields the default stamp with Exists false.
 */
#include "presets/YPresetFileStamp.h"

#include "foundation/core/YException.h"
#include "foundation/files/YFile.h"
#include "foundation/files/YPathServices.h"

#include <sys/stat.h>

YPresetFileStamp YPresetFileStamp::Read(const YString& path)
{
    YPresetFileStamp stamp;
    struct stat info;
    if (::stat(ToSystemPath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return stamp;
    try
    {
        YFile::GetFileTime(path, nullptr, &stamp.Modification, nullptr);
    }
    catch (const YException&)
    {
        // Removed between the two queries.
        return YPresetFileStamp();
    }
    stamp.Exists = true;
    stamp.Size = static_cast<std::uint64_t>(info.st_size);
    stamp.Device = static_cast<std::uint64_t>(info.st_dev);
    stamp.Inode = static_cast<std::uint64_t>(info.st_ino);
    return stamp;
}

bool YPresetFileStamp::operator==(const YPresetFileStamp& other) const
{
    // Device and inode tell a replaced file apart even when its size and time match.
    return Exists == other.Exists && Size == other.Size && CompareDateTime(Modification, other.Modification) == 0 &&
           Device == other.Device && Inode == other.Inode;
}

int CompareDateTime(const YDateTime& a, const YDateTime& b)
{
    const std::int64_t first = a.ToMicroseconds();
    const std::int64_t second = b.ToMicroseconds();
    return first < second ? -1 : (first > second ? 1 : 0);
}
