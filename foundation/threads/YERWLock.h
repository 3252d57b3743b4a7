// The read-write lock that guards a window's control tree (mode 0 read, 1 write). Holds are
// recursive per thread, a reader may ask to write, and waiting writers keep new readers out.
#pragma once

#include "foundation/threads/YSynchronizationObject.h"

#include <pthread.h>

class YERWLock : public YSynchronizationObject
{
public:
    static constexpr uint32_t Read = 0;
    static constexpr uint32_t Write = 1;

    // Throws "Could not create thread local storage." when no key is left.
    YERWLock();
    ~YERWLock() override;

protected:
    void BeginWait(uint32_t mode) override;
    bool CanAcquire(uint32_t mode) override;
    void Acquire(uint32_t mode) override;
    void EndWait(bool acquired, uint32_t mode) override;
    bool Release(uint32_t mode) override;

private:
    // This thread's holds: low 16 bits read holds, high 16 bits write holds. Each thread
    // touches only its own value.
    uint32_t GetMyHolds() const;
    void SetMyHolds(uint32_t holds);

    // The counters below are guarded by the base's inner mutex.
    int32_t readers = 0;
    int32_t writers = 0;
    int32_t waitingWriters = 0;
    // Read holds owned by the threads that wait for write.
    int32_t waitingWritersReadHolds = 0;

    pthread_key_t key;
    bool hasKey = false;
};
