// A test helper: a thread that runs the closures it is given one after another, so that a test
// can make several threads take turns with locks that belong to the thread that took them.
#pragma once

#include "tests/support/YRunUntil.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

class YTestActor
{
public:
    YTestActor() : thread([this] { Loop(); }) {}
    ~YTestActor()
    {
        {
            std::lock_guard<std::mutex> hold(mutex);
            ending = true;
        }
        wake.notify_one();
        thread.join();
    }

    // Queues the closure; the future gives its result once it ran.
    template <class F>
    auto Post(F function) -> std::future<decltype(function())>
    {
        using Result = decltype(function());
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(function));
        auto result = task->get_future();
        {
            std::lock_guard<std::mutex> hold(mutex);
            work.push_back([task] { (*task)(); });
        }
        wake.notify_one();
        return result;
    }

    template <class F>
    auto Run(F function)
    {
        return Post(std::move(function)).get();
    }

private:
    void Loop()
    {
        std::unique_lock<std::mutex> hold(mutex);
        for (;;)
        {
            wake.wait(hold, [this] { return ending || !work.empty(); });
            if (work.empty())
                return;
            auto next = std::move(work.front());
            work.pop_front();
            hold.unlock();
            next();
            hold.lock();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> work;
    bool ending = false;
    std::thread thread;
};

// True while the future is pending: the work behind it has not finished.
template <class T>
bool StillWaiting(std::future<T>& future)
{
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::timeout;
}

// Waits for progress: polls the condition, giving the other threads the processor in between,
// until it holds (a condition that never comes true fails after the wait's bound, the line the
// wait wrote naming it).
inline bool EventuallyTrue(const std::function<bool()>& condition, const char* file = __builtin_FILE(),
                           int line = __builtin_LINE())
{
    YRunUntil(
        condition, [] { std::this_thread::yield(); }, {}, file, line);
    return true;
}
