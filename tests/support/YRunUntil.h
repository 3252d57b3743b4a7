// Runs a step (the main loop once, a block) until a condition holds, however long that takes: a
// passing test goes on as soon as it holds, however loaded the machine, and a change that never
// comes leaves the program to the test runner's time-out. A wait that does not hold at once says
// on stderr what it waits for, so the output of a program ended for a hang names what did not
// happen.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

// Writes the line of a wait that begins: where it is written and, when given, what it waits for.
inline void YSayWait(const std::string& what, const char* file, int line)
{
    const char* name = std::strrchr(file, '/');
    std::fprintf(stderr, "[waits] %s:%d%s%s\n", name != nullptr ? name + 1 : file, line, what.empty() ? "" : ": ",
                 what.c_str());
    std::fflush(stderr);
}

inline void YRunUntil(const std::function<bool()>& condition, const std::function<void()>& step,
                      const std::string& what = {}, const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    if (condition())
        return;
    YSayWait(what, file, line);
    do
        step();
    while (!condition());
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
