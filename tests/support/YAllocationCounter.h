// Counts the heap allocations that the calling thread makes while a counter lives: every global
// operator new of the test program and every allocation through the framework's allocation
// table. The replaced allocation functions live in YAllocationCounter.cpp, once for the program.
#pragma once

class YAllocationCounter
{
public:
    YAllocationCounter();
    ~YAllocationCounter();
    YAllocationCounter(const YAllocationCounter&) = delete;
    YAllocationCounter& operator=(const YAllocationCounter&) = delete;

    // Allocations of this thread since the counter was made.
    long GetCount() const;

private:
    long Start;
    bool WasCounting;
};
