// A test helper for calls that must return, such as a host's calls into the plug-in: a host's UI
// thread of the test's own runs them one after another, and the test waits for each up to a
// deadline. A call that misses it has hung; the program cannot go on with that thread stuck in
// the library, so it ends at once with the failure instead of waiting for the runner's time-out.
#pragma once

#include "tests/support/YRunUntil.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class YHostThread
{
public:
    // The calls take milliseconds; the tests' wait limit is far beyond what a busy machine takes.
    static constexpr std::chrono::seconds Deadline{YWaitLimitSeconds};

    YHostThread() : Worker([this] { Run(); }) {}
    ~YHostThread()
    {
        {
            std::lock_guard<std::mutex> hold(Lock);
            Ending = true;
        }
        Changed.notify_all();
        Worker.join();
    }
    YHostThread(const YHostThread&) = delete;
    YHostThread& operator=(const YHostThread&) = delete;

    // Runs the call on the host's thread and returns once it has returned.
    void Call(const std::string& what, const std::function<void()>& call)
    {
        std::unique_lock<std::mutex> hold(Lock);
        const uint64_t ticket = ++Posted;
        Calls.push_back(call);
        Changed.notify_all();
        if (!Changed.wait_for(hold, Deadline, [&] { return Finished >= ticket; }))
        {
            std::fprintf(stderr, "FAILED: %s did not return within %lld s.\n", what.c_str(),
                         static_cast<long long>(Deadline.count()));
            std::fflush(stderr);
            std::_Exit(1);
        }
    }
    // The same for a call with a result.
    template <class T>
    T Get(const std::string& what, const std::function<T()>& call)
    {
        T result{};
        Call(what, [&] { result = call(); });
        return result;
    }
    std::thread::id GetId() const { return Worker.get_id(); }

private:
    void Run()
    {
        std::unique_lock<std::mutex> hold(Lock);
        for (;;)
        {
            Changed.wait(hold, [&] { return Ending || !Calls.empty(); });
            if (Calls.empty())
                return;
            std::function<void()> call = std::move(Calls.front());
            Calls.pop_front();
            hold.unlock();
            call();
            hold.lock();
            ++Finished;
            Changed.notify_all();
        }
    }

    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<std::function<void()>> Calls;
    uint64_t Posted = 0, Finished = 0;
    bool Ending = false;
    std::thread Worker;
};

// A watch over calls the test makes on its own thread (passes of a host's loop that it drives): a
// call that has not returned by the deadline has hung in the library, and the program ends at once
// with the failure, as above.
class YCallWatch
{
public:
    YCallWatch() : Worker([this] { Run(); }) {}
    ~YCallWatch()
    {
        {
            std::lock_guard<std::mutex> hold(Lock);
            Ending = true;
        }
        Changed.notify_all();
        Worker.join();
    }
    YCallWatch(const YCallWatch&) = delete;
    YCallWatch& operator=(const YCallWatch&) = delete;

    void Call(const std::string& what, const std::function<void()>& call)
    {
        {
            std::lock_guard<std::mutex> hold(Lock);
            What = what;
            Due = std::chrono::steady_clock::now() + YHostThread::Deadline;
            ++Ticket;
            Armed = true;
        }
        Changed.notify_all();
        call();
        {
            std::lock_guard<std::mutex> hold(Lock);
            Armed = false;
        }
        Changed.notify_all();
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> hold(Lock);
        for (;;)
        {
            Changed.wait(hold, [&] { return Ending || Armed; });
            if (Ending)
                return;
            const uint64_t watched = Ticket;
            if (!Changed.wait_until(hold, Due, [&] { return Ending || !Armed || Ticket != watched; }))
            {
                std::fprintf(stderr, "FAILED: %s did not return within %lld s.\n", What.c_str(),
                             static_cast<long long>(YHostThread::Deadline.count()));
                std::fflush(stderr);
                std::_Exit(1);
            }
        }
    }

    std::mutex Lock;
    std::condition_variable Changed;
    std::string What;
    std::chrono::steady_clock::time_point Due;
    uint64_t Ticket = 0;
    bool Armed = false, Ending = false;
    std::thread Worker;
};
