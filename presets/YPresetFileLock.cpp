#include "presets/YPresetFileLock.h"

#include "foundation/files/YFileError.h"

void YPresetFileLock::Acquire(const YString& path, int timeoutMilliseconds)
{
    // Where no lock file can be made (a read-only folder, a file system without locks) the
    // change goes on unlocked: a write there fails in its own words.
    if (Lock.Acquire(path + ".lock", timeoutMilliseconds) == YFileLock::Result::Busy)
        YThrowFileError("The preset file \"{0}\" is in use by another program.", path);
}
