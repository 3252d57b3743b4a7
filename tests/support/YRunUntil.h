// Runs a step (the main loop once, a block) until a condition holds: a passing test goes on as
// soon as it holds, however loaded the machine. A wait that does not hold at once says on stderr
// what it waits for; one that has not ended within its bound (far above any passing run, on a
// loaded two-core machine with the sanitizers) fails with that text and ends, so that a change
// that never comes costs the bound and names itself, and the program goes on with its next case.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

// How long a wait may last; the tests of the waits set a clock of their own.
struct YWaitBound
{
    using Clock = std::chrono::steady_clock;
    inline static Clock::duration Limit = std::chrono::seconds(90);
    inline static std::function<Clock::time_point()> Now = [] { return Clock::now(); };
};

// Thrown by a wait whose bound passed, after it recorded the failure: the test ends there.
class YWaitExpired : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The line of a wait: where it is written and, when given, what it waits for.
inline std::string YWaitText(const std::string& what, const char* file, int line)
{
    const char* name = std::strrchr(file, '/');
    return "[waits] " + std::string(name != nullptr ? name + 1 : file) + ":" + std::to_string(line) +
           (what.empty() ? "" : ": ") + what;
}

// Writes the line of a wait that begins.
inline void YSayWait(const std::string& what, const char* file, int line)
{
    std::fprintf(stderr, "%s\n", YWaitText(what, file, line).c_str());
    std::fflush(stderr);
}

// The failure of a wait whose bound passed, with the wait's line.
inline std::string YWaitFailure(const std::string& what, const char* file, int line)
{
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", std::chrono::duration<double>(YWaitBound::Limit).count());
    return YWaitText(what, file, line) + " (not within " + seconds + " s)";
}

inline void YRunUntil(const std::function<bool()>& condition, const std::function<void()>& step,
                      const std::string& what = {}, const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    if (condition())
        return;
    YSayWait(what, file, line);
    const YWaitBound::Clock::time_point end = YWaitBound::Now() + YWaitBound::Limit;
    do
    {
        if (YWaitBound::Now() >= end)
        {
            const std::string failure = YWaitFailure(what, file, line);
            std::fprintf(stderr, "%s\n", failure.c_str());
            std::fflush(stderr);
            ADD_FAILURE_AT(file, line) << failure;
            throw YWaitExpired(failure);
        }
        step();
    } while (!condition());
}

// The step of a wait for another thread or process. The pause only spares the processor: nothing
// depends on its length.
inline void YWaitStep()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Waits for a condition another thread or process brings about.
inline void YWaitFor(const std::function<bool()>& condition, const std::string& what = {},
                     const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    YRunUntil(condition, YWaitStep, what, file, line);
}

// A call that blocks until what it waits for happens (a modal run, a read, another thread's
// call): said when it begins, like a wait. A call that has not returned within the bound cannot
// be ended from outside: the failure is written and the program ends, so that a hang costs the
// bound and names itself.
class YBlockingWait
{
public:
    explicit YBlockingWait(const std::string& what, const char* file = __builtin_FILE(), int line = __builtin_LINE())
        : Failure(YWaitFailure(what, file, line))
    {
        YSayWait(what, file, line);
        Watch = std::thread(
            [this]
            {
                std::unique_lock<std::mutex> hold(Lock);
                if (Ended.wait_for(hold, YWaitBound::Limit, [this] { return Returned; }))
                    return;
                std::fprintf(stderr, "%s: the program ends\n", Failure.c_str());
                std::fflush(stderr);
                std::fflush(stdout);
                std::_Exit(EXIT_FAILURE);
            });
    }
    ~YBlockingWait()
    {
        {
            std::lock_guard<std::mutex> hold(Lock);
            Returned = true;
        }
        Ended.notify_all();
        Watch.join();
    }
    YBlockingWait(const YBlockingWait&) = delete;
    YBlockingWait& operator=(const YBlockingWait&) = delete;

private:
    const std::string Failure;
    std::mutex Lock;
    std::condition_variable Ended;
    bool Returned = false;
    std::thread Watch;
};
