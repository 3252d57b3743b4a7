// A wake-up signal that one thread sleeps on and any thread raises, on an eventfd. The main loop
// sleeps on it between its passes. Raising takes no lock.
#pragma once

#include <cstdint>

class YWakeSignal
{
public:
    YWakeSignal();
    ~YWakeSignal();
    YWakeSignal(const YWakeSignal&) = delete;
    YWakeSignal& operator=(const YWakeSignal&) = delete;

    // False when the system gave no signal; the owner reports it.
    bool IsValid() const { return Fd >= 0; }

    // Raises the signal; raising it again before the sleeper wakes changes nothing.
    void Raise();
    // Sleeps until the signal is raised or timeoutMs pass (-1: no limit), then lowers it.
    void Wait(int32_t timeoutMs);
    // The same, also ending when one of the descriptors becomes readable (which stays unread).
    void Wait(int32_t timeoutMs, const int* descriptors, int count);
    // Lowers a raised signal without sleeping, for a sleeper that is woken by another loop's poll.
    void Lower();
    // The descriptor that is readable while the signal is raised.
    int GetDescriptor() const { return Fd; }

private:
    int Fd;
};
