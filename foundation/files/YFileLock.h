// An advisory, exclusive lock on a lock file (flock), which makes a read-change-write of a
// document one step for every process that takes the same lock. The lock file stays in its
// folder. The object owns its descriptor; one thread uses it.
#pragma once

#include "foundation/text/YString.h"

class YFileLock
{
public:
    enum class Result
    {
        Held,        // the lock is ours
        Busy,        // another holder kept it past the time-out
        Unavailable, // the lock file cannot be made, or the file system has no locks
    };

    YFileLock() = default;
    // Releases a lock still held.
    ~YFileLock();
    YFileLock(const YFileLock&) = delete;
    YFileLock& operator=(const YFileLock&) = delete;

    // Creates the lock file at lockPath when missing and takes its lock, waiting at most
    // timeoutMilliseconds while another holder has it.
    Result Acquire(const YString& lockPath, int timeoutMilliseconds);
    void Release();
    bool IsHeld() const { return Descriptor >= 0; }

private:
    int Descriptor = -1;
};
