// A recursive POSIX mutex behind the lock interface; it serialises the life cycle of a thread
// object. Creation failures throw; the owner's destruction destroys the mutex.
#pragma once

#include "foundation/threads/YSynchronizer.h"

#include <pthread.h>

class YMutex : public YSynchronizer
{
public:
    YMutex();
    ~YMutex();
    YMutex(const YMutex&) = delete;
    YMutex& operator=(const YMutex&) = delete;

    int32_t Lock(int32_t timeoutMs) override;
    void Unlock() override;

private:
    pthread_mutex_t mutex;
    // Set once the mutex exists; the mutex is never used before.
    bool created = false;
};
