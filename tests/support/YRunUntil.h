// Runs a step (the main loop once, a block) until a condition holds. The limit only turns a change
// that never arrives into a failure instead of a hang; a passing test ends as soon as the
// condition holds, however loaded the machine.
#pragma once

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

// The limit of every wait of the tests for a change or a call that must come: far beyond what a
// busy machine with two cores takes, below the runner's time-out of the longest test program.
inline constexpr int YWaitLimitSeconds = 300;

inline bool YRunUntil(const std::function<bool()>& condition, const std::function<void()>& step,
                      int limitSeconds = YWaitLimitSeconds)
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

// The same for a test that cannot go on without the condition: at the limit it fails with an
// exception that says what did not happen (the test runner reports it and tears the test down).
inline void YRunUntilOrThrow(const std::string& what, const std::function<bool()>& condition,
                             const std::function<void()>& step, int limitSeconds = YWaitLimitSeconds)
{
    if (!YRunUntil(condition, step, limitSeconds))
        throw std::runtime_error(what + ": not within " + std::to_string(limitSeconds) + " s");
}

// The step of a wait for another thread or process: a short sleep.
inline void YWaitStep()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Waits for a condition another thread brings about, however long the machine takes up to the
// limit; false when the limit passed.
inline bool YWaitFor(const std::function<bool()>& condition, int limitSeconds = YWaitLimitSeconds)
{
    return YRunUntil(condition, YWaitStep, limitSeconds);
}
