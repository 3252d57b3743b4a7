// Runs a step (the main loop once, a block) until a condition holds. The limit only turns a change
// that never arrives into a failure instead of a hang; a passing test ends as soon as the
// condition holds, however loaded the machine.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

inline bool YRunUntil(const std::function<bool()>& condition, const std::function<void()>& step, int limitSeconds = 120)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        step();
    }
    return true;
}

// Waits for a condition another thread brings about, however long the machine takes; the test's
// time-out in CTest is what stops a broken test.
inline bool YWaitFor(const std::function<bool()>& condition)
{
    while (!condition())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}
