// A host's UI thread of the test's own, which runs a host's calls into the plug-in one after
// another; the test waits for each to return. A call that has not returned within a wait's bound
// ends the program, the line written when the call began naming it.
#pragma once

#include "tests/support/YRunUntil.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class YHostThread
{
public:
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
    void Call(const std::string& what, const std::function<void()>& call, const char* file = __builtin_FILE(),
              int line = __builtin_LINE())
    {
        const YBlockingWait wait("the host's call " + what + " returns", file, line);
        std::unique_lock<std::mutex> hold(Lock);
        const uint64_t ticket = ++Posted;
        Calls.push_back(call);
        Changed.notify_all();
        Changed.wait(hold, [&] { return Finished >= ticket; });
    }
    // The same for a call with a result.
    template <class T>
    T Get(const std::string& what, const std::function<T()>& call, const char* file = __builtin_FILE(),
          int line = __builtin_LINE())
    {
        T result{};
        Call(
            what, [&] { result = call(); }, file, line);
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
