// Holds a lock on a thread of its own from construction until Release (or destruction), so that
// a test sees what the code does while another thread has the lock.
#pragma once

#include "foundation/threads/YSynchronizer.h"

#include <future>
#include <thread>

class YLockHolder
{
public:
    explicit YLockHolder(YSynchronizer& lock)
        : Holder(
              [this, &lock]
              {
                  lock.Lock(YWaitForever);
                  Held.set_value();
                  Released.get_future().wait();
                  lock.Unlock();
              })
    {
        Held.get_future().wait();
    }
    ~YLockHolder() { Release(); }
    YLockHolder(const YLockHolder&) = delete;
    YLockHolder& operator=(const YLockHolder&) = delete;

    // Gives the lock back and waits for the thread to end.
    void Release()
    {
        if (!Holder.joinable())
            return;
        Released.set_value();
        Holder.join();
    }

private:
    std::promise<void> Held, Released;
    std::thread Holder; // last, so that the promises exist when it starts
};
