// An advisory lock on a file beside a preset file (the preset file's path followed by ".lock")
// that makes the read, change and write of one preset file a single step for every plug-in
// instance, in this process and in others. The lock file itself stays in the folder. The object
// owns its descriptor; one thread uses it.
#pragma once

#include "foundation/files/YFileLock.h"

class YPresetFileLock
{
public:
    // Takes the lock of the preset file at path, waiting at most timeoutMilliseconds while
    // another holder has it; then throws 'The preset file "{0}" is in use by another program.'
    // with the path. Where the lock file cannot be created (a read-only folder) nothing is
    // locked: no other instance can write there either, and a write fails in its own words.
    void Acquire(const YString& path, int timeoutMilliseconds);
    void Release() { Lock.Release(); }
    bool IsHeld() const { return Lock.IsHeld(); }

private:
    YFileLock Lock;
};
