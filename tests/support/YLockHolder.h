// Holds a lock on a thread of its own from construction until Release (or destruction), so that
// a test sees what the code does while another thread has the lock. YGuardHolder holds a scoped
// guard the same way (a plug-in's SetupGuard: the plug-in is busy).
#pragma once

#include "foundation/threads/YSynchronizer.h"

#include <functional>
#include <future>
#include <thread>
#include <utility>

class YLockHolder
{
public:
    // What a holder takes: it takes its lock, calls held, and gives the lock back after held
    // returned (held returns at Release).
    using Take = std::function<void(const std::function<void()>& held)>;

    explicit YLockHolder(YSynchronizer& lock)
        : YLockHolder(
              [&lock](const std::function<void()>& held)
              {
                  lock.Lock(YWaitForever);
                  held();
                  lock.Unlock();
              })
    {
    }
    explicit YLockHolder(Take take)
        : Holder(
              [this, take = std::move(take)]
              {
                  take(
                      [this]
                      {
                          Held.set_value();
                          Released.get_future().wait();
                      });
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

// Holds a Guard made from owner: YGuardHolder<YAudioPlugin::SetupGuard> busy(plugin).
template <class Guard>
class YGuardHolder : public YLockHolder
{
public:
    template <class Owner>
    explicit YGuardHolder(Owner& owner)
        : YLockHolder(
              [&owner](const std::function<void()>& held)
              {
                  Guard guard(owner);
                  held();
              })
    {
    }
};
