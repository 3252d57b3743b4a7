// Flush-to-zero and denormals-are-zero for the lifetime of a scope on the calling thread: the
// audio code opens one per block so that decaying filters never reach denormal numbers, and the
// host thread's floating-point control word is restored when the scope ends.
#pragma once

class YDenormalGuard
{
public:
    YDenormalGuard();
    ~YDenormalGuard();
    YDenormalGuard(const YDenormalGuard&) = delete;
    YDenormalGuard& operator=(const YDenormalGuard&) = delete;

    // Whether the calling thread currently flushes denormal results to zero.
    static bool IsFlushingToZero();

private:
    unsigned SavedControl; // the control word found at construction
};
